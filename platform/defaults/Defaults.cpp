/*
 * Keeps preferences in a SQLite table with one row per key, where a kind column records which
 * Value alternative the value column holds, and containers are stored as CBOR blobs. A
 * process-wide registry hands out one shared Defaults per canonical file path. A store kept in
 * memory stands in for the app's own file when that file cannot be opened. Each Defaults
 * serialises its database calls with its own mutex. Reads and plain writes are single statements,
 * while update and takeAll run their read and write inside one immediate transaction.
 */
#include "platform/defaults/Defaults.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <system_error>

#include "platform/defaults/ContainerCoding.h"
#include "platform/defaults/Database.h"
#include "platform/defaults/Statement.h"
#include "platform/files/Locations.h"
#include "platform/log/Log.h"

namespace platform::defaults {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPreferencesFileName = "Preferences.sqlite";

// The stored kind of a value; never renumber, files on disk keep these.
enum class Kind : std::int64_t {
  bytes = 0,
  text = 1,
  integer = 2,
  real = 3,
  flag = 4,
  // Arrays and dictionaries both store CBOR; decoding goes by the CBOR's own shape, not by which
  // of these two kinds was written.
  array = 5,
  dictionary = 6
};

struct Registry {
  // Held across a file's whole open, so concurrent first calls for one file cannot each open it.
  std::mutex mutex;
  // Keyed by registryKey of the file, plus keys starting with memory: for the in-memory stores
  // that standard() falls back to.
  std::map<fs::path, std::shared_ptr<Defaults>> stores;
};

Registry& registry() {
  static Registry instance;
  return instance;
}

// One name per file, however the caller spelled the path.
fs::path registryKey(const fs::path& file) {
  std::error_code error;
  fs::path canonical = fs::weakly_canonical(file, error);
  // When canonicalisation fails, the path is only tidied lexically without touching the
  // filesystem, e.g. a/./b/../c becomes a/c.
  return error ? file.lexically_normal() : canonical;
}

// Binds the kind to one parameter and the payload to another, returning false when either bind
// fails; bools are stored as the integers 0 or 1 and are told apart from integers only by the
// kind.
bool bindValue(Statement& statement, int kindIndex, int valueIndex, const Value& value) {
  return std::visit(
      [&](const auto& held) {
        using T = std::decay_t<decltype(held)>;
        auto bindKind = [&](Kind kind) {
          return statement.bindInteger(kindIndex, static_cast<std::int64_t>(kind));
        };
        if constexpr (std::is_same_v<T, Bytes>)
          return bindKind(Kind::bytes) && statement.bindBlob(valueIndex, held.contents);
        else if constexpr (std::is_same_v<T, std::string>)
          return bindKind(Kind::text) && statement.bindText(valueIndex, held);
        else if constexpr (std::is_same_v<T, std::int64_t>)
          return bindKind(Kind::integer) && statement.bindInteger(valueIndex, held);
        else if constexpr (std::is_same_v<T, double>)
          return bindKind(Kind::real) && statement.bindReal(valueIndex, held);
        else if constexpr (std::is_same_v<T, bool>)
          return bindKind(Kind::flag) && statement.bindInteger(valueIndex, held ? 1 : 0);
        else if constexpr (std::is_same_v<T, Value::Array>)
          return bindKind(Kind::array) && statement.bindBlob(valueIndex, encodeContainer(value));
        else
          return bindKind(Kind::dictionary) &&
                 statement.bindBlob(valueIndex, encodeContainer(value));
      },
      value.storage());
}

std::optional<Value> readValue(const Statement& statement, int kindColumn, int valueColumn) {
  // The kind column picks the decoding; an array or dictionary whose blob does not decode gives
  // nothing.
  switch (static_cast<Kind>(statement.columnInteger(kindColumn))) {
    case Kind::bytes:
      return Value(Bytes{statement.columnBlob(valueColumn)});
    case Kind::text:
      return Value(statement.columnText(valueColumn));
    case Kind::integer:
      return Value(statement.columnInteger(valueColumn));
    case Kind::real:
      return Value(statement.columnReal(valueColumn));
    case Kind::flag:
      return Value(statement.columnInteger(valueColumn) != 0);
    case Kind::array:
    case Kind::dictionary:
      return decodeContainer(statement.columnBlob(valueColumn));
  }
  return std::nullopt;  // a kind from a newer version or damage: treated as absent
}

template <class Number>
std::string decimalText(Number number) {
  // to_chars without a format writes the shortest text that reads back to the same number, e.g.
  // 0.1 gives "0.1" and -12 gives "-12"; on failure the result is empty.
  char buffer[64];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, number);
  return error == std::errc() ? std::string(buffer, end) : std::string();
}

