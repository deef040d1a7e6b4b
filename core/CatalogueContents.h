// What the catalogue parse gives: the recipes and option lists it kept, and what it dropped and
// why. The store publishes the lists; tools such as `ombri-catalogue lint` print the findings
// and point back into the sheet through `recipeRows` and `recipeColumns`.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/CatalogueFinding.h"
#include "core/CustomRecipeOptionList.h"
#include "core/ExcelHeader.h"
#include "core/Recipe.h"

namespace ombri {

struct CatalogueContents {
  std::vector<Recipe> recipes;                  // recipe-sheet row order
  std::vector<CustomRecipeOptionList> options;  // option-sheet row order
  // True once the recipe sheet was read through without error.
  bool hasRecipeSheet = false;
  // Why the workbook could not be read in full (the reader's own description); nothing when
  // every sheet was read.
  std::optional<std::string> failure;
  // True when the workbook was refused whole for holding more text than the cap; the lists are
  // then empty.
  bool overTextCap = false;
  // What the parse dropped, ignored or refused, in the order it read the workbook: each sheet's
  // header and data rows, then that sheet's summaries (keyColumnMissing, unmappedCells by
  // column); the workbook's own (missingSheet, readStopped, moreFindings) where they arose.
  std::vector<CatalogueFinding> findings;
  // The sheet row each recipe was read from, index for index with `recipes`.
  std::vector<std::uint32_t> recipeRows;
  // The recipe sheet's column of each header, by ExcelHeader index; 0 where none is mapped.
  std::array<std::uint32_t, kExcelHeaderCount> recipeColumns{};
};

}  // namespace ombri
