// The catalogue store: the catalogue recipes and option lists, the user's favourites with their
// colour groups, and the list filter, kept up to date from the catalogue address. Screens read
// its observable fields and call its operations on the main thread; they never touch storage.
// The app uses the one shared() instance; the extensions only call loadStoredCatalogue().
//
//   auto& store = DataObserver::shared();
//   auto token = store.recipes.observe([](const std::vector<Recipe>& recipes) { show(recipes); });
//   store.loadData();                         // returns at once; fields fill in as work ends
//   store.addFavorite(recipe);
//   store.setFavoriteColor(recipe.id(), FavoritesColor::blue);
//
// Its two stores each have one owner (see CustomRecipesObserver.h for the model): the catalogue
// queue reads the stored workbook and applies downloads in the order asked; the colour queue
// reads the stored favourites and colours first and writes colours in the order asked, and a
// restore holds it for its whole data phase (beginFavoritesTransaction).
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/CatalogueWorkbook.h"
#include "core/CustomRecipeOptionList.h"
#include "core/ExcelHeader.h"
#include "core/FavoritesColor.h"
#include "core/FavoritesColorPair.h"
#include "core/OrderType.h"
#include "core/Recipe.h"
#include "core/RecipeFilter.h"
#include "platform/base/Expected.h"
#include "platform/dispatch/SerialQueue.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/NetError.h"
#include "platform/publisher/Observable.h"

namespace ombri {

inline constexpr double kCatalogueDownloadTimeoutSeconds = 60;

// What a store is built from; the defaults are the app's. Tests point the download elsewhere.
struct DataObserverOptions {
  // The workbook's address; catalogueURL() when absent.
  std::optional<std::string> catalogueURL{};
  double downloadTimeoutSeconds = kCatalogueDownloadTimeoutSeconds;
  // The client that downloads; HttpClient::shared() when null. Must outlive the store's work.
  platform::net::HttpClient* httpClient = nullptr;
  // Sends the request instead of the client when set: simulations answer it when they choose.
  std::function<void(platform::net::HttpRequest, platform::net::HttpClient::Completion)> fetch{};
  // The time stamped on success events; the system clock when empty.
  std::function<std::chrono::system_clock::time_point()> now{};
};

class DataObserver : public std::enable_shared_from_this<DataObserver> {
 public:
  class FavoritesTransaction;
  using DownloadResult = platform::Expected<std::string, platform::net::NetError>;
  using DownloadCompletion = std::function<void(DownloadResult)>;

  // The process-wide store, created on first use (also under concurrent first use) and kept
  // until the process ends.
  static DataObserver& shared();

  // A store of its own, for tests. Create it with std::make_shared: background work holds the
  // store weakly and stops once it is gone.
  explicit DataObserver(DataObserverOptions options = {});
  DataObserver(const DataObserver&) = delete;
  DataObserver& operator=(const DataObserver&) = delete;

  // Catalogue recipes in workbook row order (custom recipes are not in it).
  platform::publisher::Observable<std::vector<Recipe>> recipes;
  // Favourite recipe identities.
  platform::publisher::Observable<std::vector<std::string>> favorites;
  // Colour group per favourite; a favourite without a pair is yellow.
  platform::publisher::Observable<std::vector<FavoritesColorPair>> favoritesColors;
  platform::publisher::Observable<RecipeFilter> filter;
  // Option lists from the workbook's option sheet.
  platform::publisher::Observable<std::vector<CustomRecipeOptionList>> customRecipeOptions;

  // --- Catalogue: load, store, download, refresh (DataObserverCatalogue.cpp, stored bytes in
  // DataObserverCatalogueStorage.cpp) ---

  // Starts the load-and-refresh sequence and returns at once: stored filter, favourites and
  // colour groups, stored catalogue, download. Each call starts its own sequence and download.
  void loadData();

