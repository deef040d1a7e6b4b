// What one plug-in protocol allows on its answering side: the largest request it reads, and
// what becomes of an answer holding text that is not UTF-8.
#pragma once

#include <cstddef>

namespace platform::plugin {

enum class IllFormedText {
  refuse,   // the request is refused (exit status 2): the answer cannot go out as it is
  replace,  // each bad byte goes out as U+FFFD, so the answer still goes out
};

struct AnsweringRules {
  std::size_t maximumRequestBytes = 0;  // a longer request is refused unread
  IllFormedText illFormedText = IllFormedText::refuse;
};

}  // namespace platform::plugin
