// One frame of the detail screen: RecipeView's body built inside a navigation stack and
// rendered to HTML by Window::render(), as the host does after every change on the screen (a
// keystroke in the note, a star, a tap on a sample). Written to compare renderers: a frame
// should cost no more after a change to the renderer than before it.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "app/detail/RecipeView.h"
#include "bench/support/BenchStores.h"
#include "core/DataObserver.h"
#include "core/ExcelHeader.h"
#include "core/OrderType.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/dispatch/ThreadPool.h"
#include "platform/files/FilesConfiguration.h"
#include "platform/log/Log.h"
#include "platform/ui/Window.h"

namespace ombri {
namespace {

using bench::settle;

using platform::dispatch::MainQueue;
using platform::dispatch::ThreadPool;
using namespace platform::ui;

constexpr int kCompactWidth = 390;
constexpr int kPhotographCount = 6;
constexpr std::string_view kRecipeId = "A0042";

// A recipe of the third generation with every setting of its generation filled, cameras, six
// photographs and a web page.
Recipe detailedRecipe() {
  Recipe recipe;
  recipe.dict.set(ExcelHeader::RecipeID, std::string(kRecipeId));
  recipe.dict.set(ExcelHeader::Recipe, "Kodak Portra 400 <warm> & \"soft\"");
  recipe.dict.set(ExcelHeader::Camera, "GR III, GR IIIx");
  recipe.dict.set(ExcelHeader::Collection, "Film Stocks");
  int value = -4;
  for (ExcelHeader header : settingHeaders(OrderType::GRIII)) {
    recipe.dict.set(header, std::to_string(value++ % 5));
  }
  recipe.dict.set(ExcelHeader::Effect, "Positive Film");
  recipe.dict.set(ExcelHeader::WhiteBalance, "Daylight, +2 A, -1 G");
  recipe.dict.set(ExcelHeader::ISO, "Auto (max 3200)");
  std::string photographs;
  for (int index = 0; index < kPhotographCount; ++index) {
    if (index > 0) photographs += ", ";
    photographs += "https://photos.example/portra/" + std::to_string(index) + ".jpg?size=large";
  }
  recipe.dict.set(ExcelHeader::Photographs, photographs);
  recipe.dict.set(ExcelHeader::RecipeWebsite, "https://recipes.example/portra-400");
  return recipe;
}

class DetailHostView : public Screen {
 public:
  DetailHostView(Recipe recipe, DataObserver& store) : recipe_(std::move(recipe)), store_(store) {}
  View body() override {
    DataObserver* store = &store_;
    Recipe recipe = recipe_;
    return NavigationStack(Embed("recipe", [store, recipe]() -> std::unique_ptr<Screen> {
      return std::make_unique<RecipeView>(recipe, *store);
    }));
  }

 private:
  Recipe recipe_;
  DataObserver& store_;
};

// A fresh device root holding the recipe's note and its favourite colour, stores that cannot
// reach the network, and a window at a phone's width showing the detail screen.
class DetailWindow {
 public:
  DetailWindow() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "ombri-detail-bench-XXXXXX").string();
    root_ = ::mkdtemp(pattern.data());
    platform::files::configure({.deviceRoot = root_, .applicationName = "OmbriRecipes"});
    MainQueue::shared().bind();
    DataObserverOptions options;
    options.catalogueURL = "unsupported://catalogue";  // refused at once, without the network
    store_ = std::make_shared<DataObserver>(std::move(options));
    Recipe recipe = detailedRecipe();
    DataObserver::setRecipeNote(
        "Shoot half a stop over.\nWorks best in <golden hour> & shade; \"soft\" light.", kRecipeId);
    store_->addFavorite(recipe);
    store_->setFavoriteColor(kRecipeId, FavoritesColor::blue);
    window_ = std::make_unique<Window>(
        [this, recipe] { return std::make_unique<DetailHostView>(recipe, *store_); });
    window_->setWidth(kCompactWidth);
    window_->render();
    settle();
    window_->render();
  }
  ~DetailWindow() {
    window_.reset();
    settle();
    platform::files::configure({});
    std::filesystem::remove_all(root_);
  }

  Window& window() { return *window_; }

 private:
  std::filesystem::path root_;
  std::shared_ptr<DataObserver> store_;
  std::unique_ptr<Window> window_;
};

void BM_DetailFrame(benchmark::State& state) {
  platform::log::ScopedLogCapture quiet;  // the refused download writes a log line
  DetailWindow detail;
  std::size_t htmlBytes = 0;
  for (auto _ : state) {
    Frame frame = detail.window().render();
    htmlBytes = frame.html.size();
    benchmark::DoNotOptimize(frame.html.data());
  }
  state.counters["html_bytes"] = static_cast<double>(htmlBytes);
}

BENCHMARK(BM_DetailFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ombri

BENCHMARK_MAIN();
