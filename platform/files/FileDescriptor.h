// Owns one open file descriptor and closes it at the end: the one holder of raw descriptors in
// the program, so no descriptor leaks on an early return. Move-only.
//
//   FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
//   if (!file.valid()) return failure(...);
//   ::read(file.get(), buffer, size);
//   if (!file.close()) return failure(...);    // where a failed close means lost data
#pragma once

#include <unistd.h>

#include <cerrno>
#include <utility>

namespace platform::files {

class FileDescriptor {
 public:
  FileDescriptor() = default;
  // Takes `descriptor`; a negative one (a failed open) owns nothing.
  explicit FileDescriptor(int descriptor) noexcept
      : descriptor_(descriptor < 0 ? -1 : descriptor) {}
  ~FileDescriptor() { reset(); }
  FileDescriptor(FileDescriptor&& other) noexcept : descriptor_(other.release()) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  int get() const { return descriptor_; }
  bool valid() const { return descriptor_ >= 0; }

  // Gives up the descriptor without closing it; this then owns nothing.
  [[nodiscard]] int release() noexcept { return std::exchange(descriptor_, -1); }
  // Closes the descriptor held, if any, and takes `descriptor` instead.
  void reset(int descriptor = -1) noexcept {
    const int previous = std::exchange(descriptor_, descriptor < 0 ? -1 : descriptor);
    if (previous >= 0) closeOnce(previous);
  }
  // Closes now, reporting whether the close (which may flush) succeeded. Owning nothing counts
  // as a failure.
  bool close() noexcept {
    const int previous = release();
    return previous >= 0 && closeOnce(previous);
  }

 private:
  // Never retried: Linux frees the descriptor even when close() is interrupted, and a retry
  // could close a file another thread has opened meanwhile under the same number. EINTR
  // therefore counts as closed.
  static bool closeOnce(int descriptor) noexcept {
    return ::close(descriptor) == 0 || errno == EINTR;
  }

  int descriptor_ = -1;
};

}  // namespace platform::files
