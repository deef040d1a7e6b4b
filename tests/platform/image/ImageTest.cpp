/*
 * Tests Image against pictures generated in memory with libvips and against a hand-built PNG whose
 * header claims huge dimensions. Image::decode accepts data whose header is whole and applies
 * DecodeLimits before any pixel is read. decodeFully also reads the pixels, so truncated data
 * fails only there. thumbnail fits an image within a box without enlarging it and keeps animation
 * frames. jpegData accepts qualities 1 to 100 and flattens transparency onto white.
 */
#include <gtest/gtest.h>
#include <vips/vips.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "platform/image/Image.h"

namespace platform::image {
namespace {

// Encodes a generated picture with libvips itself: `frames` frames of width x height (each
// frame different, so encoders cannot merge them), with an alpha band when `bands` is 4.
std::string encoded(const char* suffix, int width, int height, int frames = 1, int bands = 3) {
  // Each helper calls vips_init itself, so it works whichever test happens to run first.
  vips_init("image_tests");
  VipsImage* coordinates = nullptr;
  VipsImage* ramp = nullptr;
  VipsImage* joined = nullptr;
  VipsImage* image = nullptr;
  // vips_xyz gives two bands holding each pixel's x and y. All frames are stacked into one image
  // of height * frames rows, so every frame's rows differ.
  EXPECT_EQ(vips_xyz(&coordinates, width, height * frames, nullptr), 0);
  // Multiplying by 5 spreads the coordinates into visible gradients, stored as unsigned 8-bit
  // samples.
  EXPECT_EQ(vips_linear1(coordinates, &ramp, 5.0, 0.0, "uchar", TRUE, nullptr), 0);
  g_object_unref(coordinates);
  // The two coordinate bands plus bands - 2 constant bands of 255 give 3 bands by default, or 4
  // bands when the fourth is a fully opaque alpha band.
  std::vector<double> extra(bands - 2, 255.0);
  EXPECT_EQ(vips_bandjoin_const(ramp, &joined, extra.data(), bands - 2, nullptr), 0);
  g_object_unref(ramp);
  // Tagging the image as sRGB makes the savers treat its bands as colour rather than as plain
  // multiband data.
  EXPECT_EQ(vips_copy(joined, &image, "interpretation", VIPS_INTERPRETATION_sRGB, nullptr), 0);
  g_object_unref(joined);
  // page-height and n-pages tell multi-frame savers where the frames split. For example, 20x10
  // with 3 frames is a 20x30 image holding three pages of 10 rows each.
  if (frames > 1) {
    vips_image_set_int(image, "page-height", height);
    vips_image_set_int(image, "n-pages", frames);
  }
  void* buffer = nullptr;
  size_t length = 0;
  EXPECT_EQ(vips_image_write_to_buffer(image, suffix, &buffer, &length, nullptr), 0) << suffix;
  g_object_unref(image);
  // The bytes are copied into the string before g_free releases the libvips buffer.
  std::string bytes(static_cast<const char*>(buffer), length);
  g_free(buffer);
  return bytes;
}

// Appends a PNG chunk: the data length as 4 big-endian bytes, then the type and the data, then a
// CRC-32 computed over type plus data only.
void appendChunk(std::string& png, const std::string& type, const std::string& data) {
  auto be32 = [&png](uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) png.push_back(char((value >> shift) & 0xff));
  };
  be32(static_cast<uint32_t>(data.size()));
  const std::string body = type + data;
  png += body;
  be32(static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size())));
}

// A well-formed PNG whose header claims width x height but carries almost no pixel data.
std::string pngClaiming(uint32_t width, uint32_t height) {
  std::string png("\x89PNG\r\n\x1a\n", 8);
  std::string header;
  // Width then height, each written as 4 big-endian bytes, start the IHDR data. For example,
  // 100000 is 0x000186A0.
  for (uint32_t value : {width, height}) {
    for (int shift = 24; shift >= 0; shift -= 8) header.push_back(char((value >> shift) & 0xff));
  }
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB, no interlace
  appendChunk(png, "IHDR", header);
  appendChunk(png, "IDAT", std::string("\x78\x9c\x03\x00\x00\x00\x00\x01", 8));
  appendChunk(png, "IEND", "");
  return png;
}

