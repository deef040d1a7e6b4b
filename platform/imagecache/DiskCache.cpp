#include "platform/imagecache/DiskCache.h"

#include <algorithm>
#include <chrono>
#include <system_error>

#include "platform/files/FileOperations.h"

namespace platform::imagecache {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kEntryNameLength = 64;  // SHA-256 in hex
// files::writeAtomically writes "<name>.<uuid>.partial" beside the file, then renames it.
constexpr std::string_view kPartialSuffix = ".partial";
// A temporary file this old belongs to a write that will never finish.
constexpr auto kAbandonedWriteAge = std::chrono::hours(1);

bool isEntryName(std::string_view name) {
  return name.size() == kEntryNameLength && std::ranges::all_of(name, [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

void removeIfAbandoned(const fs::directory_entry& entry, fs::file_time_type now) {
  std::error_code error;
  const auto modified = entry.last_write_time(error);
  if (!error && now - modified > kAbandonedWriteAge) fs::remove(entry.path(), error);
}

}  // namespace

DiskCache::DiskCache(fs::path directory, std::size_t limitBytes)
    : directory_(std::move(directory)), limitBytes_(limitBytes) {}

bool DiskCache::contains(std::string_view name) const {
  std::error_code error;
  return fs::is_regular_file(path(name), error);
}

std::optional<std::string> DiskCache::read(std::string_view name, std::size_t maximumBytes) {
  auto bytes = files::readBytes(path(name), maximumBytes);
  if (!bytes) {
    if (bytes.error().code == std::errc::no_such_file_or_directory) {
      std::lock_guard lock(mutex_);
      forgetLocked(std::string(name));
    }
    return std::nullopt;
  }
  if (bytes->empty()) return std::nullopt;
  touch(name);
  return std::move(*bytes);
}

void DiskCache::touch(std::string_view name) {
  std::lock_guard lock(mutex_);
  const Time now = nextTime();
  std::error_code error;
  fs::last_write_time(path(name), now, error);
  const std::string key(name);
  if (error == std::errc::no_such_file_or_directory) forgetLocked(key);
  if (error) return;  // also a reader without write access: recency stays as it was
  if (auto found = entries_.find(key); found != entries_.end()) {
    recordLocked(key, found->second.bytes, now);
  }
}

Expected<void, std::string> DiskCache::write(std::string_view name, std::string_view bytes) {
  if (bytes.size() > limitBytes_) {
    return Unexpected("A picture of " + std::to_string(bytes.size()) +
                      " bytes does not fit in the image disk cache's " +
                      std::to_string(limitBytes_) + " bytes; it was not written.");
  }
  if (auto made = files::createDirectories(directory_); !made) {  // each new folder 0700
    return Unexpected("Could not create the image cache directory: " + made.error().description);
  }
  const fs::path file = path(name);
  if (auto written = files::writeAtomically(file, bytes); !written) {
    return Unexpected(written.error().description);
  }
  std::lock_guard lock(mutex_);
  const Time now = nextTime();
  std::error_code ignored;  // without it the file keeps the time of its writing: nearly now
  fs::last_write_time(file, now, ignored);
  loadIndexLocked();
  const std::string key(name);
  recordLocked(key, bytes.size(), now);
  evictLocked(key);
  return {};
}

void DiskCache::remove(std::string_view name) {
  std::error_code ignored;
  fs::remove(path(name), ignored);
  std::lock_guard lock(mutex_);
  forgetLocked(std::string(name));
}

DiskCache::Time DiskCache::nextTime() {
  Time now = Time::clock::now();
  if (now <= lastTime_) now = lastTime_ + Time::duration(1);
  lastTime_ = now;
  return now;
}

// Once per process: what earlier runs left, with their recency. Other processes only read, so
// the index stays true afterwards but for files removed behind its back, which it forgets
// when it meets them.
void DiskCache::loadIndexLocked() {
  if (indexLoaded_) return;
  indexLoaded_ = true;
  const Time now = Time::clock::now();
  std::error_code error;
  for (fs::directory_iterator it(directory_, error), end; !error && it != end;
       it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.ends_with(kPartialSuffix)) {
      removeIfAbandoned(*it, now);
      continue;
    }
    std::error_code statError;
    if (!isEntryName(name) || !it->is_regular_file(statError)) continue;
    const auto bytes = it->file_size(statError);
    const auto usedAt = it->last_write_time(statError);
    if (!statError) recordLocked(name, bytes, usedAt);  // else it vanished meanwhile
  }
}

void DiskCache::recordLocked(const std::string& name, std::uintmax_t bytes, Time usedAt) {
  forgetLocked(name);
  entries_.emplace(name, Entry{bytes, usedAt});
  byRecency_.emplace(usedAt, name);
  totalBytes_ += bytes;
}

void DiskCache::forgetLocked(const std::string& name) {
  auto found = entries_.find(name);
  if (found == entries_.end()) return;
  byRecency_.erase({found->second.usedAt, name});
  totalBytes_ -= found->second.bytes;
  entries_.erase(found);
}

// Removes the least recently used files, never `kept`, until the total fits. A file another
// process read since the index last saw it has a newer time on disk: it moves back in line.
void DiskCache::evictLocked(const std::string& kept) {
  while (totalBytes_ > limitBytes_) {
    auto oldest = std::ranges::find_if(byRecency_, [&](const auto& e) { return e.second != kept; });
    if (oldest == byRecency_.end()) return;
    const auto [usedAt, name] = *oldest;
    std::error_code error;
    const Time onDisk = fs::last_write_time(path(name), error);
    if (!error && onDisk != usedAt) {
      recordLocked(name, entries_.at(name).bytes, onDisk);
      continue;
    }
    fs::remove(path(name), error);  // already gone is as good
    forgetLocked(name);
  }
}

}  // namespace platform::imagecache
