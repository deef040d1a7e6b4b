/*
 * Builds the controls demo screen as one navigation stack with a column of controls. Beside or
 * below each control, a text shows what it last did, and all of it is read from and written to the
 * ControlsDemoState the screen refers to. Each private method builds one row or group, and body()
 * puts them together with a sheet whose content has its own stack bound to sheetPath. Labels,
 * titles and messages pass through hostile(), which adds kHostile's markup characters so that the
 * page can show they stay text.
 */
#include "tests/platform/ui/host/ControlsDemo.h"

#include <limits>
#include <string>

namespace platform::ui::demo {
namespace {

// Appends kHostile after a space, so "Size" becomes "Size " followed by kHostile.
std::string hostile(std::string_view text) {
  return std::string(text) + " " + ControlsDemo::kHostile;
}

}  // namespace

View ControlsDemo::body() {
  return NavigationStack(
      VStack({alertRow(), HStack({menu(), Text("Menu: " + state_.lastMenuItem)}),
              Picker(hostile("Size"), Binding<std::string>::to(state_.size),
                     {{"Small", "small", ""}, {"Medium", "medium", ""}, {"Large", "large", ""}},
                     PickerStyle::segmented),
              Text("Size: " + state_.size), quantityRow(),
              TextField(hostile("Notes"), Binding<std::string>::to(state_.notes), Axis::vertical),
              Text("Notes: " + std::to_string(state_.notes.size()) + " characters"),
              ProgressView(hostile("Loading")), decorations(),
              Button("Open Sheet", [this] { state_.isSheetShown = true; }),
              Text("Sheet: " + state_.sheetOutcome)},
             Alignment::leading, 12)
          .padding()
          .navigationTitle("Controls")
          .sheet(Binding<bool>{[this] { return state_.isSheetShown; },
                               [this](bool isShown) {
                                 state_.isSheetShown = isShown;
                                 if (!isShown) state_.sheetPath.clear();
                               }},
                 [this] { return sheetContent(); }));
}

View ControlsDemo::alertRow() {
  // The row's text shows whether the alert is up and which outcome it last set. The outcome stays
  // "none" until Delete is chosen.
  std::string shown = state_.isAlertShown ? "shown" : "hidden";
  return HStack({Button("Show Alert", [this] { state_.isAlertShown = true; }),
                 Text("Alert: " + shown + ", " + state_.alertOutcome)})
      .alert(hostile("Delete?"), Binding<bool>::to(state_.isAlertShown),
             {{"Delete", [this] { state_.alertOutcome = "deleted"; }, ButtonRole::destructive}},
             hostile("It cannot be undone."));
}

View ControlsDemo::menu() {
  // Each call returns an action that captures its item by value, so every menu button records its
  // own name long after choose has returned.
  auto choose = [this](std::string item) { return [this, item] { state_.lastMenuItem = item; }; };
  return Menu(
      Label("Actions", "ellipsis.circle"),
      {Button(Label("Edit", "pencil"), choose("Edit")),
       Button(Label("Duplicate", "document.on.document"), choose("Duplicate")), Divider(),
       Button(Label(hostile("Delete"), "trash"), choose("Delete"), ButtonRole::destructive)});
}

View ControlsDemo::quantityRow() {
  // The screen decides what a step is, and keeps it inside its 64-bit value.
  using Limits = std::numeric_limits<std::int64_t>;
  return HStack({Text("Quantity: " + std::to_string(state_.quantity)),
                 Stepper(
                     hostile("Quantity"),
                     [this] {
                       // Steps up only below the maximum, so a tap at the limit leaves the
                       // quantity unchanged instead of overflowing.
                       if (state_.quantity < Limits::max()) ++state_.quantity;
                     },
                     [this] {
                       // Steps down only above the minimum, for the same reason.
                       if (state_.quantity > Limits::min()) --state_.quantity;
                     })
                     .transition(Transition::opacity)});
}

View ControlsDemo::decorations() {
  // Only the width is set; the other fields of the frame size keep their defaults.
  FrameSize width;
  width.width = 120;
  return VStack({Label("Saved", Image::symbol("checkmark").foregroundColor(Color::green)),
                 Label(hostile("Failed"), "xmark").foregroundColor(Color::red),
                 Rectangle(Color::clear)
                     .aspectRatio(4.0 / 3.0, ContentMode::fill)
                     .overlay(LinearGradient({Color::black.withOpacity(0.3), Color::clear},
                                             UnitPoint::bottom, UnitPoint::center))
                     .frame(width)
                     .tag("gradient"),
                 Text("Fades in").transition(Transition::opacity).animation(Animation::spring)},
                Alignment::leading);
}

View ControlsDemo::sheetContent() {
  // Cancel and Save share this closure: it records the outcome, hides the sheet and clears its
  // path, matching the binding's setter in body().
  auto close = [this](std::string outcome) {
    return [this, outcome] {
      state_.sheetOutcome = outcome;
      state_.isSheetShown = false;
      state_.sheetPath.clear();
    };
  };
  // The sheet's stack is bound to sheetPath, so tapping "Show Details" pushes "details" there, and
  // closing the sheet empties it.
  return NavigationStack<std::string>(
      Binding<std::vector<std::string>>::to(state_.sheetPath),
      List({NavigationLink(std::string("details"), Text("Show Details")),
            Button("Confirm in Sheet", [this] { state_.isSheetAlertShown = true; })})
          .navigationTitle(hostile("Edit"), TitleDisplayMode::inlineTitle)
          .alert("Discard changes?", Binding<bool>::to(state_.isSheetAlertShown),
                 {{"Discard", [] {}, ButtonRole::destructive}})
          .toolbar({{ToolbarPlacement::cancellationAction, Button("Cancel", close("cancelled"))},
                    {ToolbarPlacement::confirmationAction, Button("Save", close("saved"))}}),
      [](const std::string&) {
        // Every pushed value leads to the same details page, so the value itself is ignored.
        return VStack({Text("Details page")}).padding().navigationTitle("Details");
      });
}

}  // namespace platform::ui::demo
