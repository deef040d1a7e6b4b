// A store into the image cache must not cost more as its folder fills: after the first store,
// which reads the folder once, each one writes its file and removes the least recently used,
// whatever the number of files. The floor is the atomic write (with its flushes) alone.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/files/FileOperations.h"
#include "platform/imagecache/ImageCache.h"

namespace platform::imagecache {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kPictureBytes = 64 * 1024;
const std::string kPicture(kPictureBytes, 'p');

// A folder of `count` pictures as an earlier run would leave it, written without flushes;
// removed with everything in it at the end.
class Folder {
 public:
  explicit Folder(std::int64_t count) {
    std::string pattern = (fs::temp_directory_path() / "ombri-image-cache-bench-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
    for (std::int64_t i = 0; i < count; ++i) {
      std::ofstream(path_ / ImageCache::fileName("earlier-" + std::to_string(i))) << kPicture;
    }
  }
  ~Folder() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

ImageCache::Limits fullAt(std::int64_t count) {
  return {.memoryBytes = 0, .diskBytes = static_cast<std::size_t>(count) * kPictureBytes};
}

// Every store into a full cache, once its index is read: one write, one file removed.
void BM_StoreIntoAFullCache(benchmark::State& state) {
  Folder folder(state.range(0));
  ImageCache cache(folder.path(), fullAt(state.range(0)));
  (void)cache.store("warm-up", kPicture);
  std::int64_t next = 0;
  for (auto _ : state) {
    auto stored = cache.store("new-" + std::to_string(next++), kPicture);
    if (!stored) state.SkipWithError(stored.error().c_str());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StoreIntoAFullCache)->Arg(100)->Arg(1000)->Arg(8000)->Unit(benchmark::kMicrosecond);

// The first store of a process: reads the folder into the index, then as above.
void BM_FirstStoreAfterAStart(benchmark::State& state) {
  Folder folder(state.range(0));
  std::int64_t next = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto cache = std::make_unique<ImageCache>(folder.path(), fullAt(state.range(0)));
    state.ResumeTiming();
    auto stored = cache->store("new-" + std::to_string(next++), kPicture);
    if (!stored) state.SkipWithError(stored.error().c_str());
  }
}
BENCHMARK(BM_FirstStoreAfterAStart)->Arg(100)->Arg(1000)->Arg(8000)->Unit(benchmark::kMicrosecond);

// The floor: the atomic write alone, into the same kind of folder.
void BM_AtomicWriteAlone(benchmark::State& state) {
  Folder folder(state.range(0));
  std::int64_t next = 0;
  for (auto _ : state) {
    auto written = files::writeAtomically(
        folder.path() / ImageCache::fileName("new-" + std::to_string(next++)), kPicture);
    if (!written) state.SkipWithError(written.error().description.c_str());
  }
}
BENCHMARK(BM_AtomicWriteAlone)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace platform::imagecache

BENCHMARK_MAIN();
