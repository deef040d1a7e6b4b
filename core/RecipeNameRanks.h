// The names of one recipe list in the locale's order, worked out once: every position's rank
// (equal names share one) and the positions sorted by name. Made when a catalogue arrives and
// kept with it, so ordering the list on every frame or keystroke needs no collation at all.
//
//   RecipeNameRanks ranks(catalogue);                 // once per catalogue
//   listing.filteredIndices(catalogue, NameOrder::ascending, ranks);
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/LocaleText.h"
#include "core/Recipe.h"

namespace ombri {

class RecipeNameRanks {
 public:
  RecipeNameRanks() = default;
  // Names compare by the rules of `localeText` (LocaleText::compare's order); a recipe
  // without a name counts as the empty text.
  explicit RecipeNameRanks(std::span<const Recipe> recipes,
                           const LocaleText& localeText = LocaleText::current());

  // How many recipes the ranks were made for.
  std::size_t size() const { return ranks_.size(); }
  // Lower ranks order first; equal names have equal ranks.
  std::uint32_t rankAt(std::size_t position) const { return ranks_[position]; }
  // The positions by ascending rank, equal ranks by position.
  std::span<const std::uint32_t> positionsByName() const { return byName_; }

 private:
  std::vector<std::uint32_t> ranks_;
  std::vector<std::uint32_t> byName_;
};

}  // namespace ombri
