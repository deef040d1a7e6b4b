// The app group every deliverable shares: its identifier, its preferences store, its directory,
// and the widget kinds. The app writes this storage; the extensions only read it.
//
//   if (auto shared = ombri::sharedDefaults()) shared->data("RecipesExcel");
//   if (auto container = ombri::sharedContainerURL()) { ... container / "customRecipeImages" ... }
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/defaults/Defaults.h"

namespace ombri {

inline constexpr std::string_view appGroupIdentifier = "group.com.brindlework.Ombri-Recipes";

inline constexpr std::string_view recipeOfTheDayWidgetKind =
    "com.brindlework.Ombri-Recipes.recipeOfTheDay";
inline constexpr std::string_view selectedRecipeWidgetKind =
    "com.brindlework.Ombri-Recipes.selectedRecipe";
inline constexpr std::string_view bigOWidgetKind = "com.brindlework.Ombri-Recipes.bigO";

// The app group's preferences store; nothing when it cannot be opened (callers then skip their
// read or write silently).
std::shared_ptr<platform::defaults::Defaults> sharedDefaults();
// The app's own preferences store, not visible to the extensions. Never nothing.
std::shared_ptr<platform::defaults::Defaults> standardDefaults();
// The app group's shared directory; nothing when the platform cannot give it.
std::optional<std::filesystem::path> sharedContainerURL();

}  // namespace ombri
