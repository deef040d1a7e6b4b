#include "platform/xlsx/PartBuffer.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace platform::xlsx {
namespace {

// Large parts go in huge pages: a 130 MB worksheet would otherwise take some 30,000 page
// faults, a tenth of the parse. Releasing works in the same unit.
constexpr std::size_t kHugePage = std::size_t{2} << 20;

std::size_t roundedUp(std::size_t size) { return (size + kHugePage - 1) / kHugePage * kHugePage; }

}  // namespace

PartBuffer::PartBuffer(std::size_t size) : size_(size) {
  if (size < kHugePage) {
    bytes_.reset(static_cast<char*>(std::malloc(std::max<std::size_t>(size, 1))));
  } else {
    bytes_.reset(static_cast<char*>(std::aligned_alloc(kHugePage, roundedUp(size))));
    if (bytes_) madvise(bytes_.get(), roundedUp(size), MADV_HUGEPAGE);
  }
  if (!bytes_) throw std::bad_alloc();
}

void PartBuffer::Free::operator()(char* bytes) const { std::free(bytes); }

void PartBuffer::releaseBefore(std::size_t offset) {
  if (size_ < kHugePage) return;
  std::size_t end = std::min(offset, size_) / kHugePage * kHugePage;
  if (end > 0) madvise(bytes_.get(), end, MADV_DONTNEED);
}

}  // namespace platform::xlsx
