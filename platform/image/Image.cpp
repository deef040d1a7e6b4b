#include "platform/image/Image.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <mutex>
#include <optional>

#include "platform/image/VipsImageRef.h"

namespace platform::image {

namespace {

struct Loader {
  const char* typeName;  // as vips_foreign_find_load_buffer names it
  const char* format;
  bool animates;  // frames are an animation, loaded together
};

// Only these decoders see outside bytes; vips can load many more formats (PDF, SVG, FITS...)
// that a picture from the web never needs and that widen the attack surface.
constexpr std::array kLoaders{
    Loader{"VipsForeignLoadJpegBuffer", "jpeg", false},
    Loader{"VipsForeignLoadPngBuffer", "png", false},
    Loader{"VipsForeignLoadSpngBuffer", "png", false},
    Loader{"VipsForeignLoadNsgifBuffer", "gif", true},
    Loader{"VipsForeignLoadWebpBuffer", "webp", true},
    Loader{"VipsForeignLoadHeifBuffer", "heif", false},
    Loader{"VipsForeignLoadTiffBuffer", "tiff", false},
};

bool initialiseVips() {
  static bool ready = false;
  static std::once_flag once;
  std::call_once(once, [] {
    ready = vips_init("ombri") == 0;
    if (!ready) return;
    vips_cache_set_max(0);  // nothing of an outside image outlives its use
    vips_block_untrusted_set(TRUE);
  });
  return ready;
}

std::string takeVipsError() {
  char* text = vips_error_buffer_copy();
  std::string message = text ? text : "";
  g_free(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
  return message;
}

Unexpected<ImageError> failure(ImageErrorCode code, std::string description) {
  const std::string detail = takeVipsError();
  if (!detail.empty()) description += " (" + detail + ")";
  return Unexpected(ImageError{code, std::move(description)});
}

const Loader* findLoader(const std::string& bytes) {
  if (bytes.empty()) return nullptr;
  const char* typeName = vips_foreign_find_load_buffer(bytes.data(), bytes.size());
  if (!typeName) return nullptr;
  for (const Loader& loader : kLoaders) {
    if (std::string_view(typeName) == loader.typeName) return &loader;
  }
  return nullptr;
}

// A lazy image over `bytes`: only the header is read now, pixels as they are asked for, from
// top to bottom unless `access` is random.
VipsImageRef openLazy(const std::string& bytes, bool allFrames, VipsFailOn failOn,
                      VipsAccess access = VIPS_ACCESS_SEQUENTIAL) {
  if (allFrames) {
    return VipsImageRef(vips_image_new_from_buffer(bytes.data(), bytes.size(), "", "access", access,
                                                   "fail_on", failOn, "n", -1, nullptr));
  }
  return VipsImageRef(vips_image_new_from_buffer(bytes.data(), bytes.size(), "", "access", access,
                                                 "fail_on", failOn, nullptr));
}

// The EXIF orientation, 1 when there is none or it is not one of the eight.
int orientationOf(VipsImage* image) {
  int orientation = 1;
  if (vips_image_get_typeof(image, VIPS_META_ORIENTATION) == 0 ||
      vips_image_get_int(image, VIPS_META_ORIENTATION, &orientation) != 0 || orientation < 1 ||
      orientation > 8) {
    return 1;
  }
  return orientation;
}

// True when the EXIF orientation asks for more than the image as stored.
bool needsTurning(VipsImage* image) { return orientationOf(image) > 1; }

int frameHeight(VipsImage* image) { return vips_image_get_page_height(image); }
int frames(VipsImage* image) { return vips_image_get_height(image) / frameHeight(image); }

// `image` is the first frame; `count` the frames that will be decoded with it.
std::optional<ImageError> checkLimits(VipsImage* image, int frameCount,
                                      const DecodeLimits& limits) {
  const std::uint64_t width = vips_image_get_width(image);
  const std::uint64_t height = frameHeight(image);
  const std::uint64_t count = std::max(1, frameCount);
  if (width * height > limits.maximumPixelsPerFrame ||
      count > std::uint64_t(limits.maximumFrames) ||
      width * height * count > limits.maximumTotalPixels) {
    return ImageError{ImageErrorCode::tooLarge, "The image is too large: " + std::to_string(width) +
                                                    "x" + std::to_string(height) + " pixels in " +
                                                    std::to_string(count) + " frames."};
  }
  return std::nullopt;
}

// The largest of the JPEG decoder's own reductions (1, 2, 4, 8) that still leaves the picture
// at least as large as the box: decoding a quarter of the pixels is most of a thumbnail's cost.
// (The thumbnail operation alone keeps a reduction of two in hand for the final resize, so it
// decodes a 1600-pixel picture whole for a 500-pixel box.)
int jpegShrinkFor(VipsImage* header, int maxWidth, int maxHeight) {
  double width = vips_image_get_width(header);
  double height = vips_image_get_height(header);
  if (orientationOf(header) >= 5) std::swap(width, height);  // turned a quarter when shown
  const double reduction = std::max(width / maxWidth, height / maxHeight);
  int shrink = 1;
  while (shrink < 8 && reduction >= shrink * 2) shrink *= 2;
  return shrink;
}

}  // namespace

struct Image::State {
  std::shared_ptr<const std::string> bytes;  // set while pixels are still to be decoded
  std::string format;
  bool allFrames = false;
  VipsImageRef image;  // the header of a lazy image, or pixels held in memory

