// SPDX-License-Identifier: MIT
// The one reader of the numbers in settings and options, per kind: a whole
// number (--minutes), a decimal above a bound (--extra-time-factor), a
// decimal within bounds (view/scale). Each table holds what an admin or a
// teacher may write: a point, a comma, blanks, two separators, words, a
// sign, values just inside and just outside the range.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "class_test.h"
#include "quiz_startup.h"
#include "written_number.h"

namespace kalvero {
namespace {

// Runs written numbers through ReadWrittenNumber under three rules and checks which are taken, and
// as what value. A table row pairs the text with the expected value, or with an empty optional
// when the text must be refused. The parameterised suites hand their rows to one shared helper,
// which compares the reading with the row. Minutes and extra-time factors also go through their
// own parse functions, so that those agree with the rule. A last test fixes the wording that
// describes each rule.
struct WrittenCase {
  const char *written;
  std::optional<double> value; // nothing: refused
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// WrittenCase. Without it a failing row would be shown as raw bytes, not as the text that was
// read.
void PrintTo(const WrittenCase &c, std::ostream *os) { *os << '"' << c.written << '"'; }

constexpr std::optional<double> kRefused;

void ExpectReading(const NumberRule &rule, const WrittenCase &c) {
  const std::optional<double> value = ReadWrittenNumber(c.written, rule);
  // A failed ASSERT leaves only this helper; the calling test carries on with its next statement.
  ASSERT_EQ(value.has_value(), c.value.has_value()) << "\"" << c.written << "\"";
  // The comparison is exact, so "1,01" has to give the same double as the literal 1.01.
  if (value) EXPECT_EQ(*value, *c.value) << "\"" << c.written << "\"";
}

class Minutes : public ::testing::TestWithParam<WrittenCase> {};
TEST_P(Minutes, WholeFromOneToSixHundred) {
  ExpectReading(kTestMinutesRule, GetParam());
  const std::optional<int> minutes = ParseTestMinutes(GetParam().written);
  // Stops the test on a mismatch, so the row's value is known to be there when the next line
  // dereferences it.
  ASSERT_EQ(minutes.has_value(), GetParam().value.has_value());
  if (minutes) EXPECT_EQ(*minutes, static_cast<int>(*GetParam().value));
}
// "030" is decimal 30, not octal 24. "30.0" and "3e1" are refused although their values are whole,
// and the twenty-digit number, too big for 64 bits, must be refused and not wrap round.
INSTANTIATE_TEST_SUITE_P(
    Written, Minutes,
    ::testing::Values(WrittenCase{"30", 30}, WrittenCase{"1", 1}, WrittenCase{"600", 600}, WrittenCase{"030", 30},
                      WrittenCase{" 30 ", 30}, WrittenCase{"\t45", 45}, WrittenCase{"+30", 30},
                      WrittenCase{"30.0", kRefused}, WrittenCase{"30,0", kRefused}, WrittenCase{"2,5", kRefused},
                      WrittenCase{"1,5,0", kRefused}, WrittenCase{"3 0", kRefused}, WrittenCase{"3e1", kRefused},
                      WrittenCase{"pol ure", kRefused}, WrittenCase{"abc", kRefused}, WrittenCase{"", kRefused},
                      WrittenCase{"  ", kRefused}, WrittenCase{"-5", kRefused}, WrittenCase{"0", kRefused},
                      WrittenCase{"601", kRefused}, WrittenCase{"99999999999999999999", kRefused},
                      WrittenCase{"30min", kRefused}));

class ExtraTimeFactor : public ::testing::TestWithParam<WrittenCase> {};
TEST_P(ExtraTimeFactor, AboveOneAndAtMostFour) {
  ExpectReading(kExtraTimeFactorRule, GetParam());
  // Comparing the optionals themselves covers refusals too: two empty ones are equal, and an empty
  // one never equals a number.
  EXPECT_EQ(ParseExtraTimeFactor(GetParam().written), GetParam().value);
}
// The lower bound is exclusive and the upper inclusive: "1,0" is refused and "1,01" taken, "4,0"
// taken and "4,01" refused. A trailing comma passes after a digit, as in "2,", but a comma alone
// does not.
INSTANTIATE_TEST_SUITE_P(
    Written, ExtraTimeFactor,
    ::testing::Values(WrittenCase{"1.5", 1.5}, WrittenCase{"1,5", 1.5}, WrittenCase{" 1,5 ", 1.5},
                      WrittenCase{"\t1.25\t", 1.25}, WrittenCase{"2", 2}, WrittenCase{"2,", 2}, WrittenCase{"4", 4},
                      WrittenCase{"4,0", 4}, WrittenCase{"1,01", 1.01}, WrittenCase{"2e0", 2}, WrittenCase{"+1,5", 1.5},
                      WrittenCase{"1", kRefused}, WrittenCase{"1,0", kRefused}, WrittenCase{"4,01", kRefused},
                      WrittenCase{"-1,5", kRefused}, WrittenCase{"1,5,0", kRefused}, WrittenCase{"1.5.0", kRefused},
                      WrittenCase{"1,5.0", kRefused}, WrittenCase{"1, 5", kRefused}, WrittenCase{"1 ,5", kRefused},
                      WrittenCase{"1,5x", kRefused}, WrittenCase{"dvakrat", kRefused}, WrittenCase{"abc", kRefused},
                      WrittenCase{"", kRefused}, WrittenCase{" ", kRefused}, WrittenCase{",", kRefused},
                      WrittenCase{"1e", kRefused}, WrittenCase{"inf", kRefused}, WrittenCase{"nan", kRefused},
                      WrittenCase{"1e999", kRefused}));

class Scale : public ::testing::TestWithParam<WrittenCase> {};
TEST_P(Scale, FromHalfToThree) { ExpectReading(kScaleRule, GetParam()); }
// Both bounds belong to the range: "0,5" and "3" pass, "0,49" and "3,01" do not. "1.000,5" is
// refused for its two separators.
INSTANTIATE_TEST_SUITE_P(
    Written, Scale,
    ::testing::Values(WrittenCase{"1.5", 1.5}, WrittenCase{"1,5", 1.5}, WrittenCase{"0,5", 0.5},
                      WrittenCase{"0.5", 0.5}, WrittenCase{"3", 3}, WrittenCase{"3,0", 3}, WrittenCase{"0,75", 0.75},
                      WrittenCase{".75", 0.75}, WrittenCase{",75", 0.75}, WrittenCase{" 2 ", 2},
                      WrittenCase{"1.5e0", 1.5}, WrittenCase{"+1,5", 1.5}, WrittenCase{"0,49", kRefused},
                      WrittenCase{"3,01", kRefused}, WrittenCase{"10", kRefused}, WrittenCase{"-1", kRefused},
                      WrittenCase{"-1,5", kRefused}, WrittenCase{"1,5,0", kRefused}, WrittenCase{"1.000,5", kRefused},
                      WrittenCase{"1 5", kRefused}, WrittenCase{"abc", kRefused}, WrittenCase{"large", kRefused},
                      WrittenCase{"", kRefused}, WrittenCase{"1,5x", kRefused}));

// The wording carries the kind of bound, "večje od 1" for the exclusive one and "od 0,5 do 3" for
// inclusive ones, so changing a rule's limits means changing these strings and the tables above
// together.
TEST(ExpectedNumber, EachRuleSaysWhatItTakes) {
  EXPECT_EQ(ExpectedNumberText(kTestMinutesRule), "celo število minut od 1 do 600");
  EXPECT_EQ(ExpectedNumberText(kExtraTimeFactorRule), "število, večje od 1 in največ 4 (na primer 1,5 ali 1.5)");
  EXPECT_EQ(ExpectedNumberText(kScaleRule), "število od 0,5 do 3 (na primer 1,5 ali 1.5)");
}

} // namespace
} // namespace kalvero
