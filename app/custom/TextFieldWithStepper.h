// A setting's text field with a stepper beside it while the text is a whole number (or empty):
// the field shows positive numbers with "+" and stores exactly what is typed; the stepper stores
// the number one up or down, without "+". A stepper at the largest or smallest 64-bit value
// stays there.
//
//   TextFieldWithStepper("Saturation", settingBinding(ExcelHeader::Saturation)).body()
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/Binding.h"
#include "platform/ui/View.h"

namespace ombri {

class TextFieldWithStepper {
 public:
  // `name` labels the field and the stepper for assistive technology.
  TextFieldWithStepper(std::string name, platform::ui::Binding<std::string> text);

  platform::ui::View body() const;

  // The text as a decimal integer: an optional "+" or "-", then digits only, within 64 bits.
  static std::optional<std::int64_t> integerValue(std::string_view text);
  // Shown while the text is empty or an integer.
  static bool isDisplayingStepper(std::string_view text);
  // What a step stores: the integer (0 for any other text) plus `step`, held at the 64-bit ends.
  static std::string steppedText(std::string_view text, int step);

 private:
  std::string name_;
  platform::ui::Binding<std::string> text_;
};

}  // namespace ombri
