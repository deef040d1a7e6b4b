// Photos bound for the custom recipe pictures: turned upright, stripped of their metadata, and
// damaged data refused, each with a small picture made here by libvips itself.
#include <gtest/gtest.h>
#include <vips/vips.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/image/Image.h"

namespace platform::image {
namespace {

void appendLittleEndian(std::string& bytes, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i) bytes.push_back(char((value >> (8 * i)) & 0xff));
}

// An EXIF block with the orientation and a GPS latitude reference ("N"), little-endian.
std::string exifWithGps(int orientation) {
  std::string exif("Exif\0\0II*\0", 10);
  appendLittleEndian(exif, 8, 4);  // first IFD right after the TIFF header
  appendLittleEndian(exif, 2, 2);
  appendLittleEndian(exif, 0x0112, 2);  // Orientation, SHORT
  appendLittleEndian(exif, 3, 2);
  appendLittleEndian(exif, 1, 4);
  appendLittleEndian(exif, orientation, 4);
  appendLittleEndian(exif, 0x8825, 2);  // GPS IFD pointer, LONG
  appendLittleEndian(exif, 4, 2);
  appendLittleEndian(exif, 1, 4);
  appendLittleEndian(exif, 38, 4);
  appendLittleEndian(exif, 0, 4);  // no next IFD
  appendLittleEndian(exif, 1, 2);
  appendLittleEndian(exif, 0x0001, 2);  // GPSLatitudeRef, ASCII "N"
  appendLittleEndian(exif, 2, 2);
  appendLittleEndian(exif, 2, 4);
  exif += std::string("N\0\0\0", 4);
  appendLittleEndian(exif, 0, 4);
  return exif;
}

// A width x height photo, its left half red and its right half blue, saved with `suffix`,
// carrying `exif` when given.
std::string halfRedHalfBlue(const char* suffix, int width, int height, const std::string& exif) {
  vips_init("image_tests");
  std::vector<unsigned char> pixels;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool left = x < width / 2;
      pixels.insert(pixels.end(), {left ? (unsigned char)255 : (unsigned char)0, 0,
                                   left ? (unsigned char)0 : (unsigned char)255});
    }
  }
  VipsImage* raw = vips_image_new_from_memory_copy(pixels.data(), pixels.size(), width, height, 3,
                                                   VIPS_FORMAT_UCHAR);
  VipsImage* image = nullptr;
  EXPECT_EQ(vips_copy(raw, &image, "interpretation", VIPS_INTERPRETATION_sRGB, nullptr), 0);
  g_object_unref(raw);
  if (!exif.empty()) vips_image_set_blob_copy(image, "exif-data", exif.data(), exif.size());
  void* buffer = nullptr;
  size_t length = 0;
  EXPECT_EQ(vips_image_write_to_buffer(image, suffix, &buffer, &length, nullptr), 0) << suffix;
  g_object_unref(image);
  std::string bytes(static_cast<const char*>(buffer), length);
  g_free(buffer);
  return bytes;
}

struct Decoded {
  int width = 0;
  int height = 0;
  std::vector<std::string> exifFields;
  std::vector<double> pixelNearTop;  // the centre of the top quarter
};

Decoded inspect(const std::string& jpeg) {
  Decoded decoded;
  VipsImage* image = vips_image_new_from_buffer(jpeg.data(), jpeg.size(), "", nullptr);
  if (!image) return decoded;
  decoded.width = vips_image_get_width(image);
  decoded.height = vips_image_get_height(image);
  gchar** fields = vips_image_get_fields(image);
  for (gchar** field = fields; *field; ++field) {
    if (std::string(*field).starts_with("exif-ifd3")) decoded.exifFields.push_back(*field);
  }
  g_strfreev(fields);
  double* values = nullptr;
  int count = 0;
  if (vips_getpoint(image, &values, &count, decoded.width / 2, decoded.height / 8, nullptr) == 0) {
    decoded.pixelNearTop.assign(values, values + count);
    g_free(values);
  }
  g_object_unref(image);
  return decoded;
}

