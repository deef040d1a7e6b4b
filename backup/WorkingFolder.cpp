/*
 * Names each working folder with a fresh UUID under a parent, and create makes it on disk. A
 * shared WorkingFolder owns the path, and its destructor deletes the whole tree when the last
 * holder lets go.
 */
#include "backup/WorkingFolder.h"

#include <system_error>

#include "platform/files/FileOperations.h"
#include "platform/files/Uuid.h"
#include "platform/log/Log.h"

namespace ombri {

platform::Expected<std::shared_ptr<const WorkingFolder>, BackupError> WorkingFolder::create(
    const std::filesystem::path& parent) {
  std::filesystem::path path = freshPath(parent);
  if (auto created = platform::files::createDirectory(path); !created)
    return platform::Unexpected(
        BackupError{BackupErrorKind::fileSystem, created.error().description});
  return std::make_shared<const WorkingFolder>(std::move(path));
}

std::filesystem::path WorkingFolder::freshPath(const std::filesystem::path& parent) {
  return parent / platform::files::uuidString();
}

WorkingFolder::~WorkingFolder() {
  // remove_all removes links themselves, never what they point to.
  std::error_code error;
  // The error_code overload keeps the destructor from throwing; a failure is only logged.
  std::filesystem::remove_all(path_, error);
  if (error)
    platform::log::write("Could not remove the working folder " + path_.string() + ": " +
                         error.message());
}

}  // namespace ombri
