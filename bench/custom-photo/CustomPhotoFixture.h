// A 12-megapixel camera-like JPEG (4000 x 3000, noisy detail, EXIF orientation 6 so it must be
// turned), written once into the bench data folder, and a way to pump the main queue until the
// import has delivered its names.
#pragma once

#include <vips/vips.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace ombri::bench {

inline std::filesystem::path benchDataFolder() {
  const char* configured = std::getenv("OMBRI_BENCH_DATA");
  return configured ? std::filesystem::path(configured) : std::filesystem::path("bench-data");
}

// Sideways when `sideways`, upright otherwise.
inline std::filesystem::path twelveMegapixelPhoto(bool sideways) {
  const auto path = benchDataFolder() / (sideways ? "photo-12mp-sideways.jpg" : "photo-12mp.jpg");
  if (std::filesystem::exists(path)) return path;
  std::filesystem::create_directories(path.parent_path());
  VipsImage* ramp = nullptr;
  VipsImage* noise = nullptr;
  VipsImage* sum = nullptr;
  VipsImage* bands = nullptr;
  VipsImage* photo = nullptr;
  vips_xyz(&ramp, 4000, 3000, nullptr);
  vips_gaussnoise(&noise, 4000, 3000, "sigma", 12.0, "mean", 0.0, nullptr);
  VipsImage* ramps[] = {nullptr, nullptr};
  vips_extract_band(ramp, &ramps[0], 0, nullptr);
  vips_add(ramps[0], noise, &sum, nullptr);
  VipsImage* channels[] = {sum, sum, noise};
  vips_bandjoin(channels, &bands, 3, nullptr);
  vips_cast(bands, &photo, VIPS_FORMAT_UCHAR, "shift", FALSE, nullptr);
  VipsImage* srgb = nullptr;
  vips_copy(photo, &srgb, "interpretation", VIPS_INTERPRETATION_sRGB, nullptr);
  if (sideways) vips_image_set_int(srgb, VIPS_META_ORIENTATION, 6);
  vips_jpegsave(srgb, path.c_str(), "Q", 90, nullptr);
  for (VipsImage* image : {ramp, noise, ramps[0], sum, bands, photo, srgb}) g_object_unref(image);
  return path;
}

}  // namespace ombri::bench