std::optional<Value> selectValue(Database& database, std::string_view key) {
  auto statement = database.prepare("SELECT kind, value FROM preferences WHERE key = ?1");
  if (!statement || !statement->bindText(1, key)) return std::nullopt;
  // No row and a failed step both read as an absent key.
  if (statement->step() != Statement::StepResult::row) return std::nullopt;
  return readValue(*statement, 0, 1);
}

Expected<void, DefaultsError> storeValue(Database& database, std::string_view key,
                                         const std::optional<Value>& value) {
  // An absent value means delete, which binds only the key; deleting a missing key still steps to
  // done, so it succeeds.
  auto statement =
      value ? database.prepare(
                  "INSERT OR REPLACE INTO preferences (key, kind, value) VALUES (?1, ?2, ?3)")
            : database.prepare("DELETE FROM preferences WHERE key = ?1");
  if (!statement) return Unexpected(statement.error());
  bool bound = statement->bindText(1, key) && (!value || bindValue(*statement, 2, 3, *value));
  if (!bound || statement->step() != Statement::StepResult::done)
    return Unexpected(database.lastError("Could not store the preference " + std::string(key)));
  return {};
}

Value::Dictionary selectAll(Database& database) {
  Value::Dictionary all;
  auto statement = database.prepare("SELECT key, kind, value FROM preferences");
  if (!statement) return all;
  // Rows whose kind or blob cannot be read are left out rather than failing the whole listing; a
  // failed prepare gives an empty dictionary.
  while (statement->step() == Statement::StepResult::row) {
    if (std::optional<Value> value = readValue(*statement, 1, 2))
      all.insert_or_assign(statement->columnText(0), std::move(*value));
  }
  return all;
}

// Runs `body` inside one write transaction (taken at once, so no other process can slip a write
// between our read and our write), committing on success and rolling back otherwise.
template <class Body>
auto inWriteTransaction(Database& database, Body body) -> decltype(body()) {
  // IMMEDIATE takes the write lock at BEGIN, so what the body reads cannot be changed by another
  // writer before COMMIT.
  if (auto begun = database.execute("BEGIN IMMEDIATE"); !begun) return Unexpected(begun.error());
  auto result = body();
  if (!result) {
    (void)database.execute("ROLLBACK");
    return result;
  }
  // A failed COMMIT can leave the transaction open, so it is rolled back to keep the connection
  // out of it before the error is returned.
  if (auto committed = database.execute("COMMIT"); !committed) {
    (void)database.execute("ROLLBACK");
    return Unexpected(committed.error());
  }
  return result;
}

}  // namespace

Defaults::Defaults(fs::path file, std::unique_ptr<Database> database)
    : file_(std::move(file)), database_(std::move(database)) {}

Defaults::~Defaults() = default;

std::shared_ptr<Defaults> Defaults::open(const fs::path& file) {
  fs::path key = registryKey(file);
  Registry& shared = registry();
  // The registry lock is held through Database::open, so two threads asking for one file get the
  // same store.
  std::lock_guard lock(shared.mutex);
  if (auto found = shared.stores.find(key); found != shared.stores.end()) return found->second;
  // The database is opened under the canonical key, so the store's file() is that spelling rather
  // than the caller's.
  auto database = Database::open(key);
  if (!database) {
    platform::log::write(database.error().description);
    return nullptr;
  }
  std::shared_ptr<Defaults> store(new Defaults(key, std::move(*database)));
  shared.stores.emplace(key, store);
  return store;
}

void Defaults::forgetStoresUnder(const fs::path& folder) {
  const fs::path prefix = registryKey(folder);
  Registry& shared = registry();
  std::vector<std::shared_ptr<Defaults>> forgotten;
  {
    std::lock_guard lock(shared.mutex);
    for (auto store = shared.stores.begin(); store != shared.stores.end();) {
      // Compares path components, not characters: a folder /r/a takes /r/a/Preferences.sqlite but
      // not /r/ab/Preferences.sqlite. In-memory keys begin with a memory: component, so an
      // absolute folder never matches them.
      const auto [end, ignored] =
          std::mismatch(prefix.begin(), prefix.end(), store->first.begin(), store->first.end());
      if (end != prefix.end()) {
        ++store;
        continue;
      }
      // Moving the pointers out keeps each store alive past the lock; they are released when
      // forgotten goes out of scope, and a store still held elsewhere lives on with its user.
      forgotten.push_back(std::move(store->second));
      store = shared.stores.erase(store);
    }
  }
  // Closed outside the lock: closing a database may take a while.
}

std::shared_ptr<Defaults> Defaults::suite(std::string_view groupIdentifier) {
  std::optional<fs::path> container = files::containerURL(groupIdentifier);
  if (!container) return nullptr;
  return open(*container / kPreferencesFileName);
}

