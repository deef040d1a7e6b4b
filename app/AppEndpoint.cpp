#include "app/AppEndpoint.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <charconv>
#include <nlohmann/json.hpp>

#include "platform/files/Locations.h"

namespace ombri {
namespace {

using platform::Expected;
using platform::Unexpected;

constexpr std::string_view kAddressPrefix = "http://127.0.0.1:";
constexpr std::string_view kTokenMarker = "/?token=";
constexpr std::size_t kLargestEndpointFile = 4096;

// Accepts only a whole decimal number from 1 to 65535: "8080" gives 8080, while "80x", "" and
// "70000" give nothing, because the parse must consume all of the text and land in range.
std::optional<int> portNumber(std::string_view text) {
  int port = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
  if (error != std::errc() || end != text.data() + text.size() || port < 1 || port > 65535) {
    return std::nullopt;
  }
  return port;
}

// A token may hold only hex digits, '-' and '_', so it can sit in an address path or query without
// escaping; an empty token is refused.
bool isTokenText(std::string_view token) {
  return !token.empty() &&
         token.find_first_not_of("0123456789ABCDEFabcdef-_") == std::string_view::npos;
}

struct Descriptor {
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

Expected<std::string, std::string> privateFileText(const std::filesystem::path& path) {
  // O_NOFOLLOW makes the open fail when the last component of the path is a symbolic link.
  Descriptor file{::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC)};
  if (file.fd < 0) return Unexpected("no running app (" + path.string() + " is missing)");
  struct stat status {};
  // The checks run on the open descriptor rather than the path, so the file that is judged is the
  // same file that is read.
  if (::fstat(file.fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != ::geteuid() ||
      (status.st_mode & 077) != 0) {
    return Unexpected(path.string() + " is not a private file of this user");
  }
  std::array<char, kLargestEndpointFile> buffer{};
  // One read call of at most 4096 bytes; whatever it returns is the whole text that gets parsed.
  ssize_t count = ::read(file.fd, buffer.data(), buffer.size());
  if (count < 0) return Unexpected("cannot read " + path.string());
  return std::string(buffer.data(), static_cast<std::size_t>(count));
}

}  // namespace

std::filesystem::path appEndpointPath() {
  return platform::files::temporaryDirectory() / "endpoint";
}

std::optional<AppEndpoint> appEndpointFromAddress(std::string_view address) {
  if (!address.starts_with(kAddressPrefix)) return std::nullopt;
  address.remove_prefix(kAddressPrefix.size());
  std::size_t marker = address.find(kTokenMarker);
  if (marker == std::string_view::npos) return std::nullopt;
  auto port = portNumber(address.substr(0, marker));
  std::string_view token = address.substr(marker + kTokenMarker.size());
  if (!port || !isTokenText(token)) return std::nullopt;
  return AppEndpoint{*port, std::string(token)};
}

std::string appAddress(const AppEndpoint& endpoint) {
  return std::string(kAddressPrefix) + std::to_string(endpoint.port) + std::string(kTokenMarker) +
         endpoint.token;
}

Expected<void, std::string> writeAppEndpoint(const AppEndpoint& endpoint,
                                             const std::filesystem::path& path) {
  std::string text = nlohmann::json{{"port", endpoint.port}, {"token", endpoint.token}}.dump();
  // mkostemp replaces the six X's with a unique suffix in the target's own folder, so the later
  // rename stays within that folder.
  std::string partial = path.string() + ".XXXXXX";
  // mkstemp creates the file with mode 0600, so the token is never readable by others.
  Descriptor file{::mkostemp(partial.data(), O_CLOEXEC)};
  if (file.fd < 0) return Unexpected("cannot create " + partial);
  bool written = ::write(file.fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  // rename replaces the target in one step; if the write or the rename fails, the partial file is
  // unlinked so no temporary copy is left behind.
  if (!written || ::rename(partial.c_str(), path.c_str()) != 0) {
    ::unlink(partial.c_str());
    return Unexpected("cannot write " + path.string());
  }
  return {};
}

Expected<AppEndpoint, std::string> readAppEndpoint(const std::filesystem::path& path) {
  auto text = privateFileText(path);
  if (!text) return Unexpected(text.error());
  // With exceptions turned off, bad text parses to a discarded value; that value is not an object,
  // so it falls through to the malformed error.
  auto document = nlohmann::json::parse(*text, nullptr, false);
  if (document.is_object() && document.value("port", nlohmann::json()).is_number_integer() &&
      document.value("token", nlohmann::json()).is_string()) {
    int port = document["port"].get<int>();
    std::string token = document["token"].get<std::string>();
    if (port >= 1 && port <= 65535 && isTokenText(token)) return AppEndpoint{port, token};
  }
  return Unexpected(path.string() + " is malformed");
}

void removeAppEndpoint(const AppEndpoint& endpoint, const std::filesystem::path& path) {
  auto current = readAppEndpoint(path);
  // The file's current contents are compared first, so a file since rewritten with another port or
  // token is left in place.
  if (current && *current == endpoint) ::unlink(path.c_str());
}

}  // namespace ombri
