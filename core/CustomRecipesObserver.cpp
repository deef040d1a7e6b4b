#include "core/CustomRecipesObserver.h"

#include <optional>
#include <utility>

#include "core/CustomRecipeImageGuard.h"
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

// Where picture writes keep their temporary files: beside the pictures folder, on the same file
// system, but out of sight of the clean-up, which would take a file being written for an orphan.
std::optional<std::filesystem::path> picturesWorkingFolder() {
  auto container = sharedContainerURL();
  if (!container) return std::nullopt;
  return *container / (std::string(imagesDirectoryName()) + ".partial");
}

// Deletes, on a low-priority task, the listed files that count as orphaned now; each one is
// checked again at its deletion, since a save or a write may come in between.
void deleteOrphans(const std::filesystem::path& directory, const std::vector<std::string>& listed,
                   CustomRecipeImageGuard::Mark since) {
  auto& guard = CustomRecipeImageGuard::shared();
  dispatch::lowPriorityTask([&guard, directory, since, orphans = guard.orphans(listed, since)] {
    write("Deleting images: " + std::to_string(orphans.size()));
    // Only names read from the directory itself are joined, so no path leaves it.
    for (const std::string& name : orphans) guard.removeIfOrphaned(directory, name, since);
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
      if (auto self = weak.lock()) {
        CustomRecipeImageGuard::shared().setStoredRecipes(recipes);
        self->loaded_ = true;
        self->customRecipes.set(std::move(recipes));
      }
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
  // Publishing a list that is not stored would show recipes that vanish at the next start.
  auto defaults = sharedDefaults();
  if (!defaults) {
    write("The custom recipes could not be saved: the shared preferences could not be opened.");
    return;
  }
  auto stored = defaults->set(CUSTOM_RECIPES_DEFAULTS_KEY,
                              platform::defaults::Value(platform::defaults::Bytes{*bytes}));
  if (!stored) {
    write(stored.error().description);
    return;
  }
  CustomRecipeImageGuard::shared().setStoredRecipes(recipes);
  loaded_ = true;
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
  auto workingFolder = picturesWorkingFolder();
  if (!directory || !workingFolder) return;
  if (auto made = files::createDirectories(*workingFolder); !made) {
    write(made.error().description);
    return;
  }
  CustomRecipeImageGuard::shared().willWrite(filename);
  if (auto written = files::writeAtomically(*directory / filename, bytes, *workingFolder);
      !written) {
    write(written.error().description);
    return;
  }
  completion(filename);
}

CustomRecipeImageGuard::Hold CustomRecipesObserver::holdDraftPictures() {
  return CustomRecipeImageGuard::shared().hold();
}

void CustomRecipesObserver::removeOrphanedImages() {
  const CustomRecipeImageGuard::Mark since = CustomRecipeImageGuard::shared().mark();
  dispatch::lowPriorityTask([weak = weak_from_this(), since] {
    if (weak.expired()) return;
    auto directory = imagesDirectoryURL();
    if (!directory) return;
    auto listed = files::listDirectory(*directory);
    if (!listed) return;
    // Decided on the main queue, in step with the saves made there; deleted in the background.
    dispatch::MainQueue::shared().async(
        [weak, since, directory = std::move(*directory), listed = std::move(*listed)] {
          if (!weak.expired()) deleteOrphans(directory, listed, since);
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
