// How a setting value is displayed: a positive whole number gains a leading "+" ("2" -> "+2");
// every other text comes back unchanged.
#pragma once

#include <string>
#include <string_view>

namespace ombri {

std::string signedValueText(std::string_view text);

}  // namespace ombri
