// The demo catalogue: turns its readable JSON description (tools/demo/recipes.json) into the
// workbook the app downloads. "Sheet1" gets a header row with every catalogue column and one
// row per recipe; "Sheet2" gets the "Field", "Camera", "Options" header and one row per list.
//
//   {"recipes": [{"Recipe": "Harbour Morning", "Recipe ID": "harbour-morning", ...}],
//    "options": [{"field": "Saturation", "camera": "GR III, GR IIIx", "options": ["-1", "0"]},
//                {"field": "Color or B&W", "options": ["Color", "B&W"]}]}
#pragma once

#include <filesystem>
#include <string>

#include "platform/base/Expected.h"

namespace ombri::tools {

// Reads `data` (JSON as above) and writes the workbook to `out`. Every recipe key must be a
// column's header text, every "field" too, and every "camera" a generation's raw value, so that
// a typo in the data fails here instead of silently vanishing in the app.
platform::Expected<void, std::string> writeDemoCatalogue(const std::filesystem::path& data,
                                                         const std::filesystem::path& out);

}  // namespace ombri::tools
