// A two-way connection to a value that lives elsewhere (a screen's state or a store field):
// controls read it when drawn and write it when the user changes them.
//
//   Toggle("Sort by Collection", bind(isGrouped))       // Binding<bool>, type deduced
//   TextField("Name", Binding<std::string>{[this] { return draft.name; },
//                                          [this](std::string v) { draft.name = std::move(v); }})
#pragma once

#include <functional>
#include <type_traits>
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

// Binds straight to `field` (see Binding::to), its type deduced: on a screen's `bool
// isShowingAlert_`, bind(isShowingAlert_) is a Binding<bool>.
template <class T>
Binding<T> bind(T& field) {
  static_assert(!std::is_const_v<T>, "a binding writes its field, so the field cannot be const");
  return Binding<T>::to(field);
}
// A temporary would be gone before the first frame reads it.
template <class T>
void bind(const T&&) = delete;

}  // namespace platform::ui
