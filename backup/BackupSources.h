// The personal data a backup is made of, apart from the notes (which BackupsManager::collectNotes
// gathers) and the picture files (which the custom recipes name).
//
//   auto backup = BackupsManager::makeBackupFile(BackupSources::stored());
#pragma once

#include <string>
#include <vector>

#include "core/CustomRecipe.h"
#include "core/FavoritesColorPair.h"

namespace ombri {

struct BackupSources {
  std::vector<std::string> favorites;
  std::vector<FavoritesColorPair> favoriteColors;
  std::vector<CustomRecipe> customRecipes;

  // What the stores keep on disk. The app backs up these rather than the stores' fields, which
  // stay empty until the start-up loads finish: a backup made sooner would hold nothing, and
  // restoring it would wipe everything. Changes reach the disk as they are made (a colour a
  // moment later, from a background queue). Safe from any thread.
  static BackupSources stored();
};

}  // namespace ombri
