// Applying a loaded backup: pictures first, then the preferences and the custom recipes as one
// transaction over both stores, each step checked against what storage holds, and every earlier
// step undone when one fails.
#include <map>
#include <optional>
#include <set>

#include "backup/BackupEntries.h"
#include "backup/BackupPicture.h"
#include "backup/BackupsManager.h"
#include "core/CustomRecipeImageGuard.h"
#include "core/FavoritesColorPairCoding.h"
#include "core/PreferenceKeys.h"
#include "core/SharedContainer.h"
#include "platform/defaults/Value.h"
#include "platform/files/FileOperations.h"
#include "platform/log/Log.h"

namespace ombri {
namespace {

namespace fs = std::filesystem;
namespace files = platform::files;
namespace keys = preference_keys;
using platform::Expected;
using platform::Unexpected;
using platform::defaults::Defaults;
using platform::defaults::Value;

Unexpected<BackupError> notStored(std::string description) {
  return Unexpected(BackupError{BackupErrorKind::notStored, std::move(description)});
}

// Favourites, colour groups and notes as stored before the restore, to be put back if it fails.
class PreferencesSnapshot {
 public:
  explicit PreferencesSnapshot(const Defaults& defaults) {
    for (auto& [key, value] : defaults.dictionaryRepresentation()) {
      if (key == keys::favorites || key == keys::favoriteColors || keys::isNoteKey(key))
        values_.emplace(key, std::move(value));
    }
  }

  // Best effort: a key that cannot be put back is logged and the others still are.
  void putBack(Defaults& defaults) const {
    for (const auto& [key, value] : defaults.dictionaryRepresentation()) {
      if (keys::isNoteKey(key) && !values_.contains(key)) logIfFailed(defaults.remove(key));
    }
    for (std::string_view key : {keys::favorites, keys::favoriteColors}) {
      if (!values_.contains(key)) logIfFailed(defaults.remove(key));
    }
    for (const auto& [key, value] : values_) logIfFailed(defaults.set(key, value));
  }

 private:
  static void logIfFailed(const Expected<void, platform::defaults::DefaultsError>& result) {
    if (!result)
      platform::log::write("Could not put back the data before the restore: " +
                           result.error().description);
  }

