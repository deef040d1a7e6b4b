// One section of an options list: an optional title and its objects in order.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform::intents {

template <class Object>
struct INObjectSection {
  std::optional<std::string> title;  // nothing: the section has no title
  std::vector<Object> items;

  bool operator==(const INObjectSection& other) const = default;
};

}  // namespace platform::intents
