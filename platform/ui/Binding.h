// A two-way connection to a value that lives elsewhere (a screen's state or a store field):
// controls read it when drawn and write it when the user changes them.
//
//   Toggle("Sort by Collection", Binding<bool>::to(isGrouped))
//   TextField("Name", Binding<std::string>{[this] { return draft.name; },
//                                          [this](std::string v) { draft.name = std::move(v); }})
#pragma once

#include <functional>
#include <utility>

namespace platform::ui {

template <class T>
struct Binding {
  std::function<T()> get;
  std::function<void(T)> set;

  // Binds straight to `field`, which must outlive every frame that shows the control (screen
  // state does: a screen lives as long as its place in the window).
  static Binding to(T& field) {
    return {[&field] { return field; }, [&field](T value) { field = std::move(value); }};
  }
  // A value that never changes; writes are dropped.
  static Binding constant(T value) {
    return {[value] { return value; }, [](T) {}};
  }
};

}  // namespace platform::ui
