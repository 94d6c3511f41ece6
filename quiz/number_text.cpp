// SPDX-License-Identifier: MIT
#include "number_text.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace kalvero {
namespace {

constexpr int kSignificantDigits = 15;
constexpr int kLowestPositionalExponent = -5;
constexpr int kHighestPositionalExponent = 14;

// x rounded to 15 significant digits: d1.d2...dn x 10^exponent, with the
// trailing zeros of the digits dropped (n is 1 to 15, d1 is not zero).
struct Rounded {
  bool negative = false;
  char digits[kSignificantDigits];
  int digitCount = 0;
  int exponent = 0;
};

// Expects a finite x other than zero. std::to_chars in scientific form with
// 14 decimals rounds correctly and carries into the exponent
// (999999999999999.8 -> 1E15).
Rounded RoundToSignificant(double x) {
  char buf[40];
  const auto result = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, kSignificantDigits - 1);
  const std::string_view text(buf, static_cast<std::size_t>(result.ptr - buf));

  Rounded r;
  std::size_t i = 0;
  if (text[i] == '-') {
    r.negative = true;
    ++i;
  }
  for (; i < text.size() && text[i] != 'e'; ++i) {
    if (text[i] != '.') r.digits[r.digitCount++] = text[i];
  }
  while (r.digitCount > 1 && r.digits[r.digitCount - 1] == '0') --r.digitCount;

  ++i; // the 'e'
  const bool negativeExponent = text[i] == '-';
  ++i; // its sign, always written
  int exponent = 0;
  std::from_chars(text.data() + i, text.data() + text.size(), exponent);
  r.exponent = negativeExponent ? -exponent : exponent;
  return r;
}

// The digits written out with the separator where the exponent puts it.
void AppendPositional(std::string &out, const Rounded &r, const std::string &separator) {
  const std::string_view digits(r.digits, static_cast<std::size_t>(r.digitCount));
  if (r.exponent < 0) {
    out += '0';
    out += separator;
    out.append(static_cast<std::size_t>(-r.exponent - 1), '0');
    out += digits;
    return;
  }
  const auto integerDigits = static_cast<std::size_t>(r.exponent) + 1;
  if (digits.size() <= integerDigits) {
    out += digits;
    out.append(integerDigits - digits.size(), '0');
  } else {
    out += digits.substr(0, integerDigits);
    out += separator;
    out += digits.substr(integerDigits);
  }
}

// Texts for values no caller passes; kept stable so nothing crashes on them.
std::string NonFiniteText(double x) {
  if (std::isnan(x)) return "Nan";
  return x < 0 ? "-Inf" : "Inf";
}

// Writing the general text's exponent form out as digits is the positional
// form for any exponent: the same 15 significant digits, padded with zeros.
std::string NumberText(double x, const NumberFormat &format, bool exponentForm) {
  if (x == 0) return "0";
  if (!std::isfinite(x)) return NonFiniteText(x);

  const Rounded r = RoundToSignificant(x);
  std::string out;
  if (r.negative) out += '-';
  if (!exponentForm || (r.exponent >= kLowestPositionalExponent && r.exponent <= kHighestPositionalExponent)) {
    AppendPositional(out, r, format.decimalSeparator);
    return out;
  }
  out += r.digits[0];
  if (r.digitCount > 1) {
    out += format.decimalSeparator;
    out.append(r.digits + 1, static_cast<std::size_t>(r.digitCount - 1));
  }
  out += 'E';
  char exponent[8];
  const auto end = std::to_chars(exponent, exponent + sizeof exponent, r.exponent).ptr;
  out.append(exponent, end);
  return out;
}

} // namespace

std::string GeneralNumberText(double x, const NumberFormat &format) { return NumberText(x, format, true); }

std::string PlainNumberText(double x, const NumberFormat &format) { return NumberText(x, format, false); }

std::string FixedDecimalsText(double x, int decimals, const NumberFormat &format) {
  std::string text = PlainNumberText(x, format);
  const std::string &separator = format.decimalSeparator;
  const auto at = text.find(separator);
  if (decimals <= 0) {
    if (at != std::string::npos) text.resize(at);
    return text;
  }
  const auto count = static_cast<std::size_t>(decimals);
  if (at == std::string::npos) {
    text += separator;
    text.append(count, '0');
    return text;
  }
  text.append(count, '0');
  text.resize(at + separator.size() + count);
  return text;
}

} // namespace kalvero
