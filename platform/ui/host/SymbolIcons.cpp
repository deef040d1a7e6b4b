#include "platform/ui/host/SymbolIcons.h"

#include <mutex>
#include <set>
#include <string>

#include "platform/log/Log.h"

namespace platform::ui::host {
namespace {

// Keep in step with the icon list in this folder's CMakeLists.txt, which embeds the files.
constexpr SymbolIcon kSymbolIcons[] = {
    {"arrow.clockwise", "arrow-clockwise"},
    {"arrow.down.circle", "arrow-down-circle"},
    {"arrow.up.circle", "arrow-up-circle"},
    {"arrow.up.forward", "box-arrow-up-right"},
    {"binoculars", "binoculars"},
    {"character", "fonts"},
    {"checkmark", "check"},
    {"checkmark.circle.fill", "check-circle-fill"},
    {"chevron.backward", "chevron-left"},
    {"circle", "circle"},
    {"document.on.document", "files"},
    {"ellipsis", "three-dots"},
    {"ellipsis.circle", "three-dots"},
    {"gearshape", "gear"},
    {"hand.tap", "hand-index"},
    {"pencil", "pencil"},
    {"person", "person"},
    {"photo", "image"},
    {"plus", "plus"},
    {"plus.circle.fill", "plus-circle-fill"},
    {"shuffle", "shuffle"},
    {"star", "star"},
    {"star.fill", "star-fill"},
    {"trash", "trash"},
    {"xmark", "x-lg"},
};

// Beyond this many distinct misses something is generating names; stop remembering them.
constexpr std::size_t kMaximumRememberedMisses = 256;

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

std::span<const SymbolIcon> symbolIcons() { return kSymbolIcons; }

std::string_view iconForSymbol(std::string_view symbol) {
  for (const SymbolIcon& entry : kSymbolIcons) {
    if (entry.symbol == symbol) return entry.icon;
  }
  logFirstMiss(symbol);
  return kUnknownSymbolIcon;
}

}  // namespace platform::ui::host
