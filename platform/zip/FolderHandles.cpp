/*
 * Walks folders one name at a time through descriptors opened with O_DIRECTORY and O_NOFOLLOW, so
 * a link or a non-folder at any step makes that open fail instead of leading elsewhere.
 * removeFolderTree empties a tree by recursing through folderNames before removing each folder.
 * Failures carry errno's text, so they are built right after the failing call.
 */
#include "platform/zip/FolderHandles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/files/PrivateFiles.h"

namespace platform::zip {
namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

Unexpected<ZipError> folderFailure(std::string_view what, std::string_view name) {
  return Unexpected(ZipError{ZipErrorKind::fileSystem, std::string(what) + " " + quotedName(name) +
                                                           ": " + std::strerror(errno) + "."});
}

Unexpected<ZipError> listFailure() {
  return Unexpected(ZipError{ZipErrorKind::fileSystem, std::string("Could not list a folder: ") +
                                                           std::strerror(errno) + "."});
}

struct DirectoryCloser {
  void operator()(DIR* directory) const { ::closedir(directory); }
};

// Tries each name as a file or link first; only when unlinkat refuses it as a folder (EISDIR or
// EPERM, by system) is it opened, emptied recursively and removed. Other failures are skipped, and
// a folder that cannot be listed is left as it is.
void removeContents(int folder) {
  auto names = folderNames(folder);
  if (!names) return;
  for (const std::string& name : *names) {
    if (::unlinkat(folder, name.c_str(), 0) == 0 || (errno != EISDIR && errno != EPERM)) continue;
    files::FileDescriptor inner(::openat(folder, name.c_str(), kFolderFlags));
    if (!inner.valid()) continue;
    removeContents(inner.get());
    ::unlinkat(folder, name.c_str(), AT_REMOVEDIR);
  }
}

}  // namespace

Expected<files::FileDescriptor, ZipError> openFolderBeneath(int root, std::string_view relative,
                                                            MissingFolders missing) {
  // Reopens `root` so the caller owns the result and `root` stays open; for "" this copy is what
  // is returned.
  files::FileDescriptor current(::openat(root, ".", kFolderFlags));
  if (!current.valid()) return folderFailure("Could not open the folder", ".");
  std::size_t start = 0;
  while (start < relative.size()) {
    // For "a/b" the first pass opens "a" (slash 1) and the second "b" (npos clamped to 3); an
    // error names the prefix walked so far.
    std::size_t slash = std::min(relative.find('/', start), relative.size());
    std::string name(relative.substr(start, slash - start));
    files::FileDescriptor next(::openat(current.get(), name.c_str(), kFolderFlags));
    if (!next.valid() && errno == ENOENT && missing == MissingFolders::create) {
      if (::mkdirat(current.get(), name.c_str(), files::kPrivateDirectoryMode) != 0)
        return folderFailure("Could not create the folder", relative.substr(0, slash));
      // Reopened with the same flags, so a link put there after mkdirat still fails.
      next = files::FileDescriptor(::openat(current.get(), name.c_str(), kFolderFlags));
    }
    if (!next.valid()) return folderFailure("Could not open the folder", relative.substr(0, slash));
    current = std::move(next);
    start = slash + 1;
  }
  return current;
}

Expected<std::vector<std::string>, ZipError> folderNames(int folder) {
  // fdopendir takes the descriptor over, so it gets its own; "." reopens from the start.
  int own = ::openat(folder, ".", kFolderFlags);
  if (own < 0) return listFailure();
  std::unique_ptr<DIR, DirectoryCloser> directory(::fdopendir(own));
  if (!directory) {
    ::close(own);
    return listFailure();
  }
  std::vector<std::string> names;
  // readdir returns null both at the end and on failure; only errno tells them apart.
  errno = 0;
  while (const dirent* item = ::readdir(directory.get())) {
    std::string_view name = item->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  if (errno != 0) return listFailure();
  std::sort(names.begin(), names.end());
  return names;
}

void removeFolderTree(const std::filesystem::path& path) {
  files::FileDescriptor folder(::open(path.c_str(), kFolderFlags));
  if (!folder.valid()) return;
  removeContents(folder.get());
  ::rmdir(path.c_str());
}

}  // namespace platform::zip
