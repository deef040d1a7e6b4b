// The recipe-of-the-day timeline on a 10,000-recipe catalogue with every picture in the shared
// image cache: the whole plug-in process as the device runs it (start, read and parse the stored
// workbook, five thumbnails, answer), and in-process the parse share (loadAllRecipes) and the
// provider's work. The answer's size is reported as a counter.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include "bench/widgets/BenchPictures.h"
#include "core/DataObserver.h"
#include "core/ImageCacheSetup.h"
#include "intents/LoadAllRecipes.h"
#include "platform/files/FilesConfiguration.h"
#include "platform/imagecache/ImageCache.h"
#include "platform/json/JsonCoding.h"
#include "platform/plugin/PluginAsking.h"
#include "platform/widgetkit/ProtocolCoding.h"
#include "widgets/RecipeOfTheDayProvider.h"

namespace {

constexpr std::size_t kRows = 10'000;

using ombri::bench::Grain;

// A device root holding the stored catalogue and one cached picture per recipe; the cache files
// are hard links to one photograph, so 10,000 of them cost one file's space.
std::filesystem::path makeDeviceRoot(Grain grain) {
  std::filesystem::path path =
      ombri::bench::benchDataFolder() /
      (grain == Grain::heavy ? "widget-device-root" : "widget-device-root-web");
  platform::files::configure(
      {.deviceRoot = path, .applicationName = "OmbriRecipesWidgetExtension"});
  auto workbook = ombri::bench::benchWorkbook(kRows);
  if (!workbook) std::abort();
  if (!ombri::DataObserver::storeCatalogue(ombri::bench::fileBytes(*workbook))) std::abort();
  platform::imagecache::ImageCache cache(*ombri::sharedImageCacheDirectory());
  std::string photo = ombri::bench::fileBytes(ombri::bench::benchPhotograph(1600, 1067, grain));
  std::filesystem::path first;
  for (const ombri::Recipe& recipe : ombri::loadAllRecipes()) {
    std::string key = recipe.featurePictureURL()->absoluteString();
    if (first.empty()) {
      (void)cache.store(key, photo);
      first = cache.diskPath(key);
    } else if (!std::filesystem::exists(cache.diskPath(key))) {
      std::filesystem::create_hard_link(first, cache.diskPath(key));
    }
  }
  return path;
}

// The root for `grain`, made once, and configured as this process's root.
const std::filesystem::path& deviceRoot(Grain grain = Grain::heavy) {
  static const std::filesystem::path heavy = makeDeviceRoot(Grain::heavy);
  static const std::filesystem::path web = makeDeviceRoot(Grain::web);
  const std::filesystem::path& path = grain == Grain::heavy ? heavy : web;
  platform::files::configure(
      {.deviceRoot = path, .applicationName = "OmbriRecipesWidgetExtension"});
  return path;
}

nlohmann::json timelineRequest() {
  return platform::widgetkit::encodeRequest(platform::widgetkit::EntryRequest{
      .type = platform::widgetkit::EntryRequestType::timeline,
      .kind = "com.brindlework.Ombri-Recipes.recipeOfTheDay",
      .context = {.isPreview = false, .displaySize = {170, 170}, .family = "systemSmall"},
      .configuration = {}});
}

// Argument: 0 for the heavy-grained photograph in the cache, 1 for the web-weight one.
void BM_TimelineProcess(benchmark::State& state) {
  const Grain grain = state.range(0) == 0 ? Grain::heavy : Grain::web;
  platform::plugin::PluginInvocation invocation{.program = OMBRI_WIDGET_EXTENSION_PATH,
                                                .deviceRoot = deviceRoot(grain),
                                                .timeout = std::chrono::seconds(30),
                                                .maximumAnswerBytes = 64u << 20};
  nlohmann::json request = timelineRequest();
  std::size_t answerBytes = 0;
  for (auto _ : state) {
    auto answer = platform::plugin::askPlugin(invocation, request,
                                              platform::plugin::RequestEnding::lineBreak);
    if (!answer) {
      state.SkipWithError(answer.error().description.c_str());
      return;
    }
    answerBytes = platform::json::encode(*answer)->size();
  }
  state.counters["answerBytes"] = static_cast<double>(answerBytes);
}

// The floor of any request: starting the plug-in with its libraries and answering `widgets`,
// which reads no storage.
void BM_WidgetsProcess(benchmark::State& state) {
  platform::plugin::PluginInvocation invocation{.program = OMBRI_WIDGET_EXTENSION_PATH,
                                                .deviceRoot = deviceRoot(),
                                                .timeout = std::chrono::seconds(30),
                                                .maximumAnswerBytes = 1u << 20};
  const nlohmann::json request = {{"request", "widgets"}};
  for (auto _ : state) {
    if (!platform::plugin::askPlugin(invocation, request,
                                     platform::plugin::RequestEnding::lineBreak)) {
      state.SkipWithError("the widgets request failed");
      return;
    }
  }
}

void BM_LoadAllRecipes(benchmark::State& state) {
  deviceRoot();
  for (auto _ : state) benchmark::DoNotOptimize(ombri::loadAllRecipes().size());
}

void BM_TimelineInProcess(benchmark::State& state) {
  deviceRoot(state.range(0) == 0 ? Grain::heavy : Grain::web);
  ombri::RecipeOfTheDayProvider provider;
  for (auto _ : state) benchmark::DoNotOptimize(provider.makeTimeline().entries.size());
}

BENCHMARK(BM_TimelineProcess)
    ->ArgName("webPhoto")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_WidgetsProcess)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadAllRecipes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TimelineInProcess)
    ->ArgName("webPhoto")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
