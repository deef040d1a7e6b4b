// A decoded picture (RAII over one VipsImage): decode any common format (JPEG, PNG, GIF with
// its animation frames, WebP, HEIC/AVIF, TIFF), thumbnail within a box keeping the aspect
// ratio, and JPEG encoding. Decoding never trusts the header: dimensions are checked against
// DecodeLimits before pixels are touched. Values are immutable and safe to share across threads.
//
//   auto image = Image::decode(bytes);
//   if (!image) { platform::log::write(image.error().description); return; }
//   auto small = image->thumbnail(200, 200);
//   auto jpeg = small->jpegData(80);
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/base/Expected.h"
#include "platform/image/DecodeLimits.h"
#include "platform/image/ImageError.h"

namespace platform::image {

class Image {
 public:
  // Starts the image library, which otherwise starts on first use (tens of milliseconds): a
  // program that will decode soon calls it on a background thread while it does other work.
  // False when the library cannot start.
  static bool prepare();

  // Reads the header of `bytes` and checks it against `limits`. Pixels are decoded lazily by
  // the operations below; damaged data shows up there as decodeFailed.
  static Expected<Image, ImageError> decode(std::string bytes, DecodeLimits limits = {});

  // Like decode, then decodes every pixel once, so that truncated or corrupt data fails here.
  static Expected<Image, ImageError> decodeFully(std::string bytes, DecodeLimits limits = {});

  int width() const;
  int height() const;      // of one frame
  int frameCount() const;  // 1 for still images
  // The decoder that read the data: "jpeg", "png", "gif", "webp", "heif", "tiff"...
  std::string format() const;

  // The image scaled down (never up) to fit within maxWidth x maxHeight, keeping its aspect
  // ratio, oriented upright by its EXIF orientation; all frames kept for animations. A JPEG is
  // reduced by its decoder as far as the box allows, so a large photo is never decoded whole.
  Expected<Image, ImageError> thumbnail(int maxWidth, int maxHeight) const;

  // JPEG bytes of the first frame at `quality` (1...100), transparency flattened onto white.
  Expected<std::string, ImageError> jpegData(int quality) const;

  // JPEG bytes of the first frame at full size and `quality` (1...100), turned upright by its
  // EXIF orientation, transparency flattened onto white, and without metadata: no EXIF (so no
  // GPS position), XMP, IPTC or comments; only the colour profile stays, which the colours need.
  // Streams the pixels once from the bytes; only a photo that must be turned is held whole.
  Expected<std::string, ImageError> uprightJpegData(int quality) const;

 private:
  struct State;
  explicit Image(std::shared_ptr<const State> state);
  std::shared_ptr<const State> state_;
};

}  // namespace platform::image