  // The recipes and option lists parsed from the stored workbook bytes: the shared store's
  // copy, else the app's older copy, else empty lists and a log line. Safe on any thread, with
  // no store or main queue needed (the extensions call it).
  static CatalogueContents loadStoredCatalogue();
  // Keeps the bytes in the shared store and drops the app's older copy. Fails, saying why, when
  // the shared store does not open or does not take them. Safe on any thread.
  static platform::Expected<void, std::string> storeCatalogue(std::string bytes);

  // Fetches the workbook from the origin and calls `completion` once, on the HTTP client's
  // thread, with the body or the error. A status other than 2xx is an error: an error page must
  // never replace the stored catalogue.
  void downloadCatalogue(DownloadCompletion completion) const;
  // Parses the downloaded bytes and, unless they are refused, stores them, publishes the parse
  // and prefetches its photographs, on background queues; returns at once. The outcome goes out
  // on catalogueRefreshEvents(). Refused, with the catalogue kept as it is: a workbook that
  // cannot be read in full (the reader's description), and one without a recipe sheet or
  // without recipes while the store holds some ("The downloaded catalogue holds no recipes.").
  // A catalogue that cannot be stored is still published and kept for as long as the store
  // lives, and reported as "The catalogue could not be stored.".
  void applyDownloadedCatalogue(std::string bytes);
  // Hands every recipe's photograph addresses, in list order, to the image prefetcher.
  static void prefetchPhotographs(const std::vector<Recipe>& recipeList);

  // The values offered for a setting of a generation, from `customRecipeOptions`; nothing when
  // no list matches. Main thread.
  std::optional<std::vector<std::string>> optionsForSetting(ExcelHeader header,
                                                            OrderType orderType) const;

  // --- Favourites, colour groups (DataObserverFavorites.cpp) and notes
  // (DataObserverNotes.cpp); main thread unless stated ---

  // The stored favourites; entries that are not text are skipped. Safe on any thread.
  static std::vector<std::string> loadStoredFavorites();
  // The stored colour pairs; empty when missing or unreadable, without a log line. Safe on any
  // thread.
  static std::vector<FavoritesColorPair> loadStoredFavoriteColors();
  // This and the other changes of favourites and colours read the stored ones first when the
  // start-up load has not brought them yet, so a change never writes over what is stored.
  void addFavorite(const Recipe& recipe);
  // Also drops the recipe's colour pairs.
  void removeFavorite(const Recipe& recipe);
  // The colour of the first pair for the recipe; yellow when there is none.
  FavoritesColor favoriteColor(std::string_view recipeId) const;
  // Shows the colour at once and saves off the main thread, after every save asked before.
  void setFavoriteColor(std::string_view recipeId, FavoritesColor color);
  void removeFavoriteColor(std::string_view recipeId);
  // Stores the pairs, after every colour save asked before, and assigns them to
  // `favoritesColors`: at once on the main thread, once stored when called elsewhere. An
  // encoding failure is logged and changes nothing. Any thread.
  void saveFavoriteColors(std::vector<FavoritesColorPair> pairs);
  // Runs `onMain` on the main queue with exclusive use of the stored favourites and colours:
  // after every colour save and favourites read asked before, holding back those asked after
  // until the last copy of the transaction goes. For the restore.
  void beginFavoritesTransaction(std::function<void(std::shared_ptr<FavoritesTransaction>)> onMain);
  // The recipe's note; the empty text when there is none. Safe on any thread.
  static std::string recipeNote(std::string_view recipeId);
  // Stores the note, also when empty. Safe on any thread.
  static void setRecipeNote(std::string_view note, std::string_view recipeId);

  // --- Filtering, search, ordering and grouping (DataObserverFiltering.cpp; main thread) ---

  // The stored filter, or defaultFilter when none or unreadable. Safe on any thread.
  static RecipeFilter loadStoredFilter();
  // Assigns, persists and re-reads the filter.
  void setFilter(RecipeFilter newFilter);
  // The recipes passing the search and filters, favourites first, then by name.
  std::vector<Recipe> filteredRecipes(const std::vector<Recipe>& recipeList, bool reversed) const;
  // The catalogue recipes of one collection, filtered and ordered.
  std::vector<Recipe> recipesInCollection(const std::string& collection, bool reversed) const;
  std::vector<std::string> availableCameras() const;
  std::vector<std::string> availableCollections() const;
  std::vector<std::string> availableEffects() const;
  std::vector<std::string> effectsForCamera(const std::string& camera) const;

