// SPDX-License-Identifier: MIT
#include "written_number.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "number_text.h"

namespace kalvero {
namespace {

// Reads a typed number into a double and words the same rule as Slovenian text for messages. A
// read passes through trimming, rewriting into the form from_chars takes, parsing and the range
// check, and a failure at any stage gives nothing. No state is kept between calls, and the
// separator is handled here instead of through the locale.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::size_t Digits(std::string_view text, std::size_t at) {
  std::size_t end = at;
  while (end < text.size() && IsDigit(text[end])) ++end;
  return end - at;
}

// The text with a point for the separator and no "+" (from_chars takes
// neither), or nothing when the text is not a number of the rule's kind.
std::optional<std::string> Normalised(std::string_view text, bool whole) {
  std::string number;
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') number += '-';
    ++i;
  }
  // Counts digits on both sides of the separator, so ",5" and "5," pass while "-" or "," alone
  // ends with zero and is refused.
  std::size_t mantissa = Digits(text, i);
  number.append(text.substr(i, mantissa));
  i += mantissa;
  if (!whole && i < text.size() && (text[i] == '.' || text[i] == ',')) {
    number += '.';
    ++i;
    const std::size_t fraction = Digits(text, i);
    number.append(text.substr(i, fraction));
    i += fraction;
    mantissa += fraction;
  }
  if (mantissa == 0) return std::nullopt;
  if (!whole && i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    number += 'e';
    ++i;
    // A "+" may stay here, because from_chars accepts one in the exponent though not at the front.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) number += text[i++];
    const std::size_t exponent = Digits(text, i);
    if (exponent == 0) return std::nullopt;
    number.append(text.substr(i, exponent));
    i += exponent;
  }
  // Leftover text refuses the whole value: "1.000,5" stops at the comma, and a whole-number rule
  // stops at the "e" of "1e3".
  if (i != text.size()) return std::nullopt;
  return number;
}

std::string Decimal(double value, const char *separator) {
  return GeneralNumberText(value, NumberFormat{separator, ""});
}

} // namespace

std::optional<double> ReadWrittenNumber(std::string_view written, const NumberRule &rule) {
  const std::optional<std::string> number = Normalised(Trimmed(written), rule.whole);
  if (!number) return std::nullopt;
  double value = 0;
  const char *end = number->data() + number->size();
  if (rule.whole) {
    long long whole = 0;
    const auto [at, error] = std::from_chars(number->data(), end, whole);
    // Digits too many for long long arrive here as an error, so they are refused and not wrapped.
    if (error != std::errc{} || at != end) return std::nullopt;
    value = static_cast<double>(whole);
  } else {
    const auto [at, error] = std::from_chars(number->data(), end, value);
    if (error != std::errc{} || at != end || !std::isfinite(value)) return std::nullopt;
  }
  // The upper bound is always included. With low 0 and aboveLow set, 0 is refused; without it, 0
  // is taken.
  const bool low = rule.aboveLow ? value > rule.low : value >= rule.low;
  if (!low || value > rule.high) return std::nullopt;
  return value;
}

std::string ExpectedNumberText(const NumberRule &rule) {
  std::string text = rule.whole ? "celo število" : "število";
  if (!rule.unit.empty()) text += " " + rule.unit;
  if (rule.aboveLow)
    text += ", večje od " + Decimal(rule.low, ",") + " in največ " + Decimal(rule.high, ",");
  else
    text += " od " + Decimal(rule.low, ",") + " do " + Decimal(rule.high, ",");
  if (!rule.whole) text += " (na primer " + Decimal(rule.example, ",") + " ali " + Decimal(rule.example, ".") + ")";
  return text;
}

} // namespace kalvero
