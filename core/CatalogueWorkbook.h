// Turns the catalogue workbook's bytes into recipes (sheet "Sheet1") and option lists (sheet
// "Sheet2"). Never fails: a broken workbook gives a log line, empty or partial lists, and says
// why in `failure`, so that a download can be refused before it replaces a good catalogue.
// Each row, header or sheet it drops or ignores becomes a CatalogueFinding in `findings`.
// A workbook that would expand into more text than a catalogue can hold is refused whole, so
// that a few hostile kilobytes cannot exhaust memory at every start.
// A pure function of the bytes apart from log lines; safe on any thread.
//
//   auto [recipes, options] = parseCatalogueWorkbook(std::move(bytes));
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/CatalogueContents.h"
#include "core/CustomRecipeOptionList.h"
#include "core/Recipe.h"
#include "platform/xlsx/Sheet.h"

namespace ombri {

// What a parse may produce at most, counted in bytes: the texts of its recipes and option lists
// as each one holds them, and the records themselves. The cap is the smaller of
// kMaxCatalogueTextBytes and kCatalogueTextBytesPerWorkbookByte times the workbook's size:
// honest catalogues stay far below either (the benchmark's catalogue comes to 3.5 bytes per
// workbook byte).
constexpr std::uint64_t kMaxCatalogueTextBytes = std::uint64_t{256} << 20;  // 256 MiB
constexpr std::uint64_t kCatalogueTextBytesPerWorkbookByte = 16;

// The cap for a workbook of `workbookBytes` bytes.
std::uint64_t catalogueTextCapBytes(std::uint64_t workbookBytes);

CatalogueContents parseCatalogueWorkbook(std::string bytes);
// The same with the cap given in bytes instead of taken from the workbook's size.
CatalogueContents parseCatalogueWorkbook(std::string bytes, std::uint64_t maxTextBytes);

// The recipes of a recipe sheet: one per data row whose "Recipe" cell has non-empty text.
std::vector<Recipe> parseRecipeSheet(const platform::xlsx::Sheet& sheet);

// The option lists of an option sheet: one per data row whose "Field" cell names a column.
std::vector<CustomRecipeOptionList> parseOptionsSheet(const platform::xlsx::Sheet& sheet);

}  // namespace ombri
