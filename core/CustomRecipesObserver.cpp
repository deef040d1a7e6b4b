/*
 * Every read and change of the stored custom recipe list runs as a task on the store's serial
 * queue, which loads the list from the shared preferences on first need, stores each complete
 * changed list and then publishes it on the main queue with a generation number. Tasks hold the
 * store weakly and do nothing once it is gone. Picture writes are registered with the image guard
 * before they start and go through a working folder beside the pictures folder. Each saved change
 * or changed transaction marks a clean-up that later runs on the same queue. A transaction
 * suspends the queue until its last copy goes.
 */
#include "core/CustomRecipesObserver.h"

#include <algorithm>
#include <cassert>
#include <optional>
#include <utility>

#include "core/CustomRecipeImageGuard.h"
#include "core/SharedContainer.h"
#include "platform/defaults/Value.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/files/FileOperations.h"
#include "platform/files/Locations.h"
#include "platform/files/Uuid.h"
#include "platform/log/Log.h"
#include "platform/widgetcenter/WidgetCenter.h"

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
  // For example, a container /c gives /c/customRecipeImages.partial, a sibling of
  // /c/customRecipeImages.
  return *container / (std::string(imagesDirectoryName()) + ".partial");
}

// The bytes stored under the key now; nothing when absent or the store does not open.
std::optional<std::string> storedBytes() {
  auto defaults = sharedDefaults();
  if (!defaults) return std::nullopt;
  return defaults->data(CUSTOM_RECIPES_DEFAULTS_KEY);
}

// Encodes and stores the list; the bytes written, or why nothing was.
platform::Expected<std::string, std::string> storeList(const std::vector<CustomRecipe>& recipes) {
  // Encoding comes first, so a list that cannot be encoded never opens the preferences.
  auto bytes = encodeCustomRecipes(recipes);
  if (!bytes) return platform::Unexpected(bytes.error().description);
  auto defaults = sharedDefaults();
  if (!defaults)
    return platform::Unexpected(
        std::string("The custom recipes could not be saved: the shared preferences could not be "
                    "opened."));
  auto stored = defaults->set(CUSTOM_RECIPES_DEFAULTS_KEY,
                              platform::defaults::Value(platform::defaults::Bytes{*bytes}));
  if (!stored) return platform::Unexpected(stored.error().description);
  // The bytes are handed back so that a transaction can compare them with what storage reads back.
  return std::move(*bytes);
}

void reloadSelectedRecipeWidgets() {
  platform::widgetcenter::WidgetCenter::shared().reloadTimelines(selectedRecipeWidgetKind);
}

}  // namespace

CustomRecipesObserver& CustomRecipesObserver::shared() {
  // Never destroyed: background tasks may still reach it while the process ends.
  static const auto* instance = new std::shared_ptr<CustomRecipesObserver>(create());
  return **instance;
}

std::shared_ptr<CustomRecipesObserver> CustomRecipesObserver::create() {
  // Passkey is private, so only this class can reach the public constructor that make_shared
  // needs.
  return std::make_shared<CustomRecipesObserver>(Passkey{});
}

std::weak_ptr<CustomRecipesObserver> CustomRecipesObserver::weakSelf() {
  std::weak_ptr<CustomRecipesObserver> self = weak_from_this();
  // weak_from_this is empty for a store not owned by a shared_ptr; its tasks would then lock
  // nothing and do nothing.
  assert(!self.expired() && "a CustomRecipesObserver is made with create()");
  return self;
}

void CustomRecipesObserver::loadCustomRecipes() {
  queue_.async([weak = weakSelf()] {
    auto self = weak.lock();
    if (!self) return;
    // Read before ensureLoaded, which fills stored_.
    const bool wasLoaded = self->stored_.has_value();
    self->ensureLoaded();
    // A load after the first publishes nothing new: the queue's list is the stored one.
    if (!wasLoaded) self->publish(*self->stored_, self->storedGeneration_, false, {});
  });
}

void CustomRecipesObserver::ensureLoaded() {
  // Once stored_ holds a list, even an empty one, storage is not read again by this store.
  if (stored_) return;
  migrateLegacyImages();
  // For a fresh store, didStore gives the loaded list generation 1 and tells the image guard the
  // stored names; until then the guard counts nothing as orphaned.
  didStore(loadStoredCustomRecipes());
}

