/*
 * Builds the placeholder recipe once, on the first call, as a function-local static, and hands out
 * that same object on every later call.
 */
#include "app/random/PlaceholderRecipe.h"

#include <string>

namespace ombri {

const Recipe& placeholderRecipe() {
  // C++ runs this initialization only once, even when first calls come from several threads at the
  // same time.
  static const Recipe recipe = [] {
    Recipe made;
    made.dict.set(ExcelHeader::RecipeID, "A01");
    made.dict.set(ExcelHeader::Recipe, "Kodachrome 64");
    made.dict.set(ExcelHeader::Date, "07/13/2020");
    made.dict.set(ExcelHeader::Camera, "GR III, GR IIIx");
    made.dict.set(ExcelHeader::FeaturePicture, std::string(kPlaceholderPictureURL));
    made.dict.set(ExcelHeader::Photographs, std::string(kPlaceholderPictureURL));
    made.dict.set(ExcelHeader::RecipeWebsite, std::string(kPlaceholderArticleURL));
    return made;
  }();
  return recipe;
}

}  // namespace ombri
