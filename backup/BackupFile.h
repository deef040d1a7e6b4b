// A backup archive as one document: its file name and the archive file itself, which stays on
// disk and is streamed from there (never held in memory). What the file exporter hands to the
// browser, and what `ombri-backup create` copies out.
//
//   auto backup = BackupsManager::makeBackupFile();
//   if (backup) backup->write(folder / backup->filename);
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "backup/BackupError.h"
#include "backup/WorkingFolder.h"
#include "platform/base/Expected.h"

namespace ombri {

struct BackupFile {
  // The only content type a backup is read or written as.
  static constexpr std::string_view contentType = "application/zip";

  std::string filename;        // "ombri-recipes-backup-" + date + ".ombrirecipesdata"
  std::filesystem::path path;  // the whole ZIP archive
  // The folder `path` lies in, removed with the archive when the last copy of this value goes:
  // the archive holds personal data and must not outlive its delivery.
  std::shared_ptr<const WorkingFolder> workingFolder;

  // Copies the archive to `destination` as one regular file (0600), whole or not at all.
  platform::Expected<void, BackupError> write(const std::filesystem::path& destination) const;
};

}  // namespace ombri
