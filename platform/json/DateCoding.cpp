#include "platform/json/DateCoding.h"

#include <cmath>
#include <limits>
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
  double ticks = since1970 * static_cast<double>(Ticks::period::den) / Ticks::period::num;
  // Strictly inside the clock's range: converting a double at or past it is undefined.
  constexpr double kLimit = static_cast<double>(std::numeric_limits<Ticks::rep>::max());
  if (!std::isfinite(ticks) || ticks >= kLimit || ticks <= -kLimit)
    return Unexpected(JsonError{"Date out of range: " + std::to_string(seconds) + " seconds"});
  return Date(Ticks(static_cast<Ticks::rep>(std::llround(ticks))));
}

nlohmann::json encodeDate(Date date, DateEpoch epoch) { return secondsSince(date, epoch); }

Expected<Date, JsonError> decodeDate(const nlohmann::json& value, DateEpoch epoch) {
  if (!value.is_number())
    return Unexpected(JsonError{"Expected a date as a number of seconds, found " +
                                std::string(value.type_name())});
  return dateFromSeconds(value.get<double>(), epoch);
}

}  // namespace platform::json
