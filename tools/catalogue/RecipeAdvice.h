// Lint's own checks on the recipes the parse kept: things the app accepts as written but an
// author should hear about (a recipe without an id, an id used twice, a photograph piece that
// is no web address and that the app leaves out when it shows the recipe). Works on the
// parse's result alone, so it never disagrees with the parse about which rows are recipes.
//
//   for (const RecipeAdvice& advice : adviseOnRecipes(parseCatalogueWorkbook(bytes))) ...
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/CatalogueContents.h"
#include "tools/catalogue/CatalogueLint.h"

namespace ombri::tools {

struct RecipeAdvice {
  LintSeverity severity;
  std::uint32_t row = 0;     // the recipe sheet's row; 0 for the sheet as a whole
  std::uint32_t column = 0;  // 0 when not about one column
  std::string line;          // the whole line, place included
};

// In recipe order, then the sheet-wide advice.
std::vector<RecipeAdvice> adviseOnRecipes(const CatalogueContents& contents);

}  // namespace ombri::tools
