// The screen shown for a destination of the root screen, in either layout: a recipe's detail
// screen (catalogue or custom), the random recipe screen or a gallery visit. The random screen
// also shows its pick through it, so both agree on which screen a recipe gets.
#pragma once

#include <cstddef>

#include "app/root/RecipesViewDestination.h"
#include "core/CustomRecipesObserver.h"
#include "core/DataObserver.h"
#include "platform/ui/View.h"

namespace ombri {

// Each gallery visit is a screen of its own, told apart by `galleryVisit`.
platform::ui::View destinationView(
    const RecipesViewDestination& destination, DataObserver& dataObserver = DataObserver::shared(),
    CustomRecipesObserver& customRecipesObserver = CustomRecipesObserver::shared(),
    std::size_t galleryVisit = 0);

}  // namespace ombri
