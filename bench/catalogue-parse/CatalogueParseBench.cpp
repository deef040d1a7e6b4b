// Speed of parseCatalogueWorkbook on generated catalogues of 1,000, 10,000 and 100,000 rows,
// beside the physical floor: inflating every part of the same file with libdeflate.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "bench/catalogue-parse/BenchWorkbook.h"
#include "bench/catalogue-parse/PackageParts.h"
#include "core/CatalogueWorkbook.h"

namespace {

using ombri::bench::PackageParts;

// One workbook loaded for both benchmarks: the file's bytes for the parser and its parts for the
// inflate floor.
struct Fixture {
  std::string bytes;
  PackageParts parts;
};

// Generates (once) and loads the workbook of `rows` rows; nothing when that fails.
const Fixture* fixture(std::size_t rows) {
  // Lives for the whole process and is keyed by row count, so each size is generated and read only
  // once. A failed load stores nothing, so the next benchmark tries again.
  static std::map<std::size_t, Fixture> loaded;
  if (auto found = loaded.find(rows); found != loaded.end()) return &found->second;
  auto path = ombri::bench::benchWorkbook(rows);
  if (!path) return nullptr;
  auto parts = PackageParts::read(*path);
  if (!parts) return nullptr;
  std::ifstream file(*path, std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  return &loaded.emplace(rows, Fixture{std::move(bytes), std::move(*parts)}).first->second;
}

void setCounters(benchmark::State& state, const Fixture& data) {
  using benchmark::Counter;
  // Iteration-invariant rates are multiplied by the iteration count and divided by the elapsed
  // time: 10,000 rows at 20 ms per iteration report 500,000 rows per second.
  state.counters["rows_per_second"] =
      Counter(static_cast<double>(state.range(0)), Counter::kIsIterationInvariantRate);
  state.counters["sheet_xml_bytes_per_second"] =
      Counter(static_cast<double>(data.parts.worksheetBytes()), Counter::kIsIterationInvariantRate);
  state.counters["xlsx_bytes"] = static_cast<double>(data.bytes.size());
  state.counters["xml_bytes"] = static_cast<double>(data.parts.uncompressedBytes());
}

void parseCatalogue(benchmark::State& state) {
  const Fixture* data = fixture(static_cast<std::size_t>(state.range(0)));
  if (data == nullptr) return state.SkipWithError("cannot generate or read the workbook");
  for (auto _ : state) {
    // The parse takes its bytes by value; the copy and the result's release are not its work.
    state.PauseTiming();
    std::string bytes = data->bytes;
    ombri::CatalogueContents contents;
    state.ResumeTiming();
    // Only the parse runs while the clock is on, and DoNotOptimize keeps its result from being
    // discarded.
    contents = ombri::parseCatalogueWorkbook(std::move(bytes));
    benchmark::DoNotOptimize(contents.recipes.data());
    state.PauseTiming();
    // A parse that drops rows marks the run as failed instead of reporting a fast time.
    if (contents.recipes.size() != static_cast<std::size_t>(state.range(0))) {
      state.SkipWithError("the parse did not return every row");
    }
    contents = {};
    state.ResumeTiming();
  }
  setCounters(state, *data);
}

void inflateFloor(benchmark::State& state) {
  const Fixture* data = fixture(static_cast<std::size_t>(state.range(0)));
  if (data == nullptr) return state.SkipWithError("cannot generate or read the workbook");
  // The buffer is kept across iterations, so only the first iteration pays for growing it.
  std::vector<char> buffer;
  for (auto _ : state) {
    std::size_t bytes = data->parts.inflateAll(buffer);
    // 0 is inflateAll's failure value.
    if (bytes == 0) return state.SkipWithError("a part did not inflate");
    benchmark::DoNotOptimize(bytes);
  }
  setCounters(state, *data);
}

// Three sizes, reported in milliseconds; at each size both benchmarks share one cached fixture.
BENCHMARK(parseCatalogue)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(inflateFloor)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
