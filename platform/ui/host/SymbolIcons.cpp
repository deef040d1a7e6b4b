/*
 * Maps a symbol name to its icon through the compiled table of symbols, falling back to the icon
 * for unknown symbols and logging each unknown name once. isSymbolName checks only the form of a
 * name, never the table.
 */
#include "platform/ui/host/SymbolIcons.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <set>
#include <string>

#include "platform/log/Log.h"
#include "platform/ui/KnownSymbol.h"

namespace platform::ui::host {
namespace {

// Beyond this many distinct misses something is generating names; stop remembering them.
constexpr std::size_t kMaximumRememberedMisses = 256;

// The set and its mutex are function-local statics shared by every thread. A name is logged only
// the first time it misses. Once 256 distinct names are remembered, further new misses are neither
// stored nor logged.
void logFirstMiss(std::string_view symbol) {
  static std::mutex mutex;
  static std::set<std::string, std::less<>> missed;
  std::lock_guard lock(mutex);
  if (missed.contains(symbol) || missed.size() >= kMaximumRememberedMisses) return;
  missed.emplace(symbol);
  platform::log::write("No icon for the symbol \"" + std::string(symbol) +
                       "\"; drawing a square instead");
}

}  // namespace

std::string_view iconForSymbol(std::string_view symbol) {
  if (const KnownSymbol* known = findKnownSymbol(symbol)) return known->icon;
  logFirstMiss(symbol);
  return unknownSymbolIcon();
}

bool isSymbolName(std::string_view name) {
  return !name.empty() && name.size() <= 100 && std::ranges::all_of(name, [](unsigned char c) {
    return std::isalnum(c) || c == '.' || c == '-' || c == '_';
  });
}

}  // namespace platform::ui::host
