// Owns one reference to a VipsImage; the only holder of raw libvips handles in image.
// Internal to image.
#pragma once

#include <vips/vips.h>

#include <utility>

namespace platform::image {

class VipsImageRef {
 public:
  VipsImageRef() = default;
  // Takes over a reference the caller already owns.
  explicit VipsImageRef(VipsImage* image) : image_(image) {}
  VipsImageRef(const VipsImageRef& other) : image_(other.image_) {
    if (image_) g_object_ref(image_);
  }
  VipsImageRef(VipsImageRef&& other) noexcept : image_(std::exchange(other.image_, nullptr)) {}
  VipsImageRef& operator=(VipsImageRef other) noexcept {
    std::swap(image_, other.image_);
    return *this;
  }
  ~VipsImageRef() {
    if (image_) g_object_unref(image_);
  }

  VipsImage* get() const { return image_; }
  explicit operator bool() const { return image_ != nullptr; }

 private:
  VipsImage* image_ = nullptr;
};

}  // namespace platform::image
