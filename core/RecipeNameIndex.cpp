/*
 * Builds one list's name index in two passes over the recipes. rank collates every name into one
 * key buffer, sorts the positions by key and numbers the distinct keys. fold appends each folded
 * name to one buffer and records where it ends. Both passes read the name the same way, so a
 * recipe without a Recipe cell counts as the empty text in each.
 */
#include "core/RecipeNameIndex.h"

#include <algorithm>

#include "core/RecipeNameCollation.h"
#include "core/RecipeNameFolding.h"

namespace ombri {
namespace {

struct KeySlice {
  std::uint32_t begin;
  std::uint32_t end;
};

std::string_view nameOf(const Recipe& recipe) {
  return recipe.dict.value(ExcelHeader::Recipe).value_or(std::string_view{});
}

}  // namespace

RecipeNameIndex::RecipeNameIndex(std::span<const Recipe> recipes, const LocaleText& localeText) {
  rank(recipes, localeText);
  fold(recipes, localeText);
}

void RecipeNameIndex::rank(std::span<const Recipe> recipes, const LocaleText& localeText) {
  RecipeNameCollation collation(localeText);
  std::string keys;
  std::vector<KeySlice> slices;
  slices.reserve(recipes.size());
  for (const Recipe& recipe : recipes) {
    const auto begin = static_cast<std::uint32_t>(keys.size());
    collation.appendSortKey(nameOf(recipe), keys);
    slices.push_back({begin, static_cast<std::uint32_t>(keys.size())});
  }
  const std::string_view allKeys = keys;
  const auto keyOf = [&](std::uint32_t position) {
    return allKeys.substr(slices[position].begin, slices[position].end - slices[position].begin);
  };
  byName_.resize(recipes.size());
  for (std::uint32_t position = 0; position < byName_.size(); ++position) {
    byName_[position] = position;
  }
  // Stable, so equal keys keep position order, as positionsByName promises; byte comparison of key
  // slices gives the locale's order.
  std::stable_sort(byName_.begin(), byName_.end(),
                   [&](std::uint32_t a, std::uint32_t b) { return keyOf(a) < keyOf(b); });
  ranks_.resize(recipes.size());
  std::uint32_t rank = 0;
  for (std::size_t index = 0; index < byName_.size(); ++index) {
    // The rank only grows where a key differs from the one before it: keys a, a, b get ranks 0, 0,
    // 1.
    if (index > 0 && keyOf(byName_[index - 1]) != keyOf(byName_[index])) ++rank;
    ranks_[byName_[index]] = rank;
  }
}

void RecipeNameIndex::fold(std::span<const Recipe> recipes, const LocaleText& localeText) {
  const RecipeNameFolding folding(localeText);
  // foldedStarts_ already holds its leading 0, so n names end with n + 1 starts.
  foldedStarts_.reserve(recipes.size() + 1);
  for (const Recipe& recipe : recipes) {
    folding.appendFolded(nameOf(recipe), folded_);
    foldedStarts_.push_back(folded_.size());
  }
}

}  // namespace ombri
