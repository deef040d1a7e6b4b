// The sample entries that stand in wherever no real recipe can be shown (previews in the widget
// gallery, placeholders, an empty pool), and the recipe they carry along.
//
//   SingleRecipeEntry entry = recipeOfTheDaySample(now);          // "Analog Film", id "1"
//   SelectableSingleRecipeEntry chosen = selectedRecipeSample(now, context.displaySize);
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "core/Recipe.h"
#include "platform/widgetkit/DisplaySize.h"
#include "widgets/SelectableSingleRecipeEntry.h"
#include "widgets/SingleRecipeEntry.h"

namespace ombri {

// Samples' pictures are encoded at this JPEG quality.
inline constexpr int kSampleImageQuality = 80;

// A catalogue recipe with seven columns in this order: RecipeID "A01", Recipe "Kodachrome 64",
// Camera, FeaturePicture, Photographs, Date "07/13/2020", RecipeWebsite.
Recipe sampleFullRecipe();
// "Analog Film", id "1", picture "recipe-sample-1", dated `now`.
SingleRecipeEntry recipeOfTheDaySample(std::chrono::system_clock::time_point now);
// "B&W Print", id "2", picture "recipe-sample-2", dated `now`, with the size given.
SelectableSingleRecipeEntry selectedRecipeSample(std::chrono::system_clock::time_point now,
                                                 platform::widgetkit::DisplaySize displaySize);
// The bundled picture `name` as JPEG at the sample quality; empty when it is missing or does not
// encode.
std::string bundledImageJpeg(std::string_view name, int quality = kSampleImageQuality);

}  // namespace ombri
