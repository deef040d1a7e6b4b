#include "core/CustomRecipesObserver.h"

#include <set>
#include <utility>

#include "core/SharedContainer.h"
#include "platform/defaults/Value.h"
#include "platform/dispatch/GlobalQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/files/FileOperations.h"
#include "platform/files/Locations.h"
#include "platform/files/Uuid.h"
#include "platform/log/Log.h"
#include "platform/widgetkit/WidgetCenter.h"

namespace ombri {
namespace {

namespace dispatch = platform::dispatch;
namespace files = platform::files;
using platform::log::write;

// The path component without its leading "/", so that joining keeps the container in front.
std::string_view imagesDirectoryName() { return CUSTOM_RECIPES_IMAGES_PATH_COMPONENT.substr(1); }

// Deletes the listed files that none of the recipes names.
void deleteOrphans(const std::filesystem::path& directory, std::vector<std::string> listed,
                   const std::vector<CustomRecipe>& recipes) {
  std::set<std::string> orphans(std::make_move_iterator(listed.begin()),
                                std::make_move_iterator(listed.end()));
  for (const CustomRecipe& recipe : recipes) {
    for (const std::string& name : recipe.imageFilenames) orphans.erase(name);
  }
  dispatch::lowPriorityTask([directory, orphans = std::move(orphans)] {
    write("Deleting images: " + std::to_string(orphans.size()));
    // Only names read from the directory itself are joined, so no path leaves it.
    for (const std::string& name : orphans) (void)files::removeItem(directory / name);
  });
}

}  // namespace

CustomRecipesObserver& CustomRecipesObserver::shared() {
  // Never destroyed: background tasks may still reach it while the process ends.
  static const auto* instance = new std::shared_ptr<CustomRecipesObserver>(create());
  return **instance;
}

std::shared_ptr<CustomRecipesObserver> CustomRecipesObserver::create() {
  return std::make_shared<CustomRecipesObserver>(Passkey{});
}

void CustomRecipesObserver::loadCustomRecipes() {
  dispatch::lowPriorityTask([weak = weak_from_this()] {
    if (weak.expired()) return;
    migrateLegacyImages();
    auto recipes = loadStoredCustomRecipes();
    dispatch::MainQueue::shared().async([weak, recipes = std::move(recipes)]() mutable {
      if (auto self = weak.lock()) self->customRecipes.set(std::move(recipes));
    });
  });
}

std::vector<CustomRecipe> CustomRecipesObserver::loadStoredCustomRecipes() {
  auto defaults = sharedDefaults();
  if (!defaults) return {};
  auto bytes = defaults->data(CUSTOM_RECIPES_DEFAULTS_KEY);
  if (!bytes) return {};
  auto recipes = decodeCustomRecipes(*bytes);
  if (!recipes) return {};
  return std::move(*recipes);
}

void CustomRecipesObserver::saveCustomRecipes(std::vector<CustomRecipe> recipes) {
  auto bytes = encodeCustomRecipes(recipes);
  if (!bytes) {
    write(bytes.error().description);
    return;
  }
  auto defaults = sharedDefaults();
  if (!defaults) return;
  // Publishing a list that is not stored would show recipes that vanish at the next start.
  auto stored = defaults->set(CUSTOM_RECIPES_DEFAULTS_KEY,
                              platform::defaults::Value(platform::defaults::Bytes{*bytes}));
  if (!stored) {
    write(stored.error().description);
    return;
  }
  customRecipes.set(std::move(recipes));
  removeOrphanedImages();
  platform::widgetkit::WidgetCenter::shared().reloadTimelines(selectedRecipeWidgetKind);
}

void CustomRecipesObserver::duplicateCustomRecipe(const CustomRecipe& recipe) {
  CustomRecipe copy = recipe;
  copy.id = files::uuidString();
  copy.name += " Copy";
  std::vector<CustomRecipe> recipes = customRecipes.get();
  recipes.push_back(std::move(copy));
  saveCustomRecipes(std::move(recipes));
}

void CustomRecipesObserver::deleteCustomRecipe(std::string_view id) {
  std::vector<CustomRecipe> recipes = customRecipes.get();
  std::erase_if(recipes, [id](const CustomRecipe& recipe) { return recipe.id == id; });
  saveCustomRecipes(std::move(recipes));
}

std::optional<std::filesystem::path> CustomRecipesObserver::imagesDirectoryURL() {
  auto container = sharedContainerURL();
  if (!container) return std::nullopt;
  return *container / imagesDirectoryName();
}

platform::Expected<void, files::FileError> CustomRecipesObserver::ensureImagesDirectory() {
  auto directory = imagesDirectoryURL();
  if (!directory || files::fileExists(*directory)) return {};
  return files::createDirectory(*directory);
}

void CustomRecipesObserver::saveCustomRecipeImage(
    std::string_view bytes, const std::string& filename,
    const std::function<void(const std::string&)>& completion) {
  if (!isPlainFilename(filename)) {
    write(refusedFilenameLine(filename));
    return;
  }
  if (auto ensured = ensureImagesDirectory(); !ensured) {
    write(ensured.error().description);
    return;
  }
  auto directory = imagesDirectoryURL();
  if (!directory) return;
  if (auto written = files::writeAtomically(*directory / filename, bytes); !written) {
    write(written.error().description);
    return;
  }
  completion(filename);
}

void CustomRecipesObserver::removeOrphanedImages() {
  dispatch::lowPriorityTask([weak = weak_from_this()] {
    if (weak.expired()) return;
    auto directory = imagesDirectoryURL();
    if (!directory) return;
    auto listed = files::listDirectory(*directory);
    if (!listed) return;
    // The recipe list belongs to the main thread: compare there, delete in the background.
    dispatch::MainQueue::shared().async(
        [weak, directory = std::move(*directory), listed = std::move(*listed)]() mutable {
          if (auto self = weak.lock()) {
            deleteOrphans(directory, std::move(listed), self->customRecipes.get());
          }
        });
  });
}

void CustomRecipesObserver::migrateLegacyImages() {
  if (auto ensured = ensureImagesDirectory(); !ensured) {
    write(ensured.error().description);
    return;
  }
  auto documents = files::documentsDirectory();
  if (!documents) return;
  const std::filesystem::path legacy = *documents / imagesDirectoryName();
  auto listed = files::listDirectory(legacy);
  if (!listed) {
    write(listed.error().description);
    return;
  }
  for (const std::string& name : *listed) {
    auto directory = imagesDirectoryURL();
    if (!directory) continue;
    if (auto moved = files::moveItem(legacy / name, *directory / name); !moved) {
      write(moved.error().description);
      return;
    }
    write("moved");
  }
}

}  // namespace ombri
