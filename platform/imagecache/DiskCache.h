// The image cache's files: one file per picture in one directory, the total held under a byte
// limit by removing the least recently used first. Recency is each file's modification time,
// refreshed on every read, so it survives restarts and is shared with other processes that
// read the folder (a reader without write access only skips the refresh). An index of names,
// sizes and times is read from the directory once, on the first store. Safe from any thread.
// Internal to imagecache: ImageCache names the files and keeps the memory copies.
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "platform/base/Expected.h"

namespace platform::imagecache {

class DiskCache {
 public:
  DiskCache(std::filesystem::path directory, std::size_t limitBytes);
  DiskCache(const DiskCache&) = delete;
  DiskCache& operator=(const DiskCache&) = delete;

  const std::filesystem::path& directory() const { return directory_; }
  std::filesystem::path path(std::string_view name) const { return directory_ / name; }

  bool contains(std::string_view name) const;
  // The file's bytes if it exists and holds at most `maximumBytes`; marks it used.
  std::optional<std::string> read(std::string_view name, std::size_t maximumBytes);
  // Marks the file used, if it is still there.
  void touch(std::string_view name);
  // Writes the file atomically (creating the directory, 0700, when missing), marks it the most
  // recently used, then removes the least recently used others until the total fits the limit.
  Expected<void, std::string> write(std::string_view name, std::string_view bytes);
  void remove(std::string_view name);

 private:
  using Time = std::filesystem::file_time_type;
  struct Entry {
    std::uintmax_t bytes;
    Time usedAt;
  };

  // A new recency time, later than every one this process gave before.
  Time nextTime();
  void loadIndexLocked();
  void recordLocked(const std::string& name, std::uintmax_t bytes, Time usedAt);
  void forgetLocked(const std::string& name);
  void evictLocked(const std::string& kept);

  const std::filesystem::path directory_;
  const std::size_t limitBytes_;
  std::mutex mutex_;
  Time lastTime_ = Time::min();  // not the epoch: this clock's epoch lies in the future
  bool indexLoaded_ = false;
  std::uintmax_t totalBytes_ = 0;
  std::map<std::string, Entry, std::less<>> entries_;
  std::set<std::pair<Time, std::string>> byRecency_;  // least recently used first
};

}  // namespace platform::imagecache
