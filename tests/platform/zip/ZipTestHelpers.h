// What the ZIP layer's tests compare: a folder's whole tree read back, and an archive's entries.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zip_test {

struct TreeItem {
  std::optional<std::string> contents;  // none for a folder
  mode_t permissions = 0;
  bool operator==(const TreeItem&) const = default;
};

// Every file and folder under `root`, by "/"-separated relative path; links are read as
// themselves ("link -> target") so a test sees one that should not be there.
std::map<std::string, TreeItem> treeOf(const std::filesystem::path& root);

struct EntrySummary {
  std::string name;
  std::uint16_t method = 0;
  bool operator==(const EntrySummary&) const = default;
};

// The entries of the archive file at `path`, in directory order, as libzip reads them.
std::vector<EntrySummary> entriesOf(const std::filesystem::path& path);

void writeFile(const std::filesystem::path& path, const std::string& bytes);
std::string readFile(const std::filesystem::path& path);

}  // namespace zip_test
