/*
 * Keeps image bytes in two tiers: a locked in-memory least-recently-used list, and a DiskCache
 * whose file names are the SHA-256 hex of each key. Lookups try memory first and, on a miss, read
 * the disk file and copy it into memory. Stores go to disk first, then to memory. The shared
 * instance and the default directory are process-wide state guarded by their own mutex.
 */
#include "platform/imagecache/ImageCache.h"

#include <glib.h>

#include <list>
#include <mutex>
#include <system_error>
#include <unordered_map>
#include <utility>

#include "platform/files/Locations.h"
#include "platform/imagecache/DiskCache.h"

namespace platform::imagecache {

namespace fs = std::filesystem;

namespace {

constexpr const char* kDefaultDirectoryName = "ImageCache";

std::mutex defaultDirectoryMutex;
// Empty until setDefaultDiskCacheDirectory runs; read and written only under
// defaultDirectoryMutex.
std::optional<fs::path> chosenDefaultDirectory;

fs::path cachesBase() {
  // Falls back to the temporary directory when no cache directory is known.
  if (auto caches = files::cachesDirectory()) return *caches;
  return files::temporaryDirectory();
}

}  // namespace

// Least recently used entries leave first once the byte total passes the limit.
class ImageCache::MemoryCache {
 public:
  explicit MemoryCache(std::size_t limit) : limit_(limit) {}

  std::optional<std::string> get(const std::string& key) {
    std::lock_guard lock(mutex_);
    auto found = index_.find(key);
    if (found == index_.end()) return std::nullopt;
    // splice relinks the node to the front without invalidating the iterator stored in index_, so
    // the index stays valid.
    entries_.splice(entries_.begin(), entries_, found->second);
    return found->second->second;
  }

  void put(const std::string& key, std::string bytes) {
    std::lock_guard lock(mutex_);
    // Erasing the old copy first means bytes_ counts each key once. An oversized value then leaves
    // the key absent from memory: with a limit of 10, putting 12 bytes drops the old copy and
    // stores nothing.
    eraseLocked(key);
    if (bytes.size() > limit_) return;
    bytes_ += bytes.size();
    entries_.emplace_front(key, std::move(bytes));
    // The eviction below removes entries from the back. The new front entry fits the limit by
    // itself, so it is never the one removed.
    index_[key] = entries_.begin();
    while (bytes_ > limit_) eraseLocked(entries_.back().first);
  }

  void remove(const std::string& key) {
    std::lock_guard lock(mutex_);
    eraseLocked(key);
  }

  void clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
    index_.clear();
    bytes_ = 0;
  }

 private:
  void eraseLocked(const std::string& key) {
    auto found = index_.find(key);
    if (found == index_.end()) return;
    bytes_ -= found->second->second.size();
    entries_.erase(found->second);
    index_.erase(found);
  }

  std::mutex mutex_;
  const std::size_t limit_;
  std::size_t bytes_ = 0;
  std::list<std::pair<std::string, std::string>> entries_;  // most recently used first
  std::unordered_map<std::string, std::list<std::pair<std::string, std::string>>::iterator> index_;
};

fs::path ImageCache::defaultDiskCacheDirectory() {
  {
    // The lock is released before cachesBase() runs, so the fallback path is computed without
    // holding the mutex.
    std::lock_guard lock(defaultDirectoryMutex);
    if (chosenDefaultDirectory) return *chosenDefaultDirectory;
  }
  return cachesBase() / kDefaultDirectoryName;
}

void ImageCache::setDefaultDiskCacheDirectory(const fs::path& directory) {
  // A relative path is resolved now, against the caches base of this moment; for example "Shared"
  // becomes cachesBase()/"Shared".
  fs::path chosen = directory.is_absolute() ? directory : cachesBase() / directory;
  std::lock_guard lock(defaultDirectoryMutex);
  chosenDefaultDirectory = std::move(chosen);
}

ImageCache& ImageCache::shared() {
  // Never destroyed: downloads may still land in it while static objects are torn down.
  static ImageCache* cache = new ImageCache(defaultDiskCacheDirectory());
  return *cache;
}

ImageCache::ImageCache(fs::path directory) : ImageCache(std::move(directory), Limits{}) {}

ImageCache::ImageCache(fs::path directory, Limits limits)
    : directory_(std::move(directory)),
      memory_(std::make_unique<MemoryCache>(limits.memoryBytes)),
      disk_(std::make_unique<DiskCache>(directory_, limits.diskBytes)) {}

ImageCache::~ImageCache() = default;

const fs::path& ImageCache::directory() const { return directory_; }

std::string ImageCache::fileName(std::string_view key) {
  // GLib returns a newly allocated lower-case hex string; it is copied into `name` and then
  // released with g_free.
  gchar* digest = g_compute_checksum_for_data(
      G_CHECKSUM_SHA256, reinterpret_cast<const guchar*>(key.data()), key.size());
  std::string name(digest);
  g_free(digest);
  return name;
}

fs::path ImageCache::diskPath(std::string_view key) const { return disk_->path(fileName(key)); }

bool ImageCache::diskImageDataExists(std::string_view key) const {
  return disk_->contains(fileName(key));
}

std::optional<std::string> ImageCache::imageData(std::string_view key) const {
  const std::string text(key);
  const std::string name = fileName(key);
  if (auto bytes = memory_->get(text)) {
    // A memory hit still refreshes the disk file's recency, so the disk tier does not evict a
    // picture that is still being served.
    disk_->touch(name);
    return bytes;
  }
  auto read = disk_->read(name, kMaximumImageBytes);
  if (!read) return std::nullopt;
  memory_->put(text, *read);
  return read;
}

Expected<void, std::string> ImageCache::store(std::string_view key, std::string bytes) {
  if (bytes.size() > kMaximumImageBytes) {
    return Unexpected("A picture of " + std::to_string(bytes.size()) +
                      " bytes is over the image cache's limit of " +
                      std::to_string(kMaximumImageBytes) +
                      " bytes per picture; it was not stored.");
  }
  // The disk write reads `bytes` before they are moved into memory. The memory copy is kept
  // whatever the write returns.
  auto written = disk_->write(fileName(key), bytes);
  memory_->put(std::string(key), std::move(bytes));
  return written;
}

void ImageCache::remove(std::string_view key) {
  memory_->remove(std::string(key));
  disk_->remove(fileName(key));
}

void ImageCache::clearMemory() { memory_->clear(); }

}  // namespace platform::imagecache
