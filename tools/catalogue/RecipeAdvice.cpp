/*
 * Walks the parsed recipes in order and checks each one's photograph pieces and id, collecting
 * advice lines that carry the sheet row and column they concern; one sheet-wide warning about a
 * missing id header comes last. Advisor holds the contents by reference and moves its advice out
 * of advise(), so each instance must not outlive the contents and serves for one call.
 */
#include "tools/catalogue/RecipeAdvice.h"

#include <map>
#include <string_view>

#include "core/ExcelHeader.h"
#include "core/Recipe.h"
#include "tools/catalogue/CatalogueFindingText.h"

namespace ombri::tools {
namespace {

constexpr CatalogueSheet kSheet = CatalogueSheet::recipes;

class Advisor {
 public:
  explicit Advisor(const CatalogueContents& contents) : contents_(contents) {}

  std::vector<RecipeAdvice> advise() {
    for (std::size_t index = 0; index < contents_.recipes.size(); ++index) {
      // A recipe with no recorded row gets row 0, which lint orders among the sheet-wide lines.
      const std::uint32_t row =
          index < contents_.recipeRows.size() ? contents_.recipeRows[index] : 0;
      checkPhotographs(contents_.recipes[index], row);
      checkId(contents_.recipes[index], row);
    }
    // Column 0 means the header is absent. The warning appears only when there are recipes for it
    // to affect.
    if (!contents_.recipes.empty() && columnOf(ExcelHeader::RecipeID) == 0) {
      add(LintSeverity::warning, 0, 0,
          placeText(kSheet, 0, 0) + "no \"Recipe ID\" header: every recipe has an empty id");
    }
    return std::move(advice_);
  }

 private:
  std::uint32_t columnOf(ExcelHeader header) const {
    return contents_.recipeColumns[indexOf(header)];
  }

  void add(LintSeverity severity, std::uint32_t row, std::uint32_t column, std::string line) {
    // Only warnings carry the prefix; dropped lines start with the place.
    if (severity == LintSeverity::warning) line = "warning: " + line;
    advice_.push_back({severity, row, column, std::move(line)});
  }

  // Each piece goes through the recipe's own address rule, alone, to name the ones it drops.
  void checkPhotographs(const Recipe& recipe, std::uint32_t row) {
    const std::string_view cell = recipe.dict.value(ExcelHeader::Photographs).value_or("");
    const std::uint32_t column = columnOf(ExcelHeader::Photographs);
    std::size_t begin = 0;
    // `<=` lets the text after the last comma be checked. For "a.jpg,,b" the pieces are "a.jpg",
    // "" and "b"; the empty one is skipped, and begin ends at size + 1. An empty cell yields one
    // empty piece and stops.
    while (begin <= cell.size()) {
      const std::size_t comma = std::min(cell.find(',', begin), cell.size());
      const std::string_view piece = cell.substr(begin, comma - begin);
      begin = comma + 1;
      if (piece.empty()) continue;
      // A fresh recipe holding only this piece, so photographURLs() judges it alone; an empty
      // result means the rule drops it.
      Recipe single;
      single.dict.set(ExcelHeader::Photographs, piece);
      if (single.photographURLs().empty()) {
        add(LintSeverity::dropped, row, column,
            placeText(kSheet, row, column) + "photograph " + inQuotes(piece) +
                " dropped: not an address");
      }
    }
  }

  void checkId(const Recipe& recipe, std::uint32_t row) {
    const std::uint32_t column = columnOf(ExcelHeader::RecipeID);
    // Without the column, every id is empty; the single sheet-wide warning in advise() stands in
    // for one warning per recipe.
    if (column == 0) return;
    const std::string id = recipe.id();
    if (id.empty()) {
      add(LintSeverity::warning, row, column,
          placeText(kSheet, row, column) + "recipe " +
              inQuotes(recipe.dict.value(ExcelHeader::Recipe).value_or("")) + " has no Recipe ID");
    } else if (auto [first, added] = firstRowOfId_.try_emplace(id, row); !added) {
      // try_emplace keeps the first row of each id, so ids "x" on rows 3, 7 and 9 give two
      // warnings, both saying "repeats row 3".
      add(LintSeverity::warning, row, column,
          placeText(kSheet, row, column) + "Recipe ID " + inQuotes(id) + " repeats row " +
              std::to_string(first->second));
    }
  }

  const CatalogueContents& contents_;
  std::vector<RecipeAdvice> advice_;
  std::map<std::string, std::uint32_t> firstRowOfId_;
};

}  // namespace

std::vector<RecipeAdvice> adviseOnRecipes(const CatalogueContents& contents) {
  return Advisor(contents).advise();
}

}  // namespace ombri::tools
