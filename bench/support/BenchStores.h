// What the screen benchmarks do to their stores before they time a frame: mark favourites the
// same way in every benchmark, and let background work and the main queue settle.
//
//   markFavorites(*store, recipes.size());
//   settle();
#pragma once

#include <cstddef>

#include "core/DataObserver.h"

namespace ombri::bench {

// One in twenty of the recipes with ids "0".."count-1" is a favourite, spread over the five
// colours.
void markFavorites(DataObserver& store, std::size_t count);

// Lets the thread pool's work and the main queue's ready tasks finish, three rounds deep.
void settle();

}  // namespace ombri::bench
