// Small real pictures for tests that need bytes an image decoder accepts. Link PkgConfig::VIPS.
#pragma once

#include <gtest/gtest.h>
#include <vips/vips.h>

#include <string>

namespace ombri::test {

// A black PNG of the given size.
inline std::string pngBytes(int width = 2, int height = 2) {
  EXPECT_EQ(vips_init("ombri-tests"), 0);
  VipsImage* image = nullptr;
  EXPECT_EQ(vips_black(&image, width, height, nullptr), 0);
  void* buffer = nullptr;
  size_t length = 0;
  EXPECT_EQ(vips_pngsave_buffer(image, &buffer, &length, nullptr), 0);
  g_object_unref(image);
  std::string bytes(static_cast<const char*>(buffer), length);
  g_free(buffer);
  return bytes;
}

}  // namespace ombri::test
