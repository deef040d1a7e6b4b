/*
 * Checks the two filters the device puts on what a widget plug-in returns: a tap link must use the
 * app's scheme, and a recipe picture must be JPEG data.
 */
#include <gtest/gtest.h>

#include "platform/device/WidgetFace.h"
#include "platform/image/Image.h"
#include "tests/support/TestImages.h"

namespace platform::device {
namespace {

TEST(WidgetFace, OnlyTheAppsOwnLinksAreDelivered) {
  struct Case {
    std::optional<std::string> link;
    bool isKept;
  };
  // The scheme match ignores case. Any other scheme, or text that is no address, is dropped with a
  // problem; no link at all is dropped without one.
  std::vector<Case> cases = {
      {"ombrirecipes://recipe/A01", true},
      {"OmbriRecipes://recipe/A%2001", true},
      {std::nullopt, false},
      {"javascript:alert(1)", false},
      {"https://example.com/", false},
      {"file:///etc/passwd", false},
      {"not an address", false},
  };
  for (const auto& c : cases) {
    std::string problem;
    auto kept = appLink(c.link, "ombrirecipes", &problem);
    EXPECT_EQ(kept.has_value(), c.isKept) << c.link.value_or("none");
    EXPECT_EQ(problem.empty(), c.isKept || !c.link) << c.link.value_or("none");
  }
}

TEST(WidgetFace, KeepsOnlyPicturesThatAreJpegData) {
  std::string png = ombri::test::pngBytes(4, 4);
  // A real JPEG made from a 4 by 4 PNG at quality 50, so only the format differs between the first
  // two cases.
  std::string jpeg = *image::Image::decode(png)->jpegData(50);
  struct Case {
    const char* name;
    std::string bytes;
    bool isKept;
  };
  std::vector<Case> cases = {{"jpeg", jpeg, true},
                             {"png", png, false},
                             {"garbage", "<svg onload=alert(1)>", false},
                             {"truncated jpeg header", jpeg.substr(0, 3), false}};
  for (const auto& c : cases) {
    widgetkit::EntryRecipe recipe{.name = "n", .id = "1", .imageData = c.bytes, .columns = {}};
    std::string problem;
    auto entry = withCheckedPicture(widgetkit::TimelineEntry::single({}, recipe), &problem);
    // A refused picture is emptied rather than the entry being dropped, and a problem is written.
    EXPECT_EQ(entry.recipe->imageData, c.isKept ? c.bytes : "") << c.name;
    EXPECT_EQ(problem.empty(), c.isKept) << c.name;
  }
}

}  // namespace
}  // namespace platform::device
