/*
 * Maps each sheet choice to the raw text that identityOf uses as the sheet's identity.
 */
#include "app/root/SheetChoice.h"

namespace ombri {

std::string rawValue(SheetChoice choice) {
  switch (choice) {
    case SheetChoice::settings:
      return "settings";
    case SheetChoice::filter:
      return "filter";
    case SheetChoice::newRecipe:
      return "newRecipe";
  }
  return {};
}

}  // namespace ombri
