// Day boundaries in the user's calendar and time zone, counted by the calendar: a day that
// changes to or from summer time has 23 or 25 hours, so midnights are never 86,400-second steps.
#pragma once

#include <chrono>
#include <optional>

namespace ombri {

// The start of the local day that is `days` days after the day of `now` (0: today). Nothing
// when the calendar cannot compute it.
std::optional<std::chrono::system_clock::time_point> startOfLocalDay(
    std::chrono::system_clock::time_point now, int days);

}  // namespace ombri
