// Puts the pictures of one pick back in the order they were chosen: each photo is converted and
// written on its own, and whichever finishes first, names are let through only once every photo
// chosen before them has finished (written or skipped). Main thread only.
//
//   PhotoArrivalOrder order(3);
//   order.finish(2, "C.jpg");     // {} : the first two are still on their way
//   order.finish(0, "A.jpg");     // {"A.jpg"}
//   order.finish(1, std::nullopt);  // {"C.jpg"} : the second was skipped
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace ombri {

class PhotoArrivalOrder {
 public:
  explicit PhotoArrivalOrder(std::size_t count) : results_(count), finished_(count, false) {}

  // Records the photo at `index` as finished, with its picture's name or none when it was
  // skipped, and returns the names now due, in selection order. A repeated or unknown index
  // changes nothing.
  std::vector<std::string> finish(std::size_t index, std::optional<std::string> name) {
    if (index >= finished_.size() || finished_[index]) return {};
    finished_[index] = true;
    results_[index] = std::move(name);
    std::vector<std::string> due;
    for (; next_ < finished_.size() && finished_[next_]; ++next_) {
      if (results_[next_]) due.push_back(std::move(*results_[next_]));
    }
    return due;
  }

 private:
  std::vector<std::optional<std::string>> results_;
  std::vector<bool> finished_;
  std::size_t next_ = 0;
};

}  // namespace ombri
