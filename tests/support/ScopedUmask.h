// Sets the process's umask for one test and puts the old one back, so that a test can show
// that a mode comes from the code and not from a strict umask.
#pragma once

#include <sys/stat.h>

#include <filesystem>

namespace platform::files::testing {

class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask) : previous_(::umask(mask)) {}
  ~ScopedUmask() { ::umask(previous_); }
  ScopedUmask(const ScopedUmask&) = delete;
  ScopedUmask& operator=(const ScopedUmask&) = delete;

 private:
  mode_t previous_;
};

// The permission bits of whatever is at the path (links not followed); -1 when nothing is.
inline int permissionsOf(const std::filesystem::path& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0 ? static_cast<int>(status.st_mode & 07777) : -1;
}

}  // namespace platform::files::testing
