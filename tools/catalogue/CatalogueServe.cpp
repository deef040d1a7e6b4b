/*
 * Serves a catalogue folder over HTTP through the app's bounded server, reading each file from
 * disk at the moment it is asked for. start() builds the server with two handlers: a screen that
 * sees only the request head and refuses anything but GET before a body is read, and a handler
 * that percent-decodes the path and maps it through answer() to at most one file under the folder.
 * listen() must succeed before serve() runs, and stop() and the destructor only delegate to the
 * server. serveCatalogue() blocks SIGINT and SIGTERM before any server thread exists, waits for
 * one of them, then stops the server and restores the earlier mask.
 */
#include "tools/catalogue/CatalogueServe.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include "core/CatalogueURL.h"
#include "platform/base/AsciiText.h"
#include "platform/files/FileDescriptor.h"
#include "platform/ui/host/BoundedHttpServer.h"
#include "platform/url/Url.h"

namespace ombri::tools {
namespace {

using platform::Expected;
using platform::Unexpected;
using platform::ui::host::HostRequest;
using platform::ui::host::HostResponse;
using platform::ui::host::RequestPlan;

constexpr std::string_view kHost = "127.0.0.1";
constexpr std::string_view kWorkbookContentType =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
constexpr std::string_view kPhotoPrefix = "/photos/";

// The bytes of a regular file; nothing for a symbolic link, a folder, a device or a missing file.
std::optional<std::string> regularFileBytes(const std::filesystem::path& path) {
  // O_NOFOLLOW refuses a symbolic link as the last component, and O_NONBLOCK keeps the open of a
  // pipe from waiting for a writer. fstat then checks the very descriptor that is read.
  platform::files::FileDescriptor file(
      ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
  struct stat status {};
  if (!file.valid() || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
    return std::nullopt;
  }
  std::string bytes;
  std::array<char, 1 << 16> buffer{};
  for (;;) {
    // Reads 64 KiB at a time until end of file; a read error throws away what was already read.
    ssize_t count = ::read(file.get(), buffer.data(), buffer.size());
    if (count < 0) return std::nullopt;
    if (count == 0) return bytes;
    bytes.append(buffer.data(), static_cast<std::size_t>(count));
  }
}

// One plain file name: no separators, no "." or "..", no hidden files, no NUL.
bool isPlainFileName(std::string_view name) {
  // A leading '.' alone excludes ".", ".." and hidden names. The check needs no "/" or "\\"
  // anywhere, and a NUL would cut the C path short at open().
  return !name.empty() && name.front() != '.' && name.find('/') == std::string_view::npos &&
         name.find('\\') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

std::string_view contentTypeFor(const std::filesystem::path& name) {
  // Lowercased first, so "cake.PNG" gives ".png" and "image/png"; an unknown or missing extension
  // is served as plain bytes.
  const std::string extension = platform::asciiLowercased(name.extension().string());
  if (extension == ".jpg" || extension == ".jpeg") return "image/jpeg";
  if (extension == ".gif") return "image/gif";
  if (extension == ".png") return "image/png";
  if (extension == ".webp") return "image/webp";
  if (extension == ".heic") return "image/heic";
  return "application/octet-stream";
}

HostResponse notFound() { return HostResponse::text(404, "Not found\n"); }

HostResponse fileResponse(const std::filesystem::path& path, std::string_view contentType) {
  auto bytes = regularFileBytes(path);
  if (!bytes) return notFound();
  HostResponse response{.status = 200, .headers = {}, .body = std::move(*bytes)};
  response.setHeader("Content-Type", std::string(contentType));
  // Clients are told to revalidate, which fits a file that is read fresh at each request.
  response.setHeader("Cache-Control", "no-cache");
  return response;
}

// The answer to a GET of `path` (percent-decoded) under `folder`.
HostResponse answer(const std::filesystem::path& folder, std::string_view path) {
  if (path == kCatalogueURLPath) {
    // The URL path without its leading slash becomes the file's name inside the folder.
    return fileResponse(folder / std::string(kCatalogueURLPath.substr(1)), kWorkbookContentType);
  }
  if (!path.starts_with(kPhotoPrefix)) return notFound();
  std::string_view name = path.substr(kPhotoPrefix.size());
  // Runs on the decoded path, so "%2F" cannot slip in a separator. "/photos/" alone leaves an
  // empty name and gets a 404, and so does "/photos/a/b.jpg".
  if (!isPlainFileName(name)) return notFound();
  return fileResponse(folder / "photos" / std::string(name), contentTypeFor(name));
}

}  // namespace

struct CatalogueServer::State {
  std::filesystem::path folder;
  std::unique_ptr<platform::ui::host::BoundedHttpServer> server;
  int port = 0;
};

CatalogueServer::CatalogueServer(std::filesystem::path folder) : state_(std::make_unique<State>()) {
  state_->folder = std::move(folder);
}

CatalogueServer::~CatalogueServer() { stop(); }

Expected<void, std::string> CatalogueServer::start(int port) {
  State& state = *state_;
  // A second start() fails instead of replacing a running server. This also holds after stop(),
  // since stop() does not clear the pointer.
  if (state.server) return Unexpected(std::string("the server already started"));
  // The bounded server of the app's own window: every connection within its limits, and a
  // request only ever reads a file inside the folder.
  state.server = std::make_unique<platform::ui::host::BoundedHttpServer>(
      platform::ui::host::ConnectionLimits{},
      platform::ui::host::HttpHandlers{
          .screen =
              [](const HostRequest& head) {
                if (head.method != "GET") {
                  return RequestPlan::refuse(HostResponse::text(405, "Method not allowed\n"));
                }
                return RequestPlan::readBody();
              },
          .handle =
              [folder = state.folder](HostRequest request,
                                      std::shared_ptr<platform::ui::host::HostExchange> exchange) {
                exchange->respond(answer(folder, platform::url::percentDecoded(request.path())));
              }});
  // Gives the bound port, which is the one the system chose when `port` is 0, so address() reports
  // the real port.
  auto bound = state.server->listen(port);
  if (!bound) {
    // Cleared so that the guard above lets a later start() try again.
    state.server.reset();
    return Unexpected("cannot listen on " + std::string(kHost) + ":" + std::to_string(port) + ": " +
                      bound.error());
  }
  state.port = *bound;
  state.server->serve();
  return {};
}

void CatalogueServer::stop() {
  if (state_->server) state_->server->stop();
}

int CatalogueServer::port() const { return state_->port; }

std::string CatalogueServer::address() const {
  // A port of 0 means start() never succeeded.
  if (state_->port == 0) return {};
  return "http://" + std::string(kHost) + ":" + std::to_string(state_->port);
}

int serveCatalogue(const std::filesystem::path& folder, int port, std::ostream& out,
                   std::ostream& err) {
  // The server's threads inherit this mask, so the signals reach only the sigwait below.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  sigset_t previous;
  // The earlier mask is kept so that every return below puts it back.
  pthread_sigmask(SIG_BLOCK, &stopSignals, &previous);

  std::error_code error;
  // The error_code form turns a missing or unreadable path into false instead of an exception.
  if (!std::filesystem::is_directory(folder, error)) {
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    err << "ombri-catalogue: " << folder.string() << " is not a folder\n";
    return 1;
  }
  CatalogueServer server(folder);
  if (auto started = server.start(port); !started) {
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    err << "ombri-catalogue: " << started.error() << '\n';
    return 1;
  }
  out << "Serving " << folder.string() << " at " << server.address() << std::endl;
  int received = 0;
  // Blocks this thread until one of the two signals arrives; which one it was is not used.
  sigwait(&stopSignals, &received);
  server.stop();
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return 0;
}

}  // namespace ombri::tools
