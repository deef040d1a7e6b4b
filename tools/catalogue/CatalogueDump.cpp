/*
 * Converts the parsed catalogue into an insertion-ordered JSON document. Each recipe becomes an
 * object mapping header text to cell text, in the order its dict walks them. Each option list
 * becomes field, camera (null without an order type) and options. The two arrays sit under
 * "recipes" and "options".
 */
#include "tools/catalogue/CatalogueDump.h"

#include <string_view>

namespace ombri::tools {
namespace {

using nlohmann::ordered_json;

ordered_json recipeJson(const Recipe& recipe) {
  ordered_json cells = ordered_json::object();
  recipe.dict.forEach([&](ExcelHeader header, std::string_view text) {
    cells[std::string(rawValue(header))] = text;
  });
  return cells;
}

ordered_json optionListJson(const CustomRecipeOptionList& list) {
  ordered_json object = ordered_json::object();
  object["field"] = rawValue(list.excelHeader);
  object["camera"] = list.orderType ? ordered_json(rawValue(*list.orderType)) : ordered_json();
  object["options"] = list.options;
  return object;
}

}  // namespace

ordered_json catalogueJson(const CatalogueContents& contents) {
  ordered_json recipes = ordered_json::array();
  for (const Recipe& recipe : contents.recipes) recipes.push_back(recipeJson(recipe));
  ordered_json options = ordered_json::array();
  for (const CustomRecipeOptionList& list : contents.options)
    options.push_back(optionListJson(list));
  ordered_json document = ordered_json::object();
  document["recipes"] = std::move(recipes);
  document["options"] = std::move(options);
  return document;
}

std::string catalogueJsonText(const CatalogueContents& contents) {
  // Indent -1 means one line with no newlines. false leaves non-ASCII characters unescaped, and
  // the replace handler substitutes bad UTF-8 instead of throwing.
  return catalogueJson(contents).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace ombri::tools
