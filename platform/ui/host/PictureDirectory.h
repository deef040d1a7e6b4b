// The one folder of pictures that the host serves by file name (/picture?name=): only a
// regular file directly inside it, never a link, a subfolder or anything outside it. The name
// comes from the page, so it is treated as hostile.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/base/Expected.h"

namespace platform::ui::host {

enum class PictureError {
  refusedName,  // empty, ".", "..", a separator or a NUL: could leave the folder
  notFound,     // no such file, or not a regular file (links and folders included)
  tooLarge,     // larger than kMaximumPictureBytes
  unreadable,   // the file exists but could not be read
};

class PictureDirectory {
 public:
  static constexpr std::size_t kMaximumPictureBytes = 64u * 1024u * 1024u;

  explicit PictureDirectory(std::filesystem::path directory) : directory_(std::move(directory)) {}

  const std::filesystem::path& directory() const { return directory_; }

  // True for a plain file name: not empty, not "." or "..", no "/", "\" or NUL.
  static bool isAcceptableName(std::string_view name);

  // The bytes of the regular file `name` directly inside the folder. The file is opened
  // without following links, so a link swapped in after the check is refused too.
  Expected<std::string, PictureError> read(std::string_view name) const;

 private:
  std::filesystem::path directory_;
};

}  // namespace platform::ui::host