  // A fresh pipeline: a sequential image can be read only once from top to bottom.
  VipsImageRef open(VipsFailOn failOn, VipsAccess access = VIPS_ACCESS_SEQUENTIAL) const {
    return bytes ? openLazy(*bytes, allFrames, failOn, access) : image;
  }
};

Image::Image(std::shared_ptr<const State> state) : state_(std::move(state)) {}

bool Image::prepare() { return initialiseVips(); }

Expected<Image, ImageError> Image::decode(std::string bytes, DecodeLimits limits) {
  if (!initialiseVips())
    return failure(ImageErrorCode::decodeFailed, "The image library did not start.");
  const Loader* loader = findLoader(bytes);
  if (!loader) {
    return failure(ImageErrorCode::unsupportedFormat,
                   "The data is not an image in a supported format.");
  }
  auto state = std::make_shared<State>();
  state->bytes = std::make_shared<const std::string>(std::move(bytes));
  state->format = loader->format;
  VipsImageRef first = openLazy(*state->bytes, false, VIPS_FAIL_ON_ERROR);
  if (!first) return failure(ImageErrorCode::decodeFailed, "The image header could not be read.");
  const int frameCount = loader->animates ? vips_image_get_n_pages(first.get()) : 1;
  if (auto tooLarge = checkLimits(first.get(), frameCount, limits)) {
    return Unexpected(std::move(*tooLarge));
  }
  state->allFrames = frameCount > 1;
  state->image = state->allFrames ? openLazy(*state->bytes, true, VIPS_FAIL_ON_ERROR) : first;
  if (!state->image)
    return failure(ImageErrorCode::decodeFailed, "The image frames could not be read.");
  return Image(std::move(state));
}

Expected<Image, ImageError> Image::decodeFully(std::string bytes, DecodeLimits limits) {
  auto decoded = decode(std::move(bytes), limits);
  if (!decoded) return decoded;
  // Reading every pixel once; truncated data counts as damaged here.
  VipsImageRef image = decoded->state_->open(VIPS_FAIL_ON_TRUNCATED);
  double average = 0;
  if (!image || vips_avg(image.get(), &average, nullptr) != 0) {
    return failure(ImageErrorCode::decodeFailed, "The image data is damaged.");
  }
  return decoded;
}

int Image::width() const { return vips_image_get_width(state_->image.get()); }
int Image::height() const { return frameHeight(state_->image.get()); }
int Image::frameCount() const { return frames(state_->image.get()); }
std::string Image::format() const { return state_->format; }

Expected<Image, ImageError> Image::thumbnail(int maxWidth, int maxHeight) const {
  if (maxWidth <= 0 || maxHeight <= 0) {
    return Unexpected(ImageError{ImageErrorCode::invalidArgument, "The thumbnail box is empty."});
  }
  VipsImage* out = nullptr;
  int result = 0;
  const int shrink = state_->bytes && state_->format == "jpeg" && !state_->allFrames
                         ? jpegShrinkFor(state_->image.get(), maxWidth, maxHeight)
                         : 1;
  if (shrink > 1) {
    VipsImageRef reduced(vips_image_new_from_buffer(state_->bytes->data(), state_->bytes->size(),
                                                    "", "access", VIPS_ACCESS_SEQUENTIAL, "fail_on",
                                                    VIPS_FAIL_ON_ERROR, "shrink", shrink, nullptr));
    result = reduced ? vips_thumbnail_image(reduced.get(), &out, maxWidth, "height", maxHeight,
                                            "size", VIPS_SIZE_DOWN, nullptr)
                     : -1;
  } else if (state_->bytes) {
    // From the bytes, so decoders that can shrink while loading (JPEG, WebP) do.
    result = vips_thumbnail_buffer(
        const_cast<char*>(state_->bytes->data()), state_->bytes->size(), &out, maxWidth, "height",
        maxHeight, "size", VIPS_SIZE_DOWN, "option_string",
        state_->allFrames ? "[n=-1,fail_on=error]" : "[fail_on=error]", nullptr);
  } else {
    result = vips_thumbnail_image(state_->image.get(), &out, maxWidth, "height", maxHeight, "size",
                                  VIPS_SIZE_DOWN, nullptr);
  }
  VipsImageRef lazy(out);
  if (result != 0 || !lazy)
    return failure(ImageErrorCode::decodeFailed, "The image could not be scaled.");
  VipsImageRef pixels(vips_image_copy_memory(lazy.get()));
  if (!pixels) return failure(ImageErrorCode::decodeFailed, "The image could not be scaled.");
  auto state = std::make_shared<State>();
  state->format = state_->format;
  state->allFrames = frames(pixels.get()) > 1;
  state->image = std::move(pixels);
  return Image(std::move(state));
}

namespace {

Unexpected<ImageError> invalidQuality() {
  return Unexpected(ImageError{ImageErrorCode::invalidArgument, "JPEG quality must be 1 to 100."});
}

// The first frame of `image`, in sRGB or grey, without transparency: what a JPEG can hold.
Expected<VipsImageRef, ImageError> jpegReady(VipsImageRef image, ImageErrorCode readError) {
  VipsImage* out = nullptr;
  if (frames(image.get()) > 1) {
    if (vips_extract_area(image.get(), &out, 0, 0, vips_image_get_width(image.get()),
                          frameHeight(image.get()), nullptr) != 0) {
      return failure(readError, "The image's first frame could not be read.");
    }
    image = VipsImageRef(out);
  }
  const VipsInterpretation interpretation = vips_image_get_interpretation(image.get());
  if (interpretation != VIPS_INTERPRETATION_sRGB && interpretation != VIPS_INTERPRETATION_B_W) {
    if (vips_colourspace(image.get(), &out, VIPS_INTERPRETATION_sRGB, nullptr) != 0) {
      return failure(readError, "The image's colours could not be converted.");
    }
    image = VipsImageRef(out);
  }
  if (vips_image_hasalpha(image.get())) {
    VipsArrayDouble* white = vips_array_double_newv(1, 255.0);
    const int result = vips_flatten(image.get(), &out, "background", white, nullptr);
    vips_area_unref(VIPS_AREA(white));
    if (result != 0) return failure(readError, "The image's transparency could not be flattened.");
    image = VipsImageRef(out);
  }
  return image;
}

Expected<std::string, ImageError> encodeJpeg(const VipsImageRef& image, int quality,
                                             ImageErrorCode readError) {
  void* buffer = nullptr;
  size_t length = 0;
  if (vips_jpegsave_buffer(image.get(), &buffer, &length, "Q", quality, nullptr) != 0) {
    return failure(readError, "The image could not be encoded as JPEG.");
  }
  std::string jpeg(static_cast<const char*>(buffer), length);
  g_free(buffer);
  return jpeg;
}

// The image with no metadata left but its colour profile: EXIF (with any GPS position), XMP,
// IPTC and comments go; the profile stays so that the colours keep their meaning.
Expected<VipsImageRef, ImageError> withColourProfileOnly(const VipsImageRef& image,
                                                         ImageErrorCode readError) {
  VipsImage* out = nullptr;
  if (vips_copy(image.get(), &out, nullptr) != 0) {
    return failure(readError, "The image could not be copied.");
  }
  VipsImageRef copy(out);
  gchar** fields = vips_image_get_fields(copy.get());
  for (gchar** field = fields; field && *field; ++field) {
    if (std::string_view(*field) != VIPS_META_ICC_NAME) vips_image_remove(copy.get(), *field);
  }
  g_strfreev(fields);
  return copy;
}

}  // namespace

Expected<std::string, ImageError> Image::jpegData(int quality) const {
  if (quality < 1 || quality > 100) return invalidQuality();
  // Errors here come from decoding the pixels when the image is still lazy.
  const ImageErrorCode readError =
      state_->bytes ? ImageErrorCode::decodeFailed : ImageErrorCode::encodeFailed;
  VipsImageRef image = state_->open(VIPS_FAIL_ON_ERROR);
  if (!image) return failure(readError, "The image could not be read.");
  auto ready = jpegReady(std::move(image), readError);
  if (!ready) return Unexpected(ready.error());
  return encodeJpeg(*ready, quality, readError);
}

Expected<std::string, ImageError> Image::uprightJpegData(int quality) const {
  if (quality < 1 || quality > 100) return invalidQuality();
  const ImageErrorCode readError =
      state_->bytes ? ImageErrorCode::decodeFailed : ImageErrorCode::encodeFailed;
  // Turning by a quarter reads columns, which a top-to-bottom stream cannot give.
  const VipsAccess access =
      needsTurning(state_->image.get()) ? VIPS_ACCESS_RANDOM : VIPS_ACCESS_SEQUENTIAL;
  VipsImageRef image = state_->open(VIPS_FAIL_ON_ERROR, access);
  if (!image) return failure(readError, "The image could not be read.");
  auto ready = jpegReady(std::move(image), readError);
  if (!ready) return Unexpected(ready.error());
  VipsImageRef upright = std::move(*ready);
  if (needsTurning(upright.get())) {
    VipsImage* out = nullptr;
    if (vips_autorot(upright.get(), &out, nullptr) != 0) {
      return failure(readError, "The image could not be turned upright.");
    }
    upright = VipsImageRef(out);
  }
  auto bare = withColourProfileOnly(upright, readError);
  if (!bare) return Unexpected(bare.error());
  return encodeJpeg(*bare, quality, readError);
}

}  // namespace platform::image
