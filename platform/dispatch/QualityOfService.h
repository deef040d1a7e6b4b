// How urgent a piece of background work is. The pool always takes the most urgent waiting task
// first; within one level tasks start in the order they were posted.
//
//   globalQueue(QualityOfService::utility).async([urls] { prefetch(urls); });
#pragma once

namespace platform::dispatch {

enum class QualityOfService {
  // Work the user is waiting on to see anything at all, e.g. reading the stored catalogue at
  // start-up so that the first list can show.
  userInteractive,
  // Work the user asked for and expects soon, e.g. applying a downloaded catalogue, saving
  // colour groups, writing a picked picture to disk.
  userInitiated,
  // Long-running work the user knows about but does not watch, e.g. prefetching photographs.
  utility,
  // Housekeeping the user never sees, e.g. clearing an old cache directory.
  background,
};

}  // namespace platform::dispatch
