// What a list's onDelete and onMove mean for the vector behind its rows, so every screen
// applies them the same way:
//
//   Rows(LazyRows{names.size(), ...})
//       .onDelete([this](auto indices) { removeRows(names, indices); })
//       .onMove([this](auto from, auto to) { moveRows(names, from, to); })
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <vector>

namespace platform::ui {

// Removes the items at `indices`; indices out of range or repeated are ignored.
template <class T>
void removeRows(std::vector<T>& items, std::vector<std::size_t> indices) {
  std::sort(indices.begin(), indices.end());
  indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
  for (auto it = indices.rbegin(); it != indices.rend(); ++it) {
    if (*it < items.size()) items.erase(items.begin() + static_cast<std::ptrdiff_t>(*it));
  }
}

// Moves the items at `from` (kept in their order) to before the item that was at `to`
// (`items.size()`: to the end). Indices out of range are ignored.
template <class T>
void moveRows(std::vector<T>& items, std::vector<std::size_t> from, std::size_t to) {
  std::sort(from.begin(), from.end());
  from.erase(std::unique(from.begin(), from.end()), from.end());
  std::erase_if(from, [&](std::size_t index) { return index >= items.size(); });
  if (from.empty() || to > items.size()) return;
  std::vector<T> moved;
  std::vector<T> kept;
  std::size_t insertAt = 0;
  for (std::size_t i = 0, next = 0; i < items.size(); ++i) {
    if (i == to) insertAt = kept.size();
    if (next < from.size() && from[next] == i) {
      moved.push_back(std::move(items[i]));
      ++next;
    } else {
      kept.push_back(std::move(items[i]));
    }
  }
  if (to == items.size()) insertAt = kept.size();
  kept.insert(kept.begin() + static_cast<std::ptrdiff_t>(insertAt),
              std::make_move_iterator(moved.begin()), std::make_move_iterator(moved.end()));
  items = std::move(kept);
}

}  // namespace platform::ui
