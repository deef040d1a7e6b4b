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

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/dispatch/Lifetime.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/dispatch/RepeatingTimer.h"
#include "platform/publisher/Observable.h"
#include "platform/publisher/PassthroughSubject.h"
#include "platform/publisher/Subscription.h"
#include "platform/ui/Environment.h"
#include "platform/ui/ScreenTimer.h"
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

  // Runs `tick` on the main queue every `intervalSeconds` of the main queue's clock, first after
  // one interval, then asks for a new frame. The timer stops when cancelled through the handle
  // or when the screen ends; no tick runs after either, even one already due. Main thread.
  ScreenTimer startTimer(double intervalSeconds, std::function<void()> tick);

  // Runs `action` (taking the value, or nothing) on the main queue for each value `publisher`
  // sends or assigns, then asks for a new frame, until the screen ends. Values sent on the main
  // thread are delivered at once; values from other threads are posted to the main queue and
  // dropped if the screen has ended by then. Main thread (a screen's constructor or actions).
  //
  //   observe(dataObserver_.recipes);                      // a new frame after each change
  //   observe(openRecipeRequests(), [this](const std::string& id) { openRecipe(id); });
  template <class T, class Action>
  void observe(publisher::Observable<T>& field, Action action) {
    subscriptions_.push_back(field.observe(deliverer<T>(std::move(action))));
  }
  template <class T, class Action>
  void observe(publisher::PassthroughSubject<T>& subject, Action action) {
    subscriptions_.push_back(subject.subscribe(deliverer<T>(std::move(action))));
  }
  template <class Publisher>
  void observe(Publisher& publisher) {
    observe(publisher, [] {});
  }

 private:
  friend class Window;

  template <class T, class Action>
  std::function<void(const T&)> deliverer(Action action) {
    auto run = [this, action = std::move(action)](const T& value) {
      if constexpr (std::is_invocable_v<Action&, const T&>) {
        action(value);
      } else {
        action();
      }
      setNeedsRender();
    };
    return [this, run](const T& value) {
      auto& mainQueue = dispatch::MainQueue::shared();
      if (mainQueue.isMainThread()) return run(value);
      mainQueue.async(lifetime_.guard([run, value] { run(value); }));
    };
  }

  Environment environment_;
  // Ends last: a delivery in progress on another thread, which the subscriptions wait for when
  // they end, may still guard its task with it.
  dispatch::Lifetime lifetime_;
  std::vector<std::shared_ptr<dispatch::RepeatingTimer>> timers_;
  std::vector<publisher::Subscription> subscriptions_;
};

}  // namespace platform::ui
