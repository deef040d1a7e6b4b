/*
 * Packs a folder into a ZIP archive in three stages. collect walks the tree through descriptors
 * with fstatat and openat, never following a link inside it, and keeps only regular files and
 * folders whose names pass nameProblem. zipFolder then sorts the entries by name, and writeArchive
 * has libzip write them as stored entries into a fresh private staging folder beside the
 * destination. publish sets the file's mode, flushes it and renames it onto the final path. A
 * folder with nothing to pack skips libzip and gets a fixed end record instead, and the staging
 * file and folder are removed whatever the outcome.
 */
#include "platform/zip/ZipFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/files/FileDescriptor.h"
#include "platform/files/FileOperations.h"
#include "platform/files/PrivateFiles.h"
#include "platform/files/Uuid.h"
#include "platform/log/Log.h"
#include "platform/zip/EntryChecks.h"
#include "platform/zip/FileEntrySource.h"
#include "platform/zip/FolderHandles.h"

namespace platform::zip {
namespace {

namespace fs = std::filesystem;
using files::FileDescriptor;

// What libzip will not write: an archive of no entries is only its end record, all zeros but
// its signature.
constexpr std::array<char, 22> kEmptyArchive = {'P', 'K', 5, 6};

// One entry to pack. name() is the form used for sorting, for the name check and in the archive,
// so a folder "a/b" becomes "a/b/".
struct PackedEntry {
  PackedFile file;
  bool isFolder = false;

  std::string name() const { return isFolder ? file.path + "/" : file.path; }
};

// Builds a fileSystem error such as: Could not pack "a/b": Permission denied.
Unexpected<ZipError> failure(std::string_view what, std::string_view path, std::string_view why) {
  return Unexpected(ZipError{ZipErrorKind::fileSystem, std::string(what) + " " + quotedName(path) +
                                                           ": " + std::string(why) + "."});
}

// Walks depth-first in the order folderNames returns, pushing each folder before its contents and
// extending the prefix with "/" at each level. It stops at the first failure, and entries already
// appended stay in `into`.
Expected<void, ZipError> collect(int folder, const std::string& prefix,
                                 std::vector<PackedEntry>& into) {
  auto names = folderNames(folder);
  if (!names) return Unexpected(names.error());
  for (const std::string& name : *names) {
    std::string path = prefix + name;
    struct stat status {};
    // With AT_SYMLINK_NOFOLLOW a link is reported as a link, so the check below leaves it out
    // instead of packing its target.
    if (::fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
      return failure("Could not pack", path, std::strerror(errno));
    // The entry is built before the checks because the name check needs isFolder to see the
    // trailing "/".
    PackedEntry entry{{path, static_cast<std::uint64_t>(status.st_size), status.st_mtime},
                      S_ISDIR(status.st_mode)};
    // Links, devices, pipes and sockets are skipped with a log line rather than failing the whole
    // archive.
    if (!S_ISDIR(status.st_mode) && !S_ISREG(status.st_mode)) {
      log::write("Left out of the archive: " + quotedName(path) + ", not a file or folder.");
      continue;
    }
    // nameProblem's text completes the sentence "whose name ...", so it is logged as it comes
    // back.
    if (auto problem = nameProblem(entry.name())) {
      log::write("Left out of the archive: " + quotedName(path) + ", whose name " + *problem + ".");
      continue;
    }
    into.push_back(entry);
    if (!entry.isFolder) continue;
    // O_NOFOLLOW makes openat fail if the name was replaced by a link after fstatat, and that is
    // reported as an error.
    FileDescriptor inner(
        ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!inner.valid()) return failure("Could not pack", path, std::strerror(errno));
    if (auto collected = collect(inner.get(), path + "/", into); !collected) return collected;
  }
  return {};
}

// Folders go in through zip_dir_add under their plain path. Files go in through a source from
// fileEntrySource that reads relative to root. Every entry is then stored uncompressed with a Unix
// mode and a modification time.
Expected<void, ZipError> addEntry(zip_t* archive, int root, const PackedEntry& entry) {
  zip_int64_t index;
  if (entry.isFolder) {
    index = zip_dir_add(archive, entry.file.path.c_str(), ZIP_FL_ENC_GUESS);
  } else {
    zip_source_t* source = fileEntrySource(archive, root, entry.file);
    index = source == nullptr
                ? -1
                : zip_file_add(archive, entry.name().c_str(), source, ZIP_FL_ENC_GUESS);
    // On success zip_file_add takes over the source; on failure it does not, so the source is
    // freed here.
    if (index < 0 && source != nullptr) zip_source_free(source);
  }
  // The file type and permission bits go into the top 16 bits of the external attributes, tagged
  // as Unix, which is where Unix unzip tools read a mode.
  mode_t mode = entry.isFolder ? (S_IFDIR | files::kPrivateDirectoryMode)
                               : (S_IFREG | files::kPrivateFileMode);
  // Whichever of the four steps fails first, the error text is libzip's last error for the
  // archive.
  if (index < 0 ||
      zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0) != 0 ||
      zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                       static_cast<zip_uint32_t>(mode) << 16) != 0 ||
      zip_file_set_mtime(archive, static_cast<zip_uint64_t>(index), entry.file.modified, 0) != 0)
    return failure("Could not add", entry.name(), zip_strerror(archive));
  return {};
}

Expected<void, ZipError> writeArchive(int root, const std::vector<PackedEntry>& entries,
                                      const fs::path& path) {
  // ZIP_EXCL makes zip_open fail if the path exists. The staging folder is created fresh just
  // before, so nothing should be there.
  int code = ZIP_ER_OK;
  zip_t* opened = zip_open(path.c_str(), ZIP_CREATE | ZIP_EXCL, &code);
  if (opened == nullptr) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    // zip_open reports only a number, so it is turned into text through a temporary zip_error_t.
    // failure copies that text before zip_error_fini releases it.
    auto failed =
        failure("Could not create the archive", path.string(), zip_error_strerror(&error));
    zip_error_fini(&error);
    return failed;
  }
  // Any early return discards the archive through zip_discard, so nothing is written.
  std::unique_ptr<zip_t, decltype(&zip_discard)> archive(opened, &zip_discard);
  for (const PackedEntry& entry : entries)
    if (auto added = addEntry(archive.get(), root, entry); !added) return added;
  // zip_close reads every file now, writing to a temporary file of its own that it renames.
  if (zip_close(archive.get()) != 0)
    return failure("Could not write the archive", path.string(), zip_strerror(archive.get()));
  // A successful zip_close has already freed the archive, so it must not be discarded a second
  // time.
  archive.release();
  return {};
}

