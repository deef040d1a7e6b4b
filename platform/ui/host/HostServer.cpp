#include "platform/ui/host/HostServer.h"

#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string_view>

#include "platform/log/Log.h"
#include "platform/ui/host/EmbeddedAssets.h"
#include "platform/ui/host/ImageContentType.h"
#include "platform/ui/host/PageShell.h"
#include "platform/ui/host/SymbolIcons.h"

namespace platform::ui::host {
namespace {

constexpr std::string_view kLoopbackAddress = "127.0.0.1";
constexpr std::size_t kMaximumControlIdBytes = 256;
constexpr int kMaximumWidth = 100000;

// The page's scripts are files of their own; frames carry numeric style attributes only.
constexpr std::string_view kContentSecurityPolicy =
    "default-src 'self'; img-src 'self' data:; style-src 'self' 'unsafe-inline'; "
    "script-src 'self'; object-src 'none'; base-uri 'none'; frame-ancestors 'none'; "
    "form-action 'self'";

httplib::Headers securityHeaders() {
  return {
      {"Content-Security-Policy", std::string(kContentSecurityPolicy)},
      {"X-Content-Type-Options", "nosniff"},
      {"Referrer-Policy", "no-referrer"},
      {"X-Frame-Options", "DENY"},
      {"Cross-Origin-Resource-Policy", "same-origin"},
  };
}

std::string_view describe(RequestVerdict verdict) {
  switch (verdict) {
    case RequestVerdict::wrongHost:
      return "its Host is not this host's address";
    case RequestVerdict::missingToken:
      return "it carries no valid token";
    case RequestVerdict::foreignOrigin:
      return "it comes from another origin";
    case RequestVerdict::allowed:
      break;
  }
  return "allowed";
}

// Each route says how long its answer may be kept; default headers would add a second line.
void setCaching(httplib::Response& response, const char* policy) {
  response.set_header("Cache-Control", policy);
}

void refuse(httplib::Response& response, int status, std::string_view reason) {
  response.status = status;
  setCaching(response, "no-store");
  response.set_content(std::string(reason) + "\n", "text/plain; charset=utf-8");
}

// The JSON object in a request body; nothing for anything else.
std::optional<nlohmann::json> jsonObject(const httplib::Request& request) {
  auto json = nlohmann::json::parse(request.body, nullptr, false);
  if (json.is_discarded() || !json.is_object()) return std::nullopt;
  return json;
}

std::optional<std::string> stringMember(const nlohmann::json& object, const char* key) {
  auto member = object.find(key);
  if (member == object.end() || !member->is_string()) return std::nullopt;
  return member->get<std::string>();
}

std::optional<Action> actionFrom(const nlohmann::json& object) {
  auto controlId = stringMember(object, "controlId");
  auto kindName = stringMember(object, "kind");
  if (!controlId || controlId->empty() || controlId->size() > kMaximumControlIdBytes || !kindName) {
    return std::nullopt;
  }
  auto kind = parseActionKind(*kindName);
  if (!kind) return std::nullopt;
  std::string value;
  if (object.contains("value")) {
    auto text = stringMember(object, "value");
    if (!text) return std::nullopt;
    value = std::move(*text);
  }
  return Action{std::move(*controlId), *kind, std::move(value)};
}

std::string describeException(const std::exception_ptr& error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const std::exception& exception) {
    return exception.what();
  } catch (...) {
    return "an exception of unknown type";
  }
  return "no exception";
}

bool isWebScheme(std::string_view scheme) {
  auto lower = [](std::string_view text) {
    std::string result(text);
    std::ranges::transform(result, result.begin(), [](unsigned char c) { return std::tolower(c); });
    return result;
  };
  std::string name = lower(scheme);
  return name == "http" || name == "https";
}

// Symbol names are dotted words; anything else is not asked for by our own pages.
bool isSymbolName(std::string_view name) {
  return !name.empty() && name.size() <= 100 && std::ranges::all_of(name, [](unsigned char c) {
    return std::isalnum(c) || c == '.' || c == '-' || c == '_';
  });
}

}  // namespace

// Lets a server thread wait for an image download, and stop() end every such wait at once.
class HostServer::ImageWaits : public std::enable_shared_from_this<ImageWaits> {
 public:
  using Result = imagecache::ImageDownloader::Result;

  // The image at `address`, or nothing when it failed or the server is stopping.
  std::optional<Result> load(imagecache::ImageDownloader& downloader, const std::string& address) {
    auto slot = std::make_shared<std::optional<Result>>();
    // The download may finish after the server is gone; the completion keeps this alive.
    downloader.load(address, [self = shared_from_this(), slot](Result result) {
      {
        std::lock_guard lock(self->mutex_);
        *slot = std::move(result);
      }
      self->arrived_.notify_all();
    });
    std::unique_lock lock(mutex_);
    arrived_.wait(lock, [&] { return slot->has_value() || stopping_; });
    if (!slot->has_value()) return std::nullopt;
    return std::move(*slot);
  }

