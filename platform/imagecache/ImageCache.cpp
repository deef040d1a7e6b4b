#include "platform/imagecache/ImageCache.h"

#include <glib.h>

#include <list>
#include <mutex>
#include <system_error>
#include <unordered_map>
#include <utility>

#include "platform/files/FileOperations.h"
#include "platform/files/Locations.h"

namespace platform::imagecache {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMaximumDiskImageBytes = 64u * 1024u * 1024u;
constexpr const char* kDefaultDirectoryName = "ImageCache";

std::mutex defaultDirectoryMutex;
std::optional<fs::path> chosenDefaultDirectory;

fs::path cachesBase() {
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
    entries_.splice(entries_.begin(), entries_, found->second);
    return found->second->second;
  }

  void put(const std::string& key, std::string bytes) {
    std::lock_guard lock(mutex_);
    eraseLocked(key);
    if (bytes.size() > limit_) return;
    bytes_ += bytes.size();
    entries_.emplace_front(key, std::move(bytes));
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
    std::lock_guard lock(defaultDirectoryMutex);
    if (chosenDefaultDirectory) return *chosenDefaultDirectory;
  }
  return cachesBase() / kDefaultDirectoryName;
}

void ImageCache::setDefaultDiskCacheDirectory(const fs::path& directory) {
  fs::path chosen = directory.is_absolute() ? directory : cachesBase() / directory;
  std::lock_guard lock(defaultDirectoryMutex);
  chosenDefaultDirectory = std::move(chosen);
}

ImageCache& ImageCache::shared() {
  // Never destroyed: downloads may still land in it while static objects are torn down.
  static ImageCache* cache = new ImageCache(defaultDiskCacheDirectory());
  return *cache;
}

ImageCache::ImageCache(fs::path directory, std::size_t memoryLimitBytes)
    : directory_(std::move(directory)), memory_(std::make_unique<MemoryCache>(memoryLimitBytes)) {}

ImageCache::~ImageCache() = default;

const fs::path& ImageCache::directory() const { return directory_; }

std::string ImageCache::fileName(std::string_view key) {
  gchar* digest = g_compute_checksum_for_data(
      G_CHECKSUM_SHA256, reinterpret_cast<const guchar*>(key.data()), key.size());
  std::string name(digest);
  g_free(digest);
  return name;
}

fs::path ImageCache::diskPath(std::string_view key) const { return directory_ / fileName(key); }

bool ImageCache::diskImageDataExists(std::string_view key) const {
  std::error_code error;
  return fs::is_regular_file(diskPath(key), error);
}

std::optional<std::string> ImageCache::imageData(std::string_view key) const {
  const std::string text(key);
  if (auto bytes = memory_->get(text)) return bytes;
  auto read = files::readBytes(diskPath(key), kMaximumDiskImageBytes);
  if (!read || read->empty()) return std::nullopt;
  memory_->put(text, *read);
  return std::move(*read);
}

Expected<void, std::string> ImageCache::store(std::string_view key, std::string bytes) {
  const fs::path path = diskPath(key);
  std::error_code error;
  fs::create_directories(directory_, error);
  if (error) {
    memory_->put(std::string(key), std::move(bytes));
    return Unexpected("Could not create the image cache directory " + directory_.string() + ": " +
                      error.message());
  }
  auto written = files::writeAtomically(path, bytes);
  memory_->put(std::string(key), std::move(bytes));
  if (!written) return Unexpected(written.error().description);
  return {};
}

void ImageCache::remove(std::string_view key) {
  memory_->remove(std::string(key));
  std::error_code error;
  fs::remove(diskPath(key), error);
}

void ImageCache::clearMemory() { memory_->clear(); }

}  // namespace platform::imagecache
