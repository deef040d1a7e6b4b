/*
 * Accepts an address only when it is a file directly inside the custom pictures folder with a
 * plain name, and returns that name.
 */
#include "app/shared/CustomPictureName.h"

#include "core/CustomRecipe.h"
#include "core/CustomRecipesObserver.h"

namespace ombri {

std::optional<std::string> customPictureName(const platform::url::Url& address) {
  auto directory = CustomRecipesObserver::imagesDirectoryURL();
  auto path = address.filePath();
  if (!directory || !path || path->parent_path() != *directory) return std::nullopt;
  std::string name = path->filename().string();
  if (!isPlainFilename(name)) return std::nullopt;
  return name;
}

}  // namespace ombri
