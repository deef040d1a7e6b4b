/*
 * Decides whether an archive's entries may be unpacked, before any data is written. Names are
 * checked one at a time for forms that could leave or confuse the destination. They are then
 * checked together for paths named twice and for files standing where a folder is needed.
 * checkedEntries() checks the entry count, then each entry's kind and declared sizes against the
 * limits while keeping a running total, and returns the entries sorted by name.
 */
#include "platform/zip/EntryChecks.h"

#include <sys/stat.h>

#include <algorithm>
#include <map>

namespace platform::zip {
namespace {

constexpr std::size_t kMaxComponentBytes = 255;  // NAME_MAX of Linux file systems
constexpr std::size_t kMaxNameBytes = 4095;      // PATH_MAX less its NUL
constexpr std::uint16_t kStored = 0;
constexpr std::uint16_t kDeflated = 8;

bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// An empty component comes from a double slash, as in "a//b". Components are byte counts, so a
// multi-byte character counts as several bytes toward 255.
std::optional<std::string> componentProblem(std::string_view component) {
  if (component.empty()) return "has an empty path component";
  if (component == ".") return "has a \".\" path component";
  if (component == "..") return "has a \"..\" path component, which would leave the folder";
  if (component.size() > kMaxComponentBytes) return "has a path component over 255 bytes";
  return std::nullopt;
}

Unexpected<ZipError> refusedName(ZipErrorKind kind, std::string_view name, std::string_view why) {
  return Unexpected(
      ZipError{kind, "The archive's entry " + quotedName(name) + " " + std::string(why) + "."});
}

Unexpected<ZipError> refused(ZipErrorKind kind, const ArchiveEntry& entry, std::string_view why) {
  return refusedName(kind, entry.name, why);
}

// Refuses what the entry is rather than what it is called: links, devices, encryption, methods.
Expected<void, ZipError> checkKind(const ArchiveEntry& entry) {
  if (entry.unixMode) {
    // S_IFMT keeps only the file-type bits. A type of 0 is let through, which leaves the trailing
    // slash of the name to decide between file and folder.
    mode_t type = *entry.unixMode & S_IFMT;
    if (type == S_IFLNK) return refused(ZipErrorKind::linkEntry, entry, "is a symbolic link");
    if (type != 0 && type != S_IFREG && type != S_IFDIR)
      return refused(ZipErrorKind::specialEntry, entry, "is a device, pipe or socket");
    if ((type == S_IFDIR && !entry.isFolder()) || (type == S_IFREG && entry.isFolder()))
      return refused(ZipErrorKind::specialEntry, entry,
                     "has a folder's mode but a file's name, or the other way round");
  }
  // A folder may declare no data. Up to 2 compressed bytes are allowed, which is room for an empty
  // deflate stream.
  if (entry.isFolder() && (entry.size != 0 || entry.compressedSize > 2))
    return refused(ZipErrorKind::specialEntry, entry, "is a folder that holds data");
  if (entry.encrypted) return refused(ZipErrorKind::encryptedEntry, entry, "is encrypted");
  if (entry.method != kStored && entry.method != kDeflated)
    return refused(ZipErrorKind::unsupportedMethod, entry,
                   "uses compression method " + std::to_string(entry.method) +
                       "; only stored (0) and deflate (8) are read");
  return {};
}

Expected<void, ZipError> checkSizes(const ArchiveEntry& entry, const UnzipLimits& limits,
                                    std::uint64_t archiveBytes) {
  // The compressed data lies inside the archive, so a compressed size larger than the archive
  // cannot be true.
  if (entry.compressedSize > archiveBytes)
    return refused(ZipErrorKind::sizeMismatch, entry, "claims more data than the archive holds");
  if (entry.method == kStored && entry.compressedSize != entry.size)
    return refused(ZipErrorKind::sizeMismatch, entry,
                   "is stored uncompressed but declares two different sizes");
  if (entry.size > limits.maxTotalBytes)
    return refused(ZipErrorKind::tooLarge, entry,
                   "declares " + std::to_string(entry.size) + " bytes, over the limit of " +
                       std::to_string(limits.maxTotalBytes));
  // Integer division, with a zero compressed size counted as 1: 1000 bytes declared to inflate to
  // 5000000 give a ratio of 5000. Entries of ratioFloorBytes or less are never held to the ratio.
  std::uint64_t ratio = entry.size / std::max<std::uint64_t>(entry.compressedSize, 1);
  if (entry.method == kDeflated && entry.size > limits.ratioFloorBytes &&
      ratio > limits.maxInflationRatio)
    return refused(ZipErrorKind::compressionBomb, entry,
                   "claims to inflate " + std::to_string(entry.compressedSize) + " bytes to " +
                       std::to_string(entry.size) + ", more than " +
                       std::to_string(limits.maxInflationRatio) + " times as many");
  return {};
}

// One entry per path, and no file standing where another entry needs a folder.
Expected<void, ZipError> checkPaths(const std::vector<std::string>& names) {
  // The keys are views into `names`, which outlives the map. Each value records whether the entry
  // naming that path is a folder.
  std::map<std::string_view, bool> isFolderByPath;
  auto pathOf = [](std::string_view name) {
    return name.ends_with('/') ? name.substr(0, name.size() - 1) : name;
  };
  for (const std::string& name : names) {
    // "a" and "a/" share the path "a", so a file and a folder with the same name also count as a
    // duplicate.
    if (!isFolderByPath.emplace(pathOf(name), name.ends_with('/')).second)
      return refusedName(ZipErrorKind::duplicateEntry, name,
                         "names a path another entry names too");
  }
  for (const std::string& name : names) {
    std::string_view path = pathOf(name);
    // Each slash ends one ancestor, so "a/b/c" checks "a" and then "a/b". An ancestor that no
    // entry names is allowed; only one named as a file is refused.
    for (std::size_t slash = path.find('/'); slash != std::string_view::npos;
         slash = path.find('/', slash + 1)) {
      auto ancestor = isFolderByPath.find(path.substr(0, slash));
      if (ancestor != isFolderByPath.end() && !ancestor->second)
        return refusedName(ZipErrorKind::duplicateEntry, name,
                           "lies inside " + quotedName(ancestor->first) + ", which is a file");
    }
  }
  return {};
}

}  // namespace

std::optional<std::string> nameProblem(std::string_view name) {
  // The empty name is tested first so that front() and back() below always have a character to
  // read.
  if (name.empty()) return "has an empty name";
  if (name.find('\0') != std::string_view::npos) return "holds a NUL byte";
  if (name.find('\\') != std::string_view::npos) return "holds a backslash";
  if (name.front() == '/') return "is an absolute path";
  // Refuses relative drive forms such as "C:x" as well as "C:/x".
  if (name.size() >= 2 && isAsciiLetter(name[0]) && name[1] == ':')
    return "starts with a drive letter";
  if (name.size() > kMaxNameBytes) return "is over 4095 bytes long";
  // One trailing slash marks a folder and is dropped. A second one would leave an empty last
  // component, which is then refused.
  if (name.back() == '/') name.remove_suffix(1);
  for (std::size_t start = 0;;) {
    std::size_t slash = name.find('/', start);
    // When no slash is left, substr takes the rest of the name, so the last component is checked
    // before the loop returns.
    if (auto problem = componentProblem(name.substr(start, slash - start))) return problem;
    if (slash == std::string_view::npos) return std::nullopt;
    start = slash + 1;
  }
}

Expected<void, ZipError> checkNames(const std::vector<std::string>& names) {
  // Every name must pass the one-by-one checks before checkPaths() compares the names with each
  // other.
  for (const std::string& name : names)
    if (auto problem = nameProblem(name))
      return refusedName(ZipErrorKind::unsafeName, name, *problem);
  return checkPaths(names);
}

Expected<std::vector<ArchiveEntry>, ZipError> checkedEntries(std::vector<ArchiveEntry> entries,
                                                             const UnzipLimits& limits,
                                                             std::uint64_t archiveBytes) {
  // The count is tested before any work on single entries.
  if (entries.size() > limits.maxEntries)
    return Unexpected(ZipError{ZipErrorKind::tooManyEntries,
                               "The archive holds " + std::to_string(entries.size()) +
                                   " entries, more than the limit of " +
                                   std::to_string(limits.maxEntries) + "."});
  std::uint64_t totalBytes = 0;
  for (const ArchiveEntry& entry : entries) {
    if (auto kind = checkKind(entry); !kind) return Unexpected(kind.error());
    if (auto sizes = checkSizes(entry, limits, archiveBytes); !sizes)
      return Unexpected(sizes.error());
    totalBytes += entry.size;  // each is at most the total limit, so the sum cannot wrap
    if (totalBytes > limits.maxTotalBytes)
      return Unexpected(
          ZipError{ZipErrorKind::tooLarge, "The archive's entries declare more than " +
                                               std::to_string(limits.maxTotalBytes) +
                                               " bytes together, over the limit."});
  }
  // Raw names are compared byte by byte. A folder's name is a prefix of the names inside it, so it
  // sorts before them.
  std::sort(entries.begin(), entries.end(),
            [](const ArchiveEntry& a, const ArchiveEntry& b) { return a.name < b.name; });
  return entries;
}

}  // namespace platform::zip
