// What was read from one unpacked backup, every record checked, held until the user confirms or
// cancels the restore. The unpacked folder lives as long as the last copy of the load: the
// pictures are read from it when the restore is applied, and it is removed once nobody can.
//
//   auto load = BackupsManager::loadBackup(picked);
//   if (load) show(BackupsManager::restoreSummary(*load));
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "backup/BackupRecords.h"
#include "backup/WorkingFolder.h"
#include "core/CustomRecipe.h"
#include "core/FavoritesColorPair.h"

namespace ombri {

struct RestoreDataLoad {
  std::vector<std::string> favorites{};  // without duplicates, first occurrence kept
  std::vector<FavoritesColorPair> favoriteColors{};
  NotesMap notes{};
  std::vector<CustomRecipe> customRecipes{};  // ids distinct, picture names plain file names
  // The folder the archive was unpacked into.
  std::filesystem::path url{};
  // The files of url/images, each named and made as a backup picture must be, sorted.
  std::vector<std::string> pictures{};
  // Owns `url` when the load made it (loadBackup); none for a folder the caller owns.
  std::shared_ptr<const WorkingFolder> workingFolder{};
};

}  // namespace ombri
