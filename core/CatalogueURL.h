// Where the catalogue workbook is published. The host is a deployment setting chosen at build
// time; the environment variable OMBRI_CATALOGUE_URL replaces the whole address at run time
// (tests and the demo point it at a loopback server).
//
//   HttpRequest request{.url = ombri::catalogueURL()};
#pragma once

#include <string>
#include <string_view>

namespace ombri {

inline constexpr std::string_view kCatalogueURLPath = "/Ombri+Recipes.xlsx";
inline constexpr std::string_view kCatalogueURLEnvironmentVariable = "OMBRI_CATALOGUE_URL";

// OMBRI_CATALOGUE_URL when set and not empty, else the built-in host followed by the path.
std::string catalogueURL();

}  // namespace ombri
