// From the last uploaded byte of a 12-megapixel JPEG to its name in the draft
// (importCustomRecipePhotos through the background queue, the write into the pictures folder and
// the delivery on the main queue), beside libvips alone doing the same decode, turn and JPEG
// encode (quality 60, no metadata) in memory.
#include <benchmark/benchmark.h>
#include <vips/vips.h>

#include <atomic>
#include <fstream>
#include <string>
#include <vector>

#include "app/custom/CustomRecipePhotoImport.h"
#include "bench/custom-photo/CustomPhotoFixture.h"
#include "core/CustomRecipesObserver.h"
#include "platform/dispatch/GlobalQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/files/FileOperations.h"
#include "platform/image/Image.h"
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

// One picture request as the host serves a thumbnail: read a picture file and make its 200-point
// thumbnail, on the user-initiated queue, from posting to its answer. Alone (0), and posted just
// after ten 12-megapixel photos started importing (1): the import runs on the bounded image
// queue, so the request finds a free worker instead of waiting for the last photo.
void BM_PictureRequestDuringTenPhotoImport(benchmark::State& state) {
  const fs::path photo = bench::twelveMegapixelPhoto(false);
  platform::files::testing::TemporaryDeviceRoot root("OmbriRecipes");
  auto& mainQueue = platform::dispatch::MainQueue::shared();
  mainQueue.bind();
  const fs::path picture = root.path() / "picture.jpg";
  fs::copy_file(photo, picture);
  auto hold = CustomRecipesObserver::holdDraftPictures();
  int index = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::size_t delivered = 0;
    if (state.range(0) != 0) {
      std::vector<platform::ui::PickedFile> files;
      for (int photoIndex = 0; photoIndex < 10; ++photoIndex)
        files.push_back(uploaded(photo, root.path(), ++index));
      importCustomRecipePhotos(std::move(files), hold,
                               [&](std::vector<std::string> names) { delivered += names.size(); });
    } else {
      delivered = 10;
    }
    std::atomic<bool> answered = false;
    state.ResumeTiming();
    platform::dispatch::globalQueue(platform::dispatch::QualityOfService::userInitiated).async([&] {
      if (auto bytes = platform::files::readBytes(picture, 64 << 20)) {
        auto image = platform::image::Image::decode(std::move(*bytes));
        if (image) benchmark::DoNotOptimize(image->thumbnail(200, 200));
      }
      answered = true;
      mainQueue.async([] {});
    });
    mainQueue.runUntil([&] { return answered.load(); }, 120);
    state.PauseTiming();
    mainQueue.runUntil([&] { return delivered == 10; }, 600);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PictureRequestDuringTenPhotoImport)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("importing")
    ->Iterations(5)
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
