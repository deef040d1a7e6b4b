// The symbols the program draws, from the one table of symbols (platform/ui/host/SymbolIcons.txt,
// compiled in when the program is built): each symbol name with the bootstrap-icons file that
// draws it and what a screen reader says for a control showing only that symbol. The browser
// host serves the icons; the renderer names icon-only buttons and menus after them.
//
//   if (const KnownSymbol* symbol = findKnownSymbol("gearshape")) {
//     symbol->icon;            // "gear"
//     symbol->accessibleName;  // "Settings"
//   }
#pragma once

#include <span>
#include <string_view>

namespace platform::ui {

struct KnownSymbol {
  std::string_view name;  // the phone's symbol name, "star.fill"
  std::string_view icon;  // bootstrap-icons file name without ".svg", "star-fill"
  std::string_view accessibleName;
};

// Every symbol of the table, in table order.
std::span<const KnownSymbol> knownSymbols();
// The table's entry for `name`; null for a symbol not in the table.
const KnownSymbol* findKnownSymbol(std::string_view name);
// The icon drawn for symbols that are not in the table.
std::string_view unknownSymbolIcon();

}  // namespace platform::ui