std::vector<CustomRecipe> CustomRecipesObserver::loadStoredCustomRecipes() {
  auto bytes = storedBytes();
  // A missing or undecodable value counts as an empty list, not as an error.
  if (!bytes) return {};
  auto recipes = decodeCustomRecipes(*bytes);
  if (!recipes) return {};
  return std::move(*recipes);
}

void CustomRecipesObserver::saveCustomRecipes(std::vector<CustomRecipe> recipes,
                                              Completion completion) {
  // The stored list is ignored; the given one replaces it whole.
  change([recipes = std::move(recipes)](const auto&) { return recipes; }, std::move(completion));
}

void CustomRecipesObserver::addCustomRecipe(CustomRecipe recipe, Completion completion) {
  change(
      [recipe = std::move(recipe)](const std::vector<CustomRecipe>& stored) {
        std::vector<CustomRecipe> recipes = stored;
        // Removing every entry of the same id first keeps ids unique and moves the recipe to the
        // end.
        std::erase_if(recipes, [&](const CustomRecipe& old) { return old.id == recipe.id; });
        recipes.push_back(recipe);
        return std::optional(std::move(recipes));
      },
      std::move(completion));
}

void CustomRecipesObserver::updateCustomRecipe(CustomRecipe recipe, Completion completion) {
  change(
      [recipe = std::move(recipe)](
          const std::vector<CustomRecipe>& stored) -> std::optional<std::vector<CustomRecipe>> {
        std::vector<CustomRecipe> recipes = stored;
        bool found = false;
        // Every entry with that id is replaced, not only the first.
        for (CustomRecipe& old : recipes) {
          if (old.id != recipe.id) continue;
          old = recipe;
          found = true;
        }
        // Giving nothing makes change publish the current list with saved false, so a recipe
        // deleted meanwhile stays deleted.
        if (!found) return std::nullopt;
        return recipes;
      },
      std::move(completion));
}

void CustomRecipesObserver::duplicateCustomRecipe(const CustomRecipe& recipe,
                                                  Completion completion) {
  change(
      [id = recipe.id, newId = files::uuidString()](
          const std::vector<CustomRecipe>& stored) -> std::optional<std::vector<CustomRecipe>> {
        // The stored recipe as it is now; one deleted meanwhile is not brought back, since its
        // pictures may be gone with it.
        auto source = std::find_if(stored.begin(), stored.end(),
                                   [&](const CustomRecipe& old) { return old.id == id; });
        if (source == stored.end()) return std::nullopt;
        CustomRecipe copy = *source;
        copy.id = newId;
        // For example, a recipe named Dusk gives a copy named Dusk Copy.
        copy.name += " Copy";
        std::vector<CustomRecipe> recipes = stored;
        recipes.push_back(std::move(copy));
        return recipes;
      },
      std::move(completion));
}

void CustomRecipesObserver::deleteCustomRecipe(std::string_view id, Completion completion) {
  change(
      [id = std::string(id)](const std::vector<CustomRecipe>& stored) {
        std::vector<CustomRecipe> recipes = stored;
        // Saved even when no entry matched, so the completion then reports true.
        std::erase_if(recipes, [&](const CustomRecipe& recipe) { return recipe.id == id; });
        return std::optional(std::move(recipes));
      },
      std::move(completion));
}

void CustomRecipesObserver::change(Change change, Completion completion) {
  const bool queued =
      queue_.async([weak = weakSelf(), change = std::move(change), completion]() mutable {
        auto self = weak.lock();
        if (!self) return;
        self->ensureLoaded();
        // ensureLoaded has just made sure stored_ holds a list.
        std::optional<std::vector<CustomRecipe>> changed = change(*self->stored_);
        // A refused change or a failed store leaves stored_ and its generation as they were.
        if (!changed || !store(*changed)) {
          // Nothing changed; the list as loaded is still published, if it was not yet.
          self->publish(*self->stored_, self->storedGeneration_, false, std::move(completion));
          return;
        }
        // The generation is taken before publishing, so an older list that reaches the main queue
        // later is dropped by assignPublished.
        const std::uint64_t generation = self->didStore(*changed);
        self->publish(std::move(*changed), generation, true, std::move(completion));
      });
  // When the queue takes no task, the caller still hears false, but on the calling thread rather
  // than the main queue.
  if (!queued && completion) completion(false);
}

