// A screen holding one of each presentation control (alert, menu with symbols and a destructive
// item, segmented picker, unlabelled stepper, growing text field, spinner, coloured labels,
// gradient, transitions, a sheet with its own navigation stack), showing what each did. The
// browser tests drive it from the keyboard; every title carries a hostile text to show that
// none of it becomes markup.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/Screen.h"

namespace platform::ui::demo {

struct ControlsDemoState {
  bool isAlertShown = false;
  std::string alertOutcome = "none";
  std::string lastMenuItem = "none";
  std::string size = "medium";
  std::int64_t quantity = 0;
  std::string notes;
  bool isSheetShown = false;
  std::vector<std::string> sheetPath;
  std::string sheetOutcome = "none";
  bool isSheetAlertShown = false;
};

class ControlsDemo : public Screen {
 public:
  // Shown in every title and message, to prove it stays text.
  static constexpr const char* kHostile = "<b>&\"'";

  explicit ControlsDemo(ControlsDemoState& state) : state_(state) {}
  View body() override;

 private:
  View alertRow();
  View menu();
  View quantityRow();
  View decorations();
  View sheetContent();

  ControlsDemoState& state_;
};

}  // namespace platform::ui::demo
