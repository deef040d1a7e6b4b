// The device's side of the intents protocol: run the intents plug-in once with a request and
// read its answer. Blocks the calling thread for at most the launch's time-out; run it off the
// main queue.
//
//   auto answer = platform::intents::askForOptions(
//       {.program = intentsProgram, .deviceRoot = root},
//       OptionsRequest::forParameter("SelectRecipeIntent", "RecipeExt"));
//   if (!answer) platform::log::write("No options: " + answer.error().description);
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>

#include "platform/base/Expected.h"
#include "platform/intents/IntentsError.h"
#include "platform/intents/OptionsAnswer.h"
#include "platform/intents/OptionsRequest.h"

namespace platform::intents {

// Answers of the intents plug-in are a list of names; far below this.
inline constexpr std::size_t kMaxOptionsAnswerBytes = 8 * 1024 * 1024;

struct IntentsExtensionLaunch {
  std::filesystem::path program;
  // Passed as --device-root; nothing: the plug-in finds the root as it does by default.
  std::optional<std::filesystem::path> deviceRoot;
  std::chrono::milliseconds timeout{5000};
};

// The plug-in's answer, asked through platform/plugin's envelope. Fails, with a description fit
// for the log, when the plug-in cannot start, overruns its time (it is killed), ends with a
// status other than 0 (its {"error"} text quoted), or writes something other than one answer
// object. An answer that carries an error is a success here: the caller decides what to show.
Expected<OptionsAnswer, IntentsError> askForOptions(const IntentsExtensionLaunch& launch,
                                                    const OptionsRequest& request);

}  // namespace platform::intents
