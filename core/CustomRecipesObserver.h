// The custom recipe store: owns the user's own recipes and their picture files in the shared
// container. One process-wide instance in the app; the extensions only call the static readers.
//
//   auto& store = CustomRecipesObserver::shared();
//   store.loadCustomRecipes();                        // publishes into customRecipes later
//   store.addCustomRecipe(draft, [](bool saved) { ... });   // main queue, once stored
//   auto recipes = CustomRecipesObserver::loadStoredCustomRecipes();   // any thread, no store
//
// One owner of the store's life: its serial queue. The stored list lives on that queue and only
// its tasks read or write it; the first task that needs the list loads it from storage, so an
// operation asked before the load is applied after it, to the loaded list, never to the empty
// one the screens start with. Every operation is a change of the stored list (add, update,
// duplicate, delete, replace) made on the queue in the order asked; each stored list gets the
// next generation number and is published on the main queue only if nothing newer was, so a
// load never publishes over a save. The orphaned-picture clean-up runs on the same queue and
// judges against the list stored at that moment, sparing pictures that open drafts hold and
// writes that began after it was asked (CustomRecipeImageGuard). A restore holds the queue for
// the whole of its data phase (beginTransaction), so no load, save or clean-up lands inside it.
#pragma once

#include <cstdint>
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
#include "platform/dispatch/SerialQueue.h"
#include "platform/files/FileError.h"
#include "platform/publisher/Observable.h"

namespace ombri {

class CustomRecipesObserver : public std::enable_shared_from_this<CustomRecipesObserver> {
  struct Passkey {};

 public:
  // Told on the main queue, once the change is stored and published (true) or was refused
  // (false, with a log line saying why).
  using Completion = std::function<void(bool saved)>;
  class Transaction;

  // The process-wide store, created empty on first use (also under concurrent first use) and
  // kept until the process ends.
  static CustomRecipesObserver& shared();
  // A fresh store for tests; background work holds it weakly and stops once it is gone.
  static std::shared_ptr<CustomRecipesObserver> create();
  explicit CustomRecipesObserver(Passkey) {}

  // The list in stored order; empty until the load publishes. Main thread only.
  platform::publisher::Observable<std::vector<CustomRecipe>> customRecipes;

  // Moves pictures of older versions into the container and publishes the stored list, as the
  // first step of the store's queue. Returns at once; safe from any thread.
  void loadCustomRecipes();
  // True once a stored list was published: `customRecipes` is then the user's list, not the
  // empty one of a store still loading. Main thread only.
  bool hasLoaded() const { return publishedGeneration_ > 0; }
  // The stored list; empty when the shared store does not open, holds no bytes under the key
  // or the bytes do not decode. Needs no store: the extensions call it. Safe from any thread.
  static std::vector<CustomRecipe> loadStoredCustomRecipes();

  // The changes of the list, each applied on the store's queue to the stored list, after every
  // change asked before. Each stores the complete list, publishes it, starts the orphaned
  // picture clean-up and asks the selected-recipe widget to reload. When encoding or storing
  // fails, or the shared store does not open, nothing changes and a line says why. Any thread;
  // `completion` runs on the main queue.
  //
  // Replaces the whole list.
  void saveCustomRecipes(std::vector<CustomRecipe> recipes, Completion completion = {});
  // Appends a new recipe (replacing one of the same id, if any).
  void addCustomRecipe(CustomRecipe recipe, Completion completion = {});
  // Replaces the recipe of that id; one deleted meanwhile is not brought back (not saved).
  void updateCustomRecipe(CustomRecipe recipe, Completion completion = {});
  // Appends a copy of the stored recipe of that id with a new id and the name followed by
  // " Copy"; the copy shares the source's picture files. One deleted meanwhile is not copied
  // (not saved): its pictures may be gone.
  void duplicateCustomRecipe(const CustomRecipe& recipe, Completion completion = {});
  // Saves the list without every entry of that id (none is not an error).
  void deleteCustomRecipe(std::string_view id, Completion completion = {});

  // Runs `onMain` on the main queue with exclusive use of the store: after every change asked
  // before, and holding back every load, change and clean-up asked after until the last copy of
  // the transaction goes. For the restore, which replaces several stores as one step.
  void beginTransaction(std::function<void(std::shared_ptr<Transaction>)> onMain);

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
  // Deletes, on the store's queue, every file of the pictures directory that the list stored
  // then does not name, keeping pictures whose write began after this call and those drafts
  // hold. Logs "Deleting images: " and the count. Safe from any thread.
  void removeOrphanedImages();
  // Moves the files of the older private pictures directory (Documents/customRecipeImages) into
  // the container's, logging "moved" after each; stops at the first failure. Any thread.
  static void migrateLegacyImages();

 private:
  using Change = std::function<std::optional<std::vector<CustomRecipe>>(
      const std::vector<CustomRecipe>& stored)>;

  // Queues `change` of the stored list; a change giving nothing leaves the list as it is.
  void change(Change change, Completion completion);
  // Queue only: reads the stored list (after moving legacy pictures) unless it was read.
  void ensureLoaded();
  // Queue only: stores the list; false, with a log line, when it is not stored.
  static bool store(const std::vector<CustomRecipe>& recipes);
  // Queue (or a transaction's holder): the list is now the stored one, of a new generation.
  std::uint64_t didStore(std::vector<CustomRecipe> recipes);
  void publish(std::vector<CustomRecipe> recipes, std::uint64_t generation, bool saved,
               Completion completion);
  // Main thread: assigns the list unless a newer generation is published already.
  void assignPublished(std::vector<CustomRecipe> recipes, std::uint64_t generation);
  // Queue only: deletes the orphaned pictures for a clean-up asked at `since`.
  void cleanUp(CustomRecipeImageGuard::Mark since);
  std::weak_ptr<CustomRecipesObserver> weakSelf();

  // Owned by the queue's tasks (and a transaction's holder while the queue is held).
  std::optional<std::vector<CustomRecipe>> stored_;
  std::uint64_t storedGeneration_ = 0;
  // Main thread only.
  std::uint64_t publishedGeneration_ = 0;
  // The one owner of the store's life. Last member, so that it ends first and no task of it
  // runs once the store is gone.
  platform::dispatch::SerialQueue queue_{platform::dispatch::QualityOfService::userInitiated};
};

// A restore's exclusive use of the custom recipe store, on the main thread. Ending it (its last
// copy going) publishes the list stored now, if it changed, starts the clean-up and the widget
// reload, and lets the store's queue go on.
class CustomRecipesObserver::Transaction {
 public:
  Transaction(std::shared_ptr<CustomRecipesObserver> store, std::optional<std::string> before);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  // The list stored when the transaction began.
  const std::vector<CustomRecipe>& stored() const { return *store_->stored_; }
  // Stores `recipes` in place of the list and checks that storage holds exactly the bytes
  // written (not their decoding, which a date may not survive); fails saying why.
  platform::Expected<void, std::string> replace(const std::vector<CustomRecipe>& recipes);
  // Puts back exactly the bytes stored when the transaction began (or their absence) and the
  // list with them. Best effort: a failure is logged.
  void putBack();

 private:
  std::shared_ptr<CustomRecipesObserver> store_;
  std::optional<std::string> before_;
  std::vector<CustomRecipe> listBefore_;
  bool changed_ = false;
};

}  // namespace ombri
