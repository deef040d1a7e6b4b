// The configuration of a selected-recipe widget: one optional parameter, RecipeExt, the recipe
// the user picked in the widget editor. The device stores its archive with each widget
// instance and hands it to the widget plug-in as the request's "configuration".
//
//   SelectRecipeIntent intent;
//   intent.setRecipeExt(RecipeExt("42", "Kodachrome 64"));
//   nlohmann::json configuration = intent.archive();  // {"RecipeExt":{"identifier":"42",...}}
//   auto back = SelectRecipeIntent::fromArchive(configuration);   // {} or null: no recipe
//   if (back && back->recipeExt()) find(back->recipeExt()->identifier());
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "intents/RecipeExt.h"
#include "platform/base/Expected.h"
#include "platform/intents/INIntent.h"
#include "platform/intents/IntentsError.h"

namespace ombri {

class SelectRecipeIntent : public platform::intents::INIntent {
 public:
  static constexpr std::string_view kIntentName = "SelectRecipeIntent";
  static constexpr std::string_view kRecipeExtParameter = "RecipeExt";

  SelectRecipeIntent() = default;
  // The intent of an archive: {} or null for none picked, {"RecipeExt": null} likewise. Fails
  // when the archive is not an object or its RecipeExt does not decode.
  static platform::Expected<SelectRecipeIntent, platform::intents::IntentsError> fromArchive(
      const nlohmann::json& archive);

  std::string_view intentName() const override { return kIntentName; }

  // The picked recipe; nothing until one is picked.
  std::optional<RecipeExt> recipeExt() const;
  void setRecipeExt(std::optional<RecipeExt> recipeExt);
};

}  // namespace ombri
