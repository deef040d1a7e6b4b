/*
 * Turns a JSON document of recipes into the photo files it names under "/photos/" and draws a
 * made-up picture for each one missing on disk. demoPhotographs() pulls out the file names, each
 * kept once, with the first recipe naming a file giving its id and colour. drawDemoPhotograph()
 * seeds a PhotoScene from a hash of that id and the file name and draws a single still JPEG, or
 * twelve stacked frames for a name ending in ".gif". encoded() hands the pixels to libvips.
 * writeDemoPhotographs() ties these together, skips files that already exist, and writes each new
 * file under a temporary name before renaming it.
 */
#include "tools/demo-photos/DemoPhotos.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <numbers>
#include <random>
#include <set>
#include <sstream>
#include <string_view>
#include <vips/vips8>

#include "platform/base/AsciiText.h"
#include "tools/demo-photos/PhotoCanvas.h"
#include "tools/demo-photos/PhotoScene.h"

namespace ombri::tools {
namespace {

using nlohmann::json;
using platform::Expected;
using platform::Unexpected;

constexpr std::string_view kPhotosPath = "/photos/";
constexpr int kStillWidth = 1200;
constexpr int kStillHeight = 800;
constexpr int kStillJpegQuality = 88;
constexpr int kAnimationWidth = 480;
constexpr int kAnimationHeight = 320;
constexpr int kAnimationFrames = 12;
constexpr int kAnimationFrameMilliseconds = 120;

// Trims spaces only; tabs and other whitespace stay.
std::string trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return std::string(text);
}

// The cell splits at commas, as the app splits it.
std::vector<std::string> addressesOf(const json& recipe) {
  std::vector<std::string> addresses;
  // Both columns are split alike: " a.jpg , b.gif" gives "a.jpg" and "b.gif", and pieces that are
  // blank after trimming are dropped.
  for (const char* column : {"Feature Picture", "Photographs"}) {
    const json& cell = recipe.value(column, json());
    if (!cell.is_string()) continue;
    std::stringstream parts(cell.get<std::string>());
    for (std::string part; std::getline(parts, part, ',');) {
      if (std::string address = trimmed(part); !address.empty()) addresses.push_back(address);
    }
  }
  return addresses;
}

bool isPlainFileName(std::string_view name) {
  return !name.empty() && name.front() != '.' && name.find('/') == std::string_view::npos &&
         name.find('\\') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

bool endsWithGif(std::string_view name) {
  // Case does not matter, so "Spin.GIF" is drawn as an animation.
  if (name.size() < 4) return false;
  return platform::equalsIgnoringAsciiCase(name.substr(name.size() - 4), ".gif");
}

std::uint64_t seedOf(const DemoPhotograph& photo) {
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a: stable across runs and machines
  // The newline keeps id "a" with file "bc" apart from id "ab" with file "bc"'s neighbour "c".
  for (char c : photo.recipeId + '\n' + photo.fileName) {
    hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  }
  return hash;
}

struct VipsInitialization {
  bool ready = VIPS_INIT("ombri-demo-photos") == 0;
};

Expected<std::string, std::string> encoded(PhotoCanvas& canvas, int frameHeight, bool animated) {
  // The function-local static runs VIPS_INIT once, on the first call, and every later call sees
  // the same outcome.
  static VipsInitialization initialization;
  if (!initialization.ready) return Unexpected(std::string("libvips did not start"));
  try {
    // Three 8-bit bands per pixel over width × height, which is what the canvas's buffer must
    // hold.
    auto image =
        vips::VImage::new_from_memory(canvas.pixels().data(), canvas.pixels().size(),
                                      canvas.width(), canvas.height(), 3, VIPS_FORMAT_UCHAR)
            .copy();
    VipsBlob* blob = nullptr;
    if (animated) {
      // page-height makes libvips read the tall image as a stack of frames. With a canvas 3840
      // high and frames of 320, delay gets 12 entries of 120 ms, and loop 0 repeats the animation
      // without end.
      image.set("page-height", frameHeight);
      image.set("delay", std::vector<int>(static_cast<std::size_t>(canvas.height() / frameHeight),
                                          kAnimationFrameMilliseconds));
      image.set("loop", 0);
      blob = image.gifsave_buffer();
    } else {
      blob = image.jpegsave_buffer(vips::VImage::option()->set("Q", kStillJpegQuality));
    }
    std::size_t size = 0;
    const void* data = vips_blob_get(blob, &size);
    std::string bytes(static_cast<const char*>(data), size);
    // The blob is released once its bytes are copied into the string.
    vips_area_unref(VIPS_AREA(blob));
    return bytes;
  } catch (const vips::VError& error) {
    return Unexpected(std::string("cannot encode a picture: ") + error.what());
  }
}

}  // namespace

Expected<std::vector<DemoPhotograph>, std::string> demoPhotographs(const json& document) {
  if (!document.is_object() || !document.value("recipes", json()).is_array()) {
    return Unexpected(std::string("the data has no \"recipes\" list"));
  }
  std::vector<DemoPhotograph> photographs;
  std::set<std::string> seen;
  for (const json& recipe : document["recipes"]) {
    if (!recipe.is_object()) return Unexpected(std::string("a recipe is not an object"));
    const json& id = recipe.value("Recipe ID", json(""));
    // A missing id, or one that is not a string, gives the empty id.
    std::string recipeId = id.is_string() ? id.get<std::string>() : "";
    // Only the exact text "B&W" makes the picture monochrome.
    bool monochrome = recipe.value("Color or B&W", json("")) == json("B&W");
    for (const std::string& address : addressesOf(recipe)) {
      // The marker may sit anywhere in the address, so one ending in "/photos/tart.jpg" gives
      // "tart.jpg"; an address without it names no demo file.
      std::size_t at = address.find(kPhotosPath);
      if (at == std::string::npos) continue;
      std::string name = address.substr(at + kPhotosPath.size());
      // A name with a separator would resolve outside the photos folder, so the whole run fails
      // instead of skipping it.
      if (!isPlainFileName(name)) {
        return Unexpected("\"" + address + "\" does not name a file in the photos folder");
      }
      if (seen.insert(name).second) photographs.push_back({recipeId, name, monochrome});
    }
  }
  return photographs;
}

Expected<std::string, std::string> drawDemoPhotograph(const DemoPhotograph& photo) {
  PhotoScene scene(seedOf(photo), photo.monochrome);
  if (!endsWithGif(photo.fileName)) {
    PhotoCanvas canvas(kStillWidth, kStillHeight);
    // The same seed drives both the scene and the grain.
    scene.draw(canvas, 0, kStillHeight, 0.0);
    canvas.addGrain(seedOf(photo));
    return encoded(canvas, kStillHeight, false);
  }
  // The frames stacked top to bottom, as libvips keeps the pages of an animation.
  PhotoCanvas canvas(kAnimationWidth, kAnimationHeight * kAnimationFrames);
  // Frame i is drawn at height offset i × 320 with phase i / 12, so the phases run from 0 to
  // 11/12.
  for (int frame = 0; frame < kAnimationFrames; ++frame) {
    scene.draw(canvas, frame * kAnimationHeight, kAnimationHeight,
               static_cast<double>(frame) / kAnimationFrames);
  }
  return encoded(canvas, kAnimationHeight, true);
}

Expected<std::size_t, std::string> writeDemoPhotographs(const std::filesystem::path& dataPath,
                                                        const std::filesystem::path& photosFolder) {
  std::ifstream file(dataPath, std::ios::binary);
  if (!file) return Unexpected("cannot read " + dataPath.string());
  // Parses with exceptions off; bad JSON comes back as a discarded value.
  json document = json::parse(file, nullptr, false);
  if (document.is_discarded()) return Unexpected(dataPath.string() + " is not JSON");
  auto photographs = demoPhotographs(document);
  if (!photographs) return Unexpected(dataPath.string() + ": " + photographs.error());
  std::error_code error;
  std::filesystem::create_directories(photosFolder, error);
  if (error) return Unexpected("cannot create " + photosFolder.string() + ": " + error.message());
  std::size_t written = 0;
  for (const DemoPhotograph& photo : *photographs) {
    std::filesystem::path path = photosFolder / photo.fileName;
    // Existing pictures are kept as they are, so a rerun draws only the missing ones.
    if (std::filesystem::exists(path, error)) continue;
    auto bytes = drawDemoPhotograph(photo);
    if (!bytes) return Unexpected(photo.fileName + ": " + bytes.error());
    // Written aside first, so an interrupted run leaves no half picture that looks finished.
    std::filesystem::path partial = path;
    // "tart.jpg" is first written as "tart.jpg.partial".
    partial += ".partial";
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out << *bytes;
    out.close();
    // Checked after close() so a failure while flushing is caught too.
    if (!out) return Unexpected("cannot write " + partial.string());
    std::filesystem::rename(partial, path, error);
    if (error) return Unexpected("cannot write " + path.string() + ": " + error.message());
    ++written;
  }
  // Counts only the files written in this run, not the ones skipped.
  return written;
}

}  // namespace ombri::tools
