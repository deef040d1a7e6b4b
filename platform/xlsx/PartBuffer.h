// One package part inflated whole into memory. Its storage is sized to what the part's header
// declares (within a cap) and left uninitialised, so pages the data never reaches take no memory
// even when a hostile header overstates the size.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

namespace platform::xlsx {

class PartBuffer {
 public:
  PartBuffer() = default;
  explicit PartBuffer(std::size_t size);

  char* data() { return bytes_.get(); }
  std::size_t size() const { return size_; }
  std::string_view view() const { return {bytes_.get(), size_}; }

  // Gives the memory of the bytes before `offset` back to the system, once they have been read
  // for the last time; reading them afterwards gives zeros. Cuts the peak memory of a parse that
  // builds its results while it reads a large part.
  void releaseBefore(std::size_t offset);

 private:
  struct Free {
    void operator()(char* bytes) const;
  };
  std::unique_ptr<char[], Free> bytes_;
  std::size_t size_ = 0;
};

}  // namespace platform::xlsx
