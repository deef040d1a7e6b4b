/*
 * Shared helpers for the custom recipe screen tests. The free functions find a text field by its
 * accessible label, read its value, and build real picture bytes with libvips. The fixture methods
 * open the editor, write each pick to its own numbered file under the device root and list the
 * pictures folder, which CustomRecipesObserver reports.
 */
#include "tests/app/custom/CustomScreenTest.h"

#include <vips/vips.h>

#include <algorithm>
#include <fstream>

#include "core/CustomRecipesObserver.h"

namespace ombri::test {

namespace fs = std::filesystem;
using platform::ui::TestHost;
using platform::ui::TestNode;

// Matches aria-label exactly, and the first matching field wins.
std::optional<TestNode> textField(const TestHost& host, const std::string& name) {
  for (const auto& field : host.findAll("textbox")) {
    if (field.attribute("aria-label") == name) return field;
  }
  return std::nullopt;
}

std::string fieldValue(const TestHost& host, const std::string& name) {
  auto field = textField(host, name);
  if (!field) return "(none)";
  // Any field other than a textarea reports its value directly.
  if (field->element().name() != std::string("textarea")) return field->value();
  // A text area's markup starts with a line break that the browser drops.
  std::string text = field->element().text().get();
  if (text.starts_with('\n')) text.erase(0, 1);
  return text;
}

std::string pictureBytes(const char* suffix, int width, int height) {
  vips_init("app_tests");
  VipsImage* ramp = nullptr;
  VipsImage* image = nullptr;
  // vips_xyz gives each pixel its own x and y. A constant third band of 128 is added, and the
  // result is cast to 8-bit and marked sRGB so the saver writes a colour picture.
  EXPECT_EQ(vips_xyz(&ramp, width, height, nullptr), 0);
  VipsImage* bands = nullptr;
  double extra = 128;
  EXPECT_EQ(vips_bandjoin_const(ramp, &bands, &extra, 1, nullptr), 0);
  EXPECT_EQ(vips_cast(bands, &image, VIPS_FORMAT_UCHAR, nullptr), 0);
  void* buffer = nullptr;
  size_t length = 0;
  VipsImage* srgb = nullptr;
  EXPECT_EQ(vips_copy(image, &srgb, "interpretation", VIPS_INTERPRETATION_sRGB, nullptr), 0);
  EXPECT_EQ(vips_image_write_to_buffer(srgb, suffix, &buffer, &length, nullptr), 0) << suffix;
  // All four intermediate images are released, and the saver's buffer is freed with g_free after
  // being copied.
  for (VipsImage* each : {ramp, bands, image, srgb}) g_object_unref(each);
  std::string bytes(static_cast<const char*>(buffer), length);
  g_free(buffer);
  return bytes;
}

void CustomScreenTest::openNewRecipe() {
  show();
  ASSERT_TRUE(host().chooseMenuItem("More", "New Custom Recipe"));
  settle();
  host().render();
}

platform::ui::PickedFile CustomScreenTest::picked(const std::string& bytes) {
  // The counter gives each pick a distinct file, upload-1, upload-2 and so on. The picked name and
  // type are always photo.jpg and image/jpeg, so only the bytes decide whether a pick converts.
  const fs::path path = deviceRoot_.path() / ("upload-" + std::to_string(++pickedCount_));
  std::ofstream(path, std::ios::binary) << bytes;
  return platform::ui::PickedFile(path, "photo.jpg", "image/jpeg");
}

void CustomScreenTest::finishImports() {
  settle();
  host().render();
}

std::vector<std::string> CustomScreenTest::pictureFiles() const {
  std::vector<std::string> names;
  std::error_code error;
  // The error_code overload makes a missing folder give an empty list instead of throwing.
  for (const auto& entry : fs::directory_iterator(picturesDirectory(), error)) {
    names.push_back(entry.path().filename().string());
  }
  // Sorted so that comparisons do not depend on the directory's listing order.
  std::sort(names.begin(), names.end());
  return names;
}

fs::path CustomScreenTest::picturesDirectory() const {
  // Dereferences the optional folder, so the files configuration must already be in place.
  return *CustomRecipesObserver::imagesDirectoryURL();
}

}  // namespace ombri::test