TEST(ImageDecodeTest, DecodesEveryCommonFormat) {
  const struct {
    const char* suffix;
    const char* format;
  } cases[] = {
      {".jpg", "jpeg"}, {".png", "png"}, {".gif", "gif"}, {".webp", "webp"}, {".tif", "tiff"}};
  for (const auto& c : cases) {
    // Every format gets the same 40x30 single-frame picture, so any difference in size or frame
    // count points at that format's decoder.
    auto image = Image::decode(encoded(c.suffix, 40, 30));
    ASSERT_TRUE(image) << c.suffix << ": " << image.error().description;
    EXPECT_EQ(image->format(), c.format);
    EXPECT_EQ(image->width(), 40) << c.suffix;
    EXPECT_EQ(image->height(), 30) << c.suffix;
    EXPECT_EQ(image->frameCount(), 1) << c.suffix;
    EXPECT_TRUE(image->jpegData(80)) << c.suffix;
  }
}

TEST(ImageDecodeTest, AnimationsKeepTheirFramesThroughThumbnails) {
  for (const char* suffix : {".gif", ".webp"}) {
    auto image = Image::decode(encoded(suffix, 20, 10, 3));
    ASSERT_TRUE(image) << suffix << ": " << image.error().description;
    EXPECT_EQ(image->frameCount(), 3) << suffix;
    EXPECT_EQ(image->width(), 20) << suffix;
    EXPECT_EQ(image->height(), 10) << suffix;

    // With a 10x10 box on 20x10 frames, the width decides: 10/20 halves both sides to give 10x5,
    // and all three frames are scaled alike.
    auto small = image->thumbnail(10, 10);
    ASSERT_TRUE(small) << suffix << ": " << small.error().description;
    EXPECT_EQ(small->frameCount(), 3) << suffix;
    EXPECT_EQ(small->width(), 10) << suffix;
    EXPECT_EQ(small->height(), 5) << suffix;

    auto firstFrame = Image::decode(*image->jpegData(90));  // a JPEG holds the first frame
    ASSERT_TRUE(firstFrame) << suffix;
    EXPECT_EQ(firstFrame->frameCount(), 1);
    EXPECT_EQ(firstFrame->height(), 10);
  }
}

TEST(ImageThumbnailTest, FitsWithinTheBoxKeepingAspectAndNeverEnlarges) {
  const struct {
    int width, height, boxWidth, boxHeight, expectedWidth, expectedHeight;
  } cases[] = {
      {400, 200, 100, 100, 100, 50},  // wide
      {200, 400, 100, 100, 50, 100},  // tall
      {400, 200, 100, 10, 20, 10},    // the box's short side decides
      {50, 20, 100, 100, 50, 20},     // smaller than the box: unchanged
  };
  for (const auto& c : cases) {
    auto image = Image::decode(encoded(".jpg", c.width, c.height));
    ASSERT_TRUE(image);
    // The scale is the smaller of the two box ratios, capped at 1. For example, 400x200 into
    // 100x10 gives min(0.25, 0.05) = 0.05, which is 20x10.
    auto small = image->thumbnail(c.boxWidth, c.boxHeight);
    ASSERT_TRUE(small) << small.error().description;
    EXPECT_EQ(small->width(), c.expectedWidth) << c.width << "x" << c.height;
    EXPECT_EQ(small->height(), c.expectedHeight) << c.width << "x" << c.height;
  }
  // Thumbnails chain: 400x200 becomes 200x100, then 50x25.
  auto twice = Image::decode(encoded(".png", 400, 200))->thumbnail(200, 200)->thumbnail(50, 50);
  ASSERT_TRUE(twice);
  EXPECT_EQ(twice->width(), 50);
  EXPECT_EQ(twice->height(), 25);
  // A box side of zero is refused with invalidArgument rather than giving an empty image.
  EXPECT_EQ(Image::decode(encoded(".png", 4, 4))->thumbnail(0, 10).error().code,
            ImageErrorCode::invalidArgument);
}

TEST(ImageJpegTest, EncodesAtAnyQualityAndRefusesQualitiesOutOfRange) {
  auto image = Image::decode(encoded(".png", 64, 48));
  ASSERT_TRUE(image);
  // 1 and 100 are the ends of the accepted range, and 0 and 101 just beyond them are refused
  // below.
  for (int quality : {1, 50, 100}) {
    auto jpeg = image->jpegData(quality);
    ASSERT_TRUE(jpeg) << quality;
    auto again = Image::decode(*jpeg);
    ASSERT_TRUE(again) << quality;
    EXPECT_EQ(again->format(), "jpeg");
    EXPECT_EQ(again->width(), 64);
    EXPECT_EQ(again->height(), 48);
  }
  for (int quality : {0, 101}) {
    EXPECT_EQ(image->jpegData(quality).error().code, ImageErrorCode::invalidArgument) << quality;
  }
}

