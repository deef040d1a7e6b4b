/*
 * Decides which picture files a clean-up may delete. A name is kept while a stored recipe lists
 * it, while a live Hold holds it, or when its latest write began at or after the clean-up's mark.
 * Hold numbers and marks come from counters under one mutex, so a clean-up takes mark() first,
 * then lists the folder and calls orphans or removeIfOrphaned with that mark. Until
 * setStoredRecipes has run, no name counts as orphaned.
 */
#include "core/CustomRecipeImageGuard.h"

#include "platform/files/FileOperations.h"

namespace ombri {

// Ends its hold when the last copy of the Hold goes.
struct CustomRecipeImageGuard::Hold::Token {
  Token(CustomRecipeImageGuard* owner, std::uint64_t holdNumber)
      : guard(owner), number(holdNumber) {}
  Token(const Token&) = delete;
  Token& operator=(const Token&) = delete;
  ~Token() { guard->endHold(number); }

  CustomRecipeImageGuard* guard;
  std::uint64_t number;
};

void CustomRecipeImageGuard::Hold::add(const std::string& name) const {
  token_->guard->addHeld(token_->number, name);
}

void CustomRecipeImageGuard::Hold::add(const std::vector<std::string>& names) const {
  for (const std::string& name : names) add(name);
}

CustomRecipeImageGuard::Hold CustomRecipeImageGuard::hold() {
  std::lock_guard lock(mutex_);
  const std::uint64_t number = ++lastHold_;
  held_.emplace(number, std::set<std::string, std::less<>>{});
  return Hold(std::make_shared<const Hold::Token>(this, number));
}

void CustomRecipeImageGuard::addHeld(std::uint64_t hold, const std::string& name) {
  std::lock_guard lock(mutex_);
  // Adding to a hold that has already ended finds no entry and does nothing.
  if (auto found = held_.find(hold); found != held_.end()) found->second.insert(name);
}

void CustomRecipeImageGuard::endHold(std::uint64_t hold) {
  std::lock_guard lock(mutex_);
  held_.erase(hold);
}

CustomRecipeImageGuard& CustomRecipeImageGuard::shared() {
  // Never destroyed: low-priority clean-ups may still run while the process ends.
  static auto* const guard = new CustomRecipeImageGuard;
  return *guard;
}

void CustomRecipeImageGuard::setStoredRecipes(const std::vector<CustomRecipe>& recipes) {
  std::set<std::string, std::less<>> names;
  for (const CustomRecipe& recipe : recipes) {
    // Names are gathered before the lock is taken, so the lock covers only the assignment.
    names.insert(recipe.imageFilenames.begin(), recipe.imageFilenames.end());
  }
  std::lock_guard lock(mutex_);
  storedNames_ = std::move(names);
}

void CustomRecipeImageGuard::willWrite(std::string_view name) {
  std::lock_guard lock(mutex_);
  // Each write start takes the next mark and replaces the name's earlier one. If mark() returned
  // 5, a write begun afterwards gets 6 or more and is kept by a clean-up that uses 5.
  const Mark began = ++lastMark_;
  if (auto found = writeBegan_.find(name); found != writeBegan_.end()) {
    found->second = began;
  } else {
    writeBegan_.emplace(std::string(name), began);
  }
}

CustomRecipeImageGuard::Mark CustomRecipeImageGuard::mark() {
  std::lock_guard lock(mutex_);
  return ++lastMark_;
}

std::vector<std::string> CustomRecipeImageGuard::orphans(const std::vector<std::string>& listed,
                                                         Mark since) const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> names;
  for (const std::string& name : listed) {
    if (isOrphaned(name, since)) names.push_back(name);
  }
  return names;
}

void CustomRecipeImageGuard::removeIfOrphaned(const std::filesystem::path& folder,
                                              const std::string& name, Mark since) const {
  // Held across the deletion: a save or write waits for it rather than racing it.
  std::lock_guard lock(mutex_);
  if (isOrphaned(name, since)) (void)platform::files::removeItem(folder / name);
}

bool CustomRecipeImageGuard::isOrphaned(const std::string& name, Mark since) const {
  // A name with no recorded write, or whose write began before `since` (mark 3 against 5), is
  // orphaned when no stored recipe lists it and no hold holds it.
  if (!storedNames_ || storedNames_->contains(name) || isHeld(name)) return false;
  auto write = writeBegan_.find(name);
  return write == writeBegan_.end() || write->second < since;
}

bool CustomRecipeImageGuard::isHeld(const std::string& name) const {
  // Scans every live hold; a name found in any one of them counts as held.
  for (const auto& [number, names] : held_) {
    if (names.contains(name)) return true;
  }
  return false;
}

}  // namespace ombri
