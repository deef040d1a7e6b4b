// The image cache: downloaded image bytes in memory (least recently used first out, bounded in
// bytes) and on disk, keyed by the absolute text of the image's address. Disk files are named
// by the SHA-256 hex of the key and written atomically, so readers in other processes (the
// widget extension) never see half a file. Safe from any thread.
//
//   ImageCache::setDefaultDiskCacheDirectory(sharedDirectory);  // before first use
//   auto& cache = ImageCache::shared();
//   if (!cache.diskImageDataExists(url)) ...
//   if (auto bytes = cache.imageData(url)) serve(*bytes);
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/Expected.h"

namespace platform::imagecache {

class ImageCache {
 public:
  static constexpr std::size_t kDefaultMemoryLimitBytes = 64u * 1024u * 1024u;

  // The directory new caches use; until set, "imageCache" under the user's cache directory
  // ($XDG_CACHE_HOME/ombri-recipes, else ~/.cache/ombri-recipes). Safe from any thread.
  static std::filesystem::path defaultDiskCacheDirectory();
  // Applies to caches created afterwards, including the shared one if it does not exist yet.
  // A relative path is taken inside the user's cache directory named above.
  static void setDefaultDiskCacheDirectory(const std::filesystem::path& directory);

  // The process-wide cache, created on first use in the default directory of that moment.
  static ImageCache& shared();

  // The directory is created when the first image is stored.
  explicit ImageCache(std::filesystem::path directory,
                      std::size_t memoryLimitBytes = kDefaultMemoryLimitBytes);
  ~ImageCache();
  ImageCache(const ImageCache&) = delete;
  ImageCache& operator=(const ImageCache&) = delete;

  const std::filesystem::path& directory() const;

  // True when the disk cache holds data for `key`.
  bool diskImageDataExists(std::string_view key) const;
  // The bytes for `key`: from memory, else from disk (then kept in memory); nothing if absent.
  std::optional<std::string> imageData(std::string_view key) const;
  // Keeps `bytes` in memory and writes them to disk (temporary file, then rename). The
  // memory copy is kept even when the disk write fails; the error says why it failed.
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
};

}  // namespace platform::imagecache
