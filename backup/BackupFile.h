// A backup archive as one document: its file name and its whole contents. What the file exporter
// saves, and what `ombri-backup create` writes.
//
//   auto backup = BackupsManager::makeBackupFile();
//   if (backup) backup->write(folder / backup->filename);
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "backup/BackupError.h"
#include "platform/base/Expected.h"

namespace ombri {

struct BackupFile {
  // The only content type a backup is read or written as.
  static constexpr std::string_view contentType = "application/zip";

  std::string filename;  // "ombri-recipes-backup-" + date + ".ombrirecipesdata"
  std::string data;      // the whole ZIP archive

  // The document at `path`: its last path component as `filename`, its bytes as `data`. A
  // path that is not a regular file with contents is refused as a corrupt file.
  static platform::Expected<BackupFile, BackupError> read(const std::filesystem::path& path);
  // Writes `data` as one regular file at `path` (0600), whole or not at all.
  platform::Expected<void, BackupError> write(const std::filesystem::path& path) const;
};

}  // namespace ombri