  void stop() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    arrived_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  bool stopping_ = false;
};

HostServer::HostServer(std::shared_ptr<FrameStream> frames, HostServerSettings settings,
                       HostServerCallbacks callbacks)
    : frames_(std::move(frames)),
      settings_(std::move(settings)),
      callbacks_(std::move(callbacks)),
      imageWaits_(std::make_shared<ImageWaits>()) {
  if (!settings_.picturesDirectory.empty()) pictures_.emplace(settings_.picturesDirectory);
}

HostServer::~HostServer() { stop(); }

Expected<int, std::string> HostServer::start(AccessToken token) {
  if (thread_.joinable()) return Unexpected(std::string("The host is already serving"));
  // The library's default also sets SO_REUSEPORT, with which a second server on the same port
  // would quietly share the connections; only a quick rebind after a restart is wanted.
  server_.set_socket_options([](socket_t socket) {
    int yes = 1;
    ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
  });
  int port = settings_.port;
  if (port == 0) {
    port = server_.bind_to_any_port(std::string(kLoopbackAddress));
  } else if (!server_.bind_to_port(std::string(kLoopbackAddress), port)) {
    port = -1;
  }
  if (port <= 0) {
    return Unexpected("Cannot listen on " + std::string(kLoopbackAddress) + ":" +
                      std::to_string(settings_.port));
  }
  guard_ = std::make_unique<RequestGuard>(std::move(token), port);
  installRoutes();
  auto listenEnded = std::make_shared<std::atomic<bool>>(false);
  thread_ = std::thread([this, listenEnded] {
    server_.listen_after_bind();
    *listenEnded = true;
  });
  // The server's stop() only takes effect once its accept loop runs.
  while (!server_.is_running() && !*listenEnded) std::this_thread::yield();
  if (*listenEnded) return Unexpected(std::string("The window's host stopped at once"));
  return port;
}

void HostServer::stop() {
  frames_->close();
  imageWaits_->stop();
  server_.stop();
  if (thread_.joinable()) thread_.join();
}

void HostServer::installRoutes() {
  server_.new_task_queue = [] { return new httplib::ThreadPool(kServerThreads); };
  server_.set_payload_max_length(kMaximumRequestBytes);
  // Stopping waits for idle kept-alive connections; on loopback a new connection costs little.
  server_.set_keep_alive_timeout(kKeepAliveSeconds);
  server_.set_default_headers(securityHeaders());
  server_.set_pre_routing_handler(
      [this](const auto& request, auto& response) { return guard(request, response); });
  server_.set_exception_handler([](const auto&, auto& response, std::exception_ptr error) {
    platform::log::write("The window's host failed to answer a request: " +
                         describeException(error));
    refuse(response, 500, "Internal error");
  });
  installReadRoutes();
  installPostRoutes();
}

void HostServer::installReadRoutes() {
  server_.Get("/", [this](const auto& request, auto& response) { servePage(request, response); });
  server_.Get("/events", [this](const auto&, auto& response) { serveEvents(response); });
  server_.Get(R"(/assets/(.+))", [this](const auto& request, auto& response) {
    serveAsset(request.matches[1], response);
  });
  server_.Get("/image",
              [this](const auto& request, auto& response) { serveImage(request, response); });
  server_.Get("/picture",
              [this](const auto& request, auto& response) { servePicture(request, response); });
}

void HostServer::installPostRoutes() {
  server_.Post("/action",
               [this](const auto& request, auto& response) { receiveAction(request, response); });
  server_.Post("/width",
               [this](const auto& request, auto& response) { receiveWidth(request, response); });
  server_.Post("/open-url",
               [this](const auto& request, auto& response) { receiveOpenURL(request, response); });
}

httplib::Server::HandlerResponse HostServer::guard(const httplib::Request& request,
                                                   httplib::Response& response) const {
  RequestVerdict verdict = guard_->check(request);
  if (verdict == RequestVerdict::allowed) return httplib::Server::HandlerResponse::Unhandled;
  platform::log::write("Refused a request to the window's host: " + std::string(describe(verdict)));
  refuse(response, 403, "Forbidden");
  return httplib::Server::HandlerResponse::Handled;
}

void HostServer::servePage(const httplib::Request&, httplib::Response& response) const {
  FrameStream::SharedFrame frame = frames_->current();
  response.set_header("Set-Cookie", guard_->setCookieValue());
  setCaching(response, "no-store");
  response.set_content(pageShell(frame ? *frame : Frame{}, settings_.title),
                       "text/html; charset=utf-8");
}

