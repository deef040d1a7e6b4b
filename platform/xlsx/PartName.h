// Part names inside a package and how relationship targets resolve to them, by the Open
// Packaging Conventions. Internal to the reader.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::xlsx {

// The relationships part of `partName`: "xl/workbook.xml" -> "xl/_rels/workbook.xml.rels";
// the package root ("") -> "_rels/.rels".
std::string relationshipsPartOf(std::string_view partName);

// The part a relationship of `sourcePart` points at: a relative target resolves against the
// source part's folder, a target starting with "/" against the package root, "." and ".."
// segments are normalised. Nothing when the target is empty, leaves the package root, carries a
// URI scheme, or names a folder rather than a part.
std::optional<std::string> resolveTarget(std::string_view sourcePart, std::string_view target);

}  // namespace platform::xlsx
