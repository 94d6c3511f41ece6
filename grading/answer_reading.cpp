// SPDX-License-Identifier: MIT
#include "answer_reading.h"

#include <charconv>
#include <limits>
#include <optional>
#include <system_error>

namespace kalvero {
namespace {

// Turns typed text into numbers along two separate paths. ReadDecimalNumber rewrites the locale's
// separator to ".", trims, checks the form with IsDecimalNumber and only then converts;
// ReadWholeNumber picks a base from the prefix and adds up the digits itself. ParseDecimal and
// ParseWhole wrap them and turn a refusal into 0. DecimalAnswerText is not called by the decimal
// path: a caller applies it first when a typed "." should count on a comma locale.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Sign, digits with at most one ".", optional exponent with at least one digit.
bool IsDecimalNumber(std::string_view s) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  std::size_t digits = 0;
  bool point = false;
  for (; i < s.size(); ++i) {
    if (IsDigit(s[i])) {
      ++digits;
    } else if (s[i] == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  // Digits on both sides of the point count together, so "5." and ".5" pass while "." and "-" do
  // not.
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    const std::size_t exponentStart = i;
    while (i < s.size() && IsDigit(s[i])) ++i;
    if (i == exponentStart) return false;
  }
  return i == s.size();
}

std::string_view TrimControlAndBlank(std::string_view s) {
  // Without the cast, bytes from 0x80 up would be negative where char is signed and be trimmed as
  // blanks.
  const auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // Lies above every base, so the one check `digit >= base` refuses letters and too large digits
  // alike.
  return 99;
}

} // namespace

std::string DecimalAnswerText(std::string_view typed, const NumberFormat &format) {
  std::string text(typed);
  if (const auto at = text.find('.'); at != std::string::npos && !format.decimalSeparator.empty())
    text.replace(at, 1, format.decimalSeparator);
  return text;
}

std::optional<double> ReadDecimalNumber(std::string_view text, const NumberFormat &format) {
  const std::string_view decimal =
      format.decimalSeparator.empty() ? std::string_view(".") : std::string_view(format.decimalSeparator);
  const std::string_view thousands = format.thousandsSeparator;
  if (text.empty()) return std::nullopt;
  // Thousands separators are refused, not skipped: with "," as decimal and "." as thousands,
  // "1.234" does not become 1234.
  if (!thousands.empty() && thousands != decimal && text.find(thousands) != std::string_view::npos) return std::nullopt;
  if (decimal != "." && text.find('.') != std::string_view::npos) return std::nullopt;

  std::string normal(text);
  if (const auto at = normal.find(decimal); at != std::string::npos) normal.replace(at, decimal.size(), ".");

  std::string_view number = TrimControlAndBlank(normal);
  // Needed before from_chars, which would also accept "inf" and "nan".
  if (!IsDecimalNumber(number)) return std::nullopt;
  if (number.front() == '+') number.remove_prefix(1); // from_chars takes no "+"

  double value = 0;
  const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
  if (result.ec != std::errc() || result.ptr != number.data() + number.size()) return std::nullopt;
  return value;
}

double ParseDecimal(std::string_view text, const NumberFormat &format) {
  return ReadDecimalNumber(text, format).value_or(0);
}

std::optional<std::int32_t> ReadWholeNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }

  int base = 10;
  const std::string_view rest = text.substr(i);
  // Only the lowercase form is a prefix: "0X1F" stays decimal and is refused at the "X".
  if (rest.starts_with("0x")) {
    base = 16;
    i += 2;
  } else if (!rest.empty()) {
    switch (rest.front()) {
    case '$':
    case 'x':
    case 'X':
      base = 16;
      ++i;
      break;
    case '%':
      base = 2;
      ++i;
      break;
    case '&':
      base = 8;
      ++i;
      break;
    default: break;
    }
  }
  if (i == text.size()) return std::nullopt;

  // Magnitudes up to 2^31 fit the signed range once the sign is applied.
  constexpr std::int64_t kLimit = std::int64_t{1} << 31;
  std::int64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    const int digit = DigitValue(text[i]);
    if (digit >= base) return std::nullopt;
    magnitude = magnitude * base + digit;
    // Checked after each digit, so the next step starts from at most 2^31 and cannot overflow 64
    // bits, however long the text.
    if (magnitude > kLimit) return std::nullopt;
  }
  const std::int64_t value = negative ? -magnitude : magnitude;
  // "-2147483648" passes, while "2147483648" gets through the loop and is refused here.
  if (value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

std::int32_t ParseWhole(std::string_view text) { return ReadWholeNumber(text).value_or(0); }

} // namespace kalvero
