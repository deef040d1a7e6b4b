/*
 * Keeps the running app's port and token in a small JSON file, and reads them back in a second
 * process. writeAppEndpoint builds the file under a temporary name beside the target and renames
 * it into place, so a reader sees either the old file or the whole new one. readAppEndpoint
 * accepts the file only after privateFileText's ownership and mode checks and the host's own
 * address parser. removeAppEndpoint reads before it deletes, so it leaves alone a file that
 * another app wrote since.
 */
#include "app/program/AppEndpoint.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <charconv>
#include <nlohmann/json.hpp>

#include "platform/files/FileDescriptor.h"
#include "platform/files/Locations.h"

namespace ombri {
namespace {

using platform::Expected;
using platform::Unexpected;

constexpr std::size_t kLargestEndpointFile = 4096;

// Opens without following a symbolic link, then requires a regular file owned by the effective
// user with no group or other permission bits, so a file of mode 0640 is refused. At most 4096
// bytes are taken, in one read.
Expected<std::string, std::string> privateFileText(const std::filesystem::path& path) {
  platform::files::FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (!file.valid()) return Unexpected("no running app (" + path.string() + " is missing)");
  struct stat status {};
  if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode) ||
      status.st_uid != ::geteuid() || (status.st_mode & 077) != 0) {
    return Unexpected(path.string() + " is not a private file of this user");
  }
  std::array<char, kLargestEndpointFile> buffer{};
  ssize_t count = ::read(file.get(), buffer.data(), buffer.size());
  if (count < 0) return Unexpected("cannot read " + path.string());
  return std::string(buffer.data(), static_cast<std::size_t>(count));
}

}  // namespace

std::filesystem::path appEndpointPath() {
  return platform::files::temporaryDirectory() / "endpoint";
}

std::optional<AppEndpoint> appEndpointFromAddress(std::string_view address) {
  return AppEndpoint::parse(address);
}

std::string appAddress(const AppEndpoint& endpoint) { return endpoint.printed(); }

Expected<void, std::string> writeAppEndpoint(const AppEndpoint& endpoint,
                                             const std::filesystem::path& path) {
  // For port 49152 and token "t1" the text is {"port":49152,"token":"t1"}.
  std::string text = nlohmann::json{{"port", endpoint.port}, {"token", endpoint.token}}.dump();
  std::string partial = path.string() + ".XXXXXX";
  // mkstemp creates the file with mode 0600, so the token is never readable by others.
  platform::files::FileDescriptor file(::mkostemp(partial.data(), O_CLOEXEC));
  if (!file.valid()) return Unexpected("cannot create " + partial);
  // A write that stores fewer bytes than the text counts as a failure, just like an error, and
  // leads to unlinking the temporary file.
  bool written = ::write(file.get(), text.data(), text.size()) == static_cast<ssize_t>(text.size());
  // A failed close can mean the text never reached the disk.
  if (!written || !file.close() || ::rename(partial.c_str(), path.c_str()) != 0) {
    ::unlink(partial.c_str());
    return Unexpected("cannot write " + path.string());
  }
  return {};
}

Expected<AppEndpoint, std::string> readAppEndpoint(const std::filesystem::path& path) {
  auto text = privateFileText(path);
  if (!text) return Unexpected(text.error());
  // Parsing without exceptions turns bad JSON into a value that is not an object, so it ends as
  // malformed. A missing key reads as null and fails its type check.
  auto document = nlohmann::json::parse(*text, nullptr, false);
  if (document.is_object() && document.value("port", nlohmann::json()).is_number_integer() &&
      document.value("token", nlohmann::json()).is_string()) {
    // The host's own rules for a port and a token decide what the file may hold.
    AppEndpoint read{document["port"].get<int>(), document["token"].get<std::string>()};
    if (auto endpoint = AppEndpoint::parse(read.printed())) return *endpoint;
  }
  return Unexpected(path.string() + " is malformed");
}

void removeAppEndpoint(const AppEndpoint& endpoint, const std::filesystem::path& path) {
  auto current = readAppEndpoint(path);
  if (current && *current == endpoint) ::unlink(path.c_str());
}

}  // namespace ombri
