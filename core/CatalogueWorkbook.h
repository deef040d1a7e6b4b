// Turns the catalogue workbook's bytes into recipes (sheet "Sheet1") and option lists (sheet
// "Sheet2"). Never fails: a broken workbook gives a log line, empty or partial lists, and says
// why in `failure`, so that a download can be refused before it replaces a good catalogue.
// A pure function of the bytes apart from log lines; safe on any thread.
//
//   auto [recipes, options] = parseCatalogueWorkbook(std::move(bytes));
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/CustomRecipeOptionList.h"
#include "core/Recipe.h"
#include "platform/xlsx/Sheet.h"

namespace ombri {

struct CatalogueContents {
  std::vector<Recipe> recipes;                  // recipe-sheet row order
  std::vector<CustomRecipeOptionList> options;  // option-sheet row order
  // True once the recipe sheet was read through without error.
  bool hasRecipeSheet = false;
  // Why the workbook could not be read in full (the reader's own description); nothing when
  // every sheet was read.
  std::optional<std::string> failure;
};

CatalogueContents parseCatalogueWorkbook(std::string bytes);

// The recipes of a recipe sheet: one per data row whose "Recipe" cell has non-empty text.
std::vector<Recipe> parseRecipeSheet(const platform::xlsx::Sheet& sheet);

// The option lists of an option sheet: one per data row whose "Field" cell names a column.
std::vector<CustomRecipeOptionList> parseOptionsSheet(const platform::xlsx::Sheet& sheet);

}  // namespace ombri
