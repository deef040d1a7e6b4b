// The catalogue parse as JSON, for `ombri-catalogue dump` and for other tools that read it:
//
//   {"recipes":[{"Recipe":"…","Recipe ID":"…",…}],
//    "options":[{"field":"Saturation","camera":"GR III, GR IIIx","options":["-4","-3"]},
//               {"field":"Effect","camera":null,"options":[…]}]}
//
// Recipe objects are keyed by header text in column order, absent columns omitted; recipes and
// option lists keep the parse order.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "core/CatalogueWorkbook.h"

namespace ombri::tools {

nlohmann::ordered_json catalogueJson(const CatalogueContents& contents);

// The JSON on one line. Texts that are not valid UTF-8 (the workbook is outside input) have the
// broken bytes replaced by U+FFFD instead of failing the dump.
std::string catalogueJsonText(const CatalogueContents& contents);

}  // namespace ombri::tools
