// Symbol images by name: the phone's symbol names ("gearshape", "star.fill") are drawn with the
// icons of the bootstrap-icons package, which the host embeds and serves as
// /assets/symbols/<symbol name>.svg. A name with no icon gets a neutral square, logged once.
//
//   std::string_view icon = platform::ui::host::iconForSymbol("gearshape");  // "gear"
#pragma once

#include <span>
#include <string_view>

namespace platform::ui::host {

struct SymbolIcon {
  std::string_view symbol;  // the phone's symbol name
  std::string_view icon;    // bootstrap-icons file name without ".svg"
};

// The icon drawn for symbols that have none of their own.
inline constexpr std::string_view kUnknownSymbolIcon = "square";

// Every symbol name the program draws, with its icon.
std::span<const SymbolIcon> symbolIcons();

// The icon for `symbol`, else kUnknownSymbolIcon; the first miss of each name is logged.
// Safe from any thread.
std::string_view iconForSymbol(std::string_view symbol);

}  // namespace platform::ui::host
