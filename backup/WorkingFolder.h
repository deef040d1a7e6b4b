// A fresh folder for the working files of one backup or restore, named by a new UUID inside a
// temporary folder and removed with everything in it when the last owner lets go. The files are
// the user's personal data, so none is left behind in the temporary folder, whatever the outcome.
//
//   auto folder = WorkingFolder::create(platform::files::temporaryDirectory());
//   if (!folder) return Unexpected(folder.error());
//   write((*folder)->path() / "RecipesFavorites.json", bytes);
#pragma once

#include <filesystem>
#include <memory>

#include "backup/BackupError.h"
#include "platform/base/Expected.h"

namespace ombri {

class WorkingFolder {
 public:
  // Creates `parent`/<UUID> (one level, 0700); `parent` must exist.
  static platform::Expected<std::shared_ptr<const WorkingFolder>, BackupError> create(
      const std::filesystem::path& parent);
  // A folder name that does not exist yet, for a step that must create the folder itself.
  static std::filesystem::path freshPath(const std::filesystem::path& parent);
  // Takes over an existing folder: it is removed with this object.
  explicit WorkingFolder(std::filesystem::path path) : path_(std::move(path)) {}
  ~WorkingFolder();
  WorkingFolder(const WorkingFolder&) = delete;
  WorkingFolder& operator=(const WorkingFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace ombri
