// Runs the iterations of one loop at once on the calling thread and the threads of a pool, and
// returns when every iteration has finished: independent slow steps (decoding several pictures)
// take the time of the slowest share instead of the sum.
//
//   std::vector<Thumbnail> thumbnails(pictures.size());
//   concurrentPerform(pictures.size(), [&](std::size_t i) { thumbnails[i] = make(pictures[i]); });
#pragma once

#include <cstddef>
#include <functional>

#include "platform/dispatch/QualityOfService.h"

namespace platform::dispatch {

class ThreadPool;

// Calls `body(i)` once for each i below `iterations`, in no given order and on several threads.
// The caller takes iterations too, so the loop finishes even when every thread of `pool` (the
// shared pool when null) is busy or the pool is shut down; it may be called from a pool task.
void concurrentPerform(std::size_t iterations, const std::function<void(std::size_t)>& body,
                       QualityOfService quality = QualityOfService::userInitiated,
                       ThreadPool* pool = nullptr);

}  // namespace platform::dispatch
