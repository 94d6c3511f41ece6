// SPDX-License-Identifier: MIT
#pragma once

// Number texts of the quiz.
//
// Every real the program shows or compares goes through one of three forms:
//  - GeneralNumberText: 15 significant digits, positional for decimal
//    exponents -5 to 14 and exponent form ("9,9E-6") otherwise. Question
//    texts use it, and an answer is right when its general text equals the
//    correct answer's.
//  - PlainNumberText: the general text with the exponent written out, so a
//    pupil never sees "E". Correct answers in the reports and in test mode.
//  - FixedDecimalsText: the plain text cut (never rounded) or filled with
//    zeros to n decimals. Points, percentages, grading criteria.
//
// The separators come from the user's locale, read once at start-up and
// handed in as a NumberFormat, so nothing here reads global state.

#include <string>

namespace kalvero {

struct NumberFormat {
  // Each is one character (UTF-8), the first of the locale's setting.
  std::string decimalSeparator = ".";
  std::string thousandsSeparator = ",";
};

std::string GeneralNumberText(double x, const NumberFormat &format);
std::string PlainNumberText(double x, const NumberFormat &format);
std::string FixedDecimalsText(double x, int decimals, const NumberFormat &format);

} // namespace kalvero
