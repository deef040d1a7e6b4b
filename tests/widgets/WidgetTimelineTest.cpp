/*
 * Tests the two widget providers and makeWidgetRecipe against storage filled by the fixture.
 * RecipeOfTheDayProvider is checked for five local midnights, its fallback to the sample recipe,
 * and for dropping days whose picture fails. SelectedRecipeProvider must find the chosen recipe by
 * its exact id, preferring the catalogue, and makeWidgetRecipe must take pictures only from the
 * cache or the custom folder. The providers answer through callbacks, which await turns into
 * returned values, and environmentAt fixes the clock so that dates compare exactly.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <future>

#include "platform/image/Image.h"
#include "tests/support/TestImages.h"
#include "tests/widgets/WidgetTestStorage.h"
#include "widgets/MakeWidgetRecipe.h"
#include "widgets/RecipeOfTheDayProvider.h"
#include "widgets/SelectedRecipeProvider.h"

namespace ombri::test {
namespace {

using Clock = std::chrono::system_clock;
using platform::widgetkit::DisplaySize;
using platform::widgetkit::ReloadPolicy;
using platform::widgetkit::TimelineContext;

// The non-preview home-screen context used by most tests.
const TimelineContext kHomeScreen{
    .isPreview = false, .displaySize = {170, 170}, .family = "systemSmall"};

// Sets the process's time zone for one test.
class ScopedTimeZone {
 public:
  // Remembers any previous TZ so the destructor can restore it, or unset it when there was none;
  // tzset makes the C library reread the variable at once.
  explicit ScopedTimeZone(const char* zone) {
    if (const char* old = ::getenv("TZ")) previous_ = old;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  ~ScopedTimeZone() {
    if (previous_)
      ::setenv("TZ", previous_->c_str(), 1);
    else
      ::unsetenv("TZ");
    ::tzset();
  }

 private:
  std::optional<std::string> previous_;
};

// Builds a UTC instant with timegm, which ignores TZ. For example, utc(2026, 3, 29, 22) is local
// midnight of 30 March in Berlin once summer time applies (UTC+2).
Clock::time_point utc(int year, int month, int day, int hour) {
  std::tm time{};
  time.tm_year = year - 1900;
  time.tm_mon = month - 1;
  time.tm_mday = day;
  time.tm_hour = hour;
  return Clock::from_time_t(::timegm(&time));
}

template <class T, class Start>
T await(Start start) {
  std::promise<T> promise;
  auto future = promise.get_future();
  start([&promise](T value) { promise.set_value(std::move(value)); });
  return future.get();
}

WidgetTimeline<SingleRecipeEntry> dailyTimeline(const RecipeOfTheDayProvider& provider) {
  return await<WidgetTimeline<SingleRecipeEntry>>(
      [&](auto done) { provider.getTimeline(kHomeScreen, std::move(done)); });
}

// The display string is a fixed "shown"; the identifier is what varies between cases.
SelectRecipeIntent choosing(std::optional<std::string> identifier) {
  SelectRecipeIntent intent;
  intent.setRecipeExt(RecipeExt(std::move(identifier), "shown"));
  return intent;
}

class RecipeOfTheDay : public WidgetStorageTest {};

// With nothing stored, the sample recipe "Analog Film" with id 1 comes back, complete with its
// picture, and the provider asks again five minutes after now.
TEST_F(RecipeOfTheDay, EmptyStorageGivesTheSampleAndAsksAgainInFiveMinutes) {
  Clock::time_point now = utc(2026, 6, 1, 12);
  auto timeline = dailyTimeline(RecipeOfTheDayProvider(environmentAt(now)));
  ASSERT_EQ(timeline.entries.size(), 1u);
  EXPECT_EQ(timeline.entries[0].recipe.name, "Analog Film");
  EXPECT_EQ(timeline.entries[0].recipe.id, "1");
  EXPECT_FALSE(timeline.entries[0].recipe.imageData.empty());
  EXPECT_EQ(timeline.policy, ReloadPolicy::after(now + std::chrono::minutes(5)));
}

// Now is 11:00 UTC on 27 March, already past that day's local midnight, which is 23:00 UTC on the
// 26th at UTC+1. The first three midnights fall at 23:00 UTC; after the change on the 29th, the
// midnights of the 30th and 31st fall at 22:00 UTC.
TEST_F(RecipeOfTheDay, OneRecipeFillsFiveLocalMidnightsAcrossASummerTimeChange) {
  ScopedTimeZone berlin("Europe/Berlin");  // clocks go forward on 29 March 2026
  std::string address = unreachablePictureAddress("cached");
  storeCatalogue({{"Portra", "P1", address}});
  cachePicture(address, pngBytes(1200, 800));  // the app's cache: no network needed

  auto timeline = dailyTimeline(RecipeOfTheDayProvider(environmentAt(utc(2026, 3, 27, 11))));
  ASSERT_EQ(timeline.entries.size(), 5u);
  EXPECT_EQ(timeline.policy, ReloadPolicy::atEnd());
  const Clock::time_point expected[] = {utc(2026, 3, 26, 23), utc(2026, 3, 27, 23),
                                        utc(2026, 3, 28, 23), utc(2026, 3, 29, 22),
                                        utc(2026, 3, 30, 22)};
  for (std::size_t day = 0; day < 5; ++day) {
    EXPECT_EQ(timeline.entries[day].date, expected[day]) << "day " << day;
    EXPECT_EQ(timeline.entries[day].recipe.id, "P1");
  }
  // The thumbnail is re-encoded as JPEG and scaled from 1200 by 800 to 500 wide with the ratio
  // kept: 800 × 500 / 1200 = 333.3, stored as 333.
  auto thumbnail = platform::image::Image::decode(timeline.entries[0].recipe.imageData);
  ASSERT_TRUE(thumbnail);
  EXPECT_EQ(thumbnail->format(), "jpeg");
  EXPECT_EQ(thumbnail->width(), 500);
  EXPECT_EQ(thumbnail->height(), 333);
}

TEST_F(RecipeOfTheDay, DaysWhosePictureCannotBeFetchedAreLeftOut) {
  ScopedTimeZone utcZone("UTC");
  Clock::time_point now = utc(2026, 6, 1, 12);
  // The feature picture is empty; makeRecipe is wrapped below, so which entries fail depends only
  // on the call count.
  storeCatalogue({{"Portra", "P1", ""}});
  const std::vector<Clock::time_point> midnights = {utc(2026, 6, 1, 0), utc(2026, 6, 2, 0),
                                                    utc(2026, 6, 3, 0), utc(2026, 6, 4, 0),
                                                    utc(2026, 6, 5, 0)};
  // The pictures are made at once, so which days fail is not known; how many is.
  for (std::size_t failing : {2u, 5u}) {
    ProviderEnvironment environment = environmentAt(now);
    auto calls = std::make_shared<std::atomic<std::size_t>>(0);
    auto live = environment.makeRecipe;
    // Returns nothing for the first `failing` calls and then defers to the live maker. The counter
    // is a shared atomic because the calls may run at the same time.
    environment.makeRecipe = [calls, live, failing](const Recipe& recipe) {
      return (*calls)++ < failing ? std::nullopt : live(recipe);
    };
    auto timeline = dailyTimeline(RecipeOfTheDayProvider(environment));
    EXPECT_EQ(timeline.policy, ReloadPolicy::atEnd());
    // With 2 failing there are 3 entries; with 5 failing there are none, yet the policy is still
    // to reload at the end.
    ASSERT_EQ(timeline.entries.size(), 5 - failing);
    std::vector<Clock::time_point> dates;
    for (const auto& entry : timeline.entries) dates.push_back(entry.date);
    EXPECT_TRUE(std::is_sorted(dates.begin(), dates.end()));
    // The remaining dates must be a sorted, duplicate-free subset of the five UTC midnights.
    EXPECT_TRUE(std::includes(midnights.begin(), midnights.end(), dates.begin(), dates.end()));
    EXPECT_EQ(std::adjacent_find(dates.begin(), dates.end()), dates.end());
  }
}

// The picture's port has nothing listening and nothing is cached for it, so every day is dropped.
TEST_F(RecipeOfTheDay, EveryDownloadFailingGivesAnEmptyTimeline) {
  storeCatalogue({{"Portra", "P1", unreachablePictureAddress("gone")}});
  auto timeline = dailyTimeline(RecipeOfTheDayProvider(environmentAt(Clock::now())));
  EXPECT_TRUE(timeline.entries.empty());
  EXPECT_EQ(timeline.policy, ReloadPolicy::atEnd());
}

// Unlike the timeline, a snapshot whose picture fails falls back to the sample recipe.
TEST_F(RecipeOfTheDay, ASnapshotWhosePictureFailsShowsTheSample) {
  storeCatalogue({{"Portra", "P1", unreachablePictureAddress("gone")}});
  RecipeOfTheDayProvider provider(environmentAt(Clock::now()));
  auto entry = await<SingleRecipeEntry>(
      [&](auto done) { provider.getSnapshot(kHomeScreen, std::move(done)); });
  EXPECT_EQ(entry.recipe.name, "Analog Film");
}

class WidgetPicture : public WidgetStorageTest {};

// The cached address gives C1 its image. No picture, a value that is not an address, and cached
// bytes that do not decode each give none. The custom recipe's picture comes from its file. Every
// shown recipe keeps its id and the full recipe it came from.
TEST_F(WidgetPicture, ComesFromTheCacheTheFileOrNothing) {
  std::string cached = unreachablePictureAddress("cached");
  cachePicture(cached, pngBytes(40, 20));
  storeCatalogue({{"Cached", "C1", cached},
                  {"No picture", "N1", ""},
                  {"Not an address", "B1", "not an address"},
                  {"Undecodable", "U1", cached + "?broken"}});
  // Bytes that are no picture are cached under U1's address, so the lookup succeeds and only
  // decoding can fail.
  cachePicture(cached + "?broken", "these bytes are no picture");
  saveCustomRecipe("custom-1", "Mine", pngBytes(900, 900));

  struct Case {
    std::string id;
    bool hasPicture;
  };
  const Case cases[] = {
      {"C1", true}, {"N1", false}, {"B1", false}, {"U1", false}, {"custom-1", true}};
  SelectedRecipeProvider provider(environmentAt(Clock::now()));
  for (const Case& c : cases) {
    std::optional<Recipe> recipe = provider.chosenRecipe(choosing(c.id));
    ASSERT_TRUE(recipe) << c.id;
    std::optional<WidgetRecipe> shown = makeWidgetRecipe(*recipe);
    ASSERT_TRUE(shown) << c.id;
    EXPECT_EQ(shown->id, c.id);
    EXPECT_EQ(!shown->imageData.empty(), c.hasPicture) << c.id;
    EXPECT_EQ(shown->fullRecipe, *recipe);
  }
}

// A custom recipe whose feature picture names a path outside its folder still gets a widget
// recipe, but with no image data.
TEST_F(WidgetPicture, ACustomPictureOutsideItsFolderIsNotRead) {
  Recipe recipe;
  recipe.isSourcedFromCustomRecipe = true;
  recipe.dict.set(ExcelHeader::RecipeID, "x");
  recipe.dict.set(ExcelHeader::FeaturePicture, "file:///etc/passwd");
  std::optional<WidgetRecipe> shown = makeWidgetRecipe(recipe);
  ASSERT_TRUE(shown);
  EXPECT_TRUE(shown->imageData.empty());
}

class SelectedRecipe : public WidgetStorageTest {};

TEST_F(SelectedRecipe, FindsTheChosenRecipeByIdOrShowsNone) {
  // The catalogue's S1 shares its id with a custom recipe saved next, and one row has no id cell
  // at all.
  storeCatalogue({{"Alpha", "A01", ""}, {"No id", std::nullopt, ""}, {"Shared", "S1", ""}});
  saveCustomRecipe("S1", "Custom twin", pngBytes(8, 8));
  saveCustomRecipe("custom-2", "Mine", pngBytes(8, 8));
  struct Case {
    std::optional<SelectRecipeIntent> configuration;
    std::optional<std::string> shownName;
  };
  // Lookup is exact and case-sensitive, so "a01" finds nothing, while an empty identifier matches
  // the row whose id cell is absent. An intent with no RecipeExt and one with a null identifier
  // both show no recipe.
  const Case cases[] = {
      {SelectRecipeIntent(), std::nullopt},
      {choosing(std::nullopt), std::nullopt},
      {choosing("missing"), std::nullopt},
      {choosing("a01"), std::nullopt},
      {choosing(""), "No id"},
      {choosing("A01"), "Alpha"},
      {choosing("S1"), "Shared"},  // a catalogue recipe wins over a custom one with its id
      {choosing("custom-2"), "Mine"},
  };
  Clock::time_point now = utc(2026, 6, 1, 12);
  SelectedRecipeProvider provider(environmentAt(now));
  for (const Case& c : cases) {
    auto timeline = await<WidgetTimeline<SelectableSingleRecipeEntry>>(
        [&](auto done) { provider.getTimeline(*c.configuration, kHomeScreen, std::move(done)); });
    ASSERT_EQ(timeline.entries.size(), 1u);
    const SelectableSingleRecipeEntry& entry = timeline.entries[0];
    EXPECT_EQ(entry.date, now);
    // With no recipe, the entry has an empty display size and the timeline reloads at its end. A
    // found recipe carries the context's size and the timeline never reloads.
    if (!c.shownName) {
      EXPECT_FALSE(entry.recipe);
      EXPECT_EQ(entry.displaySize, DisplaySize{});
      EXPECT_EQ(timeline.policy, ReloadPolicy::atEnd());
      continue;
    }
    ASSERT_TRUE(entry.recipe) << *c.shownName;
    EXPECT_EQ(entry.recipe->name, *c.shownName);
    EXPECT_EQ(entry.displaySize, kHomeScreen.displaySize);
    EXPECT_EQ(timeline.policy, ReloadPolicy::never());
  }
}

// A preview must answer from built-in samples: the pool loader fails the test if it is ever
// called. Choosing A01 in a preview shows the sample "B&W Print" with id 2, while its full recipe
// keeps the chosen id A01.
TEST(WidgetPreview, NeverReadsStorage) {
  ProviderEnvironment environment = ProviderEnvironment::live();
  environment.loadPool = []() -> std::vector<Recipe> {
    ADD_FAILURE() << "a preview read the recipe pool";
    return {};
  };
  TimelineContext preview{.isPreview = true, .displaySize = {170, 170}, .family = "systemSmall"};
  auto daily = await<SingleRecipeEntry>([&](auto done) {
    RecipeOfTheDayProvider(environment).getSnapshot(preview, std::move(done));
  });
  EXPECT_EQ(daily.recipe.name, "Analog Film");
  EXPECT_EQ(daily.recipe.id, "1");
  auto selected = await<SelectableSingleRecipeEntry>([&](auto done) {
    SelectedRecipeProvider(environment).getSnapshot(choosing("A01"), preview, std::move(done));
  });
  ASSERT_TRUE(selected.recipe);
  EXPECT_EQ(selected.recipe->name, "B&W Print");
  EXPECT_EQ(selected.recipe->id, "2");
  EXPECT_EQ(selected.displaySize, preview.displaySize);
  EXPECT_EQ(selected.recipe->fullRecipe.id(), "A01");
}

}  // namespace
}  // namespace ombri::test
