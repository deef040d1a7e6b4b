/*
 * Gives every copy of a PickedFile shared ownership of one Storage record holding the temporary
 * file's path and the browser's name and type. Because the record cannot be copied, the file is
 * removed exactly once, when the last PickedFile sharing it goes.
 */
#include "platform/ui/PickedFile.h"

#include <system_error>

namespace platform::ui {

// Made once, in place: a copy of it would remove the file when the copy went.
struct PickedFile::Storage {
  Storage(std::filesystem::path path, std::string fileName, std::string contentType)
      : path(std::move(path)), fileName(std::move(fileName)), contentType(std::move(contentType)) {}
  Storage(const Storage&) = delete;
  Storage& operator=(const Storage&) = delete;
  ~Storage() {
    // Removal errors land in an error code rather than an exception, so a file already gone never
    // makes the destructor throw.
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
  }

  std::filesystem::path path;
  std::string fileName;
  std::string contentType;
};

PickedFile::PickedFile(std::filesystem::path temporaryFile, std::string fileName,
                       std::string contentType)
    : storage_(std::make_shared<const Storage>(std::move(temporaryFile), std::move(fileName),
                                               std::move(contentType))) {}

const std::filesystem::path& PickedFile::path() const { return storage_->path; }

const std::string& PickedFile::fileName() const { return storage_->fileName; }

const std::string& PickedFile::contentType() const { return storage_->contentType; }

std::uintmax_t PickedFile::size() const {
  std::error_code error;
  auto size = std::filesystem::file_size(storage_->path, error);
  return error ? 0 : size;
}

}  // namespace platform::ui
