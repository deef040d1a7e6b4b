#include "platform/defaults/Database.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>

#include "platform/defaults/Statement.h"
#include "platform/files/FileDescriptor.h"
#include "platform/files/PrivateFiles.h"
#include "platform/log/Log.h"

namespace platform::defaults {
namespace {

// Long enough to ride out another process's write or checkpoint, short enough not to hang a
// plug-in that the device waits for.
constexpr int kBusyTimeoutMilliseconds = 5000;

// WAL lets readers in other processes go on while one writes; synchronous=FULL syncs the log at
// every commit, so a write that returned survives a power cut.
constexpr const char* kSetUp =
    "PRAGMA journal_mode=WAL;"
    "PRAGMA synchronous=FULL;"
    "CREATE TABLE IF NOT EXISTS preferences ("
    "  key TEXT PRIMARY KEY NOT NULL,"
    "  kind INTEGER NOT NULL,"
    "  value);";

// Preferences hold the user's notes, so a new file is the owner's alone whatever the umask.
// SQLite gives the -wal and -shm files it creates later the database's own mode.
void createPrivatelyIfMissing(const std::filesystem::path& file) {
  // Any failure (it exists, the folder is missing) is left for SQLite to meet and report.
  files::FileDescriptor created(::open(
      file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, files::kPrivateFileMode));
}

// Earlier versions made these files readable by every user; take that back, saying so once.
void makeExistingFilesPrivate(const std::filesystem::path& file) {
  bool tightened = false;
  for (const char* suffix : {"", "-wal", "-shm"}) {  // the database and its WAL companions
    std::filesystem::path path = file;
    path += suffix;
    auto made = files::makePrivate(path);
    if (made) tightened |= *made;
    if (!made && made.error().code != std::errc::no_such_file_or_directory)
      platform::log::write(made.error().description);
  }
  if (tightened)
    platform::log::write("Made " + file.string() +
                         " readable by its owner only; other users could read it before");
}

}  // namespace

Expected<std::unique_ptr<Database>, DefaultsError> Database::open(
    const std::filesystem::path& file) {
  sqlite3* connection = nullptr;
  std::string name = file.empty() ? std::string(":memory:") : file.string();
  if (!file.empty()) createPrivatelyIfMissing(file);
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  int status = sqlite3_open_v2(name.c_str(), &connection, flags, nullptr);
  std::unique_ptr<Database> database(new Database(connection));
  if (status != SQLITE_OK) return Unexpected(database->lastError("Could not open " + name));
  sqlite3_busy_timeout(connection, kBusyTimeoutMilliseconds);
  if (auto setUp = database->execute(kSetUp); !setUp)
    return Unexpected(DefaultsError{"Could not open " + name + ": " + setUp.error().description});
  if (!file.empty()) makeExistingFilesPrivate(file);
  return database;
}

Database::~Database() { sqlite3_close_v2(connection_); }

Expected<Statement, DefaultsError> Database::prepare(std::string_view sql) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(connection_, sql.data(), static_cast<int>(sql.size()), &statement,
                         nullptr) != SQLITE_OK)
    return Unexpected(lastError("Could not prepare a preferences query"));
  return Statement(statement);
}

Expected<void, DefaultsError> Database::execute(const char* sql) {
  if (sqlite3_exec(connection_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
    return Unexpected(lastError("Preferences query failed"));
  return {};
}

DefaultsError Database::lastError(std::string_view what) const {
  const char* message = connection_ ? sqlite3_errmsg(connection_) : "out of memory";
  return DefaultsError{std::string(what) + ": " + message};
}

}  // namespace platform::defaults