bool CustomRecipesObserver::store(const std::vector<CustomRecipe>& recipes) {
  // Publishing a list that is not stored would show recipes that vanish at the next start.
  auto stored = storeList(recipes);
  // The reason only goes to the log; callers learn just true or false.
  if (!stored) write(stored.error());
  return stored.has_value();
}

std::uint64_t CustomRecipesObserver::didStore(std::vector<CustomRecipe> recipes) {
  // Storage, the guard's names and stored_ agree after this; every list taken as stored, the
  // loaded one included, counts one generation.
  CustomRecipeImageGuard::shared().setStoredRecipes(recipes);
  stored_ = std::move(recipes);
  return ++storedGeneration_;
}

void CustomRecipesObserver::publish(std::vector<CustomRecipe> recipes, std::uint64_t generation,
                                    bool saved, Completion completion) {
  dispatch::MainQueue::shared().async([weak = weakSelf(), recipes = std::move(recipes), generation,
                                       saved, completion = std::move(completion)]() mutable {
    auto self = weak.lock();
    if (!self) return;
    if (generation > 0) self->assignPublished(std::move(recipes), generation);
    // Widgets reload and clean-ups start only after an actual save, not after a load or a refused
    // change.
    if (saved) reloadSelectedRecipeWidgets();
    if (completion) completion(saved);
    // Asked once the caller has heard, so that a draft's hold it let go no longer spares the
    // pictures the saved list leaves out.
    completion = nullptr;
    if (saved) self->removeOrphanedImages();
  });
}

void CustomRecipesObserver::assignPublished(std::vector<CustomRecipe> recipes,
                                            std::uint64_t generation) {
  // For example, if a save of generation 3 was assigned first, a load's generation 1 arriving
  // later is dropped.
  if (generation <= publishedGeneration_) return;
  publishedGeneration_ = generation;
  customRecipes.set(std::move(recipes));
}

void CustomRecipesObserver::beginTransaction(
    std::function<void(std::shared_ptr<Transaction>)> onMain) {
  queue_.async([weak = weakSelf(), onMain = std::move(onMain)]() mutable {
    auto self = weak.lock();
    if (!self) return;
    // The Transaction constructor copies stored_, so the list must be loaded here first.
    self->ensureLoaded();
    // Held from the end of this task until the transaction ends, on the main queue.
    self->queue_.suspend();
    const bool posted = dispatch::MainQueue::shared().async(
        [self, before = storedBytes(), onMain = std::move(onMain)]() mutable {
          onMain(std::make_shared<Transaction>(std::move(self), std::move(before)));
        });
    // If the main queue takes nothing, no transaction exists to resume the queue, so it is resumed
    // here.
    if (!posted) self->queue_.resume();
  });
}

CustomRecipesObserver::Transaction::Transaction(std::shared_ptr<CustomRecipesObserver> store,
                                                std::optional<std::string> before)
    : store_(std::move(store)), before_(std::move(before)), listBefore_(*store_->stored_) {}

CustomRecipesObserver::Transaction::~Transaction() {
  // A put-back list also gets a new generation, so it replaces whatever the main queue was
  // showing.
  if (changed_) {
    const std::uint64_t generation = store_->didStore(*store_->stored_);
    store_->assignPublished(*store_->stored_, generation);
    store_->removeOrphanedImages();
    reloadSelectedRecipeWidgets();
  }
  // Resumed last, so the tasks held back see the list the transaction left.
  store_->queue_.resume();
}

platform::Expected<void, std::string> CustomRecipesObserver::Transaction::replace(
    const std::vector<CustomRecipe>& recipes) {
  // Set before storing, so even a failed replace lets putBack write the old bytes and the
  // destructor republish.
  changed_ = true;
  auto stored = storeList(recipes);
  if (!stored) return platform::Unexpected(stored.error());
  // A failed read or different bytes fail the replace, though the new bytes stay in storage until
  // putBack.
  if (storedBytes() != *stored)
    return platform::Unexpected(std::string("The custom recipes read back differ."));
  // stored_ changes only once storage holds exactly these bytes.
  store_->stored_ = recipes;
  return {};
}

