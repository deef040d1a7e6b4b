// The image cache: downloaded image bytes in memory and on disk, keyed by the absolute text of
// the image's address, each store least recently used first out once over its byte limit.
// Disk files are named by the SHA-256 hex of the key and written atomically, so readers in
// other processes (the widget extension) never see half a file; a file's modification time is
// its recency, refreshed on every read. Safe from any thread.
//
//   ImageCache::setDefaultDiskCacheDirectory(sharedDirectory);  // before first use
//   auto& cache = ImageCache::shared();
//   if (!cache.diskImageDataExists(url)) ...
//   if (auto bytes = cache.imageData(url)) serve(*bytes);
//   ImageCache small(directory, {.memoryBytes = 1 << 20, .diskBytes = 8 << 20});
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/Expected.h"

namespace platform::imagecache {

class DiskCache;

class ImageCache {
 public:
  static constexpr std::size_t kDefaultMemoryLimitBytes = 64u * 1024u * 1024u;
  static constexpr std::size_t kDefaultDiskLimitBytes = 512u * 1024u * 1024u;
  // The largest picture kept: store refuses more, and downloads stop there.
  static constexpr std::size_t kMaximumImageBytes = 20u * 1024u * 1024u;

  struct Limits {
    std::size_t memoryBytes = kDefaultMemoryLimitBytes;  // of the copies held in memory
    std::size_t diskBytes = kDefaultDiskLimitBytes;      // of the files in the directory
  };

  // The directory new caches use; until set, "ImageCache" under the user's cache directory
  // ($XDG_CACHE_HOME/ombri-recipes, else ~/.cache/ombri-recipes). Safe from any thread.
  static std::filesystem::path defaultDiskCacheDirectory();
  // Applies to caches created afterwards, including the shared one if it does not exist yet.
  // A relative path is taken inside the user's cache directory named above.
  static void setDefaultDiskCacheDirectory(const std::filesystem::path& directory);

  // The process-wide cache, created on first use in the default directory of that moment.
  static ImageCache& shared();

  // The directory (and any missing parent, each 0700) is created when the first image is
  // stored. Without limits, the defaults above.
  explicit ImageCache(std::filesystem::path directory);
  ImageCache(std::filesystem::path directory, Limits limits);
  ~ImageCache();
  ImageCache(const ImageCache&) = delete;
  ImageCache& operator=(const ImageCache&) = delete;

  const std::filesystem::path& directory() const;

  // True when the disk cache holds data for `key`.
  bool diskImageDataExists(std::string_view key) const;
  // The bytes for `key`: from memory, else from disk (then kept in memory); nothing if absent.
  // Marks the disk file as just used.
  std::optional<std::string> imageData(std::string_view key) const;
  // Keeps `bytes` in memory and writes them to disk (temporary file, then rename), then
  // removes the least recently used files until the disk total fits. The memory copy is kept
  // even when the disk write fails; the error says why it failed. More than
  // kMaximumImageBytes is refused with an error and kept nowhere.
  Expected<void, std::string> store(std::string_view key, std::string bytes);
  // Forgets `key` in memory and on disk.
  void remove(std::string_view key);
  // Drops every memory entry; disk data stays.
  void clearMemory();

  // Where the data for `key` lives (or would live) on disk.
  std::filesystem::path diskPath(std::string_view key) const;
  // The file name for `key`: the lower-case SHA-256 hex of its text.
  static std::string fileName(std::string_view key);

 private:
  class MemoryCache;
  std::filesystem::path directory_;
  std::unique_ptr<MemoryCache> memory_;
  std::unique_ptr<DiskCache> disk_;
};

}  // namespace platform::imagecache
