// Symbol images by name: the phone's symbol names ("gearshape", "star.fill") are drawn with the
// icons of the bootstrap-icons package, which the host embeds and serves as
// /assets/symbols/<symbol name>.svg. Names and icons come from the one table of symbols
// (SymbolIcons.txt, compiled in as platform/ui/KnownSymbol.h). A name not in the table gets the
// table's icon for unknown symbols (a neutral square), logged once.
//
//   std::string_view icon = platform::ui::host::iconForSymbol("gearshape");  // "gear"
#pragma once

#include <string_view>

namespace platform::ui::host {

// The icon for `symbol`, else the icon for unknown symbols; the first miss of each name is
// logged. Safe from any thread.
std::string_view iconForSymbol(std::string_view symbol);

// Whether `name` has the form of a symbol name: dotted words of letters, digits, "-" and "_",
// at most 100 bytes. Anything else is not asked for by our own pages and is never written into
// a style or an address.
bool isSymbolName(std::string_view name);

}  // namespace platform::ui::host
