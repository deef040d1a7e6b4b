// One SQLite connection to a preferences file, set up for several processes at once (WAL, busy
// time-out, each commit synced). Internal to the defaults service; not thread-safe, its owner
// locks.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/Expected.h"
#include "platform/defaults/DefaultsError.h"

struct sqlite3;

namespace platform::defaults {

class Statement;

class Database {
 public:
  // Opens (creating if missing) the file and its table; an empty path gives a database in memory.
  // The file and its -wal and -shm companions are the owner's alone (0600): a new file is made
  // so, and an existing one that others could read is made private, with a line in the log.
  static Expected<std::unique_ptr<Database>, DefaultsError> open(const std::filesystem::path& file);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Prepares one statement; the text is always a constant of ours, values go in as parameters.
  Expected<Statement, DefaultsError> prepare(std::string_view sql);
  // Runs statements without parameters or results.
  Expected<void, DefaultsError> execute(const char* sql);
  // The connection's last error as a sentence.
  DefaultsError lastError(std::string_view what) const;

 private:
  explicit Database(sqlite3* connection) : connection_(connection) {}
  sqlite3* connection_;
};

}  // namespace platform::defaults
