// How a favourite's colour group is drawn: the platform's standard colour of the same name.
// The list rows, the detail star and the colour picker all use it, so they always agree.
#pragma once

#include "core/FavoritesColor.h"
#include "platform/ui/Color.h"

namespace ombri {

platform::ui::Color systemColor(FavoritesColor color);

}  // namespace ombri
