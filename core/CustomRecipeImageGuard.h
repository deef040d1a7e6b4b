// Keeps the pictures folder's clean-up from deleting a picture in use: a file is orphaned only
// while no stored custom recipe names it, no open draft holds it and no write of that name began
// after the clean-up was asked for. Each name is checked again as it is deleted, under the lock
// that saves and writes take too. One per process, like the pictures folder and the stored list.
//
//   auto& guard = CustomRecipeImageGuard::shared();
//   auto since = guard.mark();                                  // when the clean-up is asked for
//   for (const auto& name : guard.orphans(listed, since))      // later, on a background queue
//     guard.removeIfOrphaned(folder, name, since);
//
//   auto hold = guard.hold();       // an editor opens: its pictures outlive other windows' saves
//   hold.add(name);                 // before the picture of that name is written
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/CustomRecipe.h"

namespace ombri {

class CustomRecipeImageGuard {
 public:
  // A moment in the order of clean-up requests and picture writes.
  using Mark = std::uint64_t;

  // Names an open draft holds: every clean-up spares their files until the hold ends (its last
  // copy goes). Safe from any thread.
  class Hold {
   public:
    // Spares `name` from now on; call it before its picture is written.
    void add(const std::string& name) const;
    void add(const std::vector<std::string>& names) const;

   private:
    friend class CustomRecipeImageGuard;
    struct Token;
    explicit Hold(std::shared_ptr<const Token> token) : token_(std::move(token)) {}
    std::shared_ptr<const Token> token_;
  };

  static CustomRecipeImageGuard& shared();

  // A new hold, empty until names are added.
  Hold hold();

  // The custom recipes now stored; until the first call nothing counts as orphaned.
  void setStoredRecipes(const std::vector<CustomRecipe>& recipes);
  // Call before writing a picture of that name: clean-ups asked for earlier keep its file.
  void willWrite(std::string_view name);
  // The moment a clean-up is asked for.
  Mark mark();

  // The listed names that count as orphaned now for a clean-up asked for at `since`.
  std::vector<std::string> orphans(const std::vector<std::string>& listed, Mark since) const;
  // Deletes the file of that name in `folder` if it still counts as orphaned; a failed deletion
  // is ignored. Only call it with names listed from `folder`.
  void removeIfOrphaned(const std::filesystem::path& folder, const std::string& name,
                        Mark since) const;

 private:
  bool isOrphaned(const std::string& name, Mark since) const;
  bool isHeld(const std::string& name) const;
  void addHeld(std::uint64_t hold, const std::string& name);
  void endHold(std::uint64_t hold);

  mutable std::mutex mutex_;
  std::optional<std::set<std::string, std::less<>>> storedNames_;
  // When each name's latest write began. One entry per name written in this process: a few
  // hundred at most, so nothing is pruned.
  std::map<std::string, Mark, std::less<>> writeBegan_;
  Mark lastMark_ = 0;
  // The names of each open hold, by its number.
  std::map<std::uint64_t, std::set<std::string, std::less<>>> held_;
  std::uint64_t lastHold_ = 0;
};

}  // namespace ombri
