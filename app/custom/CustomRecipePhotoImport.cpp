#include "app/custom/CustomRecipePhotoImport.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "app/custom/PhotoArrivalOrder.h"
#include "core/CustomRecipesObserver.h"
#include "platform/dispatch/BoundedQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/files/FileOperations.h"
#include "platform/files/Uuid.h"
#include "platform/image/Image.h"
#include "platform/log/Log.h"

namespace ombri {
namespace {

namespace dispatch = platform::dispatch;
using platform::log::write;

// The browser's name for the file is outside text: the log names a photo by its position.
void logSkipped(std::size_t position, const std::string& why) {
  write("Picked photo " + std::to_string(position) + " skipped: " + why);
}

std::optional<std::string> uprightJpeg(const platform::ui::PickedFile& photo,
                                       std::size_t position) {
  if (photo.size() > kMaximumPickedPhotoBytes) {
    logSkipped(position, "it is larger than " +
                             std::to_string(kMaximumPickedPhotoBytes / (1024 * 1024)) + " MiB.");
    return std::nullopt;
  }
  auto bytes = platform::files::readBytes(photo.path(), kMaximumPickedPhotoBytes);
  if (!bytes) {
    logSkipped(position, bytes.error().description);
    return std::nullopt;
  }
  platform::image::DecodeLimits limits;
  limits.maximumPixelsPerFrame = kMaximumPickedPhotoPixels;
  limits.maximumTotalPixels = kMaximumPickedPhotoPixels;
  auto image = platform::image::Image::decode(std::move(*bytes), limits);
  if (!image) {
    logSkipped(position, image.error().description);
    return std::nullopt;
  }
  auto jpeg = image->uprightJpegData(kCustomRecipePictureQuality);
  if (!jpeg) {
    logSkipped(position, jpeg.error().description);
    return std::nullopt;
  }
  return std::move(*jpeg);
}

}  // namespace

std::optional<std::string> writeCustomRecipePhoto(const platform::ui::PickedFile& photo,
                                                  const CustomRecipeImageGuard::Hold& hold,
                                                  std::size_t position) {
  auto jpeg = uprightJpeg(photo, position);
  if (!jpeg) return std::nullopt;
  const std::string filename = platform::files::uuidString() + ".jpg";
  hold.add(filename);
  std::optional<std::string> written;
  CustomRecipesObserver::saveCustomRecipeImage(
      *jpeg, filename, [&written](const std::string& name) { written = name; });
  return written;
}

void importCustomRecipePhotos(std::vector<platform::ui::PickedFile> photos,
                              CustomRecipeImageGuard::Hold hold,
                              std::function<void(std::vector<std::string>)> deliver) {
  // Lives on the main queue only: every finish is posted there.
  auto order = std::make_shared<PhotoArrivalOrder>(photos.size());
  // One task per photo on the bounded image queue: a pick never takes every pool thread, so
  // picture reads and saves asked meanwhile still run, and a photo decoded whole (36 MB at 12
  // megapixels) is never decoded on every core at once.
  for (std::size_t index = 0; index < photos.size(); ++index) {
    dispatch::imageWorkQueue().async(
        [photo = std::move(photos[index]), hold, order, deliver, index] {
          auto name = writeCustomRecipePhoto(photo, hold, index + 1);
          dispatch::MainQueue::shared().async([order, index, deliver, name = std::move(name)] {
            auto due = order->finish(index, name);
            if (!due.empty()) deliver(std::move(due));
          });
        });
  }
}

}  // namespace ombri
