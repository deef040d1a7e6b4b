// Serves one window to a browser on 127.0.0.1: the page with the window's frames, pushed on an
// event stream after every render; the user's actions and the page's width, run on the main
// queue; images through the image cache, pictures from one folder, and the page's own assets;
// files the user picks, streamed to disk and handed to their control, and files the window
// offers as downloads.
// Every request must carry the per-launch token of the printed address; the server's threads
// never touch the window.
//
//   platform::ui::Window window([] { return std::make_unique<RecipesView>(); });
//   platform::ui::host::BrowserHost host(window, {.title = "Recipes",
//                                                 .picturesDirectory = picturesFolder});
//   host.setOpenURLHandler([](const platform::url::Url& url) { handleOpenURL(url); });
//   if (auto started = host.start(); !started) return fail(started.error());
//   std::cout << host.address() << '\n';   // http://127.0.0.1:PORT/?token=TOKEN
//   MainQueue::shared().run();
//   host.stop();
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/base/Expected.h"
#include "platform/imagecache/ImageDownloader.h"
#include "platform/ui/Window.h"
#include "platform/url/Url.h"

namespace platform::ui::host {

class HostServer;

struct BrowserHostOptions {
  // The port to listen on; 0 (the default) lets the system pick a free one.
  int port = 0;
  // The page's title; empty by default.
  std::string title;
  // The one folder /picture serves files from; empty (the default) serves none.
  std::filesystem::path picturesDirectory;
  // Where /image gets pictures; null (the default) means ImageDownloader::shared().
  imagecache::ImageDownloader* imageDownloader = nullptr;
  // The folder uploads (picked photos and files) are streamed into; it is created (0700) at
  // start. Empty (the default): the page cannot upload.
  std::filesystem::path uploadsDirectory{};
};

class BrowserHost {
 public:
  using OpenURLHandler = std::function<void(const url::Url&)>;

  // `window` must outlive the host's start() to stop() span; the main queue must be bound.
  explicit BrowserHost(Window& window, BrowserHostOptions options = {});
  // Stops the host if it still runs. Main thread.
  ~BrowserHost();
  BrowserHost(const BrowserHost&) = delete;
  BrowserHost& operator=(const BrowserHost&) = delete;

  // Main thread: renders the first frame, listens on 127.0.0.1 and serves on a thread of its
  // own. Fails when the port cannot be had, the token cannot be made, or it already started.
  Expected<void, std::string> start();
  // Main thread: ends every event stream and the server; actions still queued are dropped.
  void stop();

  // The port listened on; 0 before start().
  int port() const;
  // "http://127.0.0.1:PORT/?token=TOKEN", the address to open; empty before start().
  std::string address() const;

  // Main thread: the handler of addresses the page asks the program to open (/open-url), run
  // on the main queue. Without one such requests are logged and dropped.
  void setOpenURLHandler(OpenURLHandler handler);

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
  std::unique_ptr<HostServer> server_;
};

}  // namespace platform::ui::host