std::shared_ptr<Defaults> Defaults::standard() {
  std::optional<fs::path> directory = files::applicationDirectory();
  fs::path file = directory ? registryKey(*directory / kPreferencesFileName) : fs::path();
  if (!file.empty()) {
    if (std::shared_ptr<Defaults> store = open(file)) return store;
  }
  // The file stays as it is for someone to look at; this session's preferences live in memory.
  Registry& shared = registry();
  // Locked only after open has returned, because open locks the same mutex and std::mutex cannot
  // be locked twice by one thread.
  std::lock_guard lock(shared.mutex);
  // After a failure, each later call finds this key and gets the same in-memory store, so values
  // set this session carry over from call to call; with no app directory the key is just memory:.
  fs::path memoryKey = "memory:" + file.string();
  if (auto found = shared.stores.find(memoryKey); found != shared.stores.end())
    return found->second;
  std::string where =
      file.empty() ? "under " + files::deviceRoot().string() : "at " + file.string();
  platform::log::write("The app's preferences " + where +
                       " could not be opened; keeping preferences in memory until the app quits");
  auto database = Database::open(fs::path());
  std::shared_ptr<Defaults> store(
      new Defaults(fs::path(), database ? std::move(*database) : nullptr));
  shared.stores.emplace(memoryKey, store);
  return store;
}

std::optional<Value> Defaults::object(std::string_view key) const {
  std::lock_guard lock(mutex_);
  return database_ ? selectValue(*database_, key) : std::nullopt;
}

std::optional<std::string> Defaults::data(std::string_view key) const {
  std::optional<Value> value = object(key);
  if (!value || !value->as<Bytes>()) return std::nullopt;
  // as<Bytes> succeeded above, so the get cannot throw; the contents are moved out of the local
  // copy.
  return std::move(std::get<Bytes>(value->storage()).contents);
}

std::optional<std::string> Defaults::string(std::string_view key) const {
  std::optional<Value> value = object(key);
  if (!value) return std::nullopt;
  if (const auto* text = value->as<std::string>()) return *text;
  if (const auto* integer = value->as<std::int64_t>()) return decimalText(*integer);
  if (const auto* real = value->as<double>()) return decimalText(*real);
  if (const auto* flag = value->as<bool>()) return std::string(*flag ? "1" : "0");
  return std::nullopt;
}

std::optional<std::vector<std::string>> Defaults::stringArray(std::string_view key) const {
  std::optional<Value> value = object(key);
  const Value::Array* array = value ? value->as<Value::Array>() : nullptr;
  if (!array) return std::nullopt;
  std::vector<std::string> texts;
  for (const Value& element : *array) {
    if (const auto* text = element.as<std::string>()) texts.push_back(*text);
  }
  return texts;
}

Value::Dictionary Defaults::dictionaryRepresentation() const {
  std::lock_guard lock(mutex_);
  return database_ ? selectAll(*database_) : Value::Dictionary{};
}

Expected<void, DefaultsError> Defaults::set(std::string_view key, const Value& value) {
  std::lock_guard lock(mutex_);
  if (!database_) return Unexpected(DefaultsError{"The preferences store is not available"});
  return storeValue(*database_, key, value);
}

Expected<void, DefaultsError> Defaults::remove(std::string_view key) {
  std::lock_guard lock(mutex_);
  if (!database_) return Unexpected(DefaultsError{"The preferences store is not available"});
  return storeValue(*database_, key, std::nullopt);
}

Expected<void, DefaultsError> Defaults::update(
    std::string_view key,
    const std::function<std::optional<Value>(std::optional<Value> current)>& change) {
  std::lock_guard lock(mutex_);
  if (!database_) return Unexpected(DefaultsError{"The preferences store is not available"});
  return inWriteTransaction(*database_, [&]() -> Expected<void, DefaultsError> {
    // change runs inside the transaction and under mutex_, which is not recursive, so it must not
    // call this store.
    return storeValue(*database_, key, change(selectValue(*database_, key)));
  });
}

Expected<Value::Dictionary, DefaultsError> Defaults::takeAll() {
  std::lock_guard lock(mutex_);
  if (!database_) return Unexpected(DefaultsError{"The preferences store is not available"});
  return inWriteTransaction(*database_, [&]() -> Expected<Value::Dictionary, DefaultsError> {
    // Reading and clearing share one transaction, so a key written by another process is either
    // returned here or kept, never lost.
    Value::Dictionary all = selectAll(*database_);
    if (auto cleared = database_->execute("DELETE FROM preferences"); !cleared)
      return Unexpected(cleared.error());
    return all;
  });
}

void logIfFailed(const Expected<void, DefaultsError>& written) {
  if (!written) log::write(written.error().description);
}

}  // namespace platform::defaults
