/*
 * Checks what building the app object does. The image cache's default disk directory must be the
 * shared container's before any screen exists. Each store change, and each catalogue refresh
 * outcome, must lead to exactly one render request once the main queue has run. The fixture binds
 * the shared main queue to a manual clock, and at teardown it waits for the shared thread pool
 * before the temporary root is removed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "app/program/OmbriRecipesApp.h"
#include "core/CatalogueRefreshEvent.h"
#include "core/CustomRecipesObserver.h"
#include "core/DataObserver.h"
#include "core/ImageCacheSetup.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/dispatch/ManualClock.h"
#include "platform/dispatch/ThreadPool.h"
#include "platform/imagecache/ImageCache.h"
#include "tests/support/TemporaryDeviceRoot.h"

namespace ombri {
namespace {

using platform::dispatch::MainQueue;

class OmbriRecipesAppTest : public ::testing::Test {
 protected:
  OmbriRecipesAppTest() {
    // This is done in the fixture's constructor, so the binding is in place before any test body
    // builds the app.
    MainQueue::shared().bind(std::make_shared<platform::dispatch::ManualClock>());
  }
  ~OmbriRecipesAppTest() override {
    // The legacy cache clearing runs on the shared pool; it must end before the root goes.
    platform::dispatch::ThreadPool::shared().waitUntilIdle();
  }

  platform::files::testing::TemporaryDeviceRoot root{"OmbriRecipes"};
};

TEST_F(OmbriRecipesAppTest, PointsTheImageCacheAtTheSharedContainerBeforeTheWindowExists) {
  OmbriRecipesApp app;

  EXPECT_EQ(platform::imagecache::ImageCache::defaultDiskCacheDirectory(),
            *sharedImageCacheDirectory());
  EXPECT_TRUE(app.window().screenPlaces().empty());
}

TEST_F(OmbriRecipesAppTest, AsksForANewFrameAfterEveryStoreChangeAndRefreshOutcome) {
  OmbriRecipesApp app;
  int renders = 0;
  app.window().onNeedsRender([&renders] { ++renders; });
  DataObserver& data = DataObserver::shared();
  CustomRecipesObserver& custom = CustomRecipesObserver::shared();
  struct Change {
    const char* what;
    std::function<void()> make;
  };
  // The table has one change for each observed store value plus the refresh event. SCOPED_TRACE
  // below names the change that fails.
  for (const Change& change : {
           Change{"recipes", [&] { data.recipes.set({Recipe{}}); }},
           Change{"favorites", [&] { data.favorites.set({"A01"}); }},
           Change{"favoritesColors", [&] { data.favoritesColors.set({{"A01"}}); }},
           Change{"filter", [&] { data.filter.set({.searchQuery = "harbour"}); }},
           Change{"customRecipeOptions", [&] { data.customRecipeOptions.set({{}}); }},
           Change{"customRecipes", [&] { custom.customRecipes.set({CustomRecipe{}}); }},
           Change{"refresh outcome",
                  [] {
                    catalogueRefreshEvents().send(
                        CatalogueRefreshEvent::succeeded(std::chrono::system_clock::now()));
                  }},
       }) {
    SCOPED_TRACE(change.what);
    // The count is taken before the change and compared after draining the queue. This checks for
    // exactly one render per change, not merely at least one.
    int before = renders;
    change.make();
    // Render requests arrive through the main queue, so the queue is drained before the count is
    // checked.
    MainQueue::shared().runUntilIdle();
    EXPECT_EQ(renders, before + 1);
  }
}

}  // namespace
}  // namespace ombri
