/*
 * Reads back what the ZIP tests compare. treeOf walks a folder using lstat, so a link is recorded
 * as "link -> target" rather than followed. entriesOf opens an archive with libzip and lists each
 * entry's name and method in directory order. writeFile and readFile move raw bytes to and from
 * disk.
 */
#include "tests/platform/zip/ZipTestHelpers.h"

#include <sys/stat.h>
#include <zip.h>

#include <fstream>
#include <sstream>

namespace zip_test {

namespace fs = std::filesystem;

std::map<std::string, TreeItem> treeOf(const fs::path& root) {
  std::map<std::string, TreeItem> tree;
  for (const auto& item : fs::recursive_directory_iterator(root)) {
    std::string name = fs::relative(item.path(), root).generic_string();
    struct stat status {};
    ::lstat(item.path().c_str(), &status);
    mode_t permissions = status.st_mode & 07777;
    if (S_ISLNK(status.st_mode))
      tree[name] = {"link -> " + fs::read_symlink(item.path()).string(), permissions};
    else if (S_ISDIR(status.st_mode))
      tree[name] = {std::nullopt, permissions};
    else
      tree[name] = {readFile(item.path()), permissions};
  }
  return tree;
}

std::vector<EntrySummary> entriesOf(const fs::path& path) {
  std::vector<EntrySummary> entries;
  int code = 0;
  // ZIP_CHECKCONS has libzip check the archive's consistency on opening. An archive that does not
  // open gives an empty list, which differs from any expected list of entries.
  zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
  if (archive == nullptr) return entries;
  for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
    zip_stat_t stat;
    // ZIP_FL_ENC_RAW gives names as stored, without conversion, so non-ASCII names compare byte
    // for byte.
    zip_stat_index(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW, &stat);
    entries.push_back({stat.name, stat.comp_method});
  }
  zip_discard(archive);
  return entries;
}

void writeFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace zip_test