// Gives the finished archive its mode and its final name, flushed so the rename cannot
// overtake the data.
Expected<void, ZipError> publish(const fs::path& built, const fs::path& archivePath) {
  // O_NOFOLLOW refuses a link at the built path. The fchmod and fsync go through the same
  // descriptor that is renamed.
  FileDescriptor file(::open(built.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (!file.valid() || ::fchmod(file.get(), files::kPrivateFileMode) != 0 ||
      ::fsync(file.get()) != 0 || ::rename(built.c_str(), archivePath.c_str()) != 0)
    return failure("Could not write the archive", archivePath.string(), std::strerror(errno));
  // A bare file name has an empty parent, so "." is used. Syncing the folder makes the rename
  // itself durable, and a failure there is ignored.
  fs::path parent = archivePath.parent_path().empty() ? fs::path(".") : archivePath.parent_path();
  FileDescriptor folder(::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.valid()) ::fsync(folder.get());
  return {};
}

// kEmptyArchive is 22 bytes: the four given, then zeros. A failure from writeAtomically keeps its
// description but takes the fileSystem kind.
Expected<void, ZipError> writeEmptyArchive(const fs::path& archivePath) {
  auto written = files::writeAtomically(
      archivePath, std::string_view(kEmptyArchive.data(), kEmptyArchive.size()));
  if (!written) return Unexpected(ZipError{ZipErrorKind::fileSystem, written.error().description});
  return {};
}

}  // namespace

Expected<void, ZipError> zipFolder(const fs::path& folder, const fs::path& archivePath) {
  FileDescriptor root(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!root.valid())
    return failure("Could not open the folder", folder.string(), std::strerror(errno));
  std::vector<PackedEntry> entries;
  if (auto collected = collect(root.get(), "", entries); !collected) return collected;
  // The entries are sorted by byte order of their names, so a folder "a/" always comes before its
  // contents "a/b", whatever order the directory listing used.
  std::sort(entries.begin(), entries.end(),
            [](const PackedEntry& a, const PackedEntry& b) { return a.name() < b.name(); });
  // libzip writes no file for an archive with no entries, so the fixed end record is written
  // instead.
  if (entries.empty()) return writeEmptyArchive(archivePath);
  // libzip's own temporary file takes the process's umask; inside a 0700 folder of ours no one
  // else can open it whatever its mode, until it is 0600 and moved out.
  fs::path parent = archivePath.parent_path().empty() ? fs::path(".") : archivePath.parent_path();
  // The staging name is hidden and made unique by a UUID, for example
  // ".backup.zip.<uuid>.partial", so concurrent calls do not collide.
  fs::path staging =
      parent / ("." + archivePath.filename().string() + "." + files::uuidString() + ".partial");
  // mkdir fails if the name already exists, and then nothing has been written.
  if (::mkdir(staging.c_str(), files::kPrivateDirectoryMode) != 0)
    return failure("Could not write the archive", archivePath.string(), std::strerror(errno));
  fs::path built = staging / "archive.zip";
  auto written = writeArchive(root.get(), entries, built);
  // publish runs only if the archive was built.
  if (written) written = publish(built, archivePath);
  ::unlink(built.c_str());
  ::rmdir(staging.c_str());
  // This is the first failure, or success. After a successful rename the unlink finds nothing and
  // only the empty staging folder is removed.
  return written;
}

}  // namespace platform::zip
