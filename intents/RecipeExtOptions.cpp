#include "intents/RecipeExtOptions.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

#include "intents/CanonicalText.h"

namespace ombri {

namespace {

struct Option {
  std::string nameKey;  // the name's canonical form
  const Recipe* recipe;
  bool nameIsShared = false;  // another recipe of the pool has an equal name
};

std::string_view nameOf(const Recipe& recipe) {
  return recipe.dict.value(ExcelHeader::Recipe).value_or(std::string_view{});
}

// The name alone when it is unique in the pool, else the name with the camera list, so that
// the user can tell recipes of one name apart.
std::string displayString(const Recipe& recipe, bool nameIsShared) {
  std::string text(nameOf(recipe));
  if (!nameIsShared) return text;
  text += " (";
  bool first = true;
  for (const std::string& camera : recipe.cameras()) {
    if (!first) text += ", ";
    text += camera;
    first = false;
  }
  text += ")";
  return text;
}

}  // namespace

platform::intents::INObjectCollection<RecipeExt> recipeExtOptions(const std::vector<Recipe>& pool) {
  std::vector<Option> options;
  options.reserve(pool.size());
  for (const Recipe& recipe : pool) options.push_back({canonicalForm(nameOf(recipe)), &recipe});
  {
    // Views into the keys: counted before the sort moves them.
    std::unordered_map<std::string_view, std::size_t> nameCounts;
    for (const Option& option : options) ++nameCounts[option.nameKey];
    for (Option& option : options) option.nameIsShared = nameCounts[option.nameKey] > 1;
  }
  // Byte order of UTF-8 is code point order.
  std::ranges::stable_sort(options, std::less<>{}, &Option::nameKey);

  platform::intents::INObjectSection<RecipeExt> section;
  section.items.reserve(options.size());
  for (const Option& option : options) {
    section.items.emplace_back(option.recipe->id(),
                               displayString(*option.recipe, option.nameIsShared));
  }
  return platform::intents::INObjectCollection<RecipeExt>({std::move(section)});
}

}  // namespace ombri
