// SPDX-License-Identifier: MIT
// The clock's text and the elapsed time it shows, directly: whole seconds
// only, hours past a day, the leading zero where the settings ask for it,
// and milliseconds from a monotonic clock rounded half away from zero.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "time_text.h"

namespace kalvero {
namespace {

// Checks two conversions that together make up a running clock: nanosecond readings to elapsed
// milliseconds, and milliseconds to the text shown. Each has its own table of rows and one
// parameterised test that calls the function once per row. They treat fractions differently, the
// first rounding and the second cutting off, so the rows sit close to those borders. No row
// depends on a real clock or on another row.
struct ClockCase {
  const char *name;
  // 64 bits wide, like the nanoseconds further down, where a single day, 86'400'000'000'000, is
  // far beyond 32 bits.
  std::int64_t milliseconds;
  TimeFormat format;
  std::string text;
};

void PrintTo(const ClockCase &c, std::ostream *out) { *out << c.name; }

class ClockText : public testing::TestWithParam<ClockCase> {};

TEST_P(ClockText, ShowsWholeSeconds) {
  EXPECT_EQ(LongTimeText(GetParam().milliseconds, GetParam().format), GetParam().text);
}

// The separator comes first, then whether an hour below 10 gets a leading zero. Minutes and
// seconds have two digits either way.
const TimeFormat kPlain{":", false};
const TimeFormat kLeadingZero{":", true};
const TimeFormat kPoint{".", false};

// 90'061'000 ms are 90061 s, that is 25 * 3600 + 61, so "25:01:01": the hours do not start again
// after 24. 999 ms still show as 0 seconds. The separator of the last row takes more than one byte
// in UTF-8, so it has to be handled as a string and not as a single char.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClockText,
    testing::Values(ClockCase{"Start", 0, kPlain, "0:00:00"}, ClockCase{"JustBeforeOneSecond", 999, kPlain, "0:00:00"},
                    ClockCase{"OneSecond", 1000, kPlain, "0:00:01"},
                    ClockCase{"HourMinutesSeconds", 3'723'000, kPlain, "1:02:03"},
                    ClockCase{"TenHours", 36'000'000, kPlain, "10:00:00"},
                    ClockCase{"PastADay", 90'061'000, kPlain, "25:01:01"},
                    ClockCase{"LeadingZeroAtStart", 0, kLeadingZero, "00:00:00"},
                    ClockCase{"LeadingZeroHour", 3'723'000, kLeadingZero, "01:02:03"},
                    ClockCase{"LeadingZeroTwoDigits", 36'000'000, kLeadingZero, "10:00:00"},
                    ClockCase{"PointSeparator", 3'723'000, kPoint, "1.02.03"},
                    ClockCase{"TwoByteSeparator", 61'000, TimeFormat{"\u2236", false}, "0\u223601\u223601"}),
    [](const auto &info) { return std::string(info.param.name); });

struct ElapsedCase {
  const char *name;
  // In nanoseconds like now, and from any origin, since only the difference counts.
  std::int64_t start;
  std::int64_t now; // nanoseconds
  std::int64_t milliseconds;
};

void PrintTo(const ElapsedCase &c, std::ostream *out) { *out << c.name; }

class Elapsed : public testing::TestWithParam<ElapsedCase> {};

TEST_P(Elapsed, RoundsHalfAwayFromZero) {
  EXPECT_EQ(ElapsedMilliseconds(GetParam().start, GetParam().now), GetParam().milliseconds);
}

// 1'499'999 ns round to 1 ms and 1'500'000 ns to 2. Rounding matters for a tick that comes 1 ns
// early: 999'999'999 ns become 1000 ms, which the clock shows as one second, while cutting off
// would give 999 and show 0. A reading before the start gives 0, not a negative time.
INSTANTIATE_TEST_SUITE_P(Cases, Elapsed,
                         testing::Values(ElapsedCase{"Nothing", 5'000'000, 5'000'000, 0},
                                         ElapsedCase{"BelowHalf", 0, 1'499'999, 1},
                                         ElapsedCase{"Half", 0, 1'500'000, 2},
                                         ElapsedCase{"AJustEarlyTick", 0, 999'999'999, 1000},
                                         ElapsedCase{"OneSecondFromAnyStart", 123'456'789, 1'123'456'789, 1000},
                                         ElapsedCase{"ADay", 0, 86'400'000'000'000, 86'400'000},
                                         ElapsedCase{"ClockReadsEarlier", 2'000'000'000, 1'000'000'000, 0}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace kalvero
