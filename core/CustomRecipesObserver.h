// The custom recipe store: owns the user's own recipes and their picture files in the shared
// container. One process-wide instance in the app; the extensions only call the static readers.
//
//   auto& store = CustomRecipesObserver::shared();
//   store.loadCustomRecipes();                        // publishes into customRecipes later
//   store.duplicateCustomRecipe(store.customRecipes.get().front());
//   auto recipes = CustomRecipesObserver::loadStoredCustomRecipes();   // any thread, no store
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/CustomRecipe.h"
#include "core/CustomRecipeImageGuard.h"
#include "platform/base/Expected.h"
#include "platform/files/FileError.h"
#include "platform/publisher/Observable.h"

namespace ombri {

class CustomRecipesObserver : public std::enable_shared_from_this<CustomRecipesObserver> {
  struct Passkey {};

 public:
  // The process-wide store, created empty on first use (also under concurrent first use) and
  // kept until the process ends.
  static CustomRecipesObserver& shared();
  // A fresh store for tests; background work holds it weakly and stops once it is gone.
  static std::shared_ptr<CustomRecipesObserver> create();
  explicit CustomRecipesObserver(Passkey) {}

  // The list in stored order; empty until loadCustomRecipes finishes. Main thread only.
  platform::publisher::Observable<std::vector<CustomRecipe>> customRecipes;

  // Moves pictures of older versions into the container and publishes the stored list, as a
  // low-priority task. Returns at once; safe from any thread.
  void loadCustomRecipes();
  // True once the stored list was published or a list saved: `customRecipes` is then the
  // user's list, not the empty one of a store still loading. Main thread only.
  bool hasLoaded() const { return loaded_; }
  // The stored list; empty when the shared store does not open, holds no bytes under the key
  // or the bytes do not decode. Needs no store: the extensions call it. Safe from any thread.
  static std::vector<CustomRecipe> loadStoredCustomRecipes();

  // Main thread only. Stores the complete list, publishes it, starts the orphaned picture
  // clean-up and asks the selected-recipe widget to reload. When encoding or storing fails or
  // the shared store does not open, nothing changes and a line says why.
  void saveCustomRecipes(std::vector<CustomRecipe> recipes);
  // Main thread only. Appends a copy with a new id and the name followed by " Copy"; the copy
  // shares the source's picture files.
  void duplicateCustomRecipe(const CustomRecipe& recipe);
  // Main thread only. Saves the list without every entry of that id (none is not an error).
  void deleteCustomRecipe(std::string_view id);

  // <container>/customRecipeImages; nothing when the container is not available.
  static std::optional<std::filesystem::path> imagesDirectoryURL();
  // Creates the pictures directory (one level) when nothing is at its path. Succeeds without a
  // container.
  static platform::Expected<void, platform::files::FileError> ensureImagesDirectory();
  // Writes the picture file, replacing one of the same name, and then calls `completion` with
  // the name on the calling thread. The file is written in <container>/customRecipeImages.partial
  // and renamed into place, so the pictures folder only ever holds whole pictures. Failures and
  // names that are not plain file names are logged and the completion is not called. Safe from
  // any thread.
  static void saveCustomRecipeImage(std::string_view bytes, const std::string& filename,
                                    const std::function<void(const std::string&)>& completion);
  // Keeps the pictures an open editor's draft holds (add each name before its picture is
  // written) from every clean-up until the last copy of the hold goes, so another window's save
  // or a restore cannot delete a picture the draft has not saved yet. Safe from any thread.
  static CustomRecipeImageGuard::Hold holdDraftPictures();
  // Deletes, as a low-priority task, every file of the pictures directory that no stored custom
  // recipe names, keeping pictures whose write began after this call. Each file is checked again
  // as it is deleted, so a recipe saved meanwhile keeps its pictures. Logs "Deleting images: "
  // and the count. Safe from any thread.
  void removeOrphanedImages();
  // Moves the files of the older private pictures directory (Documents/customRecipeImages) into
  // the container's, logging "moved" after each; stops at the first failure. Any thread.
  static void migrateLegacyImages();

 private:
  bool loaded_ = false;  // main thread only
};

}  // namespace ombri
