// SPDX-License-Identifier: MIT
#include "iso_date_time.h"

#include <cstdlib>

namespace kalvero {
namespace {

// The number of `count` digits at `from`; -1 where one is not a digit.
int Digits(std::string_view text, std::size_t from, std::size_t count) {
  // The caller must have checked that the text reaches from + count, as nothing here tests the
  // length.
  int value = 0;
  for (std::size_t i = from; i < from + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// Pads to two digits, so 7 gives "07"; above 99 only the last two digits are kept.
void AppendTwo(std::string &out, int value) {
  out += static_cast<char>('0' + value / 10 % 10);
  out += static_cast<char>('0' + value % 10);
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must already be 1 to 12, since it indexes the table unchecked.
int DaysInMonth(int year, int month) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

} // namespace

std::string IsoDateTimeText(const IsoDateTime &when) {
  std::string text;
  text.reserve(25);
  // The year goes out in two halves: 2026 as 20 and 26.
  AppendTwo(text, when.year / 100);
  AppendTwo(text, when.year % 100);
  text += '-';
  AppendTwo(text, when.month);
  text += '-';
  AppendTwo(text, when.day);
  text += 'T';
  AppendTwo(text, when.hour);
  text += ':';
  AppendTwo(text, when.minute);
  text += ':';
  AppendTwo(text, when.second);
  if (when.offsetSeconds == 0) return text + 'Z';
  // The sign is written separately, so the divisions work on a magnitude: -19800 gives "-05:30".
  const int offset = std::abs(when.offsetSeconds);
  text += when.offsetSeconds < 0 ? '-' : '+';
  AppendTwo(text, offset / 3600);
  text += ':';
  AppendTwo(text, offset / 60 % 60);
  return text;
}

std::optional<IsoDateTime> ParseIsoDateTime(std::string_view text) {
  // The length is tested first, which keeps the fixed positions here and the digit reads up to
  // index 18 inside the text.
  const bool shape =
      text.size() >= 20 && text[4] == '-' && text[7] == '-' && text[10] == 'T' && text[13] == ':' && text[16] == ':';
  if (!shape) return std::nullopt;
  IsoDateTime when{Digits(text, 0, 4),
                   Digits(text, 5, 2),
                   Digits(text, 8, 2),
                   Digits(text, 11, 2),
                   Digits(text, 14, 2),
                   Digits(text, 17, 2),
                   0};
  // A -1 from Digits falls below every lower bound, so non-digits are refused here too. The month
  // is checked before DaysInMonth uses it; 2023-02-29 fails because 29 > 28.
  if (when.year < 1 || when.month < 1 || when.month > 12 || when.day < 1 ||
      when.day > DaysInMonth(when.year, when.month) || when.hour < 0 || when.hour > 23 || when.minute < 0 ||
      when.minute > 59 || when.second < 0 || when.second > 59)
    return std::nullopt;
  if (text.size() == 20 && text[19] == 'Z') return when;
  if (text.size() != 25 || (text[19] != '+' && text[19] != '-') || text[22] != ':') return std::nullopt;
  const int hours = Digits(text, 20, 2);
  const int minutes = Digits(text, 23, 2);
  if (hours < 0 || hours > 14 || minutes < 0 || minutes > 59) return std::nullopt;
  // The sign covers hours and minutes together: "-05:30" gives -(18000 + 1800) = -19800.
  when.offsetSeconds = (text[19] == '-' ? -1 : 1) * (hours * 3600 + minutes * 60);
  return when;
}

IsoDateTime LocalIsoDateTime(std::time_t moment) {
  std::tm local{};
  ::localtime_r(&moment, &local);
  // std::tm counts years from 1900 and months from 0; tm_gmtoff is already in seconds east of UTC.
  return {local.tm_year + 1900,
          local.tm_mon + 1,
          local.tm_mday,
          local.tm_hour,
          local.tm_min,
          local.tm_sec,
          static_cast<int>(local.tm_gmtoff)};
}

} // namespace kalvero
