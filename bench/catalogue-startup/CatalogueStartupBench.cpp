// The catalogue store's start-up path against the bare parse it is built on: from the workbook
// bytes kept in the shared preferences to `recipes` assigned on the main queue (loadData's
// thread hop, the preferences read, the parse, the filter and favourites reads and the
// main-queue hand-over), beside parseCatalogueWorkbook of the same bytes already in memory.
// Goal: the store adds at most 20 % to the parse.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "bench/catalogue-parse/BenchWorkbook.h"
#include "core/CatalogueWorkbook.h"
#include "core/DataObserver.h"
#include "core/SharedContainer.h"
#include "platform/defaults/Value.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/dispatch/ThreadPool.h"
#include "platform/files/FilesConfiguration.h"
#include "platform/log/Log.h"

namespace {

using platform::dispatch::MainQueue;

// The workbook of `rows` rows, read once; empty when it cannot be made.
const std::string& workbookBytes(std::size_t rows) {
  static std::string bytes;
  static std::size_t loadedRows = 0;
  if (loadedRows != rows) {
    bytes.clear();
    loadedRows = rows;
    if (auto path = ombri::bench::benchWorkbook(rows)) {
      std::ifstream file(*path, std::ios::binary);
      bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
  }
  return bytes;
}

// A fresh device root holding the workbook in the shared preferences, removed at the end.
class StoredCatalogue {
 public:
  explicit StoredCatalogue(const std::string& bytes) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "ombri-startup-bench-XXXXXX").string();
    root_ = ::mkdtemp(pattern.data());
    platform::files::configure({.deviceRoot = root_, .applicationName = "OmbriRecipes"});
    auto shared = ombri::sharedDefaults();
    stored_ = shared && shared->set("RecipesExcel", platform::defaults::Bytes{bytes});
  }
  ~StoredCatalogue() {
    platform::dispatch::ThreadPool::shared().waitUntilIdle();
    MainQueue::shared().runUntilIdle();
    std::filesystem::remove_all(root_);
  }
  bool stored() const { return stored_; }

 private:
  std::filesystem::path root_;
  bool stored_ = false;
};

void bareParse(benchmark::State& state) {
  const std::string& bytes = workbookBytes(static_cast<std::size_t>(state.range(0)));
  if (bytes.empty()) return state.SkipWithError("cannot generate or read the workbook");
  for (auto _ : state) {
    state.PauseTiming();
    std::string copy = bytes;
    ombri::CatalogueContents contents;
    state.ResumeTiming();
    contents = ombri::parseCatalogueWorkbook(std::move(copy));
    benchmark::DoNotOptimize(contents.recipes.data());
    state.PauseTiming();
    contents = {};
    state.ResumeTiming();
  }
}

void storeStartup(benchmark::State& state) {
  const std::string& bytes = workbookBytes(static_cast<std::size_t>(state.range(0)));
  if (bytes.empty()) return state.SkipWithError("cannot generate or read the workbook");
  MainQueue::shared().bind();
  StoredCatalogue storage(bytes);
  if (!storage.stored()) return state.SkipWithError("cannot store the workbook");
  platform::log::ScopedLogCapture quiet;  // the download below fails at once, with a log line
  for (auto _ : state) {
    state.PauseTiming();
    // An address the HTTP client refuses without touching the network.
    auto store = std::make_shared<ombri::DataObserver>(
        ombri::DataObserverOptions{.catalogueURL = "unsupported://catalogue"});
    bool assigned = false;
    auto token = store->recipes.observe(
        [&](const std::vector<ombri::Recipe>& recipes) { assigned = !recipes.empty(); });
    state.ResumeTiming();
    store->loadData();
    if (!MainQueue::shared().runUntil([&] { return assigned; }, 60)) {
      return state.SkipWithError("recipes were not assigned");
    }
    state.PauseTiming();
    platform::dispatch::ThreadPool::shared().waitUntilIdle();
    MainQueue::shared().runUntilIdle();
    token = {};
    store.reset();
    state.ResumeTiming();
  }
}

}  // namespace

BENCHMARK(bareParse)
    ->Arg(10'000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(storeStartup)
    ->Arg(10'000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

BENCHMARK_MAIN();
