/*
 * Converts a WidgetRecipe to the protocol's recipe record and back. Name, id, picture bytes and
 * the custom-recipe flag map field to field, while the full recipe's columns travel as entries
 * keyed by header text.
 */
#include "widgets/WidgetEntryCoding.h"

namespace ombri {

platform::widgetkit::EntryRecipe toEntryRecipe(const WidgetRecipe& recipe) {
  platform::widgetkit::EntryRecipe entry{
      .name = recipe.name,
      .id = recipe.id,
      .imageData = recipe.imageData,
      .columns = {},
      .isSourcedFromCustomRecipe = recipe.fullRecipe.isSourcedFromCustomRecipe};
  // Each column the dict visits is copied under rawValue(header), the same text that
  // fromEntryRecipe parses back into a header.
  recipe.fullRecipe.dict.forEach([&entry](ExcelHeader header, std::string_view text) {
    entry.columns.emplace(std::string(rawValue(header)), std::string(text));
  });
  return entry;
}

WidgetRecipe fromEntryRecipe(const platform::widgetkit::EntryRecipe& entry) {
  WidgetRecipe recipe{
      .name = entry.name, .id = entry.id, .imageData = entry.imageData, .fullRecipe = {}};
  recipe.fullRecipe.isSourcedFromCustomRecipe = entry.isSourcedFromCustomRecipe;
  for (const auto& [header, text] : entry.columns) {
    if (std::optional<ExcelHeader> column = excelHeaderFromRawValue(header))
      recipe.fullRecipe.dict.set(*column, text);
  }
  return recipe;
}

}  // namespace ombri
