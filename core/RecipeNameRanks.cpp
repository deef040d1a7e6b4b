/*
 * Ranks a list's recipe names once. Each name's collation key is appended to one shared buffer and
 * its slice is recorded. The positions are then stably sorted by key bytes, and each run of equal
 * keys shares one rank, counting up from 0 with no gaps.
 */
#include "core/RecipeNameRanks.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "core/RecipeNameCollation.h"

namespace ombri {
namespace {

struct KeySlice {
  std::uint32_t begin;
  std::uint32_t end;
};

}  // namespace

RecipeNameRanks::RecipeNameRanks(std::span<const Recipe> recipes, const LocaleText& localeText)
    : ranks_(recipes.size()), byName_(recipes.size()) {
  RecipeNameCollation collation(localeText);
  std::string keys;
  std::vector<KeySlice> slices;
  slices.reserve(recipes.size());
  for (const Recipe& recipe : recipes) {
    const auto begin = static_cast<std::uint32_t>(keys.size());
    collation.appendSortKey(recipe.dict.value(ExcelHeader::Recipe).value_or(std::string_view{}),
                            keys);
    slices.push_back({begin, static_cast<std::uint32_t>(keys.size())});
  }
  const std::string_view allKeys = keys;
  const auto keyOf = [&](std::uint32_t position) {
    return allKeys.substr(slices[position].begin, slices[position].end - slices[position].begin);
  };
  for (std::uint32_t position = 0; position < byName_.size(); ++position) {
    byName_[position] = position;
  }
  std::stable_sort(byName_.begin(), byName_.end(),
                   [&](std::uint32_t a, std::uint32_t b) { return keyOf(a) < keyOf(b); });
  std::uint32_t rank = 0;
  for (std::size_t index = 0; index < byName_.size(); ++index) {
    // With names b, a, b at positions 0 to 2, byName_ becomes 1, 0, 2 and ranks_ becomes 1, 0, 1.
    if (index > 0 && keyOf(byName_[index - 1]) != keyOf(byName_[index])) ++rank;
    ranks_[byName_[index]] = rank;
  }
}

}  // namespace ombri
