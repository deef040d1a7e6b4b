// The base of the root screen tests: a fresh device root, the main queue bound to the test
// thread with a manual clock, stores of the test's own that cannot reach the internet, and a
// RecipesView shown through the test host at a phone's or a tablet's width.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/root/RecipesView.h"
#include "core/CustomRecipe.h"
#include "core/CustomRecipesObserver.h"
#include "core/DataObserver.h"
#include "platform/dispatch/ManualClock.h"
#include "platform/log/Log.h"
#include "platform/ui/TestHost.h"
#include "tests/support/TemporaryDeviceRoot.h"

namespace ombri::test {

inline constexpr int kPhoneWidth = 390;
inline constexpr int kTabletWidth = 1024;

// A catalogue recipe with these cells; `cells` adds more ({ExcelHeader::Effect, "Positive"}).
Recipe catalogueRecipe(const std::string& name, const std::string& id,
                       std::initializer_list<std::pair<ExcelHeader, std::string>> cells = {});
// A custom recipe with this id and name.
CustomRecipe customRecipe(const std::string& name, const std::string& id);

// Names of the recipe rows shown, in page order.
std::vector<std::string> rowNames(const platform::ui::TestHost& host);
// Headers of the list's sections shown, in page order.
std::vector<std::string> sectionHeaders(const platform::ui::TestHost& host);
// The element of the row showing `name`, if one shows.
std::optional<platform::ui::TestNode> recipeRow(const platform::ui::TestHost& host,
                                                const std::string& name);

class RootTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Shows a new RecipesView over the test's stores; `root()` is that screen.
  void show(int width = kPhoneWidth);
  platform::ui::TestHost& host() { return *host_; }
  RecipesView& root() { return *root_; }

  // Lets the stores' background work and the main queue's ready tasks finish.
  void settle();
  // Steps the clock and runs what fell due.
  void advance(double seconds);
  // Assigns store fields as the stores would, then lets the screens redraw.
  void setRecipes(std::vector<Recipe> recipes);
  void setCustomRecipes(std::vector<CustomRecipe> recipes);

  // Set by tests that hold the catalogue's download: show() then does not wait for it to end.
  bool holdsCatalogueLoad_ = false;
  platform::files::testing::TemporaryDeviceRoot deviceRoot_{"OmbriRecipes"};
  platform::log::ScopedLogCapture log_;
  std::shared_ptr<platform::dispatch::ManualClock> clock_;
  std::shared_ptr<DataObserver> store_;
  std::shared_ptr<CustomRecipesObserver> customStore_;

 private:
  RecipesView* root_ = nullptr;
  std::unique_ptr<platform::ui::TestHost> host_;
};

}  // namespace ombri::test