TEST(ImageJpegTest, TransparencyBecomesWhite) {
  // Four bands of zero: fully transparent black.
  vips_init("image_tests");
  VipsImage* clear = nullptr;
  ASSERT_EQ(vips_black(&clear, 8, 8, "bands", 4, nullptr), 0);
  VipsImage* tagged = nullptr;
  ASSERT_EQ(vips_copy(clear, &tagged, "interpretation", VIPS_INTERPRETATION_sRGB, nullptr), 0);
  g_object_unref(clear);
  void* buffer = nullptr;
  size_t length = 0;
  ASSERT_EQ(vips_pngsave_buffer(tagged, &buffer, &length, nullptr), 0);
  g_object_unref(tagged);
  std::string png(static_cast<const char*>(buffer), length);
  g_free(buffer);

  // A JPEG has no alpha band. An average above 250 over all bands shows that the fully transparent
  // black pixels were flattened onto white rather than left black.
  auto jpeg = Image::decode(png)->jpegData(95);
  ASSERT_TRUE(jpeg);
  VipsImage* decoded = vips_image_new_from_buffer(jpeg->data(), jpeg->size(), "", nullptr);
  ASSERT_NE(decoded, nullptr);
  double average = 0;
  ASSERT_EQ(vips_avg(decoded, &average, nullptr), 0);
  g_object_unref(decoded);
  EXPECT_GT(average, 250.0);
}

TEST(ImageSafetyTest, HugeDeclaredDimensionsFailBeforeAnyPixelIsDecoded) {
  // 100000 x 100000 is ten billion pixels in one frame, while the IDAT chunk carries almost
  // nothing. tooLarge must therefore come from the header alone.
  auto bomb = Image::decode(pngClaiming(100000, 100000));
  ASSERT_FALSE(bomb);
  EXPECT_EQ(bomb.error().code, ImageErrorCode::tooLarge);

  const struct {
    const char* name;
    std::string bytes;
    DecodeLimits limits;
  } cases[] = {
      {"pixels per frame", encoded(".png", 100, 100), {.maximumPixelsPerFrame = 9999}},
      {"frames", encoded(".gif", 10, 10, 5), {.maximumFrames = 4}},
      {"pixels of all frames", encoded(".gif", 10, 10, 5), {.maximumTotalPixels = 499}},
  };
  // Each limit is one below what its picture needs: 100x100 is 10000 pixels against 9999, five
  // frames against 4, and 5 x 10 x 10 = 500 pixels in all against 499.
  for (const auto& c : cases) {
    auto image = Image::decode(c.bytes, c.limits);
    ASSERT_FALSE(image) << c.name;
    EXPECT_EQ(image.error().code, ImageErrorCode::tooLarge) << c.name;
  }
}

TEST(ImageSafetyTest, BytesThatAreNoSupportedImageFailCleanly) {
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"garbage", "definitely not a picture \x01\x02\x03"},
      {"svg, which the decoders we allow do not read",
       "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"></svg>"},
      {"a PNG signature and nothing else", std::string("\x89PNG\r\n\x1a\n", 8)},
  };
  for (const auto& c : cases) {
    // Each refusal must still carry a non-empty description.
    auto image = Image::decode(c.bytes);
    ASSERT_FALSE(image) << c.name;
    EXPECT_FALSE(image.error().description.empty()) << c.name;
  }
}

TEST(ImageSafetyTest, TruncatedDataPassesTheHeaderButFailsAFullDecode) {
  std::string jpeg = encoded(".jpg", 256, 256);
  // Halving the JPEG keeps its header, so decode succeeds. Only decodeFully, which reads the
  // pixels, reports decodeFailed, while the whole file passes both.
  jpeg.resize(jpeg.size() / 2);
  EXPECT_TRUE(Image::decode(jpeg));
  auto full = Image::decodeFully(jpeg);
  ASSERT_FALSE(full);
  EXPECT_EQ(full.error().code, ImageErrorCode::decodeFailed);
  EXPECT_TRUE(Image::decodeFully(encoded(".jpg", 256, 256)));
}

}  // namespace
}  // namespace platform::image
