// A file the user picked in the page (a photo from the photo picker, a document from the file
// importer). The host streamed it into a temporary file of its own, which goes away with the
// last copy of this value: whatever a screen drops, or still holds when it ends, leaves no
// file behind.
//
//   .photosPicker(..., [this](std::vector<PickedFile> photos) {
//     for (const PickedFile& photo : photos) save(decode(photo.path()));
//   })
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace platform::ui {

class PickedFile {
 public:
  // Takes over `temporaryFile`: it is removed when the last copy goes.
  PickedFile(std::filesystem::path temporaryFile, std::string fileName, std::string contentType);

  // Where the bytes are, while any copy lives.
  const std::filesystem::path& path() const;
  // The name the browser gave the file: for showing only, never for building a path.
  const std::string& fileName() const;
  // The type the browser claimed: a hint; the bytes decide.
  const std::string& contentType() const;
  // The file's size in bytes; 0 when it cannot be read.
  std::uintmax_t size() const;

 private:
  struct Storage;
  std::shared_ptr<const Storage> storage_;
};

}  // namespace platform::ui
