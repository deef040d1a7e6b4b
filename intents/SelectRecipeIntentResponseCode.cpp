/*
 * Maps a raw value back to its code, accepting only 0 to 6.
 */
#include "intents/SelectRecipeIntentResponseCode.h"

namespace ombri {

std::optional<SelectRecipeIntentResponseCode> selectRecipeIntentResponseCode(long long rawValue) {
  constexpr long long kLastRawValue = 6;
  // The range check keeps static_cast from producing an enum value with no name.
  if (rawValue < 0 || rawValue > kLastRawValue) return std::nullopt;
  return static_cast<SelectRecipeIntentResponseCode>(rawValue);
}

}  // namespace ombri
