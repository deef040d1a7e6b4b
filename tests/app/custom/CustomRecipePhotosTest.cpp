// Pictures of a custom recipe: photos picked in the editor become upright JPEG files whose
// names join the draft in the order chosen, bad picks are skipped, the pictures editor deletes
// and reorders, and an open editor's pictures outlive saves made elsewhere.
#include <gtest/gtest.h>
#include <vips/vips.h>
#include <zlib.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "app/custom/PhotoArrivalOrder.h"
#include "tests/app/custom/CustomScreenTest.h"

namespace ombri::test {
namespace {

namespace fs = std::filesystem;

// A PNG whose header claims width x height (a decoded size beyond any cap) with no real pixels.
std::string pngClaiming(std::uint32_t width, std::uint32_t height) {
  // Appends one PNG chunk: a big-endian length of the data, then the type and data, then a
  // big-endian CRC-32 computed over the type and data together.
  auto chunk = [](std::string& png, const std::string& type, const std::string& data) {
    auto be32 = [&png](std::uint32_t value) {
      for (int shift = 24; shift >= 0; shift -= 8) png.push_back(char((value >> shift) & 0xff));
    };
    be32(static_cast<std::uint32_t>(data.size()));
    const std::string body = type + data;
    png += body;
    // crc32 from zlib, started from 0, gives the standard CRC of the chunk body.
    be32(static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size())));
  };
  // The length is given explicitly because the signature contains a zero-free mix of control bytes
  // that must be kept exactly.
  std::string png("\x89PNG\r\n\x1a\n", 8);
  std::string header;
  // Width and height are written as 4 big-endian bytes each; 20000, for example, becomes 00 00 4E
  // 20.
  for (std::uint32_t value : {width, height}) {
    for (int shift = 24; shift >= 0; shift -= 8) header.push_back(char((value >> shift) & 0xff));
  }
  header += std::string("\x08\x02\x00\x00\x00", 5);
  chunk(png, "IHDR", header);
  chunk(png, "IDAT", std::string("\x78\x9c\x03\x00\x00\x00\x00\x01", 8));
  chunk(png, "IEND", "");
  return png;
}

// Width of the JPEG picture file, 0 when it is no JPEG.
int jpegWidth(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  // A JPEG starts with the bytes FF D8. Anything else, including a PNG libvips could read, counts
  // as width 0.
  if (bytes.substr(0, 2) != "\xff\xd8") return 0;
  VipsImage* image = vips_image_new_from_buffer(bytes.data(), bytes.size(), "", nullptr);
  // vips_image_new_from_buffer returns null on bytes it cannot load.
  if (!image) return 0;
  const int width = vips_image_get_width(image);
  g_object_unref(image);
  return width;
}

// Traced with 4 picks. Finishing 3 and then 1 releases nothing while 0 is pending, and repeating 1
// is ignored. Finishing 0 releases A and B. Skipping 2 then releases D at once. Index 7 is outside
// the 4 picks and releases nothing.
TEST(PhotoArrivalOrderTest, NamesAreLetThroughInSelectionOrderWhateverOrderTheyFinishIn) {
  struct Step {
    std::size_t index;
    std::optional<std::string> name;
    std::vector<std::string> due;
  };
  const std::vector<Step> steps = {
      {3, "D", {}},         {1, "B", {}},
      {1, "again", {}},                                // a repeated finish changes nothing
      {0, "A", {"A", "B"}}, {2, std::nullopt, {"D"}},  // skipped: the ones after it are due at once
      {7, "outside", {}},
  };
  PhotoArrivalOrder order(4);
  for (const auto& step : steps) {
    EXPECT_EQ(order.finish(step.index, step.name), step.due) << "finishing " << step.index;
  }
}

// Adds readers for the draft's picture names, picking photos and searching the captured log.
class CustomRecipePhotosTest : public CustomScreenTest {
 protected:
  // The draft's picture names, read from the thumbnails' files through the pictures editor.
  std::vector<std::string> draftPictures() {
    std::vector<std::string> names;
    for (const auto& image : host().findAll("img")) {
      const std::string source = image.attribute("src");
      // "picture?name=" is 13 characters long, so at + 13 is where the name starts. Names are
      // taken as they appear in the src, without URL decoding.
      if (auto at = source.find("picture?name="); at != std::string::npos) {
        names.push_back(source.substr(at + 13));
      }
    }
    return names;
  }
  void pick(std::vector<platform::ui::PickedFile> files) {
    ASSERT_TRUE(host().upload("Add Photos", std::move(files)));
    finishImports();
  }
  bool logContains(const std::string& part) {
    for (const auto& line : log_.lines()) {
      if (line.find(part) != std::string::npos) return true;
    }
    return false;
  }
};

