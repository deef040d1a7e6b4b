// The names of one recipe list prepared once: every position's rank in the locale's order
// (equal names share one), the positions sorted by name, and every name case-folded for the
// search. Made when a catalogue arrives and kept with it, so ordering and searching the list on
// every frame or keystroke needs no collation or folding of names.
//
//   RecipeNameIndex names(catalogue);              // once per catalogue
//   listing.filteredIndices(catalogue, NameOrder::ascending, names);
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/LocaleText.h"
#include "core/Recipe.h"

namespace ombri {

class RecipeNameIndex {
 public:
  RecipeNameIndex() = default;
  // Names compare (LocaleText::compare's order) and fold by the rules of `localeText`, which
  // must be the listing's; a recipe without a name counts as the empty text.
  explicit RecipeNameIndex(std::span<const Recipe> recipes,
                           const LocaleText& localeText = LocaleText::current());

  // How many recipes the index was made for.
  std::size_t size() const { return ranks_.size(); }
  // Lower ranks order first; equal names have equal ranks.
  std::uint32_t rankAt(std::size_t position) const { return ranks_[position]; }
  // The positions by ascending rank, equal ranks by position.
  std::span<const std::uint32_t> positionsByName() const { return byName_; }
  // The name as RecipeNameFolding folds it.
  std::string_view foldedNameAt(std::size_t position) const {
    return std::string_view(folded_).substr(foldedStarts_[position],
                                            foldedStarts_[position + 1] - foldedStarts_[position]);
  }

 private:
  void rank(std::span<const Recipe> recipes, const LocaleText& localeText);
  void fold(std::span<const Recipe> recipes, const LocaleText& localeText);

  std::vector<std::uint32_t> ranks_;
  std::vector<std::uint32_t> byName_;
  // All folded names in one buffer; name i is [foldedStarts_[i], foldedStarts_[i + 1]).
  std::string folded_;
  std::vector<std::size_t> foldedStarts_{0};
};

}  // namespace ombri
