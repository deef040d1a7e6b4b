/*
 * Parses, steps and shows a setting's integer text. integerValue accepts an optional sign and
 * decimal digits within the signed 64-bit range, and isDisplayingStepper and steppedText build on
 * it. body wires a text field and an optional stepper to one string binding. The field displays
 * the stored text through signedValueText but stores whatever is typed, while the stepper stores
 * the stepped integer as plain decimal.
 */
#include "app/custom/TextFieldWithStepper.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <utility>

#include "core/SignedValueText.h"

namespace ombri {

using namespace platform::ui;

TextFieldWithStepper::TextFieldWithStepper(std::string name, Binding<std::string> text)
    : name_(std::move(name)), text_(std::move(text)) {}

std::optional<std::int64_t> TextFieldWithStepper::integerValue(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // A lone sign such as "-" leaves nothing after the prefix and is rejected, as is any space,
  // decimal point or other non-digit.
  if (text.empty() ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  // Read as its magnitude, so that the smallest value, whose magnitude has no positive
  // counterpart, is read too.
  std::uint64_t magnitude = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
  // Digits beyond the unsigned 64-bit range make from_chars report an error, so such text is not
  // an integer.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  constexpr auto kMaximum = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  if (!negative) {
    if (magnitude > kMaximum) return std::nullopt;
    return static_cast<std::int64_t>(magnitude);
  }
  if (magnitude > kMaximum + 1) return std::nullopt;
  // For example, "-9223372036854775808" has magnitude 2^63, one more than the maximum, and maps
  // straight to the minimum; negating it as a signed value would overflow.
  if (magnitude == kMaximum + 1) return std::numeric_limits<std::int64_t>::min();
  return -static_cast<std::int64_t>(magnitude);
}

bool TextFieldWithStepper::isDisplayingStepper(std::string_view text) {
  return text.empty() || integerValue(text).has_value();
}

std::string TextFieldWithStepper::steppedText(std::string_view text, int step) {
  // Empty text counts as 0, so a step from an empty field stores "1" or "-1".
  const std::int64_t value = integerValue(text).value_or(0);
  std::int64_t stepped = 0;
  // At either end a step that would leave the 64-bit range keeps the value.
  if (__builtin_add_overflow(value, static_cast<std::int64_t>(step), &stepped)) stepped = value;
  return std::to_string(stepped);
}

View TextFieldWithStepper::body() const {
  // The getter adds the sign for display each time it is read, and the setter stores the typed
  // text as is, including any "+" that was left in it.
  Binding<std::string> shown{[text = text_] { return signedValueText(text.get()); },
                             [text = text_](std::string typed) { text.set(std::move(typed)); }};
  View field = TextField("", std::move(shown))
                   .accessibilityLabel(name_)
                   // Takes all the width the stepper leaves.
                   .frame({.maxWidth = kInfinity, .alignment = Alignment::leading});
  View stepper;
  // Decided from the stored text at each build, so typing a non-digit removes the stepper, which
  // fades out through the opacity transition.
  if (isDisplayingStepper(text_.get())) {
    stepper = Stepper(
                  name_, [text = text_] { text.set(steppedText(text.get(), 1)); },
                  [text = text_] { text.set(steppedText(text.get(), -1)); })
                  .transition(Transition::opacity);
  }
  return HStack({std::move(field), std::move(stepper)}, Alignment::center)
      .animation(Animation::spring);
}

}  // namespace ombri
