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
#include "platform/xlsx/Package.h"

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

// The body of a finished download, or why it does not count as a catalogue. A server's error
// page or a body that is no workbook must not replace the stored catalogue.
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
  if (!platform::xlsx::Package::open(*body)) {
    return platform::Unexpected(NetError{NetErrorCode::cannotDecodeContentData,
                                         "The downloaded catalogue is not a workbook."});
  }
  return std::move(*body);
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
    auto self = weak.lock();
    if (!self) return;
    MainQueue::shared().async([weak, storedFilter = loadStoredFilter()]() mutable {
      if (auto store = weak.lock()) store->filter.set(std::move(storedFilter));
    });
    self->publishCatalogue(loadStoredCatalogue());
    self->downloadCatalogue([weak](DownloadResult result) {
      if (auto store = weak.lock()) store->handleDownload(std::move(result));
    });
    auto storedFavorites = loadStoredFavorites();
    auto storedColors = loadStoredFavoriteColors();
    MainQueue::shared().async([weak, storedFavorites = std::move(storedFavorites),
                               storedColors = std::move(storedColors)]() mutable {
      if (auto store = weak.lock()) {
        store->favorites.set(std::move(storedFavorites));
        store->favoritesColors.set(std::move(storedColors));
      }
    });
  });
}

void DataObserver::publishCatalogue(CatalogueContents contents) {
  // One main-queue step for both fields, so observers never see recipes without their options.
  MainQueue::shared().async([weak = weakSelf(), contents = std::move(contents)]() mutable {
    if (auto store = weak.lock()) {
      store->recipes.set(std::move(contents.recipes));
      store->customRecipeOptions.set(std::move(contents.options));
    }
  });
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

void DataObserver::storeCatalogue(std::string bytes) {
  auto shared = sharedDefaults();
  if (!shared) return;
  auto stored = shared->set(kCatalogueKey, platform::defaults::Bytes{std::move(bytes)});
  if (!stored) {
    // The older copy stays: it is the only catalogue left.
    platform::log::write(stored.error().description);
    return;
  }
  logIfFailed(standardDefaults()->remove(kCatalogueKey));
}

void DataObserver::downloadCatalogue(DownloadCompletion completion) const {
  platform::net::HttpClient& client =
      options_.httpClient ? *options_.httpClient : platform::net::HttpClient::shared();
  platform::net::HttpRequest request{
      .url = *options_.catalogueURL,
      .timeoutSeconds = options_.downloadTimeoutSeconds,
      .cachePolicy = platform::net::CachePolicy::reloadIgnoringLocalAndRemoteCacheData};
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
  MainQueue::shared().async([weak = weakSelf()] {
    if (auto store = weak.lock()) {
      catalogueRefreshEvents().send(CatalogueRefreshEvent::succeeded(store->options_.now()));
    }
  });
}

void DataObserver::applyDownloadedCatalogue(std::string bytes) {
  globalQueue(QualityOfService::userInitiated)
      .async([weak = weakSelf(), bytes = std::move(bytes)]() mutable {
        auto self = weak.lock();
        if (!self) return;
        storeCatalogue(std::move(bytes));
        // Read back what was stored, so the app shows exactly what the extensions will read.
        CatalogueContents contents = loadStoredCatalogue();
        globalQueue(QualityOfService::utility).async([photographed = contents.recipes] {
          prefetchPhotographs(photographed);
        });
        self->publishCatalogue(std::move(contents));
      });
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

void DataObserver::addFavorite(const Recipe& recipe) {
  storeFavorites(storedFavoritesWith(favorites.get(), recipe.id(), std::nullopt));
  favorites.set(loadStoredFavorites());
}

void DataObserver::removeFavorite(const Recipe& recipe) {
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
  globalQueue(QualityOfService::userInitiated)
      .async([weak = weakSelf(), pairs = std::move(pairs), ticket = ++colorSaveTickets_]() mutable {
        if (auto self = weak.lock()) self->saveFavoriteColorsInOrder(std::move(pairs), ticket);
      });
}

void DataObserver::removeFavoriteColor(std::string_view recipeId) {
  auto pairs = favoritesColors.get();
  std::erase_if(pairs, [&](const FavoritesColorPair& pair) { return pair.recipeId == recipeId; });
  favoritesColors.set(pairs);
  saveFavoriteColorsInOrder(std::move(pairs), ++colorSaveTickets_);
}

void DataObserver::saveFavoriteColors(std::vector<FavoritesColorPair> pairs) {
  saveFavoriteColorsInOrder(std::move(pairs), ++colorSaveTickets_);
}

void DataObserver::saveFavoriteColorsInOrder(std::vector<FavoritesColorPair> pairs,
                                             std::uint64_t ticket) {
  auto encoded = encodeFavoritesColorPairs(pairs);
  if (!encoded) {
    platform::log::write(encoded.error().description);
    return;
  }
  {
    std::lock_guard lock(colorSaveMutex_);
    // A later list is stored already: writing this one would bring back what was removed.
    if (ticket < lastSavedColorTicket_) return;
    logIfFailed(standardDefaults()->set(kFavoriteColorsKey,
                                        platform::defaults::Bytes{std::move(*encoded)}));
    lastSavedColorTicket_ = ticket;
  }
  if (MainQueue::shared().isMainThread()) {
    if (ticket == colorSaveTickets_.load()) favoritesColors.set(std::move(pairs));
    return;
  }
  MainQueue::shared().async([weak = weakSelf(), pairs = std::move(pairs), ticket]() mutable {
    auto self = weak.lock();
    // A later list is in place already; assigning this one would undo it.
    if (self && ticket == self->colorSaveTickets_.load())
      self->favoritesColors.set(std::move(pairs));
  });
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
