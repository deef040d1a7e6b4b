// Owns one open file descriptor of the platform layer's own calls, closing it at the end.
//
//   FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
//   if (!file.valid()) return failure(...);
#pragma once

#include <unistd.h>

#include <utility>

namespace platform::files {

class FileDescriptor {
 public:
  explicit FileDescriptor(int descriptor = -1) : descriptor_(descriptor) {}
  ~FileDescriptor() {
    if (descriptor_ >= 0) ::close(descriptor_);
  }
  FileDescriptor(FileDescriptor&& other) noexcept
      : descriptor_(std::exchange(other.descriptor_, -1)) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept {
    std::swap(descriptor_, other.descriptor_);
    return *this;
  }

  int get() const { return descriptor_; }
  bool valid() const { return descriptor_ >= 0; }
  // Closes now, reporting whether the close (which may flush) succeeded.
  bool close() { return ::close(std::exchange(descriptor_, -1)) == 0; }

 private:
  int descriptor_;
};

}  // namespace platform::files
