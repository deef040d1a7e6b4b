/*
 * Tests image cache set-up: moving the default disk cache into the app group container, emptying
 * the legacy default folder, choosing which addresses pictures may come from, and prefetching
 * catalogue images. The fixture points the platform's default directory at a folder inside the
 * test device before each test, so set-up acts on that folder. The prefetch tests run a loopback
 * server that counts requests per path. They hand prefetchImages a cache, a downloader and a
 * prefetcher, then check what it logs and which addresses it fetches.
 */
#include <gtest/gtest.h>
#include <vips/vips.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "core/ImageCacheSetup.h"
#include "platform/imagecache/ImageDownloader.h"
#include "platform/net/HttpClient.h"
#include "tests/core/StoreTestDevice.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestImages.h"

namespace ombri {
namespace {

using ombri::test::pngBytes;

namespace fs = std::filesystem;
using platform::imagecache::ImageCache;

// Creates any missing parent folders and writes a short file, enough for the clearing code to find
// something there.
void writeFile(const fs::path& path) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << "cached";
}

class ImageCacheSetUpTest : public ::testing::Test {
 protected:
  // Stands in for the platform's own default, which would otherwise be the user's real cache.
  ImageCacheSetUpTest() { ImageCache::setDefaultDiskCacheDirectory(legacy()); }

  // The legacy cache folder under the test device root. Its default subfolder holds what set-up
  // clears.
  fs::path legacy() const { return device_.root() / "Library" / "Caches" / "imageCache"; }

  test::StoreTestDevice device_;
};

// Three files sit under default, one of them in a nested folder, with one more beside default.
// Set-up logs a count of 3, leaves default as an empty folder, and keeps the sibling file.
TEST_F(ImageCacheSetUpTest, ClearsTheLegacyDefaultFolderAndMovesTheCacheIntoTheContainer) {
  writeFile(legacy() / "default" / "a");
  writeFile(legacy() / "default" / "b");
  writeFile(legacy() / "default" / "folder" / "c");
  writeFile(legacy() / "kept");

  setUpImageCache();
  device_.drain();

  EXPECT_EQ(device_.log().lines(), (std::vector<std::string>{"Clearing 3 from legacy cache"}));
  EXPECT_TRUE(fs::is_directory(legacy() / "default"));
  EXPECT_TRUE(fs::is_empty(legacy() / "default"));
  EXPECT_TRUE(fs::exists(legacy() / "kept"));
  // After set-up, the platform default and the shared directory both name the same folder inside
  // the container.
  EXPECT_EQ(ImageCache::defaultDiskCacheDirectory(),
            device_.container() / "com.brindlework.imageCache");
  EXPECT_EQ(sharedImageCacheDirectory(),
            (device_.container() / "com.brindlework.imageCache").string());

  // Every later start clears an empty folder.
  clearLegacyImageCache(legacy().string());
  device_.drain();
  EXPECT_EQ(device_.log().lines().back(), "Clearing 0 from legacy cache");
}

// With no legacy folder there is nothing to clear and no log line, yet the cache still moves into
// the container.
TEST_F(ImageCacheSetUpTest, AFreshStartWithoutALegacyFolderLogsNothing) {
  setUpImageCache();
  device_.drain();
  EXPECT_TRUE(device_.log().lines().empty());
  EXPECT_EQ(ImageCache::defaultDiskCacheDirectory(),
            device_.container() / "com.brindlework.imageCache");
}

TEST_F(ImageCacheSetUpTest, WithoutAContainerTheCacheGoesToTheDefaultFolder) {
  // A file where the app group's folder belongs: the platform cannot give the container.
  fs::create_directories(device_.root() / "AppGroups");
  std::ofstream(device_.container()) << "not a folder";

  setUpImageCache();
  device_.drain();

  // No shared directory is reported, and the default directory falls back to a folder named
  // default.
  EXPECT_FALSE(sharedImageCacheDirectory());
  EXPECT_EQ(ImageCache::defaultDiskCacheDirectory().filename(), "default");
}

// Any 127 address, [::1], or the name localhost in any letter case allows any address. Private LAN
// addresses, host names that merely begin like a loopback name, other numeric host forms, and
// unparseable or empty text all give publicOnly.
TEST(PictureAddressPolicyTest, PicturesMayComeFromPrivateAddressesOnlyForACatalogueOnThisMachine) {
  using platform::net::AddressPolicy;
  const struct {
    const char* catalogue;
    AddressPolicy pictures;
  } cases[] = {
      {"http://127.0.0.1:8080/Ombri+Recipes.xlsx", AddressPolicy::any},
      {"http://127.3.2.1/Ombri+Recipes.xlsx", AddressPolicy::any},
      {"http://[::1]:8080/Ombri+Recipes.xlsx", AddressPolicy::any},
      {"http://localhost:8080/Ombri+Recipes.xlsx", AddressPolicy::any},
      {"HTTP://LocalHost/Ombri+Recipes.xlsx", AddressPolicy::any},
      {"https://recipes.example/Ombri+Recipes.xlsx", AddressPolicy::publicOnly},
      {"https://93.184.216.34/Ombri+Recipes.xlsx", AddressPolicy::publicOnly},
      {"http://192.168.1.20/Ombri+Recipes.xlsx", AddressPolicy::publicOnly},
      {"http://127.0.0.1.recipes.example/Ombri+Recipes.xlsx", AddressPolicy::publicOnly},
      {"http://localhost.recipes.example/Ombri+Recipes.xlsx", AddressPolicy::publicOnly},
      {"http://2130706433/Ombri+Recipes.xlsx", AddressPolicy::publicOnly},
      {"not an address", AddressPolicy::publicOnly},
      {"", AddressPolicy::publicOnly},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pictureAddressPolicy(c.catalogue), c.pictures) << c.catalogue;
  }
}