  std::map<std::string, Value, std::less<>> values_;
};

void removePictures(const fs::path& directory, const std::vector<std::string>& names) {
  for (const std::string& name : names) (void)files::removeItem(directory / name);
}

bool holdsBytes(const fs::path& file, const std::string& bytes) {
  auto existing = files::readBytes(file, kMaxBackupPictureBytes);
  return existing && *existing == bytes;
}

struct WrittenPictures {
  std::vector<std::string> added;  // new names, removed again when a later step fails
  std::size_t unsaved = 0;
};

// Writes one picture through the store, which calls back only once the file is in place.
// Returns whether it is there now.
bool writePicture(const RestoreDataLoad& load, const fs::path& directory, const std::string& name,
                  WrittenPictures& written) {
  // The load refuses such names already; a name joined to the folder must never leave it.
  if (!isPlainFilename(name) || !isBackupPictureName(name)) {
    platform::log::write(refusedFilenameLine(name));
    return false;
  }
  auto bytes = files::readBytes(load.url / backup_entries::images / name, kMaxBackupPictureBytes);
  if (!bytes) {
    platform::log::write("Could not read the restored picture: " + bytes.error().description);
    return false;
  }
  const bool existed = files::fileExists(directory / name);
  if (existed && holdsBytes(directory / name, *bytes)) {
    // Kept as written now: a clean-up asked before must spare it as it spares a new write.
    CustomRecipeImageGuard::shared().willWrite(name);
    return true;
  }
  bool saved = false;
  CustomRecipesObserver::saveCustomRecipeImage(*bytes, name,
                                               [&](const std::string&) { saved = true; });
  if (!saved) return false;
  if (!existed) written.added.push_back(name);
  platform::log::write("saved " + std::to_string(bytes->size()) + " " + name);
  return true;
}

// Every picture of the load, each written before this returns, so that the success alert that
// follows is true. A picture that cannot be written is counted and the others still are.
WrittenPictures writePictures(const RestoreDataLoad& load,
                              const std::optional<fs::path>& directory) {
  WrittenPictures written;
  for (const std::string& name : load.pictures) {
    if (!directory || !writePicture(load, *directory, name, written)) ++written.unsaved;
  }
  if (written.unsaved > 0)
    platform::log::write("Pictures not restored: " + std::to_string(written.unsaved));
  return written;
}

Expected<void, BackupError> replaceNotes(Defaults& defaults, const NotesMap& notes) {
  std::set<std::string, std::less<>> restoredKeys;
  for (const auto& [id, text] : notes) {
    std::string key = keys::noteKey(id);
    if (auto stored = defaults.set(key, text); !stored)
      return notStored("The notes could not be stored: " + stored.error().description);
    restoredKeys.insert(std::move(key));
  }
  for (const auto& [key, value] : defaults.dictionaryRepresentation()) {
    if (!keys::isNoteKey(key) || restoredKeys.contains(key)) continue;
    if (auto removed = defaults.remove(key); !removed)
      return notStored("The notes could not be stored: " + removed.error().description);
  }
  return {};
}

Expected<void, BackupError> replaceFavoriteColors(Defaults& defaults,
                                                  const std::vector<FavoritesColorPair>& pairs) {
  auto encoded = encodeFavoritesColorPairs(pairs);
  if (!encoded) return notStored("The favorite colors could not be encoded.");
  if (auto stored = defaults.set(keys::favoriteColors, platform::defaults::Bytes{*encoded});
      !stored)
    return notStored("The favorite colors could not be stored: " + stored.error().description);
  if (defaults.data(keys::favoriteColors) != *encoded)
    return notStored("The favorite colors could not be stored.");
  return {};
}

// Favourites, colour groups and notes, each read back: a write may fail without saying so.
Expected<void, BackupError> replacePreferences(const RestoreDataLoad& load, Defaults& defaults) {
  Value::Array favorites(load.favorites.begin(), load.favorites.end());
  if (auto stored = defaults.set(keys::favorites, std::move(favorites)); !stored)
    return notStored("The favorites could not be stored: " + stored.error().description);
  if (DataObserver::loadStoredFavorites() != load.favorites)
    return notStored("The favorites could not be stored.");
  if (auto colors = replaceFavoriteColors(defaults, load.favoriteColors); !colors) return colors;
  return replaceNotes(defaults, load.notes);
}

Expected<void, BackupError> replaceCustomRecipes(const RestoreDataLoad& load,
                                                 CustomRecipesObserver::Transaction& recipes) {
  if (auto replaced = recipes.replace(load.customRecipes); !replaced)
    return notStored("The custom recipes could not be stored: " + replaced.error());
  return {};
}

// The data phase, while both stores are held: everything or, on a failure, nothing.
Expected<RestoreOutcome, BackupError> replaceData(const RestoreDataLoad& load,
                                                  const WrittenPictures& pictures,
                                                  CustomRecipesObserver::Transaction& recipes,
                                                  DataObserver::FavoritesTransaction& favorites) {
  auto defaults = standardDefaults();
  const PreferencesSnapshot before(*defaults);
  auto applied = replacePreferences(load, *defaults);
  if (applied) applied = replaceCustomRecipes(load, recipes);
  if (applied) {
    favorites.publishStored();
    return RestoreOutcome{pictures.unsaved};
  }
  platform::log::write("The restore failed and was undone: " + applied.error().description);
  before.putBack(*defaults);
  recipes.putBack();
  favorites.publishStored();
  if (auto directory = CustomRecipesObserver::imagesDirectoryURL())
    removePictures(*directory, pictures.added);
  return Unexpected(applied.error());
}

}  // namespace

void BackupsManager::applyRestore(const RestoreDataLoad& load, RestoreCompletion completion,
                                  DataObserver& catalogue, CustomRecipesObserver& customRecipes) {
  customRecipes.beginTransaction(
      [&catalogue, load, completion = std::move(completion)](
          std::shared_ptr<CustomRecipesObserver::Transaction> recipes) mutable {
        catalogue.beginFavoritesTransaction(
            [load, recipes = std::move(recipes),
             completion](std::shared_ptr<DataObserver::FavoritesTransaction> favorites) mutable {
              // Inside the transaction, so that no clean-up, and no other restore's undo, runs
              // between writing a picture and storing the list that names it.
              auto directory = CustomRecipesObserver::imagesDirectoryURL();
              if (!directory && !load.pictures.empty())
                platform::log::write(
                    "The pictures folder is not available; no picture is restored.");
              const WrittenPictures pictures = writePictures(load, directory);
              auto applied = replaceData(load, pictures, *recipes, *favorites);
              // Both stores go on before the screen hears of it.
              favorites.reset();
              recipes.reset();
              completion(std::move(applied));
            });
      });
}

}  // namespace ombri
