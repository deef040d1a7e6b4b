/*
 * Builds sample widget entries from bundled pictures and one fixed catalogue recipe. sampleRecipe
 * combines a name, id and picture name with that recipe. bundledImageJpeg turns a bundled image
 * into JPEG bytes and returns empty on any failure, so the entry simply has no picture.
 */
#include "widgets/WidgetSamples.h"

#include "platform/image/Image.h"
#include "widgets/BundledImages.h"

namespace ombri {
namespace {

constexpr const char* kSamplePictureAddress =
    "https://recipes.ombri.example/samples/kodachrome-64.jpg";

// Every sample carries the same full recipe, whatever its name and id.
WidgetRecipe sampleRecipe(std::string name, std::string id, std::string_view picture) {
  return WidgetRecipe{.name = std::move(name),
                      .id = std::move(id),
                      .imageData = bundledImageJpeg(picture),
                      .fullRecipe = sampleFullRecipe()};
}

}  // namespace

Recipe sampleFullRecipe() {
  Recipe recipe;
  recipe.dict.set(ExcelHeader::RecipeID, "A01");
  recipe.dict.set(ExcelHeader::Recipe, "Kodachrome 64");
  recipe.dict.set(ExcelHeader::Camera, "GR III, GR IIIx");
  recipe.dict.set(ExcelHeader::FeaturePicture, kSamplePictureAddress);
  // The feature picture and the photographs column both point at the same sample picture.
  recipe.dict.set(ExcelHeader::Photographs, kSamplePictureAddress);
  recipe.dict.set(ExcelHeader::Date, "07/13/2020");
  recipe.dict.set(ExcelHeader::RecipeWebsite,
                  "https://recipes.ombri.example/articles/kodachrome-64");
  return recipe;
}

SingleRecipeEntry recipeOfTheDaySample(std::chrono::system_clock::time_point now) {
  return {.date = now, .recipe = sampleRecipe("Analog Film", "1", "recipe-sample-1")};
}

SelectableSingleRecipeEntry selectedRecipeSample(std::chrono::system_clock::time_point now,
                                                 platform::widgetkit::DisplaySize displaySize) {
  return {.date = now,
          .recipe = sampleRecipe("B&W Print", "2", "recipe-sample-2"),
          .displaySize = displaySize};
}

// Three steps can fail: the bundle lacks the image, the image does not decode, or JPEG encoding
// fails. Each failure returns an empty string, which WidgetRecipe treats as no picture.
std::string bundledImageJpeg(std::string_view name, int quality) {
  std::optional<std::string_view> png = widgets::bundled::bundledImage(name);
  if (!png) return {};
  auto image = platform::image::Image::decode(std::string(*png));
  if (!image) return {};
  auto jpeg = image->jpegData(quality);
  return jpeg ? std::move(*jpeg) : std::string();
}

}  // namespace ombri
