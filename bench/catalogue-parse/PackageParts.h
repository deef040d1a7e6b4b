// The physical floor of reading a workbook: every part's raw deflate data, read once through
// the ZIP central directory, and inflated on demand with libdeflate into one reused buffer. No
// parser can read the workbook faster than inflateAll() runs.
//
//   auto parts = PackageParts::read(path);
//   std::vector<char> buffer;
//   std::size_t bytes = parts->inflateAll(buffer);  // uncompressed bytes of every part
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/Expected.h"

namespace ombri::bench {

class PackageParts {
 public:
  static platform::Expected<PackageParts, std::string> read(const std::filesystem::path& path);

  // Inflates every part into `buffer` (grown once to the largest part) and returns the
  // uncompressed bytes in total; 0 if some part does not inflate to its recorded size.
  std::size_t inflateAll(std::vector<char>& buffer) const;

  // Uncompressed bytes of every part, and of the worksheet parts alone, as the directory says.
  std::size_t uncompressedBytes() const;
  std::size_t worksheetBytes() const;

 private:
  struct Part {
    std::string name;
    bool deflated = false;
    std::vector<char> data;  // raw deflate data, or the bytes of a stored part
    std::size_t uncompressedSize = 0;
  };
  std::vector<Part> parts_;
};

}  // namespace ombri::bench
