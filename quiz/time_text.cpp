// SPDX-License-Identifier: MIT
#include "time_text.h"

#include <cstdio>

namespace kalvero {
namespace {

void AppendNumber(std::string &out, long long value, int minDigits) {
  // The longest long long takes 20 characters with its sign, so 24 bytes hold it and the
  // terminator as long as minDigits stays small; the callers here pass 1 to 4.
  char buf[24];
  std::snprintf(buf, sizeof buf, "%0*lld", minDigits, value);
  out += buf;
}

// How many times the character at `at` repeats, counting from `at` itself.
std::size_t RunLength(std::string_view pattern, std::size_t at) {
  std::size_t end = at;
  while (end < pattern.size() && pattern[end] == pattern[at]) ++end;
  return end - at;
}

} // namespace

std::string LongTimeText(std::int64_t milliseconds, const TimeFormat &format) {
  const std::int64_t seconds = milliseconds / 1000;
  std::string out;
  AppendNumber(out, seconds / 3600, format.hoursLeadingZero ? 2 : 1);
  out += format.separator;
  // 3725999 ms is cut to 3725 s, which gives 1 hour, 3725 / 60 % 60 = 2 minutes and 3725 % 60 = 5
  // seconds: "1:02:05" with ":" and no leading zero.
  AppendNumber(out, seconds / 60 % 60, 2);
  out += format.separator;
  AppendNumber(out, seconds % 60, 2);
  return out;
}

std::int64_t ElapsedMilliseconds(std::int64_t startNanoseconds, std::int64_t nowNanoseconds) {
  if (nowNanoseconds <= startNanoseconds) return 0;
  // Half a millisecond is added before the division truncates: 1499999 ns gives 1, 1500000 ns
  // gives 2. The difference is positive here, so adding is the right direction.
  return (nowNanoseconds - startNanoseconds + 500'000) / 1'000'000;
}

std::string ShortDateText(const CivilDate &date, std::string_view pattern) {
  std::string out;
  for (std::size_t i = 0; i < pattern.size();) {
    const char c = pattern[i];
    if (c == '\'') {
      const std::size_t close = pattern.find('\'', i + 1);
      // A quote that is never closed takes the rest of the pattern as literal text; i then lands
      // one past the end, which the loop's "<" still stops at.
      const std::size_t end = close == std::string_view::npos ? pattern.size() : close;
      if (end == i + 1 && close != std::string_view::npos) out += '\''; // '' is a quote
      out.append(pattern.substr(i + 1, end - i - 1));
      i = end + 1;
      continue;
    }
    // A run is judged as a whole, so "ddd" is copied as it stands instead of being read as "dd"
    // and "d".
    const std::size_t run = RunLength(pattern, i);
    if (c == 'd' && run <= 2) {
      AppendNumber(out, date.day, static_cast<int>(run));
    } else if (c == 'M' && run <= 2) {
      AppendNumber(out, date.month, static_cast<int>(run));
    } else if (c == 'y' && run == 2) {
      AppendNumber(out, date.year % 100, 2);
    } else if (c == 'y' && run == 4) {
      AppendNumber(out, date.year, 4);
    } else {
      out.append(pattern.substr(i, run));
    }
    i += run;
  }
  return out;
}

} // namespace kalvero
