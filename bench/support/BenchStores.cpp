/*
 * Sets up the benchmark stores: favourites are marked the same way on every run, and settle()
 * drains pending thread-pool and main-queue work.
 */
#include "bench/support/BenchStores.h"

#include <string>
#include <utility>
#include <vector>

#include "core/FavoritesColor.h"
#include "core/FavoritesColorPair.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/dispatch/ThreadPool.h"

namespace ombri::bench {

void markFavorites(DataObserver& store, std::size_t count) {
  std::vector<std::string> favorites;
  std::vector<FavoritesColorPair> colors;
  // Every twentieth id is a favourite: a count of 100 gives "0", "20", "40", "60" and "80".
  for (std::size_t index = 0; index < count; index += 20) {
    favorites.push_back(std::to_string(index));
    // Colours cycle through allFavoritesColors() in order, so id "40" (the third favourite) takes
    // the third colour.
    colors.push_back(
        {std::to_string(index), allFavoritesColors()[(index / 20) % kFavoritesColorCount]});
  }
  store.favorites.set(std::move(favorites));
  store.favoritesColors.set(std::move(colors));
}

void settle() {
  for (int round = 0; round < 3; ++round) {
    // The pool is drained before the main queue because pool work may post main-queue tasks; later
    // rounds catch work those tasks start.
    platform::dispatch::ThreadPool::shared().waitUntilIdle();
    platform::dispatch::MainQueue::shared().runUntilIdle();
  }
}

}  // namespace ombri::bench
