/*
 * Tests the demo photograph helpers. demoPhotographs collects the photograph file names that
 * recipe data points to under photos. drawDemoPhotograph turns one entry into image bytes. The
 * tests check de-duplication and order, refusal of names that lead out of the folder, output that
 * is the same for the same input, and the image formats.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/image/Image.h"
#include "tools/demo-photos/DemoPhotos.h"

namespace ombri::tools {
namespace {

using nlohmann::json;

TEST(DemoPhotographs, NamesEveryPhotographOnceWithItsRecipeInOrderOfFirstMention) {
  // a-1.jpg appears in both Feature Picture and Photographs but is listed once. Spaces around
  // entries and the empty part after the trailing comma are skipped, as is the address with no
  // photos path. Recipe c has no photographs. Recipe a is marked B&W and gets true; b has no such
  // field and gets false.
  json data = json::parse(R"({"recipes": [
    {"Recipe ID": "a", "Color or B&W": "B&W",
     "Feature Picture": "http://127.0.0.1:1/photos/a-1.jpg",
     "Photographs": "http://127.0.0.1:1/photos/a-1.jpg,  http://127.0.0.1:1/photos/a-2.gif ,"},
    {"Recipe ID": "b", "Photographs": "https://example.com/elsewhere.jpg, http://h/photos/b-1.jpg"},
    {"Recipe ID": "c"}
  ]})");

  auto photographs = demoPhotographs(data);

  ASSERT_TRUE(photographs);
  EXPECT_EQ(*photographs,
            (std::vector<DemoPhotograph>{
                {"a", "a-1.jpg", true}, {"a", "a-2.gif", true}, {"b", "b-1.jpg", false}}));
}

TEST(DemoPhotographs, RefusesNamesThatWouldLeaveThePhotosFolder) {
  // A parent segment, a hidden name or an empty name after photos/ fails the whole call, and so
  // does "recipes" that is not a list.
  for (const char* address : {"http://h/photos/../escape.jpg", "http://h/photos/a/../../b.jpg",
                              "http://h/photos/.hidden.jpg", "http://h/photos/"}) {
    SCOPED_TRACE(address);
    json data = {{"recipes", {{{"Recipe ID", "a"}, {"Photographs", address}}}}};
    EXPECT_FALSE(demoPhotographs(data));
  }
  EXPECT_FALSE(demoPhotographs(json::parse(R"({"recipes": 3})")));
}

// Identical inputs must give identical bytes. Changing only the recipe ID must change them.
TEST(DemoPhotographs, AreDrawnTheSameEachTimeAndDifferBetweenRecipes) {
  auto first = drawDemoPhotograph({"harbour-morning", "harbour-morning-1.jpg"});
  auto again = drawDemoPhotograph({"harbour-morning", "harbour-morning-1.jpg"});
  auto other = drawDemoPhotograph({"tram-lines", "harbour-morning-1.jpg"});
  ASSERT_TRUE(first && again && other);

  EXPECT_EQ(*first, *again);
  EXPECT_NE(*first, *other);
}

// The extension picks the format, and the upper-case "GIF" still gives a GIF. The JPEG must be
// between 100,000 bytes and 1,000,000 bytes, and the GIF must have more than one frame.
TEST(DemoPhotographs, AreJpegsOfAFewHundredKilobytesOrAnimatedGifs) {
  auto still = drawDemoPhotograph({"a", "a-1.jpg"});
  auto animation = drawDemoPhotograph({"a", "a-2.GIF"});
  ASSERT_TRUE(still && animation);

  auto stillImage = platform::image::Image::decodeFully(*still);
  auto animationImage = platform::image::Image::decodeFully(*animation);
  ASSERT_TRUE(stillImage && animationImage);
  EXPECT_EQ(stillImage->format(), "jpeg");
  EXPECT_GT(still->size(), 100'000u);
  EXPECT_LT(still->size(), 1'000'000u);
  EXPECT_EQ(animationImage->format(), "gif");
  EXPECT_GT(animationImage->frameCount(), 1);
}

}  // namespace
}  // namespace ombri::tools
