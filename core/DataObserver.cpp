#include "core/DataObserver.h"

#include <algorithm>
#include <cassert>
#include <set>
#include <utility>

#include "core/CatalogueRefreshEvent.h"
#include "core/CatalogueURL.h"
#include "core/ImageCacheSetup.h"
#include "core/OptionsForSetting.h"
#include "core/SharedContainer.h"
#include "platform/defaults/Value.h"
#include "platform/dispatch/GlobalQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/log/Log.h"
#include "platform/net/HttpRequest.h"

namespace ombri {

namespace {

using platform::dispatch::globalQueue;
using platform::dispatch::MainQueue;
using platform::dispatch::QualityOfService;
using platform::net::NetError;
using platform::net::NetErrorCode;

constexpr std::string_view kCatalogueKey = "RecipesExcel";
constexpr std::string_view kFavoritesKey = "RecipesFavorites";
constexpr std::string_view kFavoriteColorsKey = "RecipeFavoritesGroups";
constexpr std::string_view kNoteKeyPrefix = "RecipeNote";

void logIfFailed(const platform::Expected<void, platform::defaults::DefaultsError>& written) {
  if (!written) platform::log::write(written.error().description);
}

constexpr std::string_view kNoRecipes = "The downloaded catalogue holds no recipes.";
constexpr std::string_view kNotStored = "The catalogue could not be stored.";

// The body of a finished download, or why it does not count as one. A server's error page must
// not replace the stored catalogue; whether the body is a catalogue is judged by its parse.
DataObserver::DownloadResult checkedDownload(
    std::optional<std::string> body, const std::optional<platform::net::HttpResponse>& response,
    std::optional<NetError> error) {
  if (error) return platform::Unexpected(std::move(*error));
  if (response && (response->statusCode < 200 || response->statusCode > 299)) {
    return platform::Unexpected(
        NetError{NetErrorCode::unknown,
                 "The catalogue server answered " + std::to_string(response->statusCode) + "."});
  }
  if (!body) return platform::Unexpected(NetError::withCode(NetErrorCode::cannotDecodeContentData));
  return std::move(*body);
}

// Why a parsed download may not replace the catalogue; nothing when it may.
std::optional<NetError> refusal(const CatalogueContents& parsed, bool storeHoldsRecipes) {
  if (parsed.failure) return NetError{NetErrorCode::cannotDecodeContentData, *parsed.failure};
  if (!parsed.hasRecipeSheet || (parsed.recipes.empty() && storeHoldsRecipes)) {
    return NetError{NetErrorCode::cannotDecodeContentData, std::string(kNoRecipes)};
  }
  return std::nullopt;
}

std::vector<std::string> storedFavoritesWith(const std::vector<std::string>& favorites,
                                             std::optional<std::string_view> added,
                                             std::optional<std::string_view> removed) {
  std::set<std::string, std::less<>> unique(favorites.begin(), favorites.end());
  if (added) unique.emplace(*added);
  if (removed) {
    if (auto found = unique.find(*removed); found != unique.end()) unique.erase(found);
  }
  return {unique.begin(), unique.end()};
}

void storeFavorites(const std::vector<std::string>& favorites) {
  platform::defaults::Value::Array array(favorites.begin(), favorites.end());
  logIfFailed(standardDefaults()->set(kFavoritesKey, std::move(array)));
}

}  // namespace

DataObserver& DataObserver::shared() {
  static const std::shared_ptr<DataObserver> instance = std::make_shared<DataObserver>();
  return *instance;
}

DataObserver::DataObserver(DataObserverOptions options)
    : filter(defaultFilter), options_(std::move(options)) {
  if (!options_.catalogueURL) options_.catalogueURL = catalogueURL();
  if (!options_.now) options_.now = [] { return std::chrono::system_clock::now(); };
}

std::weak_ptr<DataObserver> DataObserver::weakSelf() {
  std::weak_ptr<DataObserver> self = weak_from_this();
  assert(!self.expired() && "a DataObserver doing background work is made with make_shared");
  return self;
}

// --- Catalogue ---

void DataObserver::loadData() {
  globalQueue(QualityOfService::userInteractive).async([weak = weakSelf()] {
    auto storedFilter = loadStoredFilter();
    MainQueue::shared().async([weak, storedFilter = std::move(storedFilter)]() mutable {
      if (auto store = weak.lock()) store->filter.set(std::move(storedFilter));
    });
  });
  // Each read on the queue that owns its data, so a write asked before lands first.
  loadStoredFavoritesInBackground();
  catalogue_.async([weak = weakSelf()] {
    auto store = weak.lock();
    if (!store) return;
    store->loadStoredCatalogueIntoStore();
    store->downloadCatalogue([weak](DownloadResult result) {
      if (auto downloaded = weak.lock()) downloaded->handleDownload(std::move(result));
    });
  });
}

void DataObserver::loadStoredCatalogueIntoStore() {
  CatalogueContents stored = loadStoredCatalogue();
  // A download that could not be stored is newer than anything in storage.
  if (keepsUnstoredDownload_) return;
  holdsRecipes_ = !stored.recipes.empty();
  publishCatalogue(std::move(stored));
}

void DataObserver::loadStoredFavoritesInBackground() {
  // On the colour writer's queue, so that a colour save asked before is stored before the read.
  // A change asked after this point may be stored only after the read: the revision counted now
  // tells the read it is older than that change.
  colorSaves_.async([weak = weakSelf(), revision = favoritesRevision_.load()] {
    auto self = weak.lock();
    if (!self) return;
    MainQueue::shared().async([weak, revision, storedFavorites = loadStoredFavorites(),
                               storedColors = loadStoredFavoriteColors()]() mutable {
      auto store = weak.lock();
      if (!store) return;
      // A change made meanwhile wrote storage after this read: read it again if nobody has.
      if (revision != store->favoritesRevision_) {
        store->loadFavoritesIfNeeded();
        return;
      }
      store->favorites.set(std::move(storedFavorites));
      store->favoritesColors.set(std::move(storedColors));
      store->favoritesLoaded_ = true;
    });
  });
}

void DataObserver::publishCatalogue(CatalogueContents contents) {
  MainQueue::shared().async([weak = weakSelf(), contents = std::move(contents)]() mutable {
    if (auto store = weak.lock()) store->assignCatalogue(std::move(contents));
  });
}

void DataObserver::publishDownload(CatalogueContents contents, std::optional<NetError> failure) {
  MainQueue::shared().async([weak = weakSelf(), contents = std::move(contents),
                             failure = std::move(failure)]() mutable {
    auto store = weak.lock();
    if (!store) return;
    store->assignCatalogue(std::move(contents));
    catalogueRefreshEvents().send(failure
                                      ? CatalogueRefreshEvent::failed(std::move(*failure))
                                      : CatalogueRefreshEvent::succeeded(store->options_.now()));
  });
}

void DataObserver::assignCatalogue(CatalogueContents contents) {
  recipes.set(std::move(contents.recipes));
  customRecipeOptions.set(std::move(contents.options));
}

CatalogueContents DataObserver::loadStoredCatalogue() {
  if (auto shared = sharedDefaults()) {
    if (auto bytes = shared->data(kCatalogueKey)) return parseCatalogueWorkbook(std::move(*bytes));
  }
  if (auto bytes = standardDefaults()->data(kCatalogueKey)) {
    return parseCatalogueWorkbook(std::move(*bytes));
  }
  platform::log::write("Something went wrong. Couldn't load data from user defaults.");
  return {};
}

platform::Expected<void, std::string> DataObserver::storeCatalogue(std::string bytes) {
  auto shared = sharedDefaults();
  if (!shared)
    return platform::Unexpected(std::string("The shared preferences could not be opened."));
  auto stored = shared->set(kCatalogueKey, platform::defaults::Bytes{std::move(bytes)});
  // The older copy stays on failure: it is the only catalogue left.
  if (!stored) return platform::Unexpected(stored.error().description);
  logIfFailed(standardDefaults()->remove(kCatalogueKey));
  return {};
}

void DataObserver::downloadCatalogue(DownloadCompletion completion) const {
  platform::net::HttpClient& client =
      options_.httpClient ? *options_.httpClient : platform::net::HttpClient::shared();
  platform::net::HttpRequest request;
  request.url = *options_.catalogueURL;
  request.timeoutSeconds = options_.downloadTimeoutSeconds;
  request.cachePolicy = platform::net::CachePolicy::reloadIgnoringLocalAndRemoteCacheData;
  if (options_.fetch) {
    options_.fetch(std::move(request), [completion = std::move(completion)](
                                           std::optional<std::string> body,
                                           std::optional<platform::net::HttpResponse> response,
                                           std::optional<NetError> error) {
      completion(checkedDownload(std::move(body), response, std::move(error)));
    });
    return;
  }
  client.get(std::move(request), [&client, completion = std::move(completion)](
                                     std::optional<std::string> body,
                                     std::optional<platform::net::HttpResponse> response,
                                     std::optional<NetError> error) {
    completion(checkedDownload(std::move(body), response, std::move(error)));
    client.removeAllCachedResponses();
  });
}

void DataObserver::handleDownload(DownloadResult result) {
  if (!result) {
    platform::log::write(result.error().description);
    catalogueRefreshEvents().send(CatalogueRefreshEvent::failed(std::move(result).error()));
    return;
  }
  applyDownloadedCatalogue(std::move(*result));
}

void DataObserver::applyDownloadedCatalogue(std::string bytes) {
  catalogue_.async([weak = weakSelf(), bytes = std::move(bytes)]() mutable {
    auto self = weak.lock();
    if (!self) return;
    // Parsed once, before it is stored: what is published is this parse.
    CatalogueContents parsed = parseCatalogueWorkbook(bytes);
    self->applyParsedDownload(std::move(parsed), std::move(bytes));
  });
}

void DataObserver::applyParsedDownload(CatalogueContents parsed, std::string bytes) {
  if (auto refused = refusal(parsed, holdsRecipes_)) {
    // The parse has logged its own failure already.
    if (!parsed.failure) platform::log::write(refused->description);
    catalogueRefreshEvents().send(CatalogueRefreshEvent::failed(std::move(*refused)));
    return;
  }
  std::optional<NetError> failure;
  if (auto stored = storeCatalogue(std::move(bytes)); !stored) {
    platform::log::write(std::string(kNotStored) + " " + stored.error());
    failure = NetError{NetErrorCode::unknown, std::string(kNotStored)};
  }
  keepsUnstoredDownload_ = failure.has_value();
  holdsRecipes_ = !parsed.recipes.empty();
  globalQueue(QualityOfService::utility).async([photographed = parsed.recipes] {
    prefetchPhotographs(photographed);
  });
  publishDownload(std::move(parsed), std::move(failure));
}

void DataObserver::prefetchPhotographs(const std::vector<Recipe>& recipeList) {
  std::vector<platform::url::Url> addresses;
  for (const Recipe& recipe : recipeList) {
    auto photographs = recipe.photographURLs();
    addresses.insert(addresses.end(), std::make_move_iterator(photographs.begin()),
                     std::make_move_iterator(photographs.end()));
  }
  prefetchImages(std::move(addresses));
}

std::optional<std::vector<std::string>> DataObserver::optionsForSetting(ExcelHeader header,
                                                                        OrderType orderType) const {
  return ::ombri::optionsForSetting(customRecipeOptions.get(), header, orderType);
}

// --- Favourites and colour groups ---

std::vector<std::string> DataObserver::loadStoredFavorites() {
  return standardDefaults()->stringArray(kFavoritesKey).value_or(std::vector<std::string>{});
}

std::vector<FavoritesColorPair> DataObserver::loadStoredFavoriteColors() {
  auto bytes = standardDefaults()->data(kFavoriteColorsKey);
  if (!bytes) return {};
  auto pairs = decodeFavoritesColorPairs(*bytes);
  if (!pairs) return {};
  return std::move(*pairs);
}

void DataObserver::beginFavoritesChange() {
  ++favoritesRevision_;
  loadFavoritesIfNeeded();
}

void DataObserver::loadFavoritesIfNeeded() {
  if (favoritesLoaded_) return;
  favorites.set(loadStoredFavorites());
  favoritesColors.set(loadStoredFavoriteColors());
  favoritesLoaded_ = true;
}

void DataObserver::addFavorite(const Recipe& recipe) {
  beginFavoritesChange();
  storeFavorites(storedFavoritesWith(favorites.get(), recipe.id(), std::nullopt));
  favorites.set(loadStoredFavorites());
}

void DataObserver::removeFavorite(const Recipe& recipe) {
  beginFavoritesChange();
  const std::string id = recipe.id();
  storeFavorites(storedFavoritesWith(favorites.get(), std::nullopt, id));
  favorites.set(loadStoredFavorites());
  removeFavoriteColor(id);
}

FavoritesColor DataObserver::favoriteColor(std::string_view recipeId) const {
  const auto& pairs = favoritesColors.get();
  auto found = std::find_if(pairs.begin(), pairs.end(), [&](const FavoritesColorPair& pair) {
    return pair.recipeId == recipeId;
  });
  return found == pairs.end() ? FavoritesColor::yellow : found->color;
}

void DataObserver::setFavoriteColor(std::string_view recipeId, FavoritesColor color) {
  beginFavoritesChange();
  auto pairs = favoritesColors.get();
  auto found = std::find_if(pairs.begin(), pairs.end(), [&](const FavoritesColorPair& pair) {
    return pair.recipeId == recipeId;
  });
  if (found != pairs.end()) {
    found->color = color;
  } else {
    pairs.push_back({std::string(recipeId), color});
  }
  favoritesColors.set(pairs);
  auto encoded = encodeFavoritesColorPairs(pairs);
  if (!encoded) {
    platform::log::write(encoded.error().description);
    return;
  }
  queueColorWrite(std::move(pairs), std::move(*encoded), ColorSaveAsker::mainThread);
}

void DataObserver::removeFavoriteColor(std::string_view recipeId) {
  beginFavoritesChange();
  auto pairs = favoritesColors.get();
  std::erase_if(pairs, [&](const FavoritesColorPair& pair) { return pair.recipeId == recipeId; });
  saveFavoriteColors(std::move(pairs));
}

void DataObserver::saveFavoriteColors(std::vector<FavoritesColorPair> pairs) {
  // The whole list is replaced, so nothing needs reading first; a pending start-up read is older.
  ++favoritesRevision_;
  auto encoded = encodeFavoritesColorPairs(pairs);
  if (!encoded) {
    platform::log::write(encoded.error().description);
    return;
  }
  if (!MainQueue::shared().isMainThread()) {
    queueColorWrite(std::move(pairs), std::move(*encoded), ColorSaveAsker::otherThread);
    return;
  }
  favoritesColors.set(pairs);
  queueColorWrite(std::move(pairs), std::move(*encoded), ColorSaveAsker::mainThread);
}

void DataObserver::beginFavoritesTransaction(
    std::function<void(std::shared_ptr<FavoritesTransaction>)> onMain) {
  colorSaves_.async([weak = weakSelf(), onMain = std::move(onMain)]() mutable {
    auto self = weak.lock();
    if (!self) return;
    // Held from the end of this task until the transaction ends, on the main queue.
    self->colorSaves_.suspend();
    const bool posted = MainQueue::shared().async([self, onMain = std::move(onMain)]() mutable {
      onMain(std::make_shared<FavoritesTransaction>(std::move(self)));
    });
    if (!posted) self->colorSaves_.resume();
  });
}

DataObserver::FavoritesTransaction::~FavoritesTransaction() { store_->colorSaves_.resume(); }

void DataObserver::FavoritesTransaction::publishStored() {
  DataObserver& store = *store_;
  ++store.colorEpoch_;
  ++store.favoritesRevision_;
  store.favorites.set(loadStoredFavorites());
  store.favoritesColors.set(loadStoredFavoriteColors());
  store.favoritesLoaded_ = true;
}

void DataObserver::queueColorWrite(std::vector<FavoritesColorPair> pairs, std::string encoded,
                                   ColorSaveAsker asker) {
  if (asker == ColorSaveAsker::mainThread) ++mainColorSavesInFlight_;
  const bool queued =
      colorSaves_.async([weak = weakSelf(), pairs = std::move(pairs), encoded = std::move(encoded),
                         asker, epoch = colorEpoch_.load()]() mutable {
        auto self = weak.lock();
        // A restore since the save was asked replaced every colour: the save is older.
        const bool current = self && epoch == self->colorEpoch_;
        if (current) {
          logIfFailed(standardDefaults()->set(kFavoriteColorsKey,
                                              platform::defaults::Bytes{std::move(encoded)}));
        }
        MainQueue::shared().async([weak, pairs = std::move(pairs), asker, current]() mutable {
          if (auto store = weak.lock()) store->colorWriteFinished(std::move(pairs), asker, current);
        });
      });
  // Only once the program ends: the write will never report back.
  if (!queued && asker == ColorSaveAsker::mainThread) --mainColorSavesInFlight_;
}

// Reports arrive in the order the writes ran, which is the order the saves were asked.
void DataObserver::colorWriteFinished(std::vector<FavoritesColorPair> pairs, ColorSaveAsker asker,
                                      bool written) {
  if (asker == ColorSaveAsker::mainThread) {
    --mainColorSavesInFlight_;
    return;
  }
  if (written && mainColorSavesInFlight_ == 0) favoritesColors.set(std::move(pairs));
}

// --- Notes ---

std::string DataObserver::recipeNote(std::string_view recipeId) {
  return standardDefaults()
      ->string(std::string(kNoteKeyPrefix) + std::string(recipeId))
      .value_or("");
}

void DataObserver::setRecipeNote(std::string_view note, std::string_view recipeId) {
  logIfFailed(standardDefaults()->set(std::string(kNoteKeyPrefix) + std::string(recipeId),
                                      std::string(note)));
}

}  // namespace ombri
