// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <tuple>

#include "number_text.h"

namespace kalvero {
namespace {

// Expected texts are written with the decimal comma; every table also runs
// on a "." locale with "." in place of ",".
const NumberFormat kComma{",", "."};
const NumberFormat kPoint{".", ","};

// Each comma in the text is swapped for the first byte of the format's separator, so this helper
// suits one-byte separators; a longer one needs its expected text written out in full. The text is
// taken by value, which leaves the table's literal unchanged for the next format.
std::string WithSeparator(std::string text, const NumberFormat &format) {
  std::replace(text.begin(), text.end(), ',', format.decimalSeparator[0]);
  return text;
}

// The name becomes part of a GoogleTest test name, so it must be unique in the table and hold no
// spaces or punctuation.
struct TextCase {
  const char *name;
  double x;
  const char *general;
  const char *plain; // nullptr where the written-out form is too long to list
};

const TextCase kTextCases[] = {
    {"Zero", 0, "0", "0"},
    {"TwelveAndAHalf", 12.5, "12,5", "12,5"},
    {"RepresentationErrorHidden", 0.1 + 0.2, "0,3", "0,3"},
    {"TwoThirds", 2.0 / 3.0, "0,666666666666667", "0,666666666666667"},
    {"WholeMillions", 1580000, "1580000", "1580000"},
    {"SmallestPositional", 0.00001, "0,00001", "0,00001"},
    {"SmallDecimalAnswer", 15.81 * (1 / 1e6), "0,00001581", "0,00001581"},
    {"JustBelowPositional", 0.0000099, "9,9E-6", "0,0000099"},
    {"OneDigitMantissa", 0.0000002, "2E-7", "0,0000002"},
    {"LongMantissa", 0.000000000123456789, "1,23456789E-10", "0,000000000123456789"},
    {"SmallestAnswer", 1e-11, "1E-11", "0,00000000001"},
    {"LargestPositional", 999999999999999, "999999999999999", "999999999999999"},
    {"RoundingCarriesIntoExponent", 999999999999999.8, "1E15", "1000000000000000"},
    {"TenToTheFifteen", 1e15, "1E15", "1000000000000000"},
    {"OneAndAHalfE15", 1.5e15, "1,5E15", "1500000000000000"},
    {"DigitsBeyondFifteenLost", 1234567890123456789.0, "1,23456789012346E18", "1234567890123460000"},
    {"AreaUpscale", 99.9 * 1e10, "999000000000", "999000000000"},
    // Both ends of the positional range, and the exponent form: no "+", no
    // leading zeros, and a rounding that carries may cross either end.
    {"JustInsideLowerEnd", 1.5e-5, "0,000015", "0,000015"},
    {"LowerEndFifteenDigits", 9.99999999999999e-6, "9,99999999999999E-6", "0,00000999999999999999"},
    {"CarryIntoThePositionalRange", 9.999999999999996e-6, "0,00001", "0,00001"},
    {"CarryInTheExponentForm", 9.999999999999996e-7, "1E-6", "0,000001"},
    {"TwoDigitNegativeExponent", 1e-10, "1E-10", "0,0000000001"},
    {"ThreeDigitNegativeExponent", 1.5e-100, "1,5E-100", nullptr},
    {"UpperEndExactly", 1e14, "100000000000000", "100000000000000"},
    {"UpperEndRounded", 123456789012345.6, "123456789012346", "123456789012346"},
    {"UpperEndRoundsDown", 999999999999999.4, "999999999999999", "999999999999999"},
    {"CarryPastTheUpperExponent", 9999999999999998.0, "1E16", "10000000000000000"},
    {"TwoDigitPositiveExponent", 1e20, "1E20", "100000000000000000000"},
    {"ThreeDigitPositiveExponent", 1e100, "1E100", nullptr},
    {"Negative", -1.5, "-1,5", "-1,5"},
};

class NumberTextTest : public ::testing::TestWithParam<std::tuple<TextCase, NumberFormat>> {};

TEST_P(NumberTextTest, GeneralAndPlainForms) {
  const auto &[c, format] = GetParam();
  EXPECT_EQ(GeneralNumberText(c.x, format), WithSeparator(c.general, format));
  // A std::string must not be built from a null pointer, so rows without a plain text have to skip
  // this check.
  if (c.plain != nullptr) {
    EXPECT_EQ(PlainNumberText(c.x, format), WithSeparator(c.plain, format));
  }
}

INSTANTIATE_TEST_SUITE_P(Tables, NumberTextTest,
                         ::testing::Combine(::testing::ValuesIn(kTextCases), ::testing::Values(kComma, kPoint)),
                         [](const auto &info) {
                           // Each row runs once per format, and GoogleTest needs distinct names,
                           // so the separator goes into the suffix: Zero_Comma and Zero_Point.
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param).decimalSeparator == "," ? "_Comma" : "_Point");
                         });

