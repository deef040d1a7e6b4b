// A screen: a C++ object with its own presentation state and a body() that describes what it
// shows. The window creates a screen the first time its place appears (the root, a navigation
// page, a sheet, an Embed), keeps it while that place stays, and destroys it when the place
// goes, so its state lives exactly as long as it is on show. Screens run on the main thread.
//
//   class CounterView : public platform::ui::Screen {
//    public:
//     platform::ui::View body() override {
//       using namespace platform::ui;
//       return VStack({Text(std::to_string(count)),
//                      Button("Add", [this] { ++count; })});
//     }
//    private:
//     int count = 0;
//   };
#pragma once

#include "platform/ui/Environment.h"
#include "platform/ui/View.h"

namespace platform::ui {

class Screen {
 public:
  Screen() = default;
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;
  virtual ~Screen() = default;

  // Describes the screen now. Called for every frame while the screen is shown; builds views
  // only, changes no state.
  virtual View body() = 0;

 protected:
  // The environment of the frame being built (or of the last one, inside actions).
  const Environment& environment() const { return environment_; }
  // Closes the sheet or navigation page this screen sits in.
  void dismiss() const {
    if (environment_.dismiss) environment_.dismiss();
  }
  // Asks for a new frame after state changed outside an action (timers, finished work). Call it
  // on the main thread; work on other threads copies environment().setNeedsRender first.
  void setNeedsRender() const {
    if (environment_.setNeedsRender) environment_.setNeedsRender();
  }

 private:
  friend class Window;
  Environment environment_;
};

}  // namespace platform::ui
