// Backup and restore of the user's personal data: favourites, colour groups, notes, custom
// recipes and their pictures, in one ZIP archive with a fixed set of entries at its root.
// Stateless: every operation is type-level. Errors are values; nothing throws.
//
//   auto backup = BackupsManager::makeBackupFile();          // main thread; blocks while it zips
//   if (!backup) platform::log::write(backup.error().description);
//
//   BackupsManager::loadBackupInBackground(picked, [](auto load) {   // completion on main queue
//     if (!load) return platform::log::write(load.error().description);
//     confirm(BackupsManager::restoreSummary(*load));
//   });
//   BackupsManager::applyRestore(load, [](auto applied) { ... });   // after confirmation
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "backup/BackupError.h"
#include "backup/BackupFile.h"
#include "backup/BackupOptions.h"
#include "backup/BackupRecords.h"
#include "backup/BackupSources.h"
#include "backup/RestoreDataLoad.h"
#include "backup/RestoreOutcome.h"
#include "core/CustomRecipesObserver.h"
#include "core/DataObserver.h"
#include "platform/base/Expected.h"

namespace ombri {

class BackupsManager {
 public:
  BackupsManager() = delete;

  // --- Writing (BackupsManager.cpp) ---

  // The archive of `sources`, the notes and the pictures the custom recipes name, as a file in
  // a working folder of its own that goes with the last copy of the BackupFile. A picture that
  // is missing, unreadable or not a JPEG or PNG file is left out (the last two with a log line);
  // the recipe still names it. Fails with the first folder, encoding, write or zip error, and
  // then leaves nothing behind. Any thread: it reads what is stored, not the stores' fields.
  static platform::Expected<BackupFile, BackupError> makeBackupFile(
      const BackupSources& sources = BackupSources::stored(), const BackupOptions& options = {});

  // "ombri-recipes-backup-" + the date of `now` as yyyy-MM-dd in the en_US locale and the time
  // zone (empty: the device's current one) + ".ombrirecipesdata".
  static std::string backupFileName(
      std::chrono::system_clock::time_point now = std::chrono::system_clock::now(),
      std::string_view timeZoneIdentifier = {});

  // Every note in the app's own preferences: each key containing "RecipeNote", that text
  // removed everywhere in it, maps to the value read as text; a value that is not text is left
  // out.
  static NotesMap collectNotes();

  // --- Restoring (BackupsManagerRestore.cpp) ---

  // Checks that `file` is a ZIP archive, unpacks it into a fresh folder inside
  // `temporaryFolder` (empty: the app's temporary directory) and reads it with
  // readBackupFolder. The folder is removed when this fails, else with the load's last copy.
  // Runs on the calling thread; the app calls it through loadBackupInBackground.
  static platform::Expected<RestoreDataLoad, BackupError> loadBackup(
      const std::filesystem::path& file, const std::filesystem::path& temporaryFolder = {});
  // loadBackup on a background queue; `completion` runs on the main queue.
  static void loadBackupInBackground(
      std::filesystem::path file,
      std::function<void(platform::Expected<RestoreDataLoad, BackupError>)> completion);

  // The four data files at the root of `folder` (a missing one counts as empty) and its
  // "images" folder. Fails as a whole, saying why, on a file that cannot be read or decoded, a
  // custom recipe id given twice, a picture name that is not a plain file name, or a file in
  // "images" that is not a backup picture (see BackupPicture.h). Any thread.
  static platform::Expected<RestoreDataLoad, BackupError> readBackupFolder(
      const std::filesystem::path& folder);

  // "N favorite(s), N note(s), and N custom recipe(s)".
  static std::string restoreSummary(const RestoreDataLoad& load);

  // --- Applying (BackupsManagerApply.cpp; main thread) ---

  using RestoreCompletion =
      std::function<void(platform::Expected<RestoreOutcome, BackupError> applied)>;

  // As one transaction over both stores (no load, save, clean-up or other restore of theirs runs
  // in the middle of it): writes the load's pictures into the pictures folder (replacing files
  // of the same names), then replaces favourites, colour groups, notes and the custom recipes.
  // The custom recipes' save then removes the pictures no restored recipe names. A picture that
  // cannot be written, or whose name is no plain picture name, is left out and counted in the
  // outcome; the rest of the restore goes on. When a data step fails, every step is undone
  // exactly (the stored data as it was, pictures it added removed; pictures it replaced stay
  // replaced), and the error says which step failed. `completion` runs on the main queue once it
  // is all done.
  static void applyRestore(const RestoreDataLoad& load, RestoreCompletion completion,
                           DataObserver& catalogue = DataObserver::shared(),
                           CustomRecipesObserver& customRecipes = CustomRecipesObserver::shared());
};

}  // namespace ombri
