/*
 * Builds the widget tests' storage. SetUp binds the main queue to a manual clock, creates a
 * temporary device root and points the catalogue address at loopback, and TearDown undoes these in
 * reverse. storeCatalogue assembles a minimal two-sheet workbook from inline-string cells and
 * stores it through DataObserver. saveCustomRecipe writes a picture file and saves through the
 * custom recipe store, pumping both queues until the save reports back. cachePicture writes into
 * the shared image cache.
 */
#include "tests/widgets/WidgetTestStorage.h"

#include <fstream>

#include "core/CustomRecipesObserver.h"
#include "core/DataObserver.h"
#include "core/ImageCacheSetup.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/dispatch/ManualClock.h"
#include "platform/dispatch/ThreadPool.h"
#include "platform/imagecache/ImageCache.h"
#include "tests/support/CatalogueFixtures.h"
#include "tests/support/ZipFixture.h"

namespace ombri::test {
namespace {

// Builds one inline-string cell with escaped text; for example cell('B', 3, "P1") gives a cell
// referenced B3 holding P1.
std::string cell(char column, int row, const std::string& text) {
  return std::string(R"(<c r=")") + column + std::to_string(row) + R"(" t="inlineStr"><is><t>)" +
         test_support::xmlEscaped(text) + "</t></is></c>";
}

// Columns are A for the name, B for the id, C for the camera and D for the feature picture. The id
// and picture cells are left out when absent or empty, and every row has the camera GR III.
std::string rowXml(int number, const CatalogueRow& row) {
  std::string xml = "<row r=\"" + std::to_string(number) + "\">" + cell('A', number, row.name);
  if (row.id) xml += cell('B', number, *row.id);
  xml += cell('C', number, "GR III");
  if (!row.featurePicture.empty()) xml += cell('D', number, row.featurePicture);
  return xml + "</row>";
}

}  // namespace

void WidgetStorageTest::SetUp() {
  // A manual clock on the main queue lets saveCustomRecipe run the queue's work on the test's own
  // thread with runUntilIdle.
  platform::dispatch::MainQueue::shared().bind(std::make_shared<platform::dispatch::ManualClock>());
  root_ = std::make_unique<platform::files::testing::TemporaryDeviceRoot>(
      "OmbriRecipesWidgetExtension");
  // A catalogue on loopback lets pictures come from loopback too.
  ::setenv("OMBRI_CATALOGUE_URL", "http://127.0.0.1:1/Ombri+Recipes.xlsx", 1);
}

void WidgetStorageTest::TearDown() {
  ::unsetenv("OMBRI_CATALOGUE_URL");
  root_.reset();
}

void WidgetStorageTest::storeCatalogue(const std::vector<CatalogueRow>& rows) {
  // Row 1 is the header, so data rows are numbered from 2.
  std::string recipes = "<row r=\"1\">" + cell('A', 1, "Recipe") + cell('B', 1, "Recipe ID") +
                        cell('C', 1, "Camera") + cell('D', 1, "Feature Picture") + "</row>";
  int number = 2;
  for (const CatalogueRow& row : rows) recipes += rowXml(number++, row);
  // The second sheet holds only its header row.
  std::string options = "<row r=\"1\">" + cell('A', 1, "Field") + cell('B', 1, "Camera") +
                        cell('C', 1, "Options") + "</row>";
  auto stored = DataObserver::storeCatalogue(
      test_support::minimalWorkbook({{"Sheet1", recipes}, {"Sheet2", options}}, std::nullopt));
  ASSERT_TRUE(stored) << stored.error();
}

CustomRecipe WidgetStorageTest::saveCustomRecipe(const std::string& id, const std::string& name,
                                                 const std::string& pictureBytes) {
  CustomRecipe recipe = CustomRecipe::make();
  recipe.id = id;
  recipe.name = name;
  // The recipe's one picture file is named <id>.png in the custom images folder.
  recipe.imageFilenames = {id + ".png"};
  auto folder = CustomRecipesObserver::imagesDirectoryURL();
  EXPECT_TRUE(folder);
  std::filesystem::create_directories(*folder);
  std::ofstream(*folder / (id + ".png"), std::ios::binary) << pictureBytes;
  auto store = CustomRecipesObserver::create();
  // Stored recipes are loaded and this one appended, so successive calls within a test accumulate
  // rather than replace.
  std::vector<CustomRecipe> recipes = CustomRecipesObserver::loadStoredCustomRecipes();
  recipes.push_back(recipe);
  bool saved = false;
  store->saveCustomRecipes(recipes, [&saved](bool stored) { saved = stored; });
  // The store saves on its own queue: it must live until the save has reported.
  do {
    // Waits for the pool, then drains the main queue, and repeats while the main queue still ran
    // tasks, since each side may post more work to the other.
    platform::dispatch::ThreadPool::shared().waitUntilIdle();
  } while (platform::dispatch::MainQueue::shared().runUntilIdle() > 0);
  EXPECT_TRUE(saved);
  return recipe;
}

void WidgetStorageTest::cachePicture(const std::string& address, const std::string& bytes) {
  auto directory = sharedImageCacheDirectory();
  ASSERT_TRUE(directory);
  // A short-lived cache object over the shared directory; the stored entry stays on disk for later
  // readers in the test.
  platform::imagecache::ImageCache cache(*directory);
  ASSERT_TRUE(cache.store(address, bytes));
}

ProviderEnvironment WidgetStorageTest::environmentAt(std::chrono::system_clock::time_point now) {
  ProviderEnvironment environment = ProviderEnvironment::live();
  // Only the clock is replaced; every other hook of the live environment stays as it is.
  environment.now = [now] { return now; };
  return environment;
}

std::string unreachablePictureAddress(const std::string& name) {
  return "http://127.0.0.1:" + std::to_string(closedLoopbackPort()) + "/" + name + ".jpg";
}

}  // namespace ombri::test
