// One workbook part of a package (an XLSX package normally holds exactly one), found through
// the package's root relationships.
#pragma once

#include <string>

namespace platform::xlsx {

struct WorkbookReference {
  std::string path;  // e.g. "xl/workbook.xml"
};

}  // namespace platform::xlsx
