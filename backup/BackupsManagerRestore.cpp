// Loading a backup: the archive checked and unpacked, its records and pictures read as hostile.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <set>

#include "backup/BackupEntries.h"
#include "backup/BackupPicture.h"
#include "backup/BackupsManager.h"
#include "core/FavoritesColorPairCoding.h"
#include "platform/dispatch/GlobalQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/files/FileDescriptor.h"
#include "platform/files/FileOperations.h"
#include "platform/files/Locations.h"
#include "platform/zip/UnzipArchive.h"
#include "platform/zip/ZipError.h"

namespace ombri {
namespace {

namespace fs = std::filesystem;
namespace files = platform::files;
using platform::Expected;
using platform::Unexpected;

// Far above what a year of favourites, notes and custom recipes takes; the cap keeps a hostile
// archive from making the reader hold gigabytes of JSON.
constexpr std::size_t kMaxRecordBytes = 64u << 20;
// Both accepted signatures are four bytes long, so one read of this many bytes decides. For
// example, a file starting "PK\x03\x04" matches the first entry.
constexpr std::size_t kZipMagicBytes = 4;
// A local file header starts an archive with entries; an end record alone is an empty archive.
constexpr std::array<std::string_view, 2> kZipMagics = {std::string_view("PK\x03\x04", 4),
                                                        std::string_view("PK\x05\x06", 4)};

// Wraps a kind and a text as the error value that every check in this file returns.
Unexpected<BackupError> failure(BackupErrorKind kind, std::string description) {
  return Unexpected(BackupError{kind, std::move(description)});
}

// The first bytes decide, before the unpacker or anything else reads the file.
Expected<void, BackupError> checkZipMagic(const fs::path& file) {
  // O_NONBLOCK: a pipe put where the file should be must fail below, not hang the open.
  files::FileDescriptor descriptor(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  // An open failure is the only case reported as noBackup; its text carries the system's reason
  // from errno.
  if (!descriptor.valid())
    return failure(BackupErrorKind::noBackup, "Could not open the backup " +
                                                  platform::zip::quotedName(file.string()) + ": " +
                                                  std::strerror(errno) + ".");
  // A directory, device or pipe fails here as notAnArchive before any byte is read; O_NONBLOCK
  // only keeps the open from waiting on a pipe.
  struct stat status {};
  if (::fstat(descriptor.get(), &status) != 0 || !S_ISREG(status.st_mode))
    return failure(
        BackupErrorKind::notAnArchive,
        "The backup " + platform::zip::quotedName(file.string()) + " is not a regular file.");
  std::array<char, kZipMagicBytes> head{};
  // A short or failed read cannot match. A 3-byte file gives a 3-byte view, and a negative count
  // gives an empty one; neither equals a 4-byte signature.
  ssize_t count = ::read(descriptor.get(), head.data(), head.size());
  std::string_view read(head.data(), count > 0 ? static_cast<std::size_t>(count) : 0);
  for (std::string_view magic : kZipMagics) {
    if (read == magic) return {};
  }
  return failure(BackupErrorKind::notAnArchive,
                 "The file " + platform::zip::quotedName(file.string()) + " is not a ZIP archive.");
}

// Reads at most kMaxRecordBytes of the entry, so a larger file fails as unreadable. A read failure
// and a decode failure are both unreadableRecord, and the text names the entry.
template <class T, class Decode>
Expected<T, BackupError> readRecord(const fs::path& folder, std::string_view name, Decode decode) {
  auto bytes = files::readBytes(folder / name, kMaxRecordBytes);
  if (!bytes)
    return failure(
        BackupErrorKind::unreadableRecord,
        "The backup's " + std::string(name) + " cannot be read: " + bytes.error().description);
  auto decoded = decode(*bytes);
  if (!decoded)
    return failure(
        BackupErrorKind::unreadableRecord,
        "The backup's " + std::string(name) + " cannot be decoded: " + decoded.error().description);
  return T(std::move(*decoded));
}

// The set holds views into `texts`, which outlives it. The first occurrence is kept and order is
// preserved: ["a","b","a"] gives ["a","b"].
std::vector<std::string> withoutDuplicates(const std::vector<std::string>& texts) {
  std::set<std::string_view> seen;
  std::vector<std::string> unique;
  for (const std::string& text : texts) {
    if (seen.insert(text).second) unique.push_back(text);
  }
  return unique;
}

// Two recipes of one id would be one recipe to every screen; a name that is no plain file name
// could reach outside the pictures folder.
Expected<void, BackupError> checkCustomRecipes(const std::vector<CustomRecipe>& recipes) {
  // The views point into the recipes' own ids, which stay put while this loop runs. The first
  // repeated id ends the check.
  std::set<std::string_view> ids;
  for (const CustomRecipe& recipe : recipes) {
    if (!ids.insert(recipe.id).second)
      return failure(BackupErrorKind::unreadableRecord,
                     "The backup holds two custom recipes with the id " +
                         platform::zip::quotedName(recipe.id) + ".");
    // Only the shape of each name is checked here, not whether the archive holds such a picture.
    for (const std::string& name : recipe.imageFilenames) {
      if (!isPlainFilename(name))
        return failure(BackupErrorKind::refusedPicture,
                       "A custom recipe of the backup names the picture " +
                           platform::zip::quotedName(name) + ", which is no plain file name.");
    }
  }
  return {};
}

Expected<void, BackupError> checkPicture(const fs::path& images, const std::string& name) {
  std::error_code error;
  // symlink_status does not follow links, so a link, even one to a file, is refused. On a status
  // error the entry does not count as a regular file, so it is refused too.
  if (!fs::is_regular_file(fs::symlink_status(images / name, error)))
    return failure(BackupErrorKind::refusedPicture, "The backup's images folder holds " +
                                                        platform::zip::quotedName(name) +
                                                        ", which is not a file.");
  // Reading is capped at kMaxBackupPictureBytes, and the reader's own description becomes the
  // error text.
  auto bytes = files::readBytes(images / name, kMaxBackupPictureBytes);
  if (!bytes) return failure(BackupErrorKind::refusedPicture, bytes.error().description);
  // backupPictureProblem returns a description when the name or bytes are not an accepted picture,
  // and nothing when they are.
  if (auto problem = backupPictureProblem(name, std::move(*bytes)))
    return failure(BackupErrorKind::refusedPicture, *problem);
  return {};
}

// The checked names of the pictures; none when the archive has no "images" folder.
Expected<std::vector<std::string>, BackupError> readPictures(const fs::path& folder) {
  // This runs only when the root holds an entry named like the images folder. If that entry is a
  // file or a link, the whole load fails.
  const fs::path images = folder / backup_entries::images;
  std::error_code error;
  if (!fs::is_directory(fs::symlink_status(images, error)))
    return failure(BackupErrorKind::refusedPicture, "The backup's images is not a folder.");
  auto names = files::listDirectory(images);
  if (!names) return failure(BackupErrorKind::unreadableRecord, names.error().description);
  // The first refused picture fails the whole load; no partial list is returned.
  for (const std::string& name : *names) {
    if (auto checked = checkPicture(images, name); !checked) return Unexpected(checked.error());
  }
  return std::move(*names);
}

// Reads the one root entry `name`, when it is one the backup knows; others are ignored.
Expected<void, BackupError> readEntry(const fs::path& folder, const std::string& name,
                                      RestoreDataLoad& load) {
  namespace entries = backup_entries;
  // Moves a successful read into the load's field, or passes its error on unchanged.
  auto assign = [](auto& field, auto read) -> Expected<void, BackupError> {
    if (!read) return Unexpected(read.error());
    field = std::move(*read);
    return {};
  };
  // Each root name appears at most once in a listing, so each field is set at most once. An absent
  // entry leaves its field empty.
  if (name == entries::favorites)
    return assign(load.favorites,
                  readRecord<std::vector<std::string>>(folder, name, decodeFavoritesList));
  if (name == entries::favoriteColors)
    return assign(load.favoriteColors, readRecord<std::vector<FavoritesColorPair>>(
                                           folder, name, decodeFavoritesColorPairs));
  if (name == entries::notes)
    return assign(load.notes, readRecord<NotesMap>(folder, name, decodeNotesMap));
  if (name == entries::customRecipes)
    return assign(load.customRecipes,
                  readRecord<std::vector<CustomRecipe>>(folder, name, [](std::string_view bytes) {
                    // Custom recipe dates are decoded from the Unix epoch.
                    return decodeCustomRecipes(bytes, platform::json::DateEpoch::unix1970);
                  }));
  if (name == entries::images) return assign(load.pictures, readPictures(folder));
  // Unknown root entries are skipped without error.
  return {};
}

}  // namespace

Expected<RestoreDataLoad, BackupError> BackupsManager::loadBackup(const fs::path& file,
                                                                  const fs::path& temporaryFolder) {
  // The signature check comes first, so the unpacker never sees a non-ZIP file.
  if (auto checked = checkZipMagic(file); !checked) return Unexpected(checked.error());
  // freshPath only names a unique folder; the unpacker creates it.
  const fs::path folder = WorkingFolder::freshPath(
      temporaryFolder.empty() ? files::temporaryDirectory() : temporaryFolder);
  // The unpacker makes the folder itself and removes it when it fails.
  if (auto unpacked = platform::zip::unzipArchive(file, folder); !unpacked)
    return failure(BackupErrorKind::refusedArchive, unpacked.error().description);
  // The owner is made only once unpacking has succeeded. If reading then fails, the owner is
  // dropped on return and its destructor removes the folder.
  auto owner = std::make_shared<const WorkingFolder>(folder);
  auto load = readBackupFolder(folder);
  if (!load) return load;
  // Handing the owner to the load keeps the unpacked pictures on disk until the load's last copy
  // is gone.
  load->workingFolder = std::move(owner);
  return load;
}

void BackupsManager::loadBackupInBackground(
    fs::path file, std::function<void(Expected<RestoreDataLoad, BackupError>)> completion) {
  namespace dispatch = platform::dispatch;
  dispatch::globalQueue(dispatch::QualityOfService::userInitiated)
      .async([file = std::move(file), completion = std::move(completion)] {
        // The capture `load = loadBackup(file)` is evaluated when this closure is built, on the
        // background queue. Only `completion` runs on the main queue.
        dispatch::MainQueue::shared().async(
            [completion, load = loadBackup(file)]() mutable { completion(std::move(load)); });
      });
}

// Sets no working folder, so the caller keeps ownership of `folder`.
Expected<RestoreDataLoad, BackupError> BackupsManager::readBackupFolder(const fs::path& folder) {
  RestoreDataLoad load;
  load.url = folder;
  auto names = files::listDirectory(folder);
  if (!names) return failure(BackupErrorKind::unreadableRecord, names.error().description);
  // Entries are read in listing order; the first one that fails stops the loop.
  for (const std::string& name : *names) {
    if (auto read = readEntry(folder, name, load); !read) return Unexpected(read.error());
  }
  // Duplicates are removed after all entries are read, whatever position the favourites entry had.
  load.favorites = withoutDuplicates(load.favorites);
  // Recipes are checked after decoding, so a bad id or picture name fails the load even when the
  // record itself decoded.
  if (auto checked = checkCustomRecipes(load.customRecipes); !checked)
    return Unexpected(checked.error());
  return load;
}

std::string BackupsManager::restoreSummary(const RestoreDataLoad& load) {
  // Adds "s" to the noun unless the count is exactly one: 1 gives "1 favorite", while 0 or 3 give
  // "0 notes" or "3 custom recipes".
  auto counted = [](std::size_t count, std::string_view noun) {
    return std::to_string(count) + " " + std::string(noun) + (count == 1 ? "" : "s");
  };
  return counted(load.favorites.size(), "favorite") + ", " + counted(load.notes.size(), "note") +
         ", and " + counted(load.customRecipes.size(), "custom recipe");
}

}  // namespace ombri
