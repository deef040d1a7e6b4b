/*
 * Turns the selection flag into a symbol name and draws that symbol.
 */
#include "app/list/SelectionIcon.h"

namespace ombri {

std::string SelectionIcon::symbolName() const {
  return isSelected ? "checkmark.circle.fill" : "circle";
}

platform::ui::View SelectionIcon::body() const { return platform::ui::Image::symbol(symbolName()); }

}  // namespace ombri
