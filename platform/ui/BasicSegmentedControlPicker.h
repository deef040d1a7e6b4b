// A row of symbol segments bound to a text: the segment whose raw value equals the text is
// highlighted, and a tap on a segment writes its raw value. A general control of the toolkit;
// it knows nothing of what the values mean.
//
//   BasicSegmentedControlPicker picker{
//       .value = Binding<std::string>::to(choice),
//       .options = {{"star.fill", "yellow", Color::yellow, Weight::semibold, Design::standard},
//                   {"star.fill", "red", Color::red, Weight::semibold, Design::standard}}};
//   View view = picker.body().imageScale(ImageScale::large);
#pragma once

#include <string>
#include <vector>

#include "platform/ui/Binding.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/View.h"

namespace platform::ui {

struct BasicSegmentedControlPicker {
  struct Option {
    // Name of the symbol image the segment shows.
    std::string systemName;
    // The text written to `value` by a tap; also the segment's identity and accessible name.
    std::string rawValue;
    Color systemColor = Color::accent;
    Weight fontWeight = Weight::regular;
    Design fontDesign = Design::standard;
  };

  Binding<std::string> value;
  std::vector<Option> options;

  // One segment per option, in order, each taking an equal share of the width. When `value`
  // matches no option, no segment is highlighted.
  View body() const;

 private:
  View segment(const Option& option, bool isSelected) const;
};

}  // namespace platform::ui
