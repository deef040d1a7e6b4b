// The first frame of a new gallery: "Discover Recipes" pressed and the frame in which the new
// screen appears and chooses its recipes; its cells (one per photograph, shuffled) are built on
// a background queue and drawn, their first rows only, in a later frame. A catalogue of 10,000
// recipes with three photographs each should cost at most twice one of 300.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <array>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/gallery/RecipesGalleryView.h"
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
constexpr std::size_t kPhotographsPerRecipe = 3;

constexpr std::array<std::string_view, 16> kSyllables = {
    "ka", "Po", "tra", "ne",     "Gold", "li", "vé", "mo",
    "Ro", "sa", "ür",  "chrome", "xi",   "Be", "lu", "dan",
};
constexpr std::array<std::string_view, 4> kCameras = {"GR III", "GR IIIx", "GR IV", "GR, GR II"};

// `count` catalogue recipes with syllable names, ids "0".."count-1" and three photographs each.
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
    std::string photographs;
    for (std::size_t photo = 0; photo < kPhotographsPerRecipe; ++photo) {
      if (photo > 0) photographs += ", ";
      photographs += "http://127.0.0.1:9/photos/" + std::to_string(index) + "-" +
                     std::to_string(photo) + ".jpg";
    }
    Recipe recipe;
    recipe.dict.set(ExcelHeader::RecipeID, std::to_string(index));
    recipe.dict.set(ExcelHeader::Recipe, name + ' ' + std::to_string(index % 97));
    recipe.dict.set(ExcelHeader::Camera, kCameras[index % kCameras.size()]);
    recipe.dict.set(ExcelHeader::ColorOrBW, index % 3 == 0 ? "B&W" : "Color");
    recipe.dict.set(ExcelHeader::Photographs, photographs);
    recipes.push_back(std::move(recipe));
  }
  return recipes;
}

// The gallery alone in a navigation stack, as the root shows it, without the root's list (whose
// own frame grows with the catalogue: see bench/recipe-list).
class GalleryStack : public platform::ui::Screen {
 public:
  explicit GalleryStack(DataObserver& store) : store_(store) {}
  platform::ui::View body() override {
    using namespace platform::ui;
    return NavigationStack(
        Embed<RecipesGalleryView>("gallery-" + std::to_string(visits_), std::ref(store_)));
  }
  void showGallery() { ++visits_; }

 private:
  DataObserver& store_;
  std::size_t visits_ = 0;
};

enum class Around { rootScreen, galleryAlone };

// A fresh device root, stores that cannot reach the network, and a window at `width` showing
// the root screen (or the gallery alone) over `count` recipes, after the loads have ended.
class GalleryWindow {
 public:
  GalleryWindow(std::size_t count, int width, Around around) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "ombri-gallery-bench-XXXXXX").string();
    root_ = ::mkdtemp(pattern.data());
    platform::files::configure({.deviceRoot = root_, .applicationName = "OmbriRecipes"});
    MainQueue::shared().bind();
    DataObserverOptions options;
    options.catalogueURL = "unsupported://catalogue";  // refused at once, without the network
    store_ = std::make_shared<DataObserver>(std::move(options));
    customStore_ = CustomRecipesObserver::create();
    window_ = std::make_unique<platform::ui::Window>(
        [this, around]() -> std::unique_ptr<platform::ui::Screen> {
          if (around == Around::galleryAlone) {
            auto screen = std::make_unique<GalleryStack>(*store_);
            showGallery_ = [stack = screen.get()] { stack->showGallery(); };
            return screen;
          }
          auto screen = std::make_unique<RecipesView>(*store_, *customStore_);
          showGallery_ = [root = screen.get()] { root->showGallery(); };
          return screen;
        });
    window_->setWidth(width);
    window_->render();  // the root appears and starts its loads, which find nothing stored
    settle();
    store_->recipes.set(generatedRecipes(count));
    markFavorites(*store_, count);
    settle();
    window_->render();
  }
  ~GalleryWindow() {
    window_.reset();
    settle();
    platform::files::configure({});
    std::filesystem::remove_all(root_);
  }

  // "Discover Recipes": the frame in which a new gallery appears and chooses its recipes.
  platform::ui::Frame openGallery() {
    showGallery_();
    return window_->render();
  }
  // Waits for the cells built in the background and draws the frame that shows them.
  platform::ui::Frame showCells() {
    settle();
    return window_->render();
  }

 private:
  std::filesystem::path root_;
  std::shared_ptr<DataObserver> store_;
  std::shared_ptr<CustomRecipesObserver> customStore_;
  std::unique_ptr<platform::ui::Window> window_;
  std::function<void()> showGallery_;
};

// The frame in which the gallery appears (main thread); the cells are then built and shown
// outside the timing.
void firstFrames(benchmark::State& state, int width, Around around) {
  platform::log::ScopedLogCapture quiet;  // the refused download writes a log line
  GalleryWindow gallery(static_cast<std::size_t>(state.range(0)), width, around);
  std::size_t htmlBytes = 0;
  for (auto _ : state) {
    platform::ui::Frame frame = gallery.openGallery();
    benchmark::DoNotOptimize(frame.html.data());
    state.PauseTiming();
    htmlBytes = gallery.showCells().html.size();
    state.ResumeTiming();
  }
  state.counters["html_bytes_with_cells"] = static_cast<double>(htmlBytes);
}

// From "Discover Recipes" to the frame that shows the first cells: both frames and the
// background build, in wall time and the whole process's CPU time.
void untilCells(benchmark::State& state, int width, Around around) {
  platform::log::ScopedLogCapture quiet;
  GalleryWindow gallery(static_cast<std::size_t>(state.range(0)), width, around);
  for (auto _ : state) {
    gallery.openGallery();
    platform::ui::Frame frame = gallery.showCells();
    benchmark::DoNotOptimize(frame.html.data());
  }
  state.counters["cells"] = static_cast<double>(state.range(0) * kPhotographsPerRecipe);
}

void BM_GalleryAloneFirstFrameCompact(benchmark::State& state) {
  firstFrames(state, kCompactWidth, Around::galleryAlone);
}
void BM_GalleryAloneFirstFrameSplit(benchmark::State& state) {
  firstFrames(state, kSplitWidth, Around::galleryAlone);
}
void BM_GalleryInRootFirstFrameCompact(benchmark::State& state) {
  firstFrames(state, kCompactWidth, Around::rootScreen);
}
void BM_GalleryInRootFirstFrameSplit(benchmark::State& state) {
  firstFrames(state, kSplitWidth, Around::rootScreen);
}
void BM_GalleryAloneUntilCellsCompact(benchmark::State& state) {
  untilCells(state, kCompactWidth, Around::galleryAlone);
}

BENCHMARK(BM_GalleryAloneFirstFrameCompact)->Arg(300)->Arg(10'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GalleryAloneFirstFrameSplit)->Arg(300)->Arg(10'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GalleryInRootFirstFrameCompact)->Arg(300)->Arg(10'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GalleryInRootFirstFrameSplit)->Arg(300)->Arg(10'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GalleryAloneUntilCellsCompact)
    ->Arg(300)
    ->Arg(10'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

}  // namespace
}  // namespace ombri

BENCHMARK_MAIN();
