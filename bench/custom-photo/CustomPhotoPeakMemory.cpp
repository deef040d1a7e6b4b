// Peak memory of importing ten 12-megapixel photos at once (half of them sideways), as one pick
// in the editor: prints the peak resident set size before and after.
#include <sys/resource.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/custom/CustomRecipePhotoImport.h"
#include "bench/custom-photo/CustomPhotoFixture.h"
#include "core/CustomRecipesObserver.h"
#include "platform/dispatch/MainQueue.h"
#include "tests/support/TemporaryDeviceRoot.h"

namespace {

// ru_maxrss is the process's high-water mark, so it never falls: the reading after the import can
// only equal or exceed the one before it.
long peakKibibytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

}  // namespace

int main() {
  using namespace ombri;
  namespace fs = std::filesystem;
  // Both fixture photos are found, or written if absent, before the first reading, so their making
  // counts in the "before" peak.
  const fs::path photos[] = {bench::twelveMegapixelPhoto(false), bench::twelveMegapixelPhoto(true)};
  platform::files::testing::TemporaryDeviceRoot root("OmbriRecipes");
  auto& mainQueue = platform::dispatch::MainQueue::shared();
  mainQueue.bind();
  std::vector<platform::ui::PickedFile> files;
  for (int index = 0; index < 10; ++index) {
    const fs::path copy = root.path() / ("upload-" + std::to_string(index));
    // index % 2 alternates the upright and sideways photo, giving five of each among the ten
    // copies.
    fs::copy_file(photos[index % 2], copy);
    files.emplace_back(copy, "photo.jpg", "image/jpeg");
  }
  const long before = peakKibibytes();
  std::vector<std::string> draft;
  importCustomRecipePhotos(std::move(files), CustomRecipesObserver::holdDraftPictures(),
                           [&draft](std::vector<std::string> names) {
                             // Names are appended rather than assigned, so names delivered over
                             // several calls all count toward ten.
                             draft.insert(draft.end(), names.begin(), names.end());
                           });
  mainQueue.runUntil([&] { return draft.size() == 10; }, 300);
  std::printf("pictures: %zu\npeak RSS before: %.1f MiB\npeak RSS after: %.1f MiB\n", draft.size(),
              before / 1024.0, peakKibibytes() / 1024.0);
  // Exits with 1 when fewer than ten names arrived, as when the wait stopped at its limit.
  return draft.size() == 10 ? 0 : 1;
}