TEST(UprightJpegTest, ASidewaysPhotoComesOutUprightAndWithoutItsGpsPosition) {
  const std::string photo = halfRedHalfBlue(".jpg", 40, 20, exifWithGps(6));
  ASSERT_FALSE(inspect(photo).exifFields.empty()) << "the fixture carries a GPS position";

  auto image = Image::decode(photo);
  ASSERT_TRUE(image) << image.error().description;
  auto jpeg = image->uprightJpegData(60);
  ASSERT_TRUE(jpeg) << jpeg.error().description;

  const Decoded out = inspect(*jpeg);
  EXPECT_EQ(out.width, 20);
  EXPECT_EQ(out.height, 40);
  // Orientation 6 shows the stored left edge (red) at the top.
  ASSERT_EQ(out.pixelNearTop.size(), 3u);
  EXPECT_GT(out.pixelNearTop[0], 200);
  EXPECT_LT(out.pixelNearTop[2], 60);
  EXPECT_TRUE(out.exifFields.empty());
  EXPECT_EQ(jpeg->find("GPS"), std::string::npos);
}

TEST(UprightJpegTest, ThumbnailsOfSidewaysPhotosFitTheBoxAsShown) {
  // Stored 400 x 100, shown 100 x 400. The decoder's own reduction must be chosen for the
  // photo as shown, or a box the photo already fits would get a quarter of it.
  const struct {
    int boxWidth, boxHeight, expectedWidth, expectedHeight;
  } cases[] = {
      {100, 400, 100, 400},  // fits as shown: unchanged
      {400, 100, 25, 100},   // four times too tall as shown
      {50, 50, 12, 50},
  };
  const std::string photo = halfRedHalfBlue(".jpg", 400, 100, exifWithGps(6));
  for (const auto& c : cases) {
    auto small = Image::decode(photo)->thumbnail(c.boxWidth, c.boxHeight);
    ASSERT_TRUE(small) << small.error().description;
    const Decoded out = inspect(*small->jpegData(90));
    EXPECT_EQ(out.width, c.expectedWidth) << c.boxWidth << "x" << c.boxHeight;
    EXPECT_EQ(out.height, c.expectedHeight) << c.boxWidth << "x" << c.boxHeight;
    // Orientation 6 shows the stored left half (red) at the top.
    ASSERT_EQ(out.pixelNearTop.size(), 3u);
    EXPECT_GT(out.pixelNearTop[0], 200);
  }
}

TEST(UprightJpegTest, EveryReadableFormatBecomesAFullSizeJpeg) {
  for (const char* suffix : {".jpg", ".png", ".webp", ".tif", ".gif"}) {
    auto image = Image::decode(halfRedHalfBlue(suffix, 40, 20, ""));
    ASSERT_TRUE(image) << suffix << ": " << image.error().description;
    auto jpeg = image->uprightJpegData(60);
    ASSERT_TRUE(jpeg) << suffix << ": " << jpeg.error().description;
    const Decoded out = inspect(*jpeg);
    EXPECT_EQ(jpeg->substr(0, 2), "\xff\xd8") << suffix;
    EXPECT_EQ(out.width, 40) << suffix;
    EXPECT_EQ(out.height, 20) << suffix;
  }
}

TEST(UprightJpegTest, DamagedPixelsAndBadQualitiesFailWithTheirCode) {
  const std::string photo = halfRedHalfBlue(".jpg", 400, 300, "");
  auto damaged = Image::decode(photo.substr(0, photo.size() / 3) + std::string(64, '\x55'));
  ASSERT_TRUE(damaged) << "the header is whole";
  auto result = damaged->uprightJpegData(60);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().code, ImageErrorCode::decodeFailed);

  auto image = Image::decode(photo);
  ASSERT_TRUE(image);
  for (int quality : {0, 101}) {
    auto refused = image->uprightJpegData(quality);
    ASSERT_FALSE(refused) << quality;
    EXPECT_EQ(refused.error().code, ImageErrorCode::invalidArgument);
  }
}

}  // namespace
}  // namespace platform::image
