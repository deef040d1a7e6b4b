/*
 * Gives access to the compiled-in symbol table kKnownSymbols: the whole table as a span, a lookup
 * by name, and the icon used when a lookup fails.
 */
#include "platform/ui/KnownSymbol.h"

#include <algorithm>

#include "platform/ui/KnownSymbolTable.h"

namespace platform::ui {

std::span<const KnownSymbol> knownSymbols() { return kKnownSymbols; }

// A linear scan that returns the first entry with that name.
const KnownSymbol* findKnownSymbol(std::string_view name) {
  const auto* found = std::find_if(std::begin(kKnownSymbols), std::end(kKnownSymbols),
                                   [&](const KnownSymbol& symbol) { return symbol.name == name; });
  return found == std::end(kKnownSymbols) ? nullptr : found;
}

std::string_view unknownSymbolIcon() { return kUnknownSymbolIcon; }

}  // namespace platform::ui
