// A photograph-like JPEG for the widget benchmarks: noise over a gradient, written once into the
// bench data folder. Grain `heavy` (noise of sigma 40 at quality 90, about 8 bits a pixel) makes
// the decoder work harder than any camera picture does, a worst case; `web` (sigma 16 at quality
// 85, about 2 bits a pixel) is what a photograph published on a web page weighs.
#pragma once

#include <vips/vips.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "bench/catalogue-parse/BenchWorkbook.h"

namespace ombri::bench {

enum class Grain { heavy, web };

inline std::filesystem::path benchPhotograph(int width, int height, Grain grain = Grain::heavy) {
  const bool heavy = grain == Grain::heavy;
  std::filesystem::path path =
      benchDataFolder() / ("photo-" + std::to_string(width) + "x" + std::to_string(height) +
                           (heavy ? "" : "-web") + ".jpg");
  if (std::filesystem::exists(path)) return path;
  std::filesystem::create_directories(path.parent_path());
  vips_init("ombri-bench");
  VipsImage* noise = nullptr;
  VipsImage* ramp = nullptr;
  VipsImage* sum = nullptr;
  VipsImage* colour = nullptr;
  VipsImage* bands[3] = {};
  vips_gaussnoise(&noise, width, height, "sigma", heavy ? 40.0 : 16.0, "mean", 0.0, nullptr);
  vips_xyz(&ramp, width, height, nullptr);
  VipsImage* x = nullptr;
  vips_extract_band(ramp, &x, 0, nullptr);
  VipsImage* scaled = nullptr;
  vips_linear1(x, &scaled, 200.0 / width, 20.0, nullptr);
  vips_add(scaled, noise, &sum, nullptr);
  bands[0] = sum;
  bands[1] = scaled;
  bands[2] = heavy ? noise : sum;
  vips_bandjoin(bands, &colour, 3, nullptr);
  VipsImage* bytes = nullptr;
  vips_cast_uchar(colour, &bytes, nullptr);
  vips_jpegsave(bytes, path.c_str(), "Q", heavy ? 90 : 85, nullptr);
  for (VipsImage* image : {noise, ramp, sum, colour, x, scaled, bytes})
    if (image) g_object_unref(image);
  return path;
}

inline std::string fileBytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

}  // namespace ombri::bench
