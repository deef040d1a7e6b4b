// The HTTP side of the browser host: routes, the request guard, security headers, the event
// streams and the server's threads. It never sees the window: frames come in through a
// FrameStream, and what the page asks for goes out through callbacks, which the BrowserHost
// turns into tasks on the main queue. Callbacks run on the server's threads.
#pragma once

#include <httplib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "platform/base/Expected.h"
#include "platform/imagecache/ImageDownloader.h"
#include "platform/ui/Action.h"
#include "platform/ui/host/AccessToken.h"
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
};

struct HostServerCallbacks {
  std::function<void(Action)> action;
  std::function<void(int cssPixels)> width;
  std::function<void(url::Url)> openURL;
};

class HostServer {
 public:
  // Open event streams beyond this are refused, so pages cannot take every server thread.
  static constexpr std::size_t kMaximumEventStreams = 16;
  static constexpr std::size_t kServerThreads = 32;
  static constexpr std::size_t kMaximumRequestBytes = 4u * 1024u * 1024u;
  // An idle event stream gets a comment this often, so a page that went away is noticed.
  static constexpr int kHeartbeatSeconds = 5;
  static constexpr int kKeepAliveSeconds = 1;

  HostServer(std::shared_ptr<FrameStream> frames, HostServerSettings settings,
             HostServerCallbacks callbacks);
  ~HostServer();
  HostServer(const HostServer&) = delete;
  HostServer& operator=(const HostServer&) = delete;

  // Listens on 127.0.0.1 and serves on a thread of its own; returns the port.
  Expected<int, std::string> start(AccessToken token);
  // Ends the event streams and waits for the server's threads. Safe to call twice.
  void stop();

 private:
  class ImageWaits;
  void installRoutes();
  void installReadRoutes();
  void installPostRoutes();
  httplib::Server::HandlerResponse guard(const httplib::Request& request,
                                         httplib::Response& response) const;
  void servePage(const httplib::Request& request, httplib::Response& response) const;
  void serveEvents(httplib::Response& response) const;
  void serveAsset(const std::string& name, httplib::Response& response) const;
  void serveImage(const httplib::Request& request, httplib::Response& response) const;
  void servePicture(const httplib::Request& request, httplib::Response& response) const;
  void receiveAction(const httplib::Request& request, httplib::Response& response) const;
  void receiveWidth(const httplib::Request& request, httplib::Response& response) const;
  void receiveOpenURL(const httplib::Request& request, httplib::Response& response) const;

  std::shared_ptr<FrameStream> frames_;
  HostServerSettings settings_;
  HostServerCallbacks callbacks_;
  std::optional<PictureDirectory> pictures_;
  std::shared_ptr<ImageWaits> imageWaits_;
  std::unique_ptr<RequestGuard> guard_;
  httplib::Server server_;
  std::thread thread_;
};

}  // namespace platform::ui::host
