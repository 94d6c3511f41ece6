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

// Whole milliseconds from one time of day to a later one, rounded half away
// from zero. A later time that reads smaller lies past midnight: the day
// that went by is counted, so the clock never runs backwards.
std::int64_t ElapsedMilliseconds(double startTime, double now);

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
