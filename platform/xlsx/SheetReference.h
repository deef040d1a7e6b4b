// One entry of a workbook's sheet list: the sheet's name (if it has one) and the path of its
// part inside the package, resolved through the workbook's relationships.
#pragma once

#include <optional>
#include <string>

namespace platform::xlsx {

struct SheetReference {
  std::optional<std::string> name;
  std::string path;  // e.g. "xl/worksheets/sheet1.xml", never starting with "/"
};

}  // namespace platform::xlsx
