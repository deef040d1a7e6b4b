// Writing a backup: the records, the pictures, the archive and its name.
#include "backup/BackupsManager.h"

#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <cstdio>
#include <memory>
#include <set>
#include <system_error>

#include "backup/BackupEntries.h"
#include "backup/BackupPicture.h"
#include "backup/WorkingFolder.h"
#include "core/FavoritesColorPairCoding.h"
#include "core/PreferenceKeys.h"
#include "core/SharedContainer.h"
#include "platform/files/FileOperations.h"
#include "platform/files/Locations.h"
#include "platform/log/Log.h"
#include "platform/zip/ZipError.h"
#include "platform/zip/ZipFolder.h"

namespace ombri {
namespace {

namespace fs = std::filesystem;
namespace files = platform::files;
using platform::Expected;
using platform::Unexpected;

constexpr std::string_view kFileNamePrefix = "ombri-recipes-backup-";
constexpr std::string_view kFileNameExtension = ".ombrirecipesdata";
constexpr const char* kDatePattern = "yyyy-MM-dd";
constexpr const char* kDateLocale = "en_US";

Unexpected<BackupError> fileSystemError(std::string description) {
  return Unexpected(BackupError{BackupErrorKind::fileSystem, std::move(description)});
}

Expected<void, BackupError> writeRecord(
    const fs::path& folder, std::string_view name,
    const Expected<std::string, platform::json::JsonError>& encoded) {
  if (!encoded)
    return fileSystemError("Could not encode " + std::string(name) + ": " +
                           encoded.error().description);
  if (auto written = files::writeAtomically(folder / name, *encoded); !written)
    return fileSystemError(written.error().description);
  return {};
}

Expected<void, BackupError> writeRecords(const fs::path& folder, const BackupSources& sources) {
  namespace entries = backup_entries;
  for (auto written :
       {writeRecord(folder, entries::favorites, encodeFavoritesList(sources.favorites)),
        writeRecord(folder, entries::favoriteColors,
                    encodeFavoritesColorPairs(sources.favoriteColors)),
        writeRecord(folder, entries::notes, encodeNotesMap(BackupsManager::collectNotes())),
        writeRecord(
            folder, entries::customRecipes,
            encodeCustomRecipes(sources.customRecipes, platform::json::DateEpoch::unix1970))}) {
    if (!written) return written;
  }
  return {};
}

// Puts one picture into "images" unless it is missing: a hard link when the pictures folder
// and the working folder share a file system (no bytes copied), else a copy. One that is no
// JPEG or PNG file is left out with a log line, since the restore would refuse the whole archive
// for it.
void copyPicture(const fs::path& pictures, const std::string& name, const fs::path& images) {
  const fs::path source = pictures / name;
  std::error_code error;
  if (!fs::exists(fs::symlink_status(source, error))) return;
  if (auto problem = backupPictureFileProblem(name, source)) {
    platform::log::write("Leaving a picture out of the backup: " + *problem);
    return;
  }
  fs::create_hard_link(source, images / name, error);
  if (error) fs::copy_file(source, images / name, fs::copy_options::none, error);
  if (error)
    platform::log::write("Leaving a picture out of the backup: " + name + ": " + error.message());
}

void copyPictures(const std::vector<CustomRecipe>& recipes, const fs::path& images) {
  auto pictures = CustomRecipesObserver::imagesDirectoryURL();
  if (!pictures) return;
  std::set<std::string> copied;
  for (const CustomRecipe& recipe : recipes) {
    for (const std::string& name : recipe.imageFilenames) {
      // A name that could reach outside the pictures folder is never joined to it.
      if (!isPlainFilename(name) || !copied.insert(name).second) continue;
      copyPicture(*pictures, name, images);
    }
  }
}

// The folder the archive is made of: the four records, "images" and the pictures.
Expected<void, BackupError> writeContents(const fs::path& contents, const BackupSources& sources) {
  if (auto created = files::createDirectory(contents); !created)
    return fileSystemError(created.error().description);
  if (auto written = writeRecords(contents, sources); !written) return written;
  const fs::path images = contents / backup_entries::images;
  if (auto created = files::createDirectory(images); !created)
    return fileSystemError(created.error().description);
  copyPictures(sources.customRecipes, images);
  return {};
}

std::string removingEvery(std::string text, std::string_view part) {
  std::string result;
  std::size_t start = 0;
  for (std::size_t found; (found = text.find(part, start)) != std::string::npos;
       start = found + part.size()) {
    result.append(text, start, found - start);
  }
  result.append(text, start);
  return result;
}

std::unique_ptr<icu::TimeZone> timeZone(std::string_view identifier) {
  if (identifier.empty()) return std::unique_ptr<icu::TimeZone>(icu::TimeZone::createDefault());
  return std::unique_ptr<icu::TimeZone>(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(
      icu::StringPiece(identifier.data(), static_cast<int32_t>(identifier.size())))));
}

}  // namespace

