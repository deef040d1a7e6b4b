// The widget thumbnail of a 12-megapixel JPEG (read the file, fit within 500 x 500, JPEG at
// quality 50, write the result) against the same job done by vipsthumbnail (shrink-on-load,
// the floor) and by ImageMagick's convert, all three in one run. The two tools run as processes,
// so their figures include starting one (about a millisecond or two here).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>

#include "bench/widgets/BenchPictures.h"
#include "widgets/MakeWidgetRecipe.h"

namespace {

using ombri::bench::benchPhotograph;

const std::filesystem::path& photograph() {
  static const std::filesystem::path path = benchPhotograph(4000, 3000);
  return path;
}

std::filesystem::path output(const char* name) { return ombri::bench::benchDataFolder() / name; }

void BM_WidgetThumbnail(benchmark::State& state) {
  photograph();  // generated outside the timing
  for (auto _ : state) {
    std::string jpeg = ombri::widgetThumbnail(ombri::bench::fileBytes(photograph()));
    std::ofstream(output("widget-thumbnail.jpg"), std::ios::binary) << jpeg;
    benchmark::DoNotOptimize(jpeg.size());
  }
}

void runCommand(benchmark::State& state, const std::string& command) {
  photograph();
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError(("failed: " + command).c_str());
  }
}

void BM_Vipsthumbnail(benchmark::State& state) {
  runCommand(state, "vipsthumbnail '" + photograph().string() + "' -s 500 -o '" +
                        output("vipsthumbnail.jpg").string() + "[Q=50]'");
}

void BM_ImageMagickConvert(benchmark::State& state) {
  // Debian's convert itself, not whatever else PATH may put first.
  std::string convert =
      std::filesystem::exists("/usr/bin/convert") ? "/usr/bin/convert" : "convert";
  runCommand(state, convert + " '" + photograph().string() + "' -thumbnail 500x500 -quality 50 '" +
                        output("convert.jpg").string() + "'");
}

BENCHMARK(BM_WidgetThumbnail)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Vipsthumbnail)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ImageMagickConvert)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
