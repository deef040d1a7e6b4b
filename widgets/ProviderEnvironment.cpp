#include "widgets/ProviderEnvironment.h"

#include "intents/LoadAllRecipes.h"
#include "widgets/MakeWidgetRecipe.h"

namespace ombri {

ProviderEnvironment ProviderEnvironment::live() {
  return {.now = [] { return std::chrono::system_clock::now(); },
          .loadPool =
              [] {
                // A recipe of the pool is made into a picture next: the image library starts
                // meanwhile.
                prepareWidgetPictures();
                return loadAllRecipes();
              },
          .makeRecipe = [](const Recipe& recipe) { return makeWidgetRecipe(recipe); }};
}

}  // namespace ombri
