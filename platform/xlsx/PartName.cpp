/*
 * Turns part names and relationship targets into normalised package paths. resolveTarget cuts off
 * any fragment or query, turns backslashes into slashes and rejects schemes and trailing slashes.
 * It then pushes the source folder's segments and the target's segments onto one stack, where ".."
 * pops a segment and fails at the root, and joins the result with "/" and no leading slash.
 * relationshipsPartOf puts the ".rels" part in a "_rels" folder beside its part.
 */
#include "platform/xlsx/PartName.h"

#include <vector>

namespace platform::xlsx {
namespace {

std::string_view folderOf(std::string_view partName) {
  std::size_t slash = partName.rfind('/');
  return slash == std::string_view::npos ? std::string_view() : partName.substr(0, slash + 1);
}

// Only a colon before the first slash counts as a scheme, so "http:x" is rejected while "a/b:c"
// stays a path.
bool hasScheme(std::string_view target) {
  std::size_t colon = target.find(':');
  return colon != std::string_view::npos &&
         target.substr(0, colon).find('/') == std::string_view::npos;
}

// Appends the segments of `path` to `segments`; false when ".." climbs above the root.
bool appendSegments(std::string_view path, std::vector<std::string_view>& segments) {
  while (!path.empty()) {
    std::size_t slash = path.find('/');
    std::string_view segment = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    if (segment.empty() || segment == ".") continue;
    if (segment == "..") {
      if (segments.empty()) return false;
      segments.pop_back();
    } else {
      segments.push_back(segment);
    }
  }
  return true;
}

}  // namespace

std::string relationshipsPartOf(std::string_view partName) {
  std::string_view folder = folderOf(partName);
  std::string_view file = partName.substr(folder.size());
  return std::string(folder) + "_rels/" + std::string(file) + ".rels";
}

std::optional<std::string> resolveTarget(std::string_view sourcePart, std::string_view target) {
  std::string cleaned(target.substr(0, target.find_first_of("#?")));
  for (char& c : cleaned)
    if (c == '\\') c = '/';
  if (cleaned.empty() || hasScheme(cleaned) || cleaned.back() == '/') return std::nullopt;
  std::vector<std::string_view> segments;
  // Source "xl/workbook.xml" with target "../docProps/app.xml" pushes "xl", pops it again and
  // gives "docProps/app.xml"; a target starting with "/" skips the source folder.
  std::string_view folder = cleaned.front() == '/' ? std::string_view() : folderOf(sourcePart);
  if (!appendSegments(folder, segments) || !appendSegments(cleaned, segments) || segments.empty())
    return std::nullopt;
  std::string resolved;
  for (std::string_view segment : segments) {
    if (!resolved.empty()) resolved += '/';
    resolved += segment;
  }
  return resolved;
}

}  // namespace platform::xlsx