 private:
  // Assigns recipes and options in one main-queue step, so observers never see one without
  // the other.
  void publishCatalogue(CatalogueContents contents);
  // The same for an accepted download, then reports the refresh: `failure`, or success.
  void publishDownload(CatalogueContents contents, std::optional<platform::net::NetError> failure);
  void assignCatalogue(CatalogueContents contents);
  // Catalogue queue: reads the stored catalogue and publishes it, unless a download that could
  // not be stored is shown.
  void loadStoredCatalogueIntoStore();
  void handleDownload(DownloadResult result);
  void applyParsedDownload(CatalogueContents parsed, std::string bytes);
  void loadStoredFavoritesInBackground();
  // Main thread: counts the change about to be made and loads favourites if needed.
  void beginFavoritesChange();
  // Main thread: reads favourites and colours from storage unless that was done.
  void loadFavoritesIfNeeded();
  // Queues the write of the encoded pairs behind every colour save asked before; `asker` says
  // whether the main thread asked (its list is shown already) or another thread (the list is
  // shown once written, unless a later save of the main thread is still on its way).
  enum class ColorSaveAsker { mainThread, otherThread };
  void queueColorWrite(std::vector<FavoritesColorPair> pairs, std::string encoded,
                       ColorSaveAsker asker);
  void colorWriteFinished(std::vector<FavoritesColorPair> pairs, ColorSaveAsker asker,
                          bool written);
  std::weak_ptr<DataObserver> weakSelf();

  DataObserverOptions options_;
  // Whether the catalogue this store holds has recipes: a download without any may not replace
  // it. Set where the catalogue is read or accepted, on background queues.
  std::atomic<bool> holdsRecipes_ = false;
  // A download that could not be stored is shown until the app ends; the older stored
  // catalogue must not come back over it.
  std::atomic<bool> keepsUnstoredDownload_ = false;
  // Colour writes asked before a restore replaced the colours are dropped: the restore came
  // after them.
  std::atomic<std::uint64_t> colorEpoch_ = 0;
  // Main thread only: favourites and colours were read from storage.
  bool favoritesLoaded_ = false;
  // Counts changes of favourites and colours; a start-up read overtaken by one is dropped.
  std::atomic<std::uint64_t> favoritesRevision_ = 0;
  // Main thread only: colour saves asked on the main thread whose write has not reported back.
  // A list saved from another thread is older than any of them and is not shown.
  std::size_t mainColorSavesInFlight_ = 0;
  // The owner of the stored catalogue: the start-up read and every accepted download are
  // stored and published in the order asked, so a slow read never publishes over a newer
  // download.
  platform::dispatch::SerialQueue catalogue_{platform::dispatch::QualityOfService::userInteractive};
  // The owner of the stored favourites and colour pairs: their start-up read is its first step
  // and colour saves land in the order asked, off the main thread. Last member, so that it ends
  // first and no write runs once the store is gone.
  platform::dispatch::SerialQueue colorSaves_{platform::dispatch::QualityOfService::userInitiated};
};

// A restore's exclusive use of the stored favourites and colours, on the main thread. Ending it
// (its last copy going) lets the colour saves asked meanwhile go on.
class DataObserver::FavoritesTransaction {
 public:
  explicit FavoritesTransaction(std::shared_ptr<DataObserver> store) : store_(std::move(store)) {}
  ~FavoritesTransaction();
  FavoritesTransaction(const FavoritesTransaction&) = delete;
  FavoritesTransaction& operator=(const FavoritesTransaction&) = delete;

  // Publishes what storage holds now as the favourites and colours, dropping every colour
  // write and start-up read asked before.
  void publishStored();

 private:
  std::shared_ptr<DataObserver> store_;
};

}  // namespace ombri
