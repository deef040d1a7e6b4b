/*
 * Draws one key and value row with a divider below it, or nothing for a blank value. The value
 * goes through signedValueText and is aligned to the trailing edge, so a multi-line value such as
 * the joined camera list lines up on the right.
 */
#include "app/detail/CustomizationRow.h"

#include "core/LocaleText.h"
#include "core/SignedValueText.h"

namespace ombri {

using namespace platform::ui;

namespace {

constexpr double kValueLineSpacing = 8;

}  // namespace

View CustomizationRow::body() const {
  if (trimmingWhiteSpaceAndLineBreaks(value).empty()) return View();
  View keyText = Text(key)
                     .textCase(TextCase::uppercase)
                     .foregroundColor(Color::secondary)
                     .font(TextStyle::footnote, Design::monospaced);
  View valueText = Text(signedValueText(value))
                       .font(TextStyle::callout, Design::monospaced, Weight::medium)
                       .multilineTextAlignment(TextAlignment::trailing)
                       .lineSpacing(kValueLineSpacing);
  return Group({HStack({keyText, Spacer(), valueText}, Alignment::firstTextBaseline), Divider()});
}

}  // namespace ombri
