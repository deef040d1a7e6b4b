#include "platform/json/DateCoding.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace platform::json {
namespace {

double epochSince1970(DateEpoch epoch) {
  return epoch == DateEpoch::referenceDate2001 ? kReferenceDateSince1970Seconds : 0.0;
}

using Ticks = Date::duration;

}  // namespace

double secondsSince(Date date, DateEpoch epoch) {
  // Whole seconds and the fraction apart, so that nanosecond ticks do not lose digits in a double
  // before the epoch shift.
  auto whole = std::chrono::floor<std::chrono::seconds>(date.time_since_epoch());
  std::chrono::duration<double> fraction = date.time_since_epoch() - whole;
  return (static_cast<double>(whole.count()) - epochSince1970(epoch)) + fraction.count();
}

Expected<Date, JsonError> dateFromSeconds(double seconds, DateEpoch epoch) {
  double since1970 = seconds + epochSince1970(epoch);
  // The clock counts nanoseconds in 64 bits: about 292 years either side of 1970.
  constexpr double kLimitSeconds = 9.2e9;
  if (!std::isfinite(since1970) || std::fabs(since1970) >= kLimitSeconds)
    return Unexpected(JsonError{"Date out of range: " + std::to_string(seconds) + " seconds"});
  // Whole seconds and the fraction apart: nanoseconds since 1970 need more digits than a double
  // holds, seconds do not.
  double whole = std::floor(since1970);
  auto fraction = std::chrono::round<Ticks>(std::chrono::duration<double>(since1970 - whole));
  return Date(std::chrono::seconds(static_cast<std::int64_t>(whole)) + fraction);
}

nlohmann::json encodeDate(Date date, DateEpoch epoch) { return secondsSince(date, epoch); }

Expected<Date, JsonError> decodeDate(const nlohmann::json& value, DateEpoch epoch) {
  if (!value.is_number())
    return Unexpected(JsonError{"Expected a date as a number of seconds, found " +
                                std::string(value.type_name())});
  return dateFromSeconds(value.get<double>(), epoch);
}

}  // namespace platform::json
