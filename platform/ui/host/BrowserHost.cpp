/*
 * Links a Window to a HostServer. Each server callback is forwarded to the main queue and runs
 * against the window only while the host serves, through a Shared block the tasks hold weakly.
 * Renders of the window go to a FrameStream shared with the server. start() makes the access
 * token, publishes the first frame, starts the server and records the printed address; stop()
 * turns serving off and stops the server.
 */
#include "platform/ui/host/BrowserHost.h"

#include "platform/dispatch/MainQueue.h"
#include "platform/log/Log.h"
#include "platform/ui/host/FrameStream.h"
#include "platform/ui/host/HostAddress.h"
#include "platform/ui/host/HostServer.h"

namespace platform::ui::host {

// What the main queue's tasks reach: the window, only while the host runs. Tasks hold it
// shared, so a task that runs after stop() finds `isServing` off and does nothing.
struct BrowserHost::Shared {
  Window* window = nullptr;
  bool isServing = false;  // main thread only
  OpenURLHandler openURLHandler;
  std::shared_ptr<FrameStream> frames = std::make_shared<FrameStream>();
  int port = 0;
  std::string address;
};

using dispatch::MainQueue;

BrowserHost::BrowserHost(Window& window, BrowserHostOptions options)
    : shared_(std::make_shared<Shared>()) {
  shared_->window = &window;
  std::weak_ptr<Shared> weakShared = shared_;
  // The weak hold lets the host be destroyed while tasks are still queued on the main queue; such
  // a task finds nothing and returns.
  auto whenServing = [weakShared](auto work) {
    MainQueue::shared().async([weakShared, work = std::move(work)]() mutable {
      auto shared = weakShared.lock();
      if (shared && shared->isServing) work(*shared);
    });
  };
  HostServerCallbacks callbacks{
      .action =
          [whenServing](Action action) {
            whenServing(
                [action = std::move(action)](Shared& shared) { shared.window->handle(action); });
          },
      .width =
          [whenServing](int cssPixels) {
            whenServing([cssPixels](Shared& shared) { shared.window->setWidth(cssPixels); });
          },
      .openURL =
          [whenServing](url::Url address) {
            whenServing([address = std::move(address)](Shared& shared) {
              if (shared.openURLHandler) {
                shared.openURLHandler(address);
              } else {
                platform::log::write("The page asked to open an address, but nothing handles it");
              }
            });
          },
      .upload =
          [whenServing](std::string controlId, std::vector<PickedFile> files) {
            whenServing([controlId = std::move(controlId),
                         files = std::move(files)](Shared& shared) mutable {
              // A false result from the window means no control took the files.
              if (!shared.window->handleUpload(controlId, std::move(files))) {
                platform::log::write("Picked files reached no control; they were dropped");
              }
            });
          },
      .download =
          [whenServing](std::string controlId,
                        std::function<void(std::optional<FileDownload>)> answer) {
            whenServing([controlId = std::move(controlId), answer](Shared& shared) {
              // The answer gets whatever the window returns for the control, an empty optional
              // included.
              answer(shared.window->download(controlId));
            });
          },
      .downloaded =
          [whenServing](std::string controlId) {
            whenServing([controlId = std::move(controlId)](Shared& shared) {
              shared.window->downloadDelivered(controlId);
            });
          },
  };
  imagecache::ImageDownloader* downloader = options.imageDownloader;
  // Without a downloader in the options the shared one is used.
  if (downloader == nullptr) downloader = &imagecache::ImageDownloader::shared();
  server_ = std::make_unique<HostServer>(
      shared_->frames,
      HostServerSettings{.port = options.port,
                         .title = std::move(options.title),
                         .picturesDirectory = std::move(options.picturesDirectory),
                         .imageDownloader = downloader,
                         .limits = ConnectionLimits{},
                         .uploadsDirectory = std::move(options.uploadsDirectory)},
      std::move(callbacks));
}

BrowserHost::~BrowserHost() { stop(); }

Expected<void, std::string> BrowserHost::start() {
  // A second start is refused while serving or once the frame stream is closed.
  if (shared_->isServing || shared_->frames->isClosed()) {
    return Unexpected(std::string("The window's host can start only once"));
  }
  auto token = AccessToken::generate();
  if (!token) return Unexpected(token.error());
  // Copied before the token moves into the server, since the printed address needs its text.
  std::string tokenText = token->text();
  // Published before the server starts, so a frame is already in the stream before any request can
  // arrive.
  shared_->frames->publish(shared_->window->render());
  auto port = server_->start(std::move(*token));
  if (!port) return Unexpected(port.error());
  // Stores the port the server reports, which differs from options.port when that was 0.
  shared_->port = *port;
  shared_->address = HostAddress{*port, std::move(tokenText)}.printed();
  shared_->isServing = true;
  // The window keeps its callbacks for good; after stop() this one finds the host gone.
  std::weak_ptr<Shared> weakShared = shared_;
  // Each render request publishes a fresh frame, only while the host still serves.
  shared_->window->onNeedsRender([weakShared] {
    auto shared = weakShared.lock();
    if (shared && shared->isServing) shared->frames->publish(shared->window->render());
  });
  return {};
}

void BrowserHost::stop() {
  // Serving goes off first, so main-queue tasks already queued find the host stopped.
  shared_->isServing = false;
  if (server_) server_->stop();
}

int BrowserHost::port() const { return shared_->port; }

std::string BrowserHost::address() const { return shared_->address; }

void BrowserHost::setOpenURLHandler(OpenURLHandler handler) {
  shared_->openURLHandler = std::move(handler);
}

}  // namespace platform::ui::host
