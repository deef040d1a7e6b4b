// The personal data of a test device, written through the stores and read back from what they
// keep, so that backup tests can fill one device and compare it with another. Needs a
// StoreTestDevice (the main queue bound to the test thread and a fresh device root).
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "backup/BackupRecords.h"
#include "backup/BackupsManager.h"
#include "core/CustomRecipe.h"
#include "core/CustomRecipesObserver.h"
#include "core/DataObserver.h"
#include "core/FavoritesColorPair.h"
#include "tests/core/StoreTestDevice.h"

namespace ombri::test {

struct PersonalData {
  std::vector<std::string> favorites{};
  std::vector<FavoritesColorPair> favoriteColors{};
  NotesMap notes{};
  std::vector<CustomRecipe> customRecipes{};
  std::map<std::string, std::string> pictures{};  // file name to bytes, in the pictures folder

  bool operator==(const PersonalData&) const = default;
};

// A small real JPEG and PNG.
std::string jpegBytes();
std::string pngPictureBytes();
// A new picture file name as the pictures editor makes it.
std::string newPictureName();

// Favourites, colours, notes, custom recipes and their pictures of every kind a backup carries.
PersonalData samplePersonalData();

// Writes `data` through the stores' own operations and waits for their background work.
void storePersonalData(StoreTestDevice& device, DataObserver& catalogue,
                       CustomRecipesObserver& customRecipes, const PersonalData& data);
// What the stores keep on disk now (the pictures folder included).
PersonalData storedPersonalData(const StoreTestDevice& device);

// Applies the restore and lets it, and the clean-up its save starts, finish.
platform::Expected<RestoreOutcome, BackupError> applyRestoreAndSettle(
    StoreTestDevice& device, const RestoreDataLoad& load, DataObserver& catalogue,
    CustomRecipesObserver& customRecipes);

// The files of `folder` and its subfolders by relative path; "name/" for a folder.
std::map<std::string, std::string> folderContents(const std::filesystem::path& folder);

}  // namespace ombri::test
