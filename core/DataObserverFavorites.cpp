// The catalogue store's favourites and colour groups: read from the app's own preferences on
// the colour queue, changed on the main thread, colour writes in the order asked, and the
// restore's exclusive use of both (FavoritesTransaction).
#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/DataObserver.h"
#include "core/FavoritesColorPairCoding.h"
#include "core/PreferenceKeys.h"
#include "core/SharedContainer.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/log/Log.h"

namespace ombri {

namespace {

using platform::dispatch::MainQueue;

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
  platform::defaults::logIfFailed(
      standardDefaults()->set(preference_keys::favorites, std::move(array)));
}

}  // namespace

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

std::vector<std::string> DataObserver::loadStoredFavorites() {
  return standardDefaults()
      ->stringArray(preference_keys::favorites)
      .value_or(std::vector<std::string>{});
}

std::vector<FavoritesColorPair> DataObserver::loadStoredFavoriteColors() {
  auto bytes = standardDefaults()->data(preference_keys::favoriteColors);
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
          platform::defaults::logIfFailed(standardDefaults()->set(
              preference_keys::favoriteColors, platform::defaults::Bytes{std::move(encoded)}));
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

}  // namespace ombri
