#include "tools/catalogue/CatalogueServe.h"

#include <fcntl.h>
#include <httplib.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cctype>
#include <chrono>
#include <optional>
#include <string_view>
#include <thread>
#include <utility>

#include "core/CatalogueURL.h"
#include "platform/files/FileDescriptor.h"

namespace ombri::tools {
namespace {

using platform::Expected;
using platform::Unexpected;

constexpr std::string_view kHost = "127.0.0.1";
constexpr std::string_view kWorkbookContentType =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
// cpp-httplib matches routes as regular expressions, so the "+" of the path must be escaped.
constexpr const char* kWorkbookRoute = R"(/Ombri\+Recipes\.xlsx)";
constexpr const char* kPhotoRoute = R"(/photos/(.+))";

// The bytes of a regular file; nothing for a symbolic link, a folder, a device or a missing file.
std::optional<std::string> regularFileBytes(const std::filesystem::path& path) {
  platform::files::FileDescriptor file(
      ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
  struct stat status {};
  if (!file.valid() || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
    return std::nullopt;
  }
  std::string bytes;
  std::array<char, 1 << 16> buffer{};
  for (;;) {
    ssize_t count = ::read(file.get(), buffer.data(), buffer.size());
    if (count < 0) return std::nullopt;
    if (count == 0) return bytes;
    bytes.append(buffer.data(), static_cast<std::size_t>(count));
  }
}

// One plain file name: no separators, no "." or "..", no hidden files, no NUL.
bool isPlainFileName(std::string_view name) {
  return !name.empty() && name.front() != '.' && name.find('/') == std::string_view::npos &&
         name.find('\\') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

std::string_view contentTypeFor(const std::filesystem::path& name) {
  std::string extension = name.extension().string();
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (extension == ".jpg" || extension == ".jpeg") return "image/jpeg";
  if (extension == ".gif") return "image/gif";
  if (extension == ".png") return "image/png";
  if (extension == ".webp") return "image/webp";
  if (extension == ".heic") return "image/heic";
  return "application/octet-stream";
}

void serveFile(const std::filesystem::path& path, std::string_view contentType,
               httplib::Response& response) {
  auto bytes = regularFileBytes(path);
  if (!bytes) {
    response.status = 404;
    response.set_content("Not found\n", "text/plain; charset=utf-8");
    return;
  }
  response.set_header("Cache-Control", "no-cache");
  response.set_content(std::move(*bytes), std::string(contentType));
}

}  // namespace

struct CatalogueServer::State {
  std::filesystem::path folder;
  httplib::Server server;
  std::thread thread;
  std::atomic<bool> finished{false};
  int port = 0;
};

CatalogueServer::CatalogueServer(std::filesystem::path folder) : state_(std::make_unique<State>()) {
  state_->folder = std::move(folder);
  State& state = *state_;
  // cpp-httplib also sets SO_REUSEPORT by default, which would let a second server share a
  // port already in use instead of failing.
  state.server.set_socket_options([](socket_t socket) {
    int yes = 1;
    ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  state.server.Get(kWorkbookRoute, [&state](const httplib::Request&, httplib::Response& response) {
    serveFile(state.folder / std::string(kCatalogueURLPath.substr(1)), kWorkbookContentType,
              response);
  });
  state.server.Get(kPhotoRoute,
                   [&state](const httplib::Request& request, httplib::Response& response) {
                     std::string name = request.matches[1];
                     if (!isPlainFileName(name)) {
                       response.status = 404;
                       response.set_content("Not found\n", "text/plain; charset=utf-8");
                       return;
                     }
                     serveFile(state.folder / "photos" / name, contentTypeFor(name), response);
                   });
}

CatalogueServer::~CatalogueServer() { stop(); }

Expected<void, std::string> CatalogueServer::start(int port) {
  State& state = *state_;
  if (state.thread.joinable()) return Unexpected(std::string("the server already started"));
  int bound = port == 0 ? state.server.bind_to_any_port(std::string(kHost))
                        : (state.server.bind_to_port(std::string(kHost), port) ? port : -1);
  if (bound <= 0) {
    return Unexpected("cannot listen on " + std::string(kHost) + ":" + std::to_string(port));
  }
  state.port = bound;
  state.finished = false;
  state.thread = std::thread([&state] {
    state.server.listen_after_bind();
    state.finished = true;
  });
  // stop() is lost on a server that has not begun to listen, so start() returns only once it
  // has (or has given up).
  while (!state.server.is_running() && !state.finished) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return {};
}

void CatalogueServer::stop() {
  if (!state_->thread.joinable()) return;
  state_->server.stop();
  state_->thread.join();
}

int CatalogueServer::port() const { return state_->port; }

std::string CatalogueServer::address() const {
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
  pthread_sigmask(SIG_BLOCK, &stopSignals, &previous);

  std::error_code error;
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
  sigwait(&stopSignals, &received);
  server.stop();
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return 0;
}

}  // namespace ombri::tools
