#include "tests/support/CatalogueFixtures.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

#include "tests/support/ZipFixture.h"

namespace ombri::test {
namespace {

// The cell reference joins column letter and row, so 'B' and 3 give "B3".
std::string inlineCell(char column, int row, const std::string& text) {
  return std::string(R"(<c r=")") + column + std::to_string(row) + R"(" t="inlineStr"><is><t>)" +
         test_support::xmlEscaped(text) + "</t></is></c>";
}

std::string row(int number, const std::vector<std::string>& texts) {
  std::string xml = "<row r=\"" + std::to_string(number) + "\">";
  char column = 'A';
  // Columns run from 'A' in the order of the texts.
  for (const std::string& text : texts) xml += inlineCell(column++, number, text);
  return xml + "</row>";
}

// A TCP socket bound to 127.0.0.1 on a free port.
int boundLoopbackSocket(int& port) {
  const int descriptor = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  // With the port left at zero, bind picks a free port, and getsockname then reads back which one.
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (descriptor < 0 || ::bind(descriptor, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      ::getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    throw std::runtime_error("could not bind a loopback socket");
  }
  port = ntohs(address.sin_port);
  return descriptor;
}

}  // namespace

std::string catalogueWorkbook(const std::vector<std::string>& recipeNames) {
  // Row 1 is the header, so recipes start on row 2; {"x", "y"} gives rows 2 and 3, with IDs "id-x"
  // and "id-y".
  std::string recipes = row(1, {"Recipe", "Recipe ID", "Camera"});
  int number = 2;
  for (const std::string& name : recipeNames) {
    recipes += row(number++, {name, "id-" + name, "GR III"});
  }
  const std::string options =
      row(1, {"Field", "Camera", "Options"}) + row(2, {"Saturation", "", "-1, 0, 1"});
  return test_support::minimalWorkbook({{"Sheet1", recipes}, {"Sheet2", options}}, std::nullopt);
}

CatalogueServer::CatalogueServer(int port) {
  // One request per connection, so stopping does not wait for idle keep-alive connections.
  server_.set_keep_alive_max_count(1);
  server_.Get(R"(/Ombri\+Recipes\.xlsx)",
              [this](const httplib::Request& request, httplib::Response& response) {
                // turn counts requests from 0.
                const std::size_t turn = static_cast<std::size_t>(requests_++);
                std::lock_guard lock(mutex_);
                lastCacheControl_ = request.get_header_value("Cache-Control");
                if (!bodiesInTurn_.empty()) {
                  response.status = 200;
                  // Requests beyond the list repeat its last body: with 3 bodies, turn 4 gets the
                  // third. The status is always 200 here, whatever answer() set.
                  response.set_content(bodiesInTurn_[std::min(turn, bodiesInTurn_.size() - 1)],
                                       "application/octet-stream");
                  return;
                }
                response.status = status_;
                response.set_content(body_, "application/octet-stream");
              });
  if (port == 0) {
    port_ = server_.bind_to_any_port("127.0.0.1");
  } else if (server_.bind_to_port("127.0.0.1", port)) {
    port_ = port;
  }
  if (port_ < 0) throw std::runtime_error("could not bind the catalogue server");
  // The constructor returns only once the accept loop runs, so the destructor's stop() takes
  // effect.
  thread_ = std::thread([this] { server_.listen_after_bind(); });
  while (!server_.is_running()) std::this_thread::yield();
}

CatalogueServer::~CatalogueServer() {
  // stop() must come first: listen_after_bind() returns only then, and join would otherwise wait
  // forever.
  server_.stop();
  thread_.join();
}

void CatalogueServer::answer(int status, std::string body) {
  std::lock_guard lock(mutex_);
  status_ = status;
  body_ = std::move(body);
}

void CatalogueServer::answerInTurn(std::vector<std::string> bodies) {
  std::lock_guard lock(mutex_);
  bodiesInTurn_ = std::move(bodies);
}

std::string CatalogueServer::url() const {
  return "http://127.0.0.1:" + std::to_string(port_) + "/Ombri+Recipes.xlsx";
}

std::string CatalogueServer::lastCacheControl() const {
  std::lock_guard lock(mutex_);
  return lastCacheControl_;
}

int closedLoopbackPort() {
  int port = -1;
  ::close(boundLoopbackSocket(port));
  return port;
}

SilentListener::SilentListener() {
  socket_ = boundLoopbackSocket(port_);
  // Connections queue in the backlog but are never accepted or read, so requests get no reply.
  if (::listen(socket_, 8) != 0) throw std::runtime_error("could not listen on loopback");
}

SilentListener::~SilentListener() { ::close(socket_); }

std::string SilentListener::url() const {
  return "http://127.0.0.1:" + std::to_string(port_) + "/Ombri+Recipes.xlsx";
}

}  // namespace ombri::test
