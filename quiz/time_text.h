// SPDX-License-Identifier: MIT
#pragma once

// Time and date texts: the clock, the reports' time of day and date.
//
// The clock shows elapsed time as hours, minutes and seconds joined by the
// locale's time separator; hours take a leading zero only where the locale
// asks for one. Times of day are fractions of a day (0 at midnight), the
// form the window keeps its start time in.

#include <cstdint>
#include <string>
#include <string_view>

namespace kalvero {

struct TimeFormat {
  std::string separator = ":"; // one character (UTF-8)
  bool hoursLeadingZero = false;
};

inline constexpr std::int64_t kMillisecondsPerDay = 86'400'000;

// Hours (not capped at 24), minutes and seconds of a count of milliseconds;
// the leftover milliseconds are dropped, so the text moves in whole seconds.
std::string LongTimeText(std::int64_t milliseconds, const TimeFormat &format);

// Whole milliseconds between two readings of a monotonic clock in
// nanoseconds, rounded half away from zero. Such a clock ignores midnight,
// time changes and steps of the system clock; should it ever read earlier,
// no time has passed.
std::int64_t ElapsedMilliseconds(std::int64_t startNanoseconds, std::int64_t nowNanoseconds);

struct CivilDate {
  int year = 1970;
  int month = 1;
  int day = 1;
};

// A date in a numeric pattern: d, dd, M, MM, yy and yyyy stand for the
// day, month and year; text in single quotes and any other character is
// copied as it stands.
std::string ShortDateText(const CivilDate &date, std::string_view pattern);

} // namespace kalvero