Expected<BackupFile, BackupError> BackupsManager::makeBackupFile(const BackupSources& sources,
                                                                 const BackupOptions& options) {
  auto scratch = WorkingFolder::create(options.temporaryFolder.empty() ? files::temporaryDirectory()
                                                                       : options.temporaryFolder);
  if (!scratch) return Unexpected(scratch.error());
  // The archive's contents in one folder, the archive itself beside it: both go with `scratch`,
  // the contents as soon as they are packed.
  const fs::path contents = (*scratch)->path() / "contents";
  if (auto written = writeContents(contents, sources); !written) return Unexpected(written.error());
  const auto now = options.now ? options.now() : std::chrono::system_clock::now();
  std::string name = backupFileName(now, options.timeZoneIdentifier);
  const fs::path archive = (*scratch)->path() / name;
  if (auto zipped = platform::zip::zipFolder(contents, archive); !zipped)
    return fileSystemError(zipped.error().description);
  std::error_code ignored;
  fs::remove_all(contents, ignored);
  return BackupFile{std::move(name), archive, std::move(*scratch)};
}

std::string BackupsManager::backupFileName(std::chrono::system_clock::time_point now,
                                           std::string_view timeZoneIdentifier) {
  UErrorCode status = U_ZERO_ERROR;
  icu::SimpleDateFormat format(icu::UnicodeString(kDatePattern), icu::Locale(kDateLocale), status);
  format.adoptTimeZone(timeZone(timeZoneIdentifier).release());
  const UDate date = std::chrono::duration<double, std::milli>(now.time_since_epoch()).count();
  icu::UnicodeString text;
  format.format(date, text);
  std::string day;
  if (U_SUCCESS(status)) text.toUTF8String(day);
  if (day.empty()) {
    // ICU without its locale data: the UTC date still names the archive sensibly.
    platform::log::write("Dating the backup in UTC: the date formatter is not available.");
    const std::chrono::year_month_day utc{std::chrono::floor<std::chrono::days>(now)};
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u", static_cast<int>(utc.year()),
                  static_cast<unsigned>(utc.month()), static_cast<unsigned>(utc.day()));
    day = buffer;
  }
  return std::string(kFileNamePrefix) + day + std::string(kFileNameExtension);
}

NotesMap BackupsManager::collectNotes() {
  auto defaults = standardDefaults();
  NotesMap notes;
  for (const auto& [key, value] : defaults->dictionaryRepresentation()) {
    if (!preference_keys::isNoteKey(key)) continue;
    std::string id = removingEvery(key, preference_keys::notePrefix);
    const auto* text = value.as<std::string>();
    // Numbers read as text the way the store reads them; anything else is no note.
    auto note = text ? std::optional<std::string>(*text) : defaults->string(key);
    if (note) {
      notes[std::move(id)] = std::move(*note);
    } else {
      notes.erase(id);
    }
  }
  return notes;
}

}  // namespace ombri
