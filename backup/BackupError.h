// Why a backup could not be made or a restore could not be loaded or applied: a kind for code and
// tests to branch on and one readable sentence for the log or an alert. Nothing here throws.
//
//   auto load = BackupsManager::loadBackup(picked);
//   if (!load) platform::log::write(load.error().description);
#pragma once

#include <string>

namespace ombri {

enum class BackupErrorKind {
  noBackup,          // the picked file cannot be opened
  notAnArchive,      // the file is not a ZIP archive
  refusedArchive,    // the ZIP layer refused or could not unpack it
  unreadableRecord,  // a data file of the archive cannot be read or decoded
  refusedPicture,    // a picture with a name or content a backup never holds
  fileSystem,        // a working folder, entry or picture could not be written
  notStored,         // a store did not take the restored data; what was stored is kept
};

struct BackupError {
  BackupErrorKind kind;
  std::string description;  // one readable sentence, fit for the process log
};

}  // namespace ombri
