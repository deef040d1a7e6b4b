// Dates as JSON numbers of seconds, with fraction, since one of two epochs: the records in the
// preferences stores count from 1 January 2001 UTC, the backup archive from 1 January 1970 UTC.
//
//   nlohmann::json date = encodeDate(recipe.date, DateEpoch::referenceDate2001);
//   auto decoded = decodeDate(object["date"], DateEpoch::referenceDate2001);
#pragma once

#include <chrono>
#include <nlohmann/json.hpp>

#include "platform/base/Expected.h"
#include "platform/json/JsonError.h"

namespace platform::json {

using Date = std::chrono::system_clock::time_point;

enum class DateEpoch {
  referenceDate2001,  // 2001-01-01 00:00:00 UTC
  unix1970,           // 1970-01-01 00:00:00 UTC
};

// Seconds from the epoch to 2001-01-01 00:00:00 UTC.
inline constexpr double kReferenceDateSince1970Seconds = 978307200.0;

// Seconds since the epoch, with fraction.
double secondsSince(Date date, DateEpoch epoch);
// The date that many seconds after the epoch. Fails for a number that is not finite or lies
// outside the years the clock can hold (about 1678 to 2262).
Expected<Date, JsonError> dateFromSeconds(double seconds, DateEpoch epoch);

// The date as a JSON number of seconds since the epoch.
nlohmann::json encodeDate(Date date, DateEpoch epoch);
// The date from a JSON number; fails for any other JSON value or a number out of range.
Expected<Date, JsonError> decodeDate(const nlohmann::json& value, DateEpoch epoch);

}  // namespace platform::json
