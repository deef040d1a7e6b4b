/*
 * Converts the instant to local broken-down time, shifts the day and zeroes the clock, then lets
 * mktime normalise it back into an instant.
 */
#include "widgets/LocalMidnight.h"

#include <ctime>

namespace ombri {

std::optional<std::chrono::system_clock::time_point> startOfLocalDay(
    std::chrono::system_clock::time_point now, int days) {
  std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  if (!::localtime_r(&seconds, &local)) return std::nullopt;
  // mktime carries an overflowing day, so the 31st plus 1 becomes the next month's 1st.
  local.tm_mday += days;
  local.tm_hour = 0;
  local.tm_min = 0;
  local.tm_sec = 0;
  local.tm_isdst = -1;  // the zone's rule for that date, not today's
  std::time_t midnight = std::mktime(&local);
  if (midnight == static_cast<std::time_t>(-1)) return std::nullopt;
  return std::chrono::system_clock::from_time_t(midnight);
}

}  // namespace ombri