TEST_F(ImageCacheSetUpTest, TheSharedDownloaderTakesThePolicyOfTheCataloguesAddress) {
  using platform::imagecache::ImageDownloader;
  // Each set-up call replaces the shared downloader's policy, so the later public catalogue
  // narrows it back to publicOnly.
  setUpImageCache("http://127.0.0.1:8080/Ombri+Recipes.xlsx");
  EXPECT_EQ(ImageDownloader::shared().addressPolicy(), platform::net::AddressPolicy::any);

  setUpImageCache("https://recipes.example/Ombri+Recipes.xlsx");
  EXPECT_EQ(ImageDownloader::shared().addressPolicy(), platform::net::AddressPolicy::publicOnly);
  // Draining lets the work queued by set-up finish before the fixture is destroyed.
  device_.drain();
}

// The handler counts requests by path under the mutex, since it runs on the server's thread while
// the test reads the map.
class PrefetchImagesTest : public ::testing::Test {
 protected:
  PrefetchImagesTest() {
    server_.server().Get(R"(/img/(\d+)\.png)",
                         [this](const httplib::Request& request, httplib::Response& response) {
                           std::lock_guard lock(mutex_);
                           ++requests_[request.path];
                           response.set_content(png_, "image/png");
                         });
    server_.start();
  }

  // Builds an absolute address on the loopback server for image number; parsing is expected to
  // succeed.
  platform::url::Url url(int number) const {
    return *platform::url::Url::parse(server_.url("/img/" + std::to_string(number) + ".png"));
  }
  std::map<std::string, int> requests() {
    std::lock_guard lock(mutex_);
    return requests_;
  }
  // Prefetching finishes on other threads, so this waits through the device until the line appears
  // and returns what waitUntil reports.
  bool logged(const std::string& line) {
    return device_.waitUntil([&] { return device_.log().contains(line); });
  }

  test::StoreTestDevice device_;
  const std::string png_ = pngBytes();
  // Member order matters: the cache is built before the downloader that uses it, and the
  // downloader before the prefetcher.
  ImageCache cache_{device_.root() / "cache"};
  platform::imagecache::ImageDownloader downloader_{cache_, platform::net::HttpClient::shared(),
                                                    platform::net::AddressPolicy::any};
  platform::imagecache::ImagePrefetcher prefetcher_{downloader_};
  std::mutex mutex_;
  std::map<std::string, int> requests_;
  test::LoopbackServer server_;  // last: its thread stops before what its handler uses goes
};

// Image 1 is already on disk, and 2 and 3 are each listed more than once. The first log line
// counts 2 distinct missing addresses, and each is requested exactly once.
TEST_F(PrefetchImagesTest, FetchesEachMissingAddressOnceAndSkipsThoseOnDisk) {
  ASSERT_TRUE(cache_.store(url(1).absoluteString(), png_));

  prefetchImages({url(1), url(2), url(3), url(3), url(2), url(2)}, cache_, prefetcher_);

  EXPECT_EQ(device_.log().lines().front(), "need to cache: 2");
  ASSERT_TRUE(logged("Finished: 2. Skipped: 0"));
  EXPECT_EQ(requests(), (std::map<std::string, int>{{"/img/2.png", 1}, {"/img/3.png", 1}}));
  EXPECT_TRUE(cache_.diskImageDataExists(url(3).absoluteString()));
}

// Duplicates of cached images still count zero, and finishing is logged even when nothing is
// fetched.
TEST_F(PrefetchImagesTest, ACatalogueAlreadyOnDiskNeedsNothing) {
  for (int number : {1, 2}) ASSERT_TRUE(cache_.store(url(number).absoluteString(), png_));

  prefetchImages({url(1), url(2), url(1)}, cache_, prefetcher_);

  EXPECT_EQ(device_.log().lines().front(), "need to cache: 0");
  ASSERT_TRUE(logged("Finished: 0. Skipped: 0"));
  EXPECT_TRUE(requests().empty());
}

}  // namespace
}  // namespace ombri
