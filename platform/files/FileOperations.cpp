/*
 * Thin wrappers over POSIX calls that report each failure as a FileError carrying the error code
 * and a sentence naming the path. writeAtomically writes to a uniquely named .partial file,
 * flushes and closes it, renames it over the target and then syncs the target's folder, so a
 * reader sees either the old contents or the new, whole. createDirectories first creates missing
 * ancestors by recursion. readBytes stops at a byte limit it checks while reading.
 */
#include "platform/files/FileOperations.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/files/FileDescriptor.h"
#include "platform/files/PrivateFiles.h"
#include "platform/files/Uuid.h"

namespace platform::files {
namespace {

namespace fs = std::filesystem;

// For example "Could not read", "/a/b" and ENOENT give "Could not read /a/b: No such file or
// directory".
Unexpected<FileError> failure(std::error_code code, std::string_view what, const fs::path& path) {
  std::string description = std::string(what) + " " + path.string() + ": " + code.message();
  return Unexpected(FileError{code, std::move(description)});
}

// Reads errno, so it must be called before any other call that may change it.
Unexpected<FileError> systemFailure(std::string_view what, const fs::path& path) {
  return failure(std::error_code(errno, std::system_category()), what, path);
}

bool writeAll(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    // write() may take fewer bytes than asked; the loop resends the rest.
    ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    // A write of zero bytes is treated as a failure, so the loop cannot spin forever.
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// Makes a finished rename survive a power cut.
void syncDirectory(const fs::path& directory) {
  FileDescriptor descriptor(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (descriptor.valid()) ::fsync(descriptor.get());
}

}  // namespace

bool fileExists(const fs::path& path) {
  struct stat status;
  // lstat does not follow links, so a link whose target is gone still counts as existing.
  return ::lstat(path.c_str(), &status) == 0;
}

Expected<void, FileError> createDirectory(const fs::path& path) {
  if (::mkdir(path.c_str(), kPrivateDirectoryMode) != 0)
    return systemFailure("Could not create the folder", path);
  return {};
}

Expected<void, FileError> createDirectories(const fs::path& path) {
  struct stat status;
  // stat follows links, so a link to a folder counts as an existing folder.
  if (::stat(path.c_str(), &status) == 0) {
    if (S_ISDIR(status.st_mode)) return {};
    return failure(std::make_error_code(std::errc::not_a_directory), "Could not create the folder",
                   path);
  }
  fs::path parent = path.parent_path();
  // Recursion stops at the root, whose parent is itself, and at a relative single name, whose
  // parent is empty.
  if (!parent.empty() && parent != path) {
    if (auto made = createDirectories(parent); !made) return made;
  }
  // Another process may make the same folder at the same moment; theirs is as good as ours.
  if (::mkdir(path.c_str(), kPrivateDirectoryMode) != 0 && errno != EEXIST)
    return systemFailure("Could not create the folder", path);
  return {};
}

Expected<std::vector<std::string>, FileError> listDirectory(const fs::path& path) {
  std::error_code error;
  std::vector<std::string> names;
  for (fs::directory_iterator entry(path, error), end; !error && entry != end;
       entry.increment(error))
    names.push_back(entry->path().filename().string());
  // increment(error) ends the loop at the first error, so a partial listing is never returned.
  if (error) return failure(error, "Could not list the folder", path);
  // Sorted so callers get the same order whatever order the file system lists in.
  std::sort(names.begin(), names.end());
  return names;
}

Expected<void, FileError> writeAtomically(const fs::path& path, std::string_view bytes) {
  // A bare file name has an empty parent, so "." puts the temporary next to it in the working
  // folder.
  return writeAtomically(path, bytes,
                         path.parent_path().empty() ? fs::path(".") : path.parent_path());
}

Expected<void, FileError> writeAtomically(const fs::path& path, std::string_view bytes,
                                          const fs::path& temporaryFolder) {
  // For "/data/list.json" the temporary is "<temporaryFolder>/list.json.<uuid>.partial".
  fs::path temporary = temporaryFolder / path.filename();
  temporary += "." + uuidString() + ".partial";
  // O_EXCL refuses an existing name, so two writers never share one temporary file.
  FileDescriptor descriptor(
      ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kPrivateFileMode));
  if (!descriptor.valid()) return systemFailure("Could not write", path);
  // fsync before the rename puts the data on disk before the name points at it; close() is checked
  // as well.
  if (!writeAll(descriptor.get(), bytes) || ::fsync(descriptor.get()) != 0 || !descriptor.close()) {
    auto error = systemFailure("Could not write", path);
    ::unlink(temporary.c_str());
    return error;
  }
  // rename() swaps the name in one step, but only within one file system: a temporaryFolder on
  // another one makes it fail, and the temporary is then removed.
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    auto error = systemFailure("Could not write", path);
    ::unlink(temporary.c_str());
    return error;
  }
  // The target's folder, not temporaryFolder, holds the renamed entry that must survive.
  syncDirectory(path.parent_path().empty() ? fs::path(".") : path.parent_path());
  return {};
}

Expected<void, FileError> moveItem(const fs::path& from, const fs::path& to) {
  // RENAME_NOREPLACE: an existing destination is an error, never silently replaced.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
  // EXDEV means the two paths are on different file systems, so renaming cannot work and the item
  // is copied and then removed.
  if (errno != EXDEV) return systemFailure("Could not move " + from.string() + " to", to);
  std::error_code error;
  // Stands in for RENAME_NOREPLACE, which the copy path lacks.
  if (files::fileExists(to))
    return failure(std::make_error_code(std::errc::file_exists), "Could not move to", to);
  fs::copy(from, to, fs::copy_options::recursive, error);
  // The source is removed only after the whole copy succeeded.
  if (!error) fs::remove_all(from, error);
  if (error) return failure(error, "Could not move " + from.string() + " to", to);
  return {};
}

Expected<void, FileError> removeItem(const fs::path& path) {
  // remove() deletes a file or an empty folder.
  if (::remove(path.c_str()) != 0) return systemFailure("Could not remove", path);
  return {};
}

Expected<std::string, FileError> readBytes(const fs::path& path, std::size_t maxBytes) {
  FileDescriptor descriptor(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!descriptor.valid()) return systemFailure("Could not read", path);
  struct stat status;
  // fstat on the open descriptor checks the very file that will be read, even if the path changes
  // meanwhile.
  if (::fstat(descriptor.get(), &status) != 0) return systemFailure("Could not read", path);
  // Folders, pipes and devices are refused before any read.
  if (!S_ISREG(status.st_mode))
    return failure(std::make_error_code(std::errc::invalid_argument), "Not a regular file:", path);
  std::string bytes;
  char buffer[65536];
  for (;;) {
    ssize_t count = ::read(descriptor.get(), buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return systemFailure("Could not read", path);
    if (count == 0) return bytes;
    // Checked while reading, not from the size on disk, since the file may grow meanwhile.
    if (bytes.size() + static_cast<std::size_t>(count) > maxBytes)
      return failure(std::make_error_code(std::errc::file_too_large),
                     "File over the size limit:", path);
    // With maxBytes 100000, a first 65536-byte chunk is kept; a second full chunk would make
    // 131072, so the read fails even though the first part fit.
    bytes.append(buffer, static_cast<std::size_t>(count));
  }
}

}  // namespace platform::files
