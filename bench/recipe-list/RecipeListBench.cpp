// One frame of the recipe list: RecipesView's body built from the stores and rendered to HTML
// by Window::render(), as the host does after every change (a keystroke in the search field, a
// star, a new catalogue). The list draws its first rows only and keeps its order between
// frames, so a catalogue of 10,000 recipes should cost at most twice one of 300, and one of
// 100,000 at most three times.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <array>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/root/RecipesView.h"
#include "bench/support/BenchStores.h"
#include "core/CustomRecipesObserver.h"
#include "core/DataObserver.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/dispatch/ThreadPool.h"
#include "platform/files/FilesConfiguration.h"
#include "platform/log/Log.h"
#include "platform/ui/Window.h"

namespace ombri {
namespace {

using bench::markFavorites;
using bench::settle;

using platform::dispatch::MainQueue;
using platform::dispatch::ThreadPool;

constexpr int kCompactWidth = 390;
constexpr int kSplitWidth = 1280;

constexpr std::array<std::string_view, 16> kSyllables = {
    "ka", "Po", "tra", "ne",     "Gold", "li", "vé", "mo",
    "Ro", "sa", "ür",  "chrome", "xi",   "Be", "lu", "dan",
};
constexpr std::array<std::string_view, 4> kCameras = {"GR III", "GR IIIx", "GR IV", "GR, GR II"};
constexpr std::size_t kCollectionCount = 12;

// `count` catalogue recipes with two- to four-syllable names, ids "0".."count-1", a feature
// picture each, and cameras, colour cells and twelve collections spread evenly.
std::vector<Recipe> generatedRecipes(std::size_t count) {
  std::mt19937 random(20240611);
  std::vector<Recipe> recipes;
  recipes.reserve(count);
  for (std::size_t index = 0; index < count; ++index) {
    std::string name;
    const std::size_t syllables = 2 + random() % 3;
    for (std::size_t part = 0; part < syllables; ++part) {
      name += kSyllables[random() % kSyllables.size()];
    }
    name += ' ' + std::to_string(index % 97);
    Recipe recipe;
    recipe.dict.set(ExcelHeader::RecipeID, std::to_string(index));
    recipe.dict.set(ExcelHeader::Recipe, name);
    recipe.dict.set(ExcelHeader::Camera, kCameras[index % kCameras.size()]);
    recipe.dict.set(ExcelHeader::ColorOrBW, index % 3 == 0 ? "B&W" : "Color");
    recipe.dict.set(ExcelHeader::Effect, "Positive Film");
    recipe.dict.set(ExcelHeader::Collection,
                    "Collection " + std::to_string(index % kCollectionCount));
    recipe.dict.set(ExcelHeader::FeaturePicture,
                    "http://127.0.0.1:9/photos/" + std::to_string(index) + ".jpg");
    recipes.push_back(std::move(recipe));
  }
  return recipes;
}

// A fresh device root, stores that cannot reach the network, and a window at `width` showing
// the root screen over `count` recipes, after its start-up loads have ended.
class ListWindow {
 public:
  ListWindow(std::size_t count, int width, bool isGrouped) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "ombri-list-bench-XXXXXX").string();
    root_ = ::mkdtemp(pattern.data());
    platform::files::configure({.deviceRoot = root_, .applicationName = "OmbriRecipes"});
    MainQueue::shared().bind();
    DataObserverOptions options;
    options.catalogueURL = "unsupported://catalogue";  // refused at once, without the network
    store_ = std::make_shared<DataObserver>(std::move(options));
    customStore_ = CustomRecipesObserver::create();
    window_ = std::make_unique<platform::ui::Window>(
        [this] { return std::make_unique<RecipesView>(*store_, *customStore_); });
    window_->setWidth(width);
    window_->render();  // the root appears and starts its loads, which find nothing stored
    settle();
    store_->recipes.set(generatedRecipes(count));
    markFavorites(*store_, count);
    RecipeFilter filter = store_->filter.get();
    filter.groupByCollection = isGrouped;
    store_->setFilter(filter);
    settle();
    window_->render();
  }
  ~ListWindow() {
    window_.reset();
    settle();
    platform::files::configure({});
    std::filesystem::remove_all(root_);
  }

  platform::ui::Window& window() { return *window_; }
  DataObserver& store() { return *store_; }

 private:
  std::filesystem::path root_;
  std::shared_ptr<DataObserver> store_;
  std::shared_ptr<CustomRecipesObserver> customStore_;
  std::unique_ptr<platform::ui::Window> window_;
};

void renderFrames(benchmark::State& state, int width, bool isGrouped) {
  platform::log::ScopedLogCapture quiet;  // the refused download writes a log line
  const auto count = static_cast<std::size_t>(state.range(0));
  ListWindow list(count, width, isGrouped);
  std::size_t htmlBytes = 0;
  for (auto _ : state) {
    platform::ui::Frame frame = list.window().render();
    htmlBytes = frame.html.size();
    benchmark::DoNotOptimize(frame.html.data());
  }
  state.counters["html_bytes"] = static_cast<double>(htmlBytes);
}

// A keystroke's frame: the search text changes, the list is filtered anew and rendered.
void renderSearchFrames(benchmark::State& state) {
  platform::log::ScopedLogCapture quiet;
  ListWindow list(static_cast<std::size_t>(state.range(0)), kCompactWidth, false);
  constexpr std::array<std::string_view, 2> kQueries = {"a", "ka"};
  std::size_t keystroke = 0;
  for (auto _ : state) {
    RecipeFilter filter = list.store().filter.get();
    filter.searchQuery = kQueries[keystroke++ % kQueries.size()];
    list.store().filter.set(std::move(filter));
    platform::ui::Frame frame = list.window().render();
    benchmark::DoNotOptimize(frame.html.data());
  }
}

void BM_RecipeListFrameCompact(benchmark::State& state) {
  renderFrames(state, kCompactWidth, false);
}
void BM_RecipeListFrameSplit(benchmark::State& state) { renderFrames(state, kSplitWidth, false); }
void BM_RecipeListFrameGrouped(benchmark::State& state) {
  renderFrames(state, kCompactWidth, true);
}
void BM_RecipeListFrameAfterKeystroke(benchmark::State& state) { renderSearchFrames(state); }

// Each frame benchmark at the three catalogue sizes the targets compare.
void catalogueSizes(benchmark::internal::Benchmark* family) {
  family->Arg(300)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_RecipeListFrameCompact)->Apply(catalogueSizes);
BENCHMARK(BM_RecipeListFrameSplit)->Apply(catalogueSizes);
BENCHMARK(BM_RecipeListFrameGrouped)->Apply(catalogueSizes);
BENCHMARK(BM_RecipeListFrameAfterKeystroke)->Apply(catalogueSizes);

}  // namespace
}  // namespace ombri

BENCHMARK_MAIN();