void HostServer::serveEvents(httplib::Response& response) const {
  if (!frames_->tryOpenStream(kMaximumEventStreams)) {
    refuse(response, 503, "Too many open event streams");
    return;
  }
  setCaching(response, "no-store");
  auto frames = frames_;
  auto lastSent = std::make_shared<std::optional<int>>();
  response.set_chunked_content_provider(
      "text/event-stream",
      [frames, lastSent](std::size_t, httplib::DataSink& sink) {
        // A new stream, also a reconnecting page, starts with the newest frame.
        FrameStream::SharedFrame frame =
            *lastSent
                ? frames->waitForNewerThan(**lastSent, std::chrono::seconds(kHeartbeatSeconds))
                : frames->current();
        if (frames->isClosed()) {
          sink.done();
          return true;
        }
        std::string text = lastSent->has_value() ? "" : "retry: 1000\n\n";
        if (frame) {
          *lastSent = frame->sequence;
          text += FrameStream::eventText(*frame);
        } else {
          if (!lastSent->has_value()) *lastSent = 0;
          text += ": keep-alive\n\n";
        }
        return sink.write(text.data(), text.size());
      },
      [frames](bool) { frames->closeStream(); });
}

void HostServer::serveAsset(const std::string& name, httplib::Response& response) const {
  std::optional<std::string_view> bytes;
  std::string_view served = name;
  if (name.starts_with("symbols/") && name.ends_with(".svg")) {
    std::string_view symbol = std::string_view(name).substr(8, name.size() - 8 - 4);
    if (!isSymbolName(symbol)) return refuse(response, 404, "Not found");
    bytes = embeddedAsset("icons/" + std::string(iconForSymbol(symbol)) + ".svg");
  } else {
    bytes = embeddedAsset(name);
  }
  if (!bytes) return refuse(response, 404, "Not found");
  setCaching(response, "no-cache");
  response.set_content(bytes->data(), bytes->size(), std::string(assetContentType(served)));
}

void HostServer::serveImage(const httplib::Request& request, httplib::Response& response) const {
  auto address = url::Url::parse(request.get_param_value("url"));
  if (!address || !isWebScheme(address->scheme()) || address->host().empty() ||
      settings_.imageDownloader == nullptr) {
    return refuse(response, 404, "Not found");
  }
  auto result = imageWaits_->load(*settings_.imageDownloader, address->absoluteString());
  if (!result || !*result) return refuse(response, 404, "Not found");
  auto type = sniffImageContentType(**result);
  if (!type) return refuse(response, 404, "Not found");
  setCaching(response, "private, max-age=86400");
  response.set_content(std::move(**result), std::string(*type));
}

void HostServer::servePicture(const httplib::Request& request, httplib::Response& response) const {
  if (!pictures_) return refuse(response, 404, "Not found");
  auto bytes = pictures_->read(request.get_param_value("name"));
  if (!bytes) {
    if (bytes.error() == PictureError::refusedName) {
      platform::log::write("Refused a picture name that could leave the pictures folder");
    }
    return refuse(response, 404, "Not found");
  }
  auto type = sniffImageContentType(*bytes);
  if (!type) return refuse(response, 404, "Not found");
  response.set_content(std::move(*bytes), std::string(*type));
}

void HostServer::receiveAction(const httplib::Request& request, httplib::Response& response) const {
  auto object = jsonObject(request);
  std::optional<Action> action = object ? actionFrom(*object) : std::nullopt;
  if (!action) return refuse(response, 400, "Expected {controlId, kind, value}");
  if (callbacks_.action) callbacks_.action(std::move(*action));
  response.status = 204;
}

void HostServer::receiveWidth(const httplib::Request& request, httplib::Response& response) const {
  auto object = jsonObject(request);
  std::optional<int> width;
  if (object && object->contains("width") && (*object)["width"].is_number_integer()) {
    auto value = (*object)["width"].get<long long>();
    if (value >= 1 && value <= kMaximumWidth) width = static_cast<int>(value);
  }
  if (!width) return refuse(response, 400, "Expected {width} in CSS pixels");
  if (callbacks_.width) callbacks_.width(*width);
  response.status = 204;
}

void HostServer::receiveOpenURL(const httplib::Request& request,
                                httplib::Response& response) const {
  auto object = jsonObject(request);
  auto text = object ? stringMember(*object, "url") : std::nullopt;
  auto address = text ? url::Url::parse(*text) : std::nullopt;
  if (!address) return refuse(response, 400, "Expected {url} with an absolute address");
  if (callbacks_.openURL) callbacks_.openURL(std::move(*address));
  response.status = 204;
}

}  // namespace platform::ui::host
