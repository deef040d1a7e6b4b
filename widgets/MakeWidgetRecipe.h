// Turns a catalogue or custom recipe into the record a widget shows, with a JPEG thumbnail of
// its feature picture: a custom recipe's picture from its file in the shared container, a
// catalogue recipe's from the shared image cache (which the app fills under the address's full
// text), else from the network. Blocks until done; safe from any thread.
//
//   if (auto shown = makeWidgetRecipe(recipe)) entries.push_back({midnight, *shown});
#pragma once

#include <optional>
#include <string>

#include "core/Recipe.h"
#include "widgets/WidgetRecipe.h"

namespace ombri {

// Pictures enter widgets within this box, at this JPEG quality.
inline constexpr int kWidgetThumbnailPoints = 500;
inline constexpr int kWidgetThumbnailQuality = 50;
// A picture download that waits longer than this fails (the device stops a plug-in after a
// few seconds per request, and a timeline fetches up to five).
inline constexpr double kPictureDownloadTimeoutSeconds = 5;

// Starts the image library on a background thread, so that it is ready by the time the first
// picture is made; called before the slow read of the recipe pool.
void prepareWidgetPictures();

// The record, or nothing when a catalogue picture is neither cached nor downloadable (the
// error is logged). A picture that cannot be read or decoded gives empty imageData.
std::optional<WidgetRecipe> makeWidgetRecipe(const Recipe& recipe);

// JPEG bytes of the picture in `bytes` scaled to fit within the widget box; the picture at its
// own size when it cannot be scaled; empty when it does not decode or encode.
std::string widgetThumbnail(std::string bytes);

}  // namespace ombri
