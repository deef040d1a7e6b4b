// A preferences store: typed values under text keys, kept in one SQLite file per store and safe
// when several processes read and write it at once. Each write is on disk when the call returns,
// in a file only its owner can read (0600).
// Within a process there is one store object per file, shared, usable from any thread.
//
//   auto standard = Defaults::standard();                    // the app's own preferences
//   standard->set("RecipeNote12", "Bright days");
//   std::string note = standard->string("RecipeNote12").value_or("");
//   if (auto shared = Defaults::suite("group.example.shared")) {  // an app group's; can be nothing
//     std::optional<std::string> workbook = shared->data("RecipesExcel");
//   }
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Expected.h"
#include "platform/defaults/DefaultsError.h"
#include "platform/defaults/Value.h"

namespace platform::defaults {

class Database;

class Defaults {
 public:
  // The app's own store, <root>/Apps/<name>/Preferences.sqlite. Never nothing: when the file
  // cannot be opened (unreadable, not a database) it is left untouched, a line is logged and the
  // store keeps its values in memory for the rest of the process.
  static std::shared_ptr<Defaults> standard();
  // An app group's store, <root>/AppGroups/<identifier>/Preferences.sqlite; nothing when the
  // container or the file cannot be opened.
  static std::shared_ptr<Defaults> suite(std::string_view groupIdentifier);
  // The store kept in the given file (created if missing); nothing when it cannot be opened.
  static std::shared_ptr<Defaults> open(const std::filesystem::path& file);
  // Lets go of the stores kept in files under `folder`: each closes once its last user drops
  // it, and the next call opens the file afresh. For a process that goes through many device
  // roots (a simulation), which would otherwise keep every file open.
  static void forgetStoresUnder(const std::filesystem::path& folder);

  ~Defaults();
  Defaults(const Defaults&) = delete;
  Defaults& operator=(const Defaults&) = delete;

  // The value under the key, of any type; nothing when absent or unreadable.
  std::optional<Value> object(std::string_view key) const;
  // The bytes under the key; nothing unless the value is bytes.
  std::optional<std::string> data(std::string_view key) const;
  // The text under the key; a number reads as its decimal text (a bool as "1" or "0"); nothing
  // for any other type.
  std::optional<std::string> string(std::string_view key) const;
  // The texts of an array under the key, skipping entries that are not text; nothing unless the
  // value is an array.
  std::optional<std::vector<std::string>> stringArray(std::string_view key) const;
  // Every key with its value, at one moment.
  Value::Dictionary dictionaryRepresentation() const;

  // Stores the value under the key, replacing what was there.
  Expected<void, DefaultsError> set(std::string_view key, const Value& value);
  // Removes the key; removing an absent key succeeds.
  Expected<void, DefaultsError> remove(std::string_view key);
  // Reads the value under the key and stores what `change` makes of it (nothing: remove the key),
  // with no other writer, in this or another process, in between. `change` must not use this
  // store itself.
  Expected<void, DefaultsError> update(
      std::string_view key,
      const std::function<std::optional<Value>(std::optional<Value> current)>& change);
  // Every key with its value, removing them all in the same step.
  Expected<Value::Dictionary, DefaultsError> takeAll();

  // The file behind the store; empty for one kept in memory.
  const std::filesystem::path& file() const { return file_; }

 private:
  Defaults(std::filesystem::path file, std::unique_ptr<Database> database);

  std::filesystem::path file_;
  mutable std::mutex mutex_;
  std::unique_ptr<Database> database_;
};

// Writes a failed write's description to the process log: for the writes whose caller can do
// nothing more than tell (a favourite, a colour, a note).
void logIfFailed(const Expected<void, DefaultsError>& written);

}  // namespace platform::defaults