// Of six picks, the 2nd (a truncated JPEG padded with bytes), the 4th (text) and the 5th (a PNG
// claiming 20000 x 20000) are skipped. The 1st, the 3rd (a PNG) and the 6th survive.
TEST_F(CustomRecipePhotosTest, GoodPicksArriveInOrderAndBadOnesAreSkippedWithALogLine) {
  openNewRecipe();
  const std::string photo = pictureBytes(".jpg", 64, 48);
  std::string damaged = photo.substr(0, photo.size() / 2);
  pick({picked(photo), picked(damaged + std::string(40, '\x33')),
        picked(pictureBytes(".png", 30, 20)), picked("not a picture at all"),
        picked(pngClaiming(20000, 20000)), picked(photo)});

  const auto names = draftPictures();
  ASSERT_EQ(names.size(), 3u) << "the same photo twice is two pictures";
  EXPECT_EQ(pictureFiles().size(), 3u);
  std::vector<int> widths;
  for (const auto& name : names) {
    // Each name is 36 characters followed by the four of ".jpg".
    EXPECT_EQ(name.size(), 36u + 4u) << name;
    EXPECT_TRUE(name.ends_with(".jpg")) << name;
    widths.push_back(jpegWidth(picturesDirectory() / name));
  }
  // The widths 64, 30, 64 show that selection order is kept and that the PNG was converted, since
  // jpegWidth returns 0 for anything but a JPEG.
  EXPECT_EQ(widths, (std::vector<int>{64, 30, 64})) << "selection order";
  EXPECT_NE(names[0], names[2]);
  for (const char* skipped : {"Picked photo 2 skipped", "Picked photo 4 skipped",
                              "Picked photo 5 skipped: The image is too large"}) {
    EXPECT_TRUE(logContains(skipped)) << skipped;
  }
  EXPECT_FALSE(host().button("Add Photos")) << "the strip replaces the large button";
  EXPECT_TRUE(host().button("Edit Photos"));

  ASSERT_TRUE(host().tap("Save"));
  settle();
  ASSERT_EQ(customStore_->customRecipes.get().size(), 1u);
  // The saved recipe keeps the pictures in the same order as the draft.
  EXPECT_EQ(customStore_->customRecipes.get()[0].imageFilenames, names);
}

// With two picks, moving Photo 1 down swaps them. Deleting "Photo 1" twice empties the list,
// because the remaining photo becomes Photo 1 after the first delete.
TEST_F(CustomRecipePhotosTest, PicturesEditorReordersAndDeletesNamesButNotFilesUntilSaved) {
  openNewRecipe();
  pick({picked(pictureBytes(".jpg", 64, 48)), picked(pictureBytes(".jpg", 32, 24))});
  const auto before = draftPictures();
  ASSERT_EQ(before.size(), 2u);
  ASSERT_TRUE(host().tap("Edit Photos"));
  ASSERT_TRUE(host().find("Photos"));

  ASSERT_TRUE(host().tap("Move Down Photo 1"));
  ASSERT_TRUE(host().tap("Done"));
  EXPECT_EQ(draftPictures(), (std::vector<std::string>{before[1], before[0]}));

  ASSERT_TRUE(host().tap("Edit Photos"));
  ASSERT_TRUE(host().tap("Delete Photo 1"));
  ASSERT_TRUE(host().tap("Delete Photo 1"));
  EXPECT_TRUE(host().find("No photos added"));
  ASSERT_TRUE(host().tap("Done"));
  EXPECT_TRUE(host().button("Add Photos"));
  EXPECT_EQ(pictureFiles().size(), 2u) << "removing a name leaves its file";

  ASSERT_TRUE(host().tap("Save"));
  settle();
  EXPECT_TRUE(pictureFiles().empty()) << "the save's clean-up takes the unnamed files";
}

// While the editor is open, a save made elsewhere deletes none of its pictures ("Deleting images:
// 0"). After Cancel, the same save removes the unnamed file.
TEST_F(CustomRecipePhotosTest, AnOpenEditorsPicturesSurviveSavesElsewhereUntilItCancels) {
  openNewRecipe();
  pick({picked(pictureBytes(".jpg"))});
  ASSERT_EQ(pictureFiles().size(), 1u);

  customStore_->saveCustomRecipes({customRecipe("Another Window", "W1")});
  settle();
  EXPECT_TRUE(logContains("Deleting images: 0"));
  EXPECT_EQ(pictureFiles().size(), 1u);

  ASSERT_TRUE(host().tap("Cancel"));
  settle();
  customStore_->saveCustomRecipes({customRecipe("Another Window", "W1")});
  settle();
  EXPECT_TRUE(pictureFiles().empty());
}

}  // namespace
}  // namespace ombri::test
