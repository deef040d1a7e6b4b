// One labelled setting value of the recipe detail screen: the key in capitals on the left, the
// value (signed when it is a positive whole number) on the right, then a divider. A blank value
// shows nothing at all, so recipes that leave a setting empty get no row.
//
//   VStack({Divider(), CustomizationRow{"Saturation", "3"}.body()}, Alignment::center, 12)
#pragma once

#include <string>

#include "platform/ui/View.h"

namespace ombri {

struct CustomizationRow {
  std::string key;
  std::string value;

  // The row and its divider, as two items for the enclosing stack; the empty view when the
  // value is only white space and line breaks.
  platform::ui::View body() const;
};

}  // namespace ombri
