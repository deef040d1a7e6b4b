// One package part inflated whole into memory. Its storage is sized to what the part's header
// declares (within a cap) and left uninitialised, so pages the data never reaches take no memory
// even when a hostile header overstates the size.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace platform::xlsx {

class PartBuffer {
 public:
  PartBuffer() = default;
  explicit PartBuffer(std::size_t size)
      : bytes_(std::make_unique_for_overwrite<char[]>(size)), size_(size) {}

  char* data() { return bytes_.get(); }
  std::size_t size() const { return size_; }
  std::string_view view() const { return {bytes_.get(), size_}; }

  // Gives the memory of the bytes before `offset` back to the system, once they have been read
  // for the last time; reading them afterwards gives zeros. Cuts the peak memory of a parse that
  // builds its results while it reads a large part.
  void releaseBefore(std::size_t offset);

 private:
  std::unique_ptr<char[]> bytes_;
  std::size_t size_ = 0;
};

inline void PartBuffer::releaseBefore(std::size_t offset) {
  static const auto kPage = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  // Only whole pages inside the allocation, so the allocator's own bookkeeping stays intact.
  auto begin = reinterpret_cast<std::uintptr_t>(bytes_.get());
  std::uintptr_t first = (begin + kPage - 1) / kPage * kPage;
  std::uintptr_t last = (begin + std::min(offset, size_)) / kPage * kPage;
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
}

}  // namespace platform::xlsx
