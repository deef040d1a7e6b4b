// Turns photos the user picked into custom recipe pictures: each one is checked, decoded, turned
// upright and written as a JPEG (quality 60, full size, no metadata) named by a new UUID + ".jpg"
// into the pictures folder, on a background queue. The names come back on the main queue in the
// order the photos were chosen; a photo that is too large, not an image or damaged is skipped
// with a log line and the others go on. The conversions never take every thread of the pool.
//
//   importCustomRecipePhotos(std::move(files), hold, [this](std::vector<std::string> names) {
//     appendNames(names);   // main queue, selection order, as soon as they are due
//   });
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/CustomRecipeImageGuard.h"
#include "platform/ui/PickedFile.h"

namespace ombri {

// The largest picked file read, and the most pixels one may decode to.
inline constexpr std::uintmax_t kMaximumPickedPhotoBytes = 50u * 1024 * 1024;
inline constexpr std::uint64_t kMaximumPickedPhotoPixels = 100ull * 1000 * 1000;
// JPEG quality of a custom recipe picture (1...100).
inline constexpr int kCustomRecipePictureQuality = 60;

// Starts the conversion of `photos` on the bounded image queue and returns at once. `deliver`
// runs on the main queue with the names due, possibly several times, never with an empty list.
// `hold` spares every picture from the store's clean-up from before its write until the hold's
// last copy goes. Main thread.
void importCustomRecipePhotos(std::vector<platform::ui::PickedFile> photos,
                              CustomRecipeImageGuard::Hold hold,
                              std::function<void(std::vector<std::string>)> deliver);

// One photo's whole conversion and write, on the calling thread: the picture's name, or none
// (with a log line saying why) when it was skipped. `position` names the photo in the log.
std::optional<std::string> writeCustomRecipePhoto(const platform::ui::PickedFile& photo,
                                                  const CustomRecipeImageGuard::Hold& hold,
                                                  std::size_t position);

}  // namespace ombri
