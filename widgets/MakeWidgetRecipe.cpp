/*
 * Builds a widget recipe by fetching its feature picture's bytes along one of two paths, then
 * shrinking them into a JPEG thumbnail. makeWidgetRecipe first points the image cache at the
 * shared directory, then parses the picture address. Custom recipes go to a guarded file read;
 * catalogue recipes go to the cache and then to a blocking download. Only a failed download aborts
 * the record, and the network call is made synchronous by a promise that the client's callback
 * fulfils.
 */
#include "widgets/MakeWidgetRecipe.h"

#include <fstream>
#include <future>
#include <iterator>

#include "core/CatalogueURL.h"
#include "core/CustomRecipesObserver.h"
#include "core/ImageCacheSetup.h"
#include "platform/dispatch/GlobalQueue.h"
#include "platform/image/Image.h"
#include "platform/imagecache/ImageCache.h"
#include "platform/log/Log.h"
#include "platform/net/HttpClient.h"
#include "platform/url/Url.h"

namespace ombri {
namespace {

using platform::imagecache::ImageCache;
using platform::url::Url;

// A custom recipe's picture: only a file inside the custom pictures folder is read, so a
// damaged record cannot make the widget read other files.
std::string customPictureBytes(const Url& address) {
  std::optional<std::filesystem::path> path = address.filePath();
  std::optional<std::filesystem::path> folder = CustomRecipesObserver::imagesDirectoryURL();
  // The file's own folder must equal the custom pictures folder after normalisation, so a path
  // such as folder/sub/x.png, or one whose ".." segments lead elsewhere, is refused.
  if (!path || !folder || path->parent_path().lexically_normal() != folder->lexically_normal()) {
    platform::log::write("Custom recipe picture outside its folder: " +
                         platform::log::quoted(address.absoluteString()));
    return {};
  }
  std::error_code error;
  auto size = std::filesystem::file_size(*path, error);
  // Sizing the file before reading it keeps an oversized file out of memory; the cap is the one
  // the image cache applies.
  if (error || size > ImageCache::kMaximumImageBytes) {
    platform::log::write("Custom recipe picture could not be read: " +
                         platform::log::quoted(path->string()));
    return {};
  }
  std::ifstream file(*path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // End of file is expected after the full read, so only a failure without eof empties the result.
  if (!file.good() && !file.eof()) return {};
  return bytes;
}

// The body of a GET of the address, whatever its status; nothing when the request failed.
std::optional<std::string> download(const Url& address) {
  platform::net::HttpRequest request;
  request.url = address.absoluteString();
  request.timeoutSeconds = kPictureDownloadTimeoutSeconds;
  request.maximumBodyBytes = ImageCache::kMaximumImageBytes;
  request.addressPolicy = pictureAddressPolicy(catalogueURL());
  std::promise<std::optional<std::string>> received;
  auto body = received.get_future();
  platform::net::HttpClient::shared().get(
      std::move(request),
      [&received](std::optional<std::string> bytes, std::optional<platform::net::HttpResponse>,
                  std::optional<platform::net::NetError> error) {
        // An error yields nothing, which fails the whole record; a reply with no body and no error
        // counts as empty bytes.
        if (error) {
          platform::log::write(error->description);
          received.set_value(std::nullopt);
        } else {
          received.set_value(bytes.value_or(std::string()));
        }
      });
  // Blocks this thread until the callback runs; the callback's reference to the promise depends on
  // this wait.
  return body.get();
}

// A catalogue recipe's picture: the shared cache first, then the network. Nothing when the
// download fails.
std::optional<std::string> cataloguePictureBytes(const Url& address) {
  ImageCache cache(ImageCache::defaultDiskCacheDirectory());
  // The cache is keyed by the address's full text, and a hit skips the network entirely.
  if (std::optional<std::string> cached = cache.imageData(address.absoluteString())) return cached;
  return download(address);
}

}  // namespace

void prepareWidgetPictures() {
  platform::dispatch::globalQueue(platform::dispatch::QualityOfService::userInitiated).async([] {
    platform::image::Image::prepare();
  });
}

std::string widgetThumbnail(std::string bytes) {
  if (bytes.empty()) return {};
  auto image = platform::image::Image::decode(std::move(bytes));
  if (!image) return {};
  auto thumbnail = image->thumbnail(kWidgetThumbnailPoints, kWidgetThumbnailPoints);
  auto jpeg = thumbnail ? thumbnail->jpegData(kWidgetThumbnailQuality)
                        : image->jpegData(kWidgetThumbnailQuality);
  return jpeg ? std::move(*jpeg) : std::string();
}

std::optional<WidgetRecipe> makeWidgetRecipe(const Recipe& recipe) {
  // Runs before any cache is built, since cataloguePictureBytes opens the default directory on
  // each call.
  if (std::optional<std::string> directory = sharedImageCacheDirectory())
    ImageCache::setDefaultDiskCacheDirectory(*directory);
  std::string pictureBytes;
  // An absent or unparseable picture address leaves the bytes empty, giving a record with empty
  // imageData rather than nothing.
  if (std::optional<Url> address = Url::parse(recipe.text(ExcelHeader::FeaturePicture))) {
    if (recipe.isSourcedFromCustomRecipe) {
      pictureBytes = customPictureBytes(*address);
    } else {
      std::optional<std::string> bytes = cataloguePictureBytes(*address);
      if (!bytes) return std::nullopt;
      pictureBytes = std::move(*bytes);
    }
  }
  return WidgetRecipe{.name = recipe.text(ExcelHeader::Recipe),
                      .id = recipe.text(ExcelHeader::RecipeID),
                      .imageData = widgetThumbnail(std::move(pictureBytes)),
                      .fullRecipe = recipe};
}

}  // namespace ombri