struct FixedCase {
  const char *name;
  double x;
  int decimals;
  const char *text;
};

// The rows tell cutting from rounding: two thirds at two decimals gives "0,66", not "0,67".
// Missing decimals are filled with zeros, so 7 at one decimal gives "7,0". 0.1 + 0.2 must still
// give "0,30".
const FixedCase kFixedCases[] = {
    {"ZeroOneDecimal", 0, 1, "0,0"},
    {"ZeroTwoDecimals", 0, 2, "0,00"},
    {"WholeGetsZero", 7, 1, "7,0"},
    {"HalfPoint", 12.5, 1, "12,5"},
    {"WholePercent", 92, 2, "92,00"},
    {"CutNotRounded", 12.5 * 0.45, 2, "5,62"},
    {"CriterionGrade3", 12.5 * 0.64, 2, "8,00"},
    {"CriterionGrade4", 12.5 * 0.78, 2, "9,75"},
    {"CriterionGrade5", 12.5 * 0.9, 2, "11,25"},
    {"TwoThirdsCut", 2.0 / 3.0, 2, "0,66"},
    {"RepresentationError", 0.1 + 0.2, 2, "0,30"},
    {"SmallBecomesZero", 0.0000015, 2, "0,00"},
    {"FullPercent", 100, 2, "100,00"},
};

class FixedDecimalsTest : public ::testing::TestWithParam<std::tuple<FixedCase, NumberFormat>> {};

TEST_P(FixedDecimalsTest, CutsOrFills) {
  const auto &[c, format] = GetParam();
  EXPECT_EQ(FixedDecimalsText(c.x, c.decimals, format), WithSeparator(c.text, format));
}

INSTANTIATE_TEST_SUITE_P(Tables, FixedDecimalsTest,
                         ::testing::Combine(::testing::ValuesIn(kFixedCases), ::testing::Values(kComma, kPoint)),
                         [](const auto &info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param).decimalSeparator == "," ? "_Comma" : "_Point");
                         });

// The general text must hold exactly the 15-digit rounding at every
// exponent, in both of its forms; the C library's "%.15g" rounds the same.
TEST(NumberText, KeepsTheFifteenDigitRoundingAtEveryExponent) {
  // Exponents from -12 to 16 cross both changes of form, below 10^-5 and from 10^15 on. The
  // mantissa 9.99999999999999 fills all fifteen digits, and 7.123456789012345 has sixteen, so it
  // forces a rounding.
  for (int exponent = -12; exponent <= 16; ++exponent) {
    for (const double mantissa : {1.0, 1.5811, 2.031, 9.99999999999999, 7.123456789012345}) {
      const double x = mantissa * std::pow(10.0, exponent);
      char expected[40];
      std::snprintf(expected, sizeof expected, "%.15g", x);
      std::string general = GeneralNumberText(x, kPoint);
      // strtod reads either case; the lower-case letter just makes the failure message easier to
      // compare with snprintf's text.
      if (const auto e = general.find('E'); e != std::string::npos) general[e] = 'e';
      // The two texts are compared as numbers because their layouts differ: printf writes at least
      // two exponent digits, as in 1e-06, where the general form has 1E-6.
      EXPECT_EQ(std::strtod(general.c_str(), nullptr), std::strtod(expected, nullptr)) << general << " vs " << expected;
      EXPECT_EQ(std::strtod(PlainNumberText(x, kPoint).c_str(), nullptr), std::strtod(expected, nullptr));
    }
  }
}

// U+066B takes two bytes in UTF-8, so code that copied a single char of the separator would fail
// here. The expected texts are spelled out because WithSeparator uses just the first byte.
TEST(NumberText, UsesAMultiByteSeparatorWhole) {
  const NumberFormat arabic{"\u066B", "\u066C"};
  EXPECT_EQ(GeneralNumberText(12.5, arabic), "12\u066B5");
  EXPECT_EQ(FixedDecimalsText(12.5, 2, arabic), "12\u066B50");
  EXPECT_EQ(FixedDecimalsText(7, 1, arabic), "7\u066B0");
}

} // namespace
} // namespace kalvero
