// The HTTP side of the browser host: routes under the capability address /<token>/, the
// request guard, security headers and the event streams, on a BoundedHttpServer. It never
// sees the window: frames come in through a FrameStream, and what the page asks for goes out
// through callbacks, which the BrowserHost turns into tasks on the main queue. Callbacks run
// on the server's thread and must return at once.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Expected.h"
#include "platform/imagecache/ImageDownloader.h"
#include "platform/ui/Action.h"
#include "platform/ui/FileDownload.h"
#include "platform/ui/PickedFile.h"
#include "platform/ui/host/AccessToken.h"
#include "platform/ui/host/BoundedHttpServer.h"
#include "platform/ui/host/FrameStream.h"
#include "platform/ui/host/PictureDirectory.h"
#include "platform/ui/host/RequestGuard.h"
#include "platform/url/Url.h"

namespace platform::ui::host {

struct HostServerSettings {
  int port = 0;  // 0: the system picks
  std::string title;
  std::filesystem::path picturesDirectory;                 // empty: no pictures
  imagecache::ImageDownloader* imageDownloader = nullptr;  // null: no images
  ConnectionLimits limits;
  // Where uploads are streamed to; empty: no uploads.
  std::filesystem::path uploadsDirectory{};
  // Largest upload of one photo (photo picker) and of one imported file (file importer).
  std::size_t maximumPhotoBytes = 50u * 1024 * 1024;
  std::size_t maximumImportBytes = 4ull * 1024 * 1024 * 1024;
};

struct HostServerCallbacks {
  std::function<void(Action)> action;
  std::function<void(int cssPixels)> width;
  std::function<void(url::Url)> openURL;
  // The files of one pick for the control, in the order the user chose them.
  std::function<void(std::string controlId, std::vector<PickedFile> files)> upload;
  // Asks for the control's download; `answer` may be called later from any thread.
  std::function<void(std::string controlId,
                     std::function<void(std::optional<FileDownload>)> answer)>
      download;
  // The browser has taken the whole download of the control.
  std::function<void(std::string controlId)> downloaded;
};

class HostServer {
 public:
  // Open event streams beyond this are refused, so one page cannot keep opening them.
  static constexpr std::size_t kMaximumEventStreams = 16;
  // An idle event stream gets a comment this often, so a page that went away is noticed.
  static constexpr auto kHeartbeatInterval = std::chrono::seconds(5);
  static constexpr std::size_t kMaximumControlIdBytes = 256;
  // Picks whose files are still arriving, and files in one pick; beyond these, files are
  // dropped (and their temporary files removed).
  static constexpr std::size_t kMaximumOpenPicks = 8;
  static constexpr std::size_t kMaximumFilesPerPick = 100;

  HostServer(std::shared_ptr<FrameStream> frames, HostServerSettings settings,
             HostServerCallbacks callbacks);
  ~HostServer();
  HostServer(const HostServer&) = delete;
  HostServer& operator=(const HostServer&) = delete;

  // Listens on 127.0.0.1 and serves on a thread of its own; returns the port.
  Expected<int, std::string> start(AccessToken token);
  // Ends the event streams and the server, and waits for picture reads under way. Safe to
  // call twice.
  void stop();

  // Connections open now (for tests and benchmarks).
  std::size_t openConnections() const { return http_.openConnections(); }

 private:
  class BackgroundWork;
  struct OpenPick {
    std::string controlId;
    std::map<std::size_t, PickedFile> files;  // by the index the page gave
  };
  struct OpenStream {
    std::uint64_t id = 0;
    std::shared_ptr<HostEventStream> stream;
    int lastSequence = 0;
  };
  using Exchange = std::shared_ptr<HostExchange>;

  RequestPlan screen(const HostRequest& head);
  void handle(HostRequest request, Exchange exchange);
  void serveRead(std::string_view route, const HostRequest& request, const Exchange& exchange);
  void servePost(std::string_view route, const HostRequest& request, const Exchange& exchange);
  void servePage(const Exchange& exchange) const;
  void serveEvents(const Exchange& exchange);
  void serveAsset(std::string_view name, const HostRequest& request,
                  const Exchange& exchange) const;
  void serveImage(const HostRequest& request, const Exchange& exchange) const;
  void servePicture(const HostRequest& request, const Exchange& exchange) const;
  void receiveAction(const HostRequest& request, const Exchange& exchange) const;
  void receiveWidth(const HostRequest& request, const Exchange& exchange) const;
  void receiveOpenURL(const HostRequest& request, const Exchange& exchange) const;
  RequestPlan planUpload(const HostRequest& head) const;
  void receiveUpload(const HostRequest& request, const Exchange& exchange);
  void finishPick(const HostRequest& request, const Exchange& exchange);
  void serveDownload(const HostRequest& request, const Exchange& exchange) const;
  void broadcastNewestFrame();
  void sendHeartbeats();

  std::shared_ptr<FrameStream> frames_;
  HostServerSettings settings_;
  HostServerCallbacks callbacks_;
  std::optional<PictureDirectory> pictures_;
  std::unique_ptr<RequestGuard> guard_;
  std::shared_ptr<BackgroundWork> background_;
  std::list<OpenStream> streams_;  // server's thread only
  std::uint64_t lastStreamId_ = 0;
  std::map<std::string, OpenPick> picks_;  // by the page's pick id; server's thread only
  BoundedHttpServer http_;
};

}  // namespace platform::ui::host
