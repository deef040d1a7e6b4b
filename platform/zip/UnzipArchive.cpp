/*
 * Keeps every refusal ahead of any writing: it opens and sizes the file, reads the raw directory
 * under the count limit, judges the raw names, opens libzip, requires libzip to see the same
 * names, checks the entries, and only then creates the destination and writes entries one by one.
 * Any failure after the destination is made removes that folder again, as far as it can.
 */
#include "platform/zip/UnzipArchive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/files/FileDescriptor.h"
#include "platform/files/PrivateFiles.h"
#include "platform/zip/ArchiveReader.h"
#include "platform/zip/EntryChecks.h"
#include "platform/zip/FolderHandles.h"
#include "platform/zip/RawCentralDirectory.h"

namespace platform::zip {
namespace {

namespace fs = std::filesystem;
using files::FileDescriptor;

// Reads errno, so it must follow the failing call with nothing in between that could change it.
Unexpected<ZipError> systemFailure(ZipErrorKind kind, std::string_view what, const fs::path& path) {
  return Unexpected(ZipError{kind, std::string(what) + " " + quotedName(path.string()) + ": " +
                                       std::strerror(errno) + "."});
}

struct ArchiveFile {
  FileDescriptor descriptor;
  std::uint64_t size = 0;
};

Expected<ArchiveFile, ZipError> openArchiveFile(const fs::path& path) {
  // O_NONBLOCK: a pipe put where the archive should be must fail below, not hang the open.
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!file.valid())
    return systemFailure(ZipErrorKind::fileSystem, "Could not open the archive", path);
  struct stat status {};
  if (::fstat(file.get(), &status) != 0)
    return systemFailure(ZipErrorKind::fileSystem, "Could not open the archive", path);
  // A folder, pipe or device is refused; the size from fstat bounds both the directory reader and
  // each entry's data.
  if (!S_ISREG(status.st_mode))
    return Unexpected(
        ZipError{ZipErrorKind::unreadableArchive,
                 "The archive " + quotedName(path.string()) + " is not a regular file."});
  return ArchiveFile{std::move(file), static_cast<std::uint64_t>(status.st_size)};
}

// libzip's entries, which must carry the names read independently (and checked already), so
// that what was checked is what gets written.
Expected<std::vector<ArchiveEntry>, ZipError> reconciledEntries(const ArchiveReader& reader,
                                                                const RawCentralDirectory& raw) {
  auto entries = reader.entries();
  if (!entries) return Unexpected(entries.error());
  const auto disagree = Unexpected(ZipError{
      ZipErrorKind::unreadableArchive,
      "The file is not a readable ZIP archive: its central directory can be read two ways."});
  // Both lists are in directory order, so the same length and the same name at each index are
  // required; ["a","b"] against ["a"] is refused.
  if (entries->size() != raw.names.size()) return disagree;
  for (std::size_t i = 0; i < entries->size(); ++i) {
    if ((*entries)[i].name != raw.names[i]) return disagree;
  }
  return entries;
}

Expected<void, ZipError> writeEntry(const ArchiveReader& reader, int root,
                                    const ArchiveEntry& entry) {
  std::string path = entry.path();
  std::size_t slash = path.rfind('/');
  std::string parentPath = slash == std::string::npos ? "" : path.substr(0, slash);
  std::string leaf = path.substr(slash == std::string::npos ? 0 : slash + 1);
  // Creates parent folders the archive does not list as entries, opening existing ones without
  // following links.
  auto parent = openFolderBeneath(root, parentPath, MissingFolders::create);
  if (!parent) return Unexpected(parent.error());
  if (entry.isFolder()) {
    // mkdirat fails when anything already has this name, a link included, so a folder entry never
    // reuses what is there.
    if (::mkdirat(parent->get(), leaf.c_str(), files::kPrivateDirectoryMode) != 0)
      return systemFailure(ZipErrorKind::fileSystem, "Could not create the folder", path);
    return {};
  }
  // O_CREAT with O_EXCL fails on any existing name and O_NOFOLLOW refuses a link, so a file is
  // written only where nothing stood.
  FileDescriptor file(::openat(parent->get(), leaf.c_str(),
                               O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                               files::kPrivateFileMode));
  if (!file.valid()) return systemFailure(ZipErrorKind::fileSystem, "Could not create", path);
  if (auto copied = reader.copyEntry(entry, file.get()); !copied) return copied;
  // Checked because a write error may show only when the file is closed.
  if (!file.close()) return systemFailure(ZipErrorKind::fileSystem, "Could not write", path);
  return {};
}

Expected<void, ZipError> writeEntries(const ArchiveReader& reader,
                                      const std::vector<ArchiveEntry>& entries,
                                      const fs::path& destination) {
  // mkdir does not follow a link in the last component: a planted link is "already there".
  if (::mkdir(destination.c_str(), files::kPrivateDirectoryMode) != 0) {
    ZipErrorKind kind =
        errno == EEXIST ? ZipErrorKind::destinationExists : ZipErrorKind::fileSystem;
    return systemFailure(kind, "Could not create the folder", destination);
  }
  FileDescriptor root(::open(destination.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  Expected<void, ZipError> written;
  // A failed open leaves `written` failed, so the loop writes nothing and the folder is still
  // removed below.
  if (!root.valid())
    written = systemFailure(ZipErrorKind::fileSystem, "Could not open the folder", destination);
  for (std::size_t i = 0; written && i < entries.size(); ++i)
    written = writeEntry(reader, root.get(), entries[i]);
  // Best effort: what removeFolderTree cannot delete stays, and the first error is what is
  // returned.
  if (!written) removeFolderTree(destination);
  return written;
}

}  // namespace

Expected<void, ZipError> unzipArchive(const fs::path& archivePath,
                                      const fs::path& destinationFolder,
                                      const UnzipLimits& limits) {
  auto archive = openArchiveFile(archivePath);
  if (!archive) return Unexpected(archive.error());
  // The raw count comes first, so that a forged one is refused before libzip allocates for it.
  auto raw = readRawCentralDirectory(archive->descriptor.get(), archive->size, limits.maxEntries);
  if (!raw) return Unexpected(raw.error());
  // Names are judged before libzip opens the archive, which refuses some (two alike) itself.
  if (auto names = checkNames(raw->names); !names) return names;
  auto reader = ArchiveReader::open(archive->descriptor.get());
  if (!reader) return Unexpected(reader.error());
  auto entries = reconciledEntries(*reader, *raw);
  if (!entries) return Unexpected(entries.error());
  // `archive->size` lets checkedEntries refuse an entry whose data claims more bytes than the
  // whole file holds.
  auto checked = checkedEntries(std::move(*entries), limits, archive->size);
  if (!checked) return Unexpected(checked.error());
  return writeEntries(*reader, *checked, destinationFolder);
}

}  // namespace platform::zip
