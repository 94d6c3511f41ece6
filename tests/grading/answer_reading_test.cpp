// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "answer_reading.h"
#include "row_names.h"

namespace kalvero {
namespace {

// Pins down which number a typed answer is read as. A decimal answer passes through
// DecimalAnswerText, which turns its first point into the locale's separator, and then through
// ParseDecimal; a whole number goes straight to ParseWhole. Text that is not a number reads 0 in
// both, so an expected 0 can mean a real zero, an empty field or refused text. The two readers
// treat blanks differently: ParseDecimal trims codes up to 32 at both ends, while ParseWhole skips
// blanks and tabs in front and refuses them behind.
const NumberFormat kSlovenian{",", "."};
// The first string is the decimal separator and the second the thousands separator, so the two
// locales are mirror images.
const NumberFormat kEnglish{".", ","};

// What a typed decimal answer reads as: its first "." is turned first.
double ReadDecimal(const std::string &typed, const NumberFormat &format) {
  // The order matters: "1.5" becomes "1,5" and then reads 1.5 on a Slovenian locale. "1.2.3"
  // becomes "1,2.3", and the point that is left makes it read 0.
  return ParseDecimal(DecimalAnswerText(typed, format), format);
}

// The value is compared exactly, without a tolerance. The reader has to give the same double as
// the C++ literal in the row.
struct DecimalCase {
  const char *name;
  const char *typed;
  double value;
};

// Shared by the Valid and Invalid tables below, which differ in their rows and not in how they are
// checked.
class ReadsDecimal : public ::testing::TestWithParam<DecimalCase> {};

TEST_P(ReadsDecimal, OnASlovenianLocale) {
  EXPECT_EQ(ReadDecimal(GetParam().typed, kSlovenian), GetParam().value) << '"' << GetParam().typed << '"';
}

// Here "1.5e+2" is turned into "1,5e+2" and reads 150, so an exponent survives the turning. The
// empty text counts as valid and reads 0. The last rows reach the ends of the range: the largest
// double must not overflow, and 1e-310, which is below the smallest normal double, must not be
// flushed to 0.
INSTANTIATE_TEST_SUITE_P(
    Valid, ReadsDecimal,
    ::testing::Values(DecimalCase{"Comma", "1,5", 1.5}, DecimalCase{"Point", "1.5", 1.5},
                      DecimalCase{"LeadingComma", ",5", 0.5}, DecimalCase{"TrailingComma", "5,", 5},
                      DecimalCase{"Exponent", "15e-1", 1.5}, DecimalCase{"UpperExponent", "15E-1", 1.5},
                      DecimalCase{"PlusSign", "+1,5", 1.5}, DecimalCase{"MinusSign", "-1,5", -1.5},
                      DecimalCase{"TrailingZero", "1,50", 1.5}, DecimalCase{"Whole", "1580000", 1580000},
                      DecimalCase{"BlanksAround", " 1,5 ", 1.5}, DecimalCase{"TabsAndNewline", "\t1,5\r\n", 1.5},
                      DecimalCase{"ExponentWithPoint", "1.5e+2", 150}, DecimalCase{"Empty", "", 0},
                      DecimalCase{"Tiny", "0,00001581", 0.00001581},
                      DecimalCase{"LargestDouble", "1,7976931348623157e308", 1.7976931348623157e308},
                      DecimalCase{"Subnormal", "1e-310", 1e-310}),
    testing::RowName());

// "1.234,5" turns into "1,234,5" and fails on its second comma, so grouping is not understood.
// "inf" and "0x10" are listed because strtod would accept them. 1,8e308 lies just above the
// largest double, about 1,797e308, and must read 0 rather than infinity.
INSTANTIATE_TEST_SUITE_P(
    Invalid, ReadsDecimal,
    ::testing::Values(DecimalCase{"GroupedAndDecimal", "1.234,5", 0}, DecimalCase{"TwoPoints", "1.2.3", 0},
                      DecimalCase{"TwoCommas", "1,2,3", 0}, DecimalCase{"InnerBlank", "1 580 000", 0},
                      DecimalCase{"UnitAfter", "1,5 cm", 0}, DecimalCase{"OnlyBlanks", "   ", 0},
                      DecimalCase{"OnlyComma", ",", 0}, DecimalCase{"OnlySign", "-", 0},
                      DecimalCase{"ExponentWithoutDigits", "1e", 0}, DecimalCase{"DoubleSign", "+-1", 0},
                      DecimalCase{"Letters", "abc", 0}, DecimalCase{"Infinity", "inf", 0},
                      DecimalCase{"Hex", "0x10", 0}, DecimalCase{"NonAsciiDigits", "\xd9\xa1", 0},
                      // Beyond the range of a double reads 0, like any text that is not a number.
                      DecimalCase{"JustBeyondDouble", "1,8e308", 0}, DecimalCase{"BeyondDouble", "1e400", 0},
                      DecimalCase{"NegativeBeyondDouble", "-1e400", 0}, DecimalCase{"BelowDouble", "1e-400", 0},
                      DecimalCase{"InnerTab", "1,\t5", 0}, DecimalCase{"InnerNewline", "1\n,5", 0}),
    testing::RowName());

// Codes 0 to 32 go from both ends, one row per kind of character; code 33,
// code 127 and bytes above 127 are kept, which makes the text invalid.
struct TrimCase {
  const char *name;
  // Plain char is signed on many platforms, where the high bytes are negative and so below 32. The
  // HighByte and TopByte rows catch a comparison that forgets this.
  char code;
  // 1.5 if the character is trimmed and 0 if it is kept.
  double value;
};

class TrimsDecimal : public ::testing::TestWithParam<TrimCase> {};

// Calls ParseDecimal directly, since the text already has its comma. Each character is tried in
// front, behind and doubled at both ends, so trimming one end or a single character is not enough.
TEST_P(TrimsDecimal, RemovesExactlyCodesUpTo32AtBothEnds) {
  const TrimCase &c = GetParam();
  // Built from a count and a char because the Nul row would end a C string at once. As a
  // std::string it keeps its one byte when it is joined to the number.
  const std::string code(1, c.code);
  EXPECT_EQ(ParseDecimal(code + "1,5", kSlovenian), c.value) << "in front";
  EXPECT_EQ(ParseDecimal("1,5" + code, kSlovenian), c.value) << "behind";
  EXPECT_EQ(ParseDecimal(code + code + "1,5" + code + code, kSlovenian), c.value) << "twice around";
}

// The rule changes between two neighbours: the blank, code 32, is trimmed, and the exclamation
// mark, code 33, is kept.
INSTANTIATE_TEST_SUITE_P(Codes, TrimsDecimal,
                         ::testing::Values(TrimCase{"Nul", '\x00', 1.5}, TrimCase{"StartOfHeading", '\x01', 1.5},
                                           TrimCase{"Backspace", '\b', 1.5}, TrimCase{"Tab", '\t', 1.5},
                                           TrimCase{"LineFeed", '\n', 1.5}, TrimCase{"VerticalTab", '\v', 1.5},
                                           TrimCase{"FormFeed", '\f', 1.5}, TrimCase{"CarriageReturn", '\r', 1.5},
                                           TrimCase{"Escape", '\x1b', 1.5}, TrimCase{"UnitSeparator", '\x1f', 1.5},
                                           TrimCase{"Blank", ' ', 1.5}, TrimCase{"ExclamationMark", '!', 0},
                                           TrimCase{"Delete", '\x7f', 0}, TrimCase{"HighByte", '\xa0', 0},
                                           TrimCase{"TopByte", '\xff', 0}),
                         testing::RowName());

TEST(ParseDecimal, TrimsMixedControlCharactersButNotANoBreakSpace) {
  // The length of 13 has to be given because the text starts with a zero byte, where a plain
  // literal would end. Whoever changes the text must count again.
  EXPECT_EQ(ParseDecimal(std::string("\0\x1f\t \r\n1,5\n\0 \x01", 13), kSlovenian), 1.5);
  // A no-break space is two bytes in UTF-8, both above 127, so neither is trimmed. The literal is
  // split because a hex escape takes in every hex digit that follows, and the 1 of "1,5" would
  // become part of it.
  EXPECT_EQ(ParseDecimal("\xc2\xa0"
                         "1,5",
                         kSlovenian),
            0);
  EXPECT_EQ(ParseDecimal("1,5\xc2\xa0", kSlovenian), 0);
}

// A thousands separator is refused, not skipped. Even the well-formed "1,500.5" reads 0, and "1,5"
// does not become 15.
TEST(ParseDecimal, OnAPointLocaleTheCommaIsTheThousandsSeparator) {
  EXPECT_EQ(ReadDecimal("1.5", kEnglish), 1.5);
  EXPECT_EQ(ReadDecimal("1,5", kEnglish), 0);
  EXPECT_EQ(ReadDecimal("1,500.5", kEnglish), 0);
  EXPECT_EQ(ReadDecimal("15e-1", kEnglish), 1.5);
  EXPECT_EQ(ReadDecimal("1.2.3", kEnglish), 0);
}

// The blanks around " 1,5 " stay, since trimming is left to ParseDecimal. On a point locale the
// first point is replaced by itself, so the text does not change.
TEST(DecimalAnswerText, TurnsOnlyTheFirstPointIntoTheSeparator) {
  EXPECT_EQ(DecimalAnswerText("1.5", kSlovenian), "1,5");
  EXPECT_EQ(DecimalAnswerText("1.2.3", kSlovenian), "1,2.3");
  EXPECT_EQ(DecimalAnswerText(" 1,5 ", kSlovenian), " 1,5 ");
  EXPECT_EQ(DecimalAnswerText("1.5", kEnglish), "1.5");
}

// The value has 32 bits, the range that ParseWhole must stay within.
struct WholeCase {
  const char *name;
  const char *typed;
  std::int32_t value;
};

class ReadsWhole : public ::testing::TestWithParam<WholeCase> {};

TEST_P(ReadsWhole, AsTyped) { EXPECT_EQ(ParseWhole(GetParam().typed), GetParam().value) << GetParam().typed; }

// The sign comes before the prefix, as in "-$10" for -16. $1F is 16 + 15 = 31, %101 is 4 + 1 = 5
// and &17 is 8 + 7 = 15. 4294967308 is 2^32 + 12, so keeping just the low 32 bits would give 12
// instead of 0. $80000000 is one too large, yet with a minus sign it is the smallest value and is
// accepted. That value is written as -2147483647 - 1 because 2147483648 does not fit an int.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadsWhole,
    ::testing::Values(
        WholeCase{"Plain", "41", 41}, WholeCase{"LeadingZero", "05", 5}, WholeCase{"LeadingBlank", " 5", 5},
        WholeCase{"LeadingTab", "\t5", 5}, WholeCase{"Signs", "-12", -12}, WholeCase{"PlusSign", "+12", 12},
        WholeCase{"Dollar", "$1F", 31}, WholeCase{"LowerX", "x1f", 31}, WholeCase{"UpperX", "X10", 16},
        WholeCase{"ZeroX", "0x10", 16}, WholeCase{"SignedHex", "-$10", -16}, WholeCase{"Binary", "%101", 5},
        WholeCase{"Octal", "&17", 15}, WholeCase{"Largest", "2147483647", 2147483647},
        WholeCase{"Smallest", "-2147483648", -2147483647 - 1}, WholeCase{"Empty", "", 0},
        WholeCase{"TrailingBlank", "5 ", 0}, WholeCase{"DecimalComma", "5,0", 0}, WholeCase{"DecimalPoint", "5.0", 0},
        WholeCase{"OnlyBlanks", "  ", 0}, WholeCase{"OnlyPrefix", "$", 0}, WholeCase{"BadBinaryDigit", "%102", 0},
        WholeCase{"BadOctalDigit", "&8", 0}, WholeCase{"UpperZeroX", "0X10", 0}, WholeCase{"TooLarge", "2147483648", 0},
        WholeCase{"TooSmall", "-2147483649", 0}, WholeCase{"ManyDigits", "99999999999999999999999", 0},
        WholeCase{"ManyLeadingZeros", "000000000000000000007", 7}, WholeCase{"Unit", "5 h", 0},
        // Only blanks and tabs are skipped, and only in front.
        WholeCase{"BlanksAndTabs", " \t \t5", 5}, WholeCase{"LeadingNewline", "\n5", 0},
        WholeCase{"LeadingCarriageReturn", "\r5", 0}, WholeCase{"LeadingVerticalTab", "\v5", 0},
        WholeCase{"TrailingTab", "5\t", 0}, WholeCase{"BlankAfterSign", "- 5", 0},
        // The prefixes are exactly $, x, X, 0x, % and &.
        WholeCase{"LowerHexDigits", "$ff", 255}, WholeCase{"SignedZeroX", "-0x10", -16},
        WholeCase{"ZeroXAlone", "0x", 0}, WholeCase{"BinaryPrefixOfC", "0b101", 0},
        WholeCase{"OctalPrefixOfPython", "0o17", 0}, WholeCase{"Hash", "#10", 0}, WholeCase{"PercentAlone", "%", 0},
        WholeCase{"AmpersandAlone", "&", 0}, WholeCase{"HexDigitWithoutPrefix", "1F", 0},
        // Outside 32 bits reads 0 rather than wrapping round.
        WholeCase{"HexTooLarge", "$80000000", 0}, WholeCase{"HexSmallest", "-$80000000", -2147483647 - 1},
        WholeCase{"WrapsToTwelve", "4294967308", 0}, WholeCase{"HexWrapsToTwelve", "$10000000C", 0}),
    testing::RowName());

} // namespace
} // namespace kalvero
