// From the last uploaded byte of a 12-megapixel JPEG to its name in the draft
// (importCustomRecipePhotos through the background queue, the write into the pictures folder and
// the delivery on the main queue), beside libvips alone doing the same decode, turn and JPEG
// encode (quality 60, no metadata) in memory.
#include <benchmark/benchmark.h>
#include <vips/vips.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/custom/CustomRecipePhotoImport.h"
#include "bench/custom-photo/CustomPhotoFixture.h"
#include "core/CustomRecipesObserver.h"
#include "platform/dispatch/MainQueue.h"
#include "tests/support/TemporaryDeviceRoot.h"

namespace {

using namespace ombri;
namespace fs = std::filesystem;

// The upload as the host leaves it: a file of its own that the PickedFile removes.
platform::ui::PickedFile uploaded(const fs::path& photo, const fs::path& folder, int index) {
  const fs::path copy = folder / ("upload-" + std::to_string(index));
  fs::copy_file(photo, copy, fs::copy_options::overwrite_existing);
  return platform::ui::PickedFile(copy, "photo.jpg", "image/jpeg");
}

void BM_PhotoToNameInDraft(benchmark::State& state) {
  const fs::path photo = bench::twelveMegapixelPhoto(state.range(0) != 0);
  platform::files::testing::TemporaryDeviceRoot root("OmbriRecipes");
  auto& mainQueue = platform::dispatch::MainQueue::shared();
  mainQueue.bind();
  auto hold = CustomRecipesObserver::holdDraftPictures();
  int index = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<platform::ui::PickedFile> files = {uploaded(photo, root.path(), ++index)};
    state.ResumeTiming();
    std::vector<std::string> draft;
    importCustomRecipePhotos(std::move(files), hold,
                             [&draft](std::vector<std::string> names) { draft = names; });
    mainQueue.runUntil([&] { return !draft.empty(); }, 60);
    benchmark::DoNotOptimize(draft);
  }
}
BENCHMARK(BM_PhotoToNameInDraft)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("sideways")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// What `vips autorot in.jpg out.jpg[Q=60,strip]` does, in memory.
void BM_VipsAlone(benchmark::State& state) {
  const fs::path photo = bench::twelveMegapixelPhoto(state.range(0) != 0);
  vips_init("bench");
  vips_cache_set_max(0);
  for (auto _ : state) {
    VipsImage* in = vips_image_new_from_file(
        photo.c_str(), "access", state.range(0) ? VIPS_ACCESS_RANDOM : VIPS_ACCESS_SEQUENTIAL,
        nullptr);
    VipsImage* upright = nullptr;
    vips_autorot(in, &upright, nullptr);
    void* buffer = nullptr;
    size_t length = 0;
    vips_jpegsave_buffer(upright, &buffer, &length, "Q", 60, "strip", TRUE, nullptr);
    benchmark::DoNotOptimize(length);
    g_free(buffer);
    g_object_unref(upright);
    g_object_unref(in);
  }
}
BENCHMARK(BM_VipsAlone)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("sideways")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
