// A unit of work posted to a queue. Tasks are taken by value: whatever they capture travels
// with them to the thread that runs them.
#pragma once

#include <functional>

namespace platform::dispatch {

using Task = std::function<void()>;

}  // namespace platform::dispatch
