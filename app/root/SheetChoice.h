// Which sheet the root screen presents; a sheet is known by the choice's raw text.
#pragma once

#include <string>

namespace ombri {

enum class SheetChoice { settings, filter, newRecipe };

// "settings", "filter", "newRecipe".
std::string rawValue(SheetChoice choice);
// The sheet's identity (found by the toolkit through argument-dependent lookup).
inline std::string identityOf(SheetChoice choice) { return rawValue(choice); }

}  // namespace ombri
