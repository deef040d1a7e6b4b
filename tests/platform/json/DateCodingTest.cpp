/*
 * Checks conversion between Date and a count of seconds from either epoch, both as a raw double
 * and through the JSON encoding, and checks that JSON which is not a finite, in-range number is
 * refused.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/json/DateCoding.h"

namespace platform::json {
namespace {

using namespace std::chrono;

// Builds a Date from a calendar day plus an offset into that day.
Date at(sys_days day, nanoseconds time = {}) { return Date(day.time_since_epoch() + time); }

TEST(DateCoding, CountsSecondsFromEitherEpochWithFraction) {
  struct Case {
    Date date;
    DateEpoch epoch;
    double seconds;
  };
  // The epochs differ by 978307200 seconds, 11323 days of 86400 each. The unix case 1709640000.25
  // minus that gives the 731332800.25 above. The last case lies half a second before the 2001
  // epoch.
  const Case cases[] = {
      {at(2001y / 1 / 1), DateEpoch::referenceDate2001, 0.0},
      {at(2001y / 1 / 1), DateEpoch::unix1970, 978307200.0},
      {at(1970y / 1 / 1), DateEpoch::referenceDate2001, -978307200.0},
      {at(2024y / 3 / 5, 12h + 250ms), DateEpoch::referenceDate2001, 731332800.25},
      {at(2024y / 3 / 5, 12h + 250ms), DateEpoch::unix1970, 1709640000.25},
      {at(2000y / 12 / 31, 23h + 59min + 59s + 500ms), DateEpoch::referenceDate2001, -0.5},
  };
  for (const Case& test : cases) {
    EXPECT_DOUBLE_EQ(secondsSince(test.date, test.epoch), test.seconds) << test.seconds;
    EXPECT_EQ(*decodeDate(encodeDate(test.date, test.epoch), test.epoch), test.date)
        << test.seconds;
    EXPECT_EQ(*dateFromSeconds(test.seconds, test.epoch), test.date) << test.seconds;
  }
}

TEST(DateCoding, KeepsMicrosecondsThroughARoundTrip) {
  Date date = at(2031y / 7 / 14, 8h + 123456us);
  for (DateEpoch epoch : {DateEpoch::referenceDate2001, DateEpoch::unix1970}) {
    auto decoded = decodeDate(nlohmann::json::parse(encodeDate(date, epoch).dump()), epoch);
    // Allows less than a microsecond of drift, since the value passes through a double and its
    // text form.
    EXPECT_LT(abs(*decoded - date), 1us);
  }
}

TEST(DateCoding, RefusesValuesThatAreNotADateInRange) {
  const nlohmann::json cases[] = {
      "731332800",
      nullptr,
      true,
      nlohmann::json::array({0}),
      1e300,
      -1e300,
      std::numeric_limits<double>::quiet_NaN(),
      std::numeric_limits<double>::infinity(),
  };
  for (const nlohmann::json& value : cases)
    EXPECT_FALSE(decodeDate(value, DateEpoch::referenceDate2001)) << value.dump();
}

}  // namespace
}  // namespace platform::json