void CustomRecipesObserver::Transaction::putBack() {
  // Without a replace, storage still holds the bytes from the start, so nothing is written.
  if (!changed_) return;
  auto defaults = sharedDefaults();
  if (!defaults) {
    write("Could not put back the custom recipes: the shared preferences could not be opened.");
    return;
  }
  // Absent bytes at the start mean the key is removed rather than set to empty bytes.
  auto putBack = before_
                     ? defaults->set(CUSTOM_RECIPES_DEFAULTS_KEY,
                                     platform::defaults::Value(platform::defaults::Bytes{*before_}))
                     : defaults->remove(CUSTOM_RECIPES_DEFAULTS_KEY);
  if (!putBack) write("Could not put back the custom recipes: " + putBack.error().description);
  // The list goes back whatever the outcome of the write.
  store_->stored_ = listBefore_;
}

std::optional<std::filesystem::path> CustomRecipesObserver::imagesDirectoryURL() {
  auto container = sharedContainerURL();
  if (!container) return std::nullopt;
  return *container / imagesDirectoryName();
}

platform::Expected<void, files::FileError> CustomRecipesObserver::ensureImagesDirectory() {
  auto directory = imagesDirectoryURL();
  // Any item already at the path counts as done; without a container nothing is created and the
  // call succeeds.
  if (!directory || files::fileExists(*directory)) return {};
  return files::createDirectory(*directory);
}

void CustomRecipesObserver::saveCustomRecipeImage(
    std::string_view bytes, const std::string& filename,
    const std::function<void(const std::string&)>& completion) {
  // A name that is not a plain file name is refused before any folder is touched.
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
  // Without a container nothing is written, logged or completed.
  if (!directory || !workingFolder) return;
  if (auto made = files::createDirectories(*workingFolder); !made) {
    write(made.error().description);
    return;
  }
  // Registered before the write, so a clean-up asked for earlier keeps this file even when the
  // stored list does not name it yet.
  CustomRecipeImageGuard::shared().willWrite(filename);
  if (auto written = files::writeAtomically(*directory / filename, bytes, *workingFolder);
      !written) {
    write(written.error().description);
    return;
  }
  // Runs synchronously, and only after the file was renamed into place.
  completion(filename);
}

CustomRecipeImageGuard::Hold CustomRecipesObserver::holdDraftPictures() {
  return CustomRecipeImageGuard::shared().hold();
}

void CustomRecipesObserver::removeOrphanedImages() {
  // The mark is taken at request time on the calling thread, so writes registered after this call
  // but before the task runs are still spared.
  const CustomRecipeImageGuard::Mark since = CustomRecipeImageGuard::shared().mark();
  queue_.async([weak = weakSelf(), since] {
    if (auto self = weak.lock()) self->cleanUp(since);
  });
}

void CustomRecipesObserver::cleanUp(CustomRecipeImageGuard::Mark since) {
  // Judged against the list stored now, which no save can change until this task ends.
  ensureLoaded();
  auto directory = imagesDirectoryURL();
  if (!directory) return;
  auto listed = files::listDirectory(*directory);
  // An unreadable pictures folder skips this clean-up without a log line.
  if (!listed) return;
  auto& guard = CustomRecipeImageGuard::shared();
  // These are candidates only; removeIfOrphaned checks each again under the guard's lock, so a
  // hold or write begun in between still keeps the file.
  const std::vector<std::string> orphans = guard.orphans(*listed, since);
  write("Deleting images: " + std::to_string(orphans.size()));
  // Only names read from the directory itself are joined, so no path leaves it.
  for (const std::string& name : orphans) guard.removeIfOrphaned(*directory, name, since);
}

void CustomRecipesObserver::migrateLegacyImages() {
  // Without the container's folder nothing is moved.
  if (auto ensured = ensureImagesDirectory(); !ensured) {
    write(ensured.error().description);
    return;
  }
  auto documents = files::documentsDirectory();
  if (!documents) return;
  const std::filesystem::path legacy = *documents / imagesDirectoryName();
  auto listed = files::listDirectory(legacy);
  // A listing failure is logged and nothing is moved.
  if (!listed) {
    write(listed.error().description);
    return;
  }
  for (const std::string& name : *listed) {
    // The destination is looked up again for each file; without a container that file is skipped.
    auto directory = imagesDirectoryURL();
    if (!directory) continue;
    if (auto moved = files::moveItem(legacy / name, *directory / name); !moved) {
      write(moved.error().description);
      // Stops at the first failed move, leaving the remaining files in the legacy folder.
      return;
    }
    write("moved");
  }
}

}  // namespace ombri
