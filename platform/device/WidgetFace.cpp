/*
 * Applies two filters to plug-in output before it is shown. appLink keeps a tap address only when
 * its scheme matches the app's, ignoring ASCII case. withCheckedPicture empties a recipe picture
 * that does not decode as JPEG. Both write to `problem` only when something is dropped.
 */
#include "platform/device/WidgetFace.h"

#include <algorithm>

#include "platform/base/AsciiText.h"
#include "platform/image/Image.h"
#include "platform/url/Url.h"

namespace platform::device {
namespace {}  // namespace

std::optional<std::string> appLink(const std::optional<std::string>& link,
                                   std::string_view urlScheme, std::string* problem) {
  if (!link) return std::nullopt;
  auto url = url::Url::parse(*link);
  if (url && equalsIgnoringAsciiCase(url->scheme(), urlScheme)) return link;
  if (problem) *problem = "the link \"" + *link + "\" is not an address of the app; it is dropped";
  return std::nullopt;
}

widgetkit::TimelineEntry withCheckedPicture(widgetkit::TimelineEntry entry, std::string* problem) {
  // An entry without a recipe, or with an empty picture, passes unchanged and reports nothing.
  if (!entry.recipe || entry.recipe->imageData.empty()) return entry;
  auto image = image::Image::decode(entry.recipe->imageData);
  std::string why;
  if (!image) {
    why = "the picture does not read: " + image.error().description;
  } else if (image->format() != "jpeg") {
    why = "the picture is " + image->format() + ", not JPEG";
  }
  if (!why.empty()) {
    entry.recipe->imageData.clear();
    if (problem) *problem = why;
  }
  return entry;
}

}  // namespace platform::device
