// Sample photographs for the demo catalogue: for every photograph address of the demo data (the
// "Feature Picture" and "Photographs" columns, addresses under "/photos/"), a picture of
// gradients, circles and stripes drawn from a seed made of the recipe id and the file name, so
// the same data always gives the same pictures. ".gif" names become short animations, every
// other name a JPEG of a few hundred KB.
//
//   auto photos = demoPhotographs(parsedRecipesJson);
//   for (const DemoPhotograph& photo : *photos) write(folder / photo.fileName,
//   *drawDemoPhotograph(photo));
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/base/Expected.h"

namespace ombri::tools {

struct DemoPhotograph {
  std::string recipeId;
  // A plain file name: the last component of the address's path.
  std::string fileName;
  // The recipe is black and white: its pictures are drawn in greys.
  bool monochrome = false;
  bool operator==(const DemoPhotograph&) const = default;
};

// The photographs named by the demo data's recipes, each file name once, in order of first
// mention. Fails on data that is not the demo's shape or on a photograph address whose file
// name could leave the photos folder.
platform::Expected<std::vector<DemoPhotograph>, std::string> demoPhotographs(
    const nlohmann::json& document);

// The encoded picture: an animated GIF for a ".gif" name, a JPEG otherwise.
platform::Expected<std::string, std::string> drawDemoPhotograph(const DemoPhotograph& photo);

// Draws every photograph of the data at `dataPath` missing from `photosFolder` (created when
// absent) and returns how many it wrote. Files already there are kept as they are.
platform::Expected<std::size_t, std::string> writeDemoPhotographs(
    const std::filesystem::path& dataPath, const std::filesystem::path& photosFolder);

}  // namespace ombri::tools
