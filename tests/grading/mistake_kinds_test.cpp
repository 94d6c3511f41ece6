// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "checking.h"
#include "example_quiz.h"
#include "mistake_kinds.h"
#include "number_formats.h"
#include "prepare_tasks.h"
#include "row_names.h"

namespace kalvero {

// Stands in the named namespace rather than the unnamed one below because GoogleTest finds PrintTo
// by argument-dependent lookup, which searches the namespace of PartMistake. Without it a failed
// comparison would dump raw bytes. P(K::DecimalPointMoved, -3) prints as the kind's id followed by
// " -3".
void PrintTo(const PartMistake &mistake, std::ostream *out) {
  *out << InfoOf(mistake.kind).id;
  // Streams treat std::int8_t as a character type, so without the cast 2 would come out as a
  // control character instead of a digit. Zero means no shift to report and is left out.
  if (mistake.places != 0) *out << ' ' << static_cast<int>(mistake.places);
}

namespace {

using testing::kEnglish;
using testing::kSlovenian;
using K = MistakeKind;

// Shorthand for one expected verdict. The cast is needed because braces refuse to narrow an int
// that is not a constant, and it means places has to fit in -128 to 127. A negative count is a
// point too far left, a positive one too far right, and 0 suits the kinds that have no shift.
PartMistake P(MistakeKind kind, int places = 0) { return {kind, static_cast<std::int8_t>(places)}; }

// Builds a question from plain numbers. The entries of asked and correct pair up by index, one per
// part of the answer, with the largest unit first when an answer is split. Nothing is checked
// here, so the rows further down can also build questions that the quiz would refuse.
QuestionNumbers Q(int slot, double given, const char *unit, std::vector<std::string> asked,
                  std::vector<double> correct) {
  return {slot, given, unit, std::move(asked), std::move(correct)};
}

// One row of the tables below: a question, what was typed for it and the verdicts due. The rows
// are aggregates, so the order of the fields is the order in which every row lists its values.
struct KindCase {
  const char *name;
  QuestionNumbers question;
  // One text per part, exactly as entered, blanks and signs included. The count need not match the
  // question: one row types nothing, and others type one part too many.
  std::vector<std::string> typed;
  // One verdict for each typed text, not for each unit asked. {"1580000", "x"} for a question with
  // a single unit therefore expects two entries, Right and NoData.
  std::vector<PartMistake> expected;
  // The format in which the typed texts are read. Rows leave it out unless they test English
  // reading, so it has to stay the last field.
  NumberFormat format = kSlovenian;
};

// Failures name the row rather than dump its bytes.
void PrintTo(const KindCase &c, std::ostream *out) { *out << c.name; }

// Shared by all the tables of KindCase rows. Each table is instantiated under a prefix of its own,
// which lets names such as Right or Copied recur from family to family.
class ClassifiesAnswer : public ::testing::TestWithParam<KindCase> {};

// Compares whole vectors, so a missing or surplus verdict fails as surely as a wrong kind.
TEST_P(ClassifiesAnswer, AsTheArithmeticSays) {
  const KindCase &c = GetParam();
  EXPECT_EQ(ClassifyAnswer(c.question, c.typed, c.format), c.expected);
}

// Each correct value is the arithmetic written out: 15,8 km = 15,8 x 10^5 cm.
// Length 15,8 km -> cm = 1580000, 0,07 m -> cm = 7, 15,81 mm -> km =
// 0,00001581; mass 13,8 t -> kg = 13800, 4 g -> dag = 0,4, 125 dag -> t =
// 0,00125; money 37,76 EUR -> c = 3776, 3,5 c -> EUR = 0,035; volume
// 4,76 hl -> dl = 4760, 318 ml -> l = 0,318; area 5 m2 -> dm2 = 500,
// 3,5 cm2 -> a = 0,0000035, 23,8 ha -> mm2 = 238000000000, 7 m2 -> a = 0,07,
// 2 ha -> m2 = 20000; time 64 min -> s = 3840, 3 dni -> h = 72, 2 h -> s =
// 7200, 5 dni -> min = 7200; the split 4000 s = 1 h 6 min 40 s, 12345 min =
// 8 dni 13 h 45 min, 3600 s = 1 h 0 min 0 s, 3670 s = 1 h 1 min 10 s.
const QuestionNumbers kKmToCm = Q(0, 15.8, "km", {"cm"}, {1580000});
// Paired with the question after it: the same conversion, once with the exact 7 and once with the
// double that 0.07 * 100 gives. A typed 7 must be right for both, so the comparison cannot be
// strict equality of doubles.
const QuestionNumbers kSmallMToCm = Q(0, 0.07, "m", {"cm"}, {7});
// As the quiz keeps it: 0,07 x 100 in a double.
const QuestionNumbers kSmallMToCmAsKept = Q(0, 0.07, "m", {"cm"}, {7.000000000000001});
// Slots five apart share a family: 0 and 5 length, 1 and 6 mass, 2 and 7 money, 3 and 8 volume, 4
// and 9 area. These constants use the lower slot for larger to smaller units and the upper for the
// reverse, but that is only a habit of the examples: the count at the end of
// AsksWhatTheQuizRebuilds takes both directions in both slots.
const QuestionNumbers kMmToKm = Q(5, 15.81, "mm", {"km"}, {0.00001581});
const QuestionNumbers kTToKg = Q(1, 13.8, "t", {"kg"}, {13800});
const QuestionNumbers kGToDag = Q(6, 4, "g", {"dag"}, {0.4});
const QuestionNumbers kDagToT = Q(6, 125, "dag", {"t"}, {0.00125});
const QuestionNumbers kEurToC = Q(2, 37.76, "EUR", {"c"}, {3776});
const QuestionNumbers kCToEur = Q(7, 3.5, "c", {"EUR"}, {0.035});
const QuestionNumbers kHlToDl = Q(3, 4.76, "hl", {"dl"}, {4760});
const QuestionNumbers kMlToL = Q(8, 318, "ml", {"l"}, {0.318});
const QuestionNumbers kM2ToDm2 = Q(4, 5, "m2", {"dm2"}, {500});
const QuestionNumbers kCm2ToA = Q(9, 3.5, "cm2", {"a"}, {0.0000035});
// Five steps of 100, from ha through a, m2, dm2 and cm2 to mm2, make a factor of 10^10. The
// literal is beyond 32 bits, yet the braces accept it because it is a constant that a double holds
// exactly.
const QuestionNumbers kHaToMm2 = Q(4, 23.8, "ha", {"mm2"}, {238000000000});
const QuestionNumbers kM2ToA = Q(9, 7, "m2", {"a"}, {0.07});
const QuestionNumbers kHaToM2 = Q(4, 2, "ha", {"m2"}, {20000});
const QuestionNumbers kMinToS = Q(10, 64, "min", {"s"}, {3840});
const QuestionNumbers kDniToH = Q(10, 3, "dni", {"h"}, {72});
// Two steps of 60, which makes it possible to test 100 put in place of one of them or of both.
const QuestionNumbers kHToS = Q(10, 2, "h", {"s"}, {7200});
// Mixes a step of 24 with a step of 60, so replacing one or the other by 100 gives two different
// wrong answers.
const QuestionNumbers kDniToMin = Q(10, 5, "dni", {"min"}, {7200});
// Units and values run from the largest unit to the smallest. The order matters, because typed
// parts are matched to them by position, and a question that lists its units the other way round
// is refused as NoData.
const QuestionNumbers kSplit4000 = Q(11, 4000, "s", {"h", "min", "s"}, {1, 6, 40});
const QuestionNumbers kSplit12345 = Q(11, 12345, "min", {"dni", "h", "min"}, {8, 13, 45});
// Has two parts that are 0, which is also what the quiz reads from an empty or unreadable text.
// That makes it the case where Right has to win over NoAnswer and NotANumber.
const QuestionNumbers kSplit3600 = Q(11, 3600, "s", {"h", "min", "s"}, {1, 0, 0});
const QuestionNumbers kSplit3670 = Q(11, 3670, "s", {"h", "min", "s"}, {1, 1, 10});

// The rows copy the question constants during static initialisation, which runs from top to bottom
// in a file, so the constants must stay above the tables. Several rows fit two kinds and fix which
// comes first. A digit slip is either at most 1 % off or one wrong digit: 1590000 is 10000 off
// with 15800 allowed, while 1600000 is 20000 off and differs in two digits, hence Other. Places
// count from the correct value: 1,58 / 1580000 = 10^-6 gives -6.
const KindCase kLengthAnswers[] = {
    KindCase{"Right", kKmToCm, {"1580000"}, {P(K::Right)}},
    KindCase{"RightWithComma", kKmToCm, {"1580000,0"}, {P(K::Right)}},
    KindCase{"RightWithPoint", kKmToCm, {"1580000.0"}, {P(K::Right)}},
    KindCase{"Empty", kKmToCm, {""}, {P(K::NoAnswer)}},
    KindCase{"Blanks", kKmToCm, {"  \t"}, {P(K::NoAnswer)}},
    KindCase{"Letters", kKmToCm, {"abc"}, {P(K::NotANumber)}},
    KindCase{"Grouped", kKmToCm, {"1.580.000"}, {P(K::NotANumber)}},
    KindCase{"WithUnit", kKmToCm, {"1580000 cm"}, {P(K::NotANumber)}},
    // A number's form, but beyond a double: the quiz reads 0.
    KindCase{"BeyondADouble", kKmToCm, {"1e400"}, {P(K::NotANumber)}},
    // Also the point moved by 5 places: copied comes first.
    KindCase{"Copied", kKmToCm, {"15,8"}, {P(K::CopiedUnchanged)}},
    // 15,8 / 10^5, also the point moved by 10 places.
    KindCase{"Divided", kKmToCm, {"0,000158"}, {P(K::WrongDirection)}},
    KindCase{"PointOneLeft", kKmToCm, {"158000"}, {P(K::DecimalPointMoved, -1)}},
    KindCase{"PointOneRight", kKmToCm, {"15800000"}, {P(K::DecimalPointMoved, 1)}},
    KindCase{"PointTwoRight", kKmToCm, {"158000000"}, {P(K::DecimalPointMoved, 2)}},
    KindCase{"PointSixLeft", kKmToCm, {"1,58"}, {P(K::DecimalPointMoved, -6)}},
    // 10000 off, 1 % is 15800; and one digit.
    KindCase{"WithinOnePercent", kKmToCm, {"1590000"}, {P(K::DigitSlip)}},
    // 400000 off, but one digit of seven.
    KindCase{"OneDigitWrong", kKmToCm, {"1980000"}, {P(K::DigitSlip)}},
    // 20000 off and two digits.
    KindCase{"TwoDigitsWrong", kKmToCm, {"1600000"}, {P(K::Other)}},
    // 9000 off, two digits: within 1 % only.
    KindCase{"WithinOnePercentOnly", kKmToCm, {"1571000"}, {P(K::DigitSlip)}},
    // 15800 off is 1 % exactly; one more is beyond.
    KindCase{"OnePercentExactly", kKmToCm, {"1595800"}, {P(K::DigitSlip)}},
    KindCase{"JustBeyondOnePercent", kKmToCm, {"1595801"}, {P(K::Other)}},
    // 0,07 x 100 is 7.000000000000001 as a double.
    KindCase{"RightOfAnInexactProduct", kSmallMToCm, {"7"}, {P(K::Right)}},
    KindCase{"RightOfTheProductAsKept", kSmallMToCmAsKept, {"7"}, {P(K::Right)}},
    KindCase{"InexactProductPointOneLeft", kSmallMToCm, {"0,7"}, {P(K::DecimalPointMoved, -1)}},
    KindCase{"Zero", kKmToCm, {"0"}, {P(K::Other)}},
    KindCase{"Negative", kKmToCm, {"-1580000"}, {P(K::Other)}},
    KindCase{"TinyRight", kMmToKm, {"0,00001581"}, {P(K::Right)}},
    KindCase{"TinyRightExponent", kMmToKm, {"1,581E-5"}, {P(K::Right)}},
    KindCase{"TinyMultiplied", kMmToKm, {"15810000"}, {P(K::WrongDirection)}},
    KindCase{"TinyCopied", kMmToKm, {"15.81"}, {P(K::CopiedUnchanged)}},
    KindCase{"TinyPointOneRight", kMmToKm, {"0,0001581"}, {P(K::DecimalPointMoved, 1)}},
    KindCase{"TinyPointOneLeft", kMmToKm, {"0,000001581"}, {P(K::DecimalPointMoved, -1)}},
    KindCase{"EnglishRight", kMmToKm, {"0.00001581"}, {P(K::Right)}, kEnglish},
    // The English thousands separator: the quiz reads 0.
    KindCase{"EnglishComma", kMmToKm, {"0,00001581"}, {P(K::NotANumber)}, kEnglish},
    KindCase{"EnglishPointOneLeft", kMmToKm, {"0.000001581"}, {P(K::DecimalPointMoved, -1)}, kEnglish},
};
// The last argument supplies the suffix of each test's name. GoogleTest demands that suffixes be
// unique within one instantiation and made of letters, digits and underscores, so a new row needs
// a name not yet used in its own table.
INSTANTIATE_TEST_SUITE_P(Length, ClassifiesAnswer, ::testing::ValuesIn(kLengthAnswers), testing::RowName());

// Either decimal mark is read under the Slovenian format: 0.4 is as right as 0,4 would be. That is
// why 13.800 and 13,800 both come out as 13.8, the given number, rather than as thirteen thousand
// eight hundred. The slips here are small ones: 13700 is 100 off with 138 allowed, and 0,00126 is
// 0.8 % off.
const KindCase kMassAnswers[] = {
    KindCase{"Right", kTToKg, {"13800"}, {P(K::Right)}},
    KindCase{"PointOneLeft", kTToKg, {"1380"}, {P(K::DecimalPointMoved, -1)}},
    KindCase{"PointOneRight", kTToKg, {"138000"}, {P(K::DecimalPointMoved, 1)}},
    KindCase{"Divided", kTToKg, {"0,0138"}, {P(K::WrongDirection)}},
    KindCase{"Copied", kTToKg, {"13,8"}, {P(K::CopiedUnchanged)}},
    // The thousands grouped with a comma reads 13,8: copied.
    KindCase{"GroupedWithComma", kTToKg, {"13,800"}, {P(K::CopiedUnchanged)}},
    KindCase{"GroupedWithPoint", kTToKg, {"13.800"}, {P(K::CopiedUnchanged)}},
    KindCase{"Slip", kTToKg, {"13700"}, {P(K::DigitSlip)}},
    KindCase{"SmallRight", kGToDag, {"0.4"}, {P(K::Right)}},
    KindCase{"SmallMultiplied", kGToDag, {"40"}, {P(K::WrongDirection)}},
    KindCase{"SmallCopied", kGToDag, {"4"}, {P(K::CopiedUnchanged)}},
    KindCase{"SmallPointOneLeft", kGToDag, {"0,04"}, {P(K::DecimalPointMoved, -1)}},
    // One significant digit: a digit other than it is no slip.
    KindCase{"OneDigitAnswerOtherDigit", kGToDag, {"0,5"}, {P(K::Other)}},
    KindCase{"TonnesMultiplied", kDagToT, {"12500000"}, {P(K::WrongDirection)}},
    KindCase{"TonnesPointOneRight", kDagToT, {"0,0125"}, {P(K::DecimalPointMoved, 1)}},
    KindCase{"TonnesLastDigit", kDagToT, {"0,00126"}, {P(K::DigitSlip)}},
};
// The prefix keeps these rows apart from those of the same name in the other tables.
INSTANTIATE_TEST_SUITE_P(Mass, ClassifiesAnswer, ::testing::ValuesIn(kMassAnswers), testing::RowName());

// MoneyFactor stands for 10 or 1000 used instead of 100 in the right direction: 37,76 gives 377,6
// or 37760, and 3,5 c gives 0,35 or 0,0035. Both also look like a point moved by one place, so the
// money kind has to be tried first. Other powers of ten fall through to the moved point: 377600 /
// 3776 = 100 gives 2 places.
const KindCase kMoneyAnswers[] = {
    KindCase{"Right", kEurToC, {"3776"}, {P(K::Right)}},
    // x 10 for x 100, also the point one place left.
    KindCase{"Ten", kEurToC, {"377,6"}, {P(K::MoneyFactor)}},
    KindCase{"Thousand", kEurToC, {"37760"}, {P(K::MoneyFactor)}},
    KindCase{"Divided", kEurToC, {"0,3776"}, {P(K::WrongDirection)}},
    // Divided by 10: the wrong way and the wrong factor.
    KindCase{"DividedByTen", kEurToC, {"3,776"}, {P(K::DecimalPointMoved, -3)}},
    KindCase{"TenThousand", kEurToC, {"377600"}, {P(K::DecimalPointMoved, 2)}},
    KindCase{"Copied", kEurToC, {"37,76"}, {P(K::CopiedUnchanged)}},
    KindCase{"Slip", kEurToC, {"3766"}, {P(K::DigitSlip)}},
    KindCase{"CentsRight", kCToEur, {"0,035"}, {P(K::Right)}},
    KindCase{"CentsTen", kCToEur, {"0,35"}, {P(K::MoneyFactor)}},
    KindCase{"CentsThousand", kCToEur, {"0,0035"}, {P(K::MoneyFactor)}},
    KindCase{"CentsMultiplied", kCToEur, {"350"}, {P(K::WrongDirection)}},
    KindCase{"CentsCopied", kCToEur, {"3,5"}, {P(K::CopiedUnchanged)}},
    KindCase{"CentsSlip", kCToEur, {"0,036"}, {P(K::DigitSlip)}},
    KindCase{"CentsWithUnit", kCToEur, {"0,035 EUR"}, {P(K::NotANumber)}},
};
INSTANTIATE_TEST_SUITE_P(Money, ClassifiesAnswer, ::testing::ValuesIn(kMoneyAnswers), testing::RowName());

// Litres step as metres do: a point one place off is only that.
const KindCase kVolumeAnswers[] = {
    KindCase{"Right", kHlToDl, {"4760"}, {P(K::Right)}},
    KindCase{"PointOneLeft", kHlToDl, {"476"}, {P(K::DecimalPointMoved, -1)}},
    KindCase{"PointTwoLeft", kHlToDl, {"47,6"}, {P(K::DecimalPointMoved, -2)}},
    KindCase{"Divided", kHlToDl, {"0,00476"}, {P(K::WrongDirection)}},
    KindCase{"Copied", kHlToDl, {"4,76"}, {P(K::CopiedUnchanged)}},
    KindCase{"Slip", kHlToDl, {"4770"}, {P(K::DigitSlip)}},
    KindCase{"LitresRight", kMlToL, {"0,318"}, {P(K::Right)}},
    KindCase{"LitresMultiplied", kMlToL, {"318000"}, {P(K::WrongDirection)}},
    KindCase{"LitresPointOneRight", kMlToL, {"3,18"}, {P(K::DecimalPointMoved, 1)}},
    KindCase{"LitresPointOneLeft", kMlToL, {"0,0318"}, {P(K::DecimalPointMoved, -1)}},
    KindCase{"LitresSwapped", kMlToL, {"0,381"}, {P(K::Other)}},
};
// The last row shows that swapped digits are no kind of their own: 0,381 for 0,318 has two wrong
// digits and is about 20 % off, so it is Other. The swap in the time table, 3804 for 3840, counts
// as a slip only because it stays within 1 %.
INSTANTIATE_TEST_SUITE_P(Volume, ClassifiesAnswer, ::testing::ValuesIn(kVolumeAnswers), testing::RowName());

// LengthFactorForArea takes 10 for each step where an area needs 100, in the right direction. With
// one step, 5 m2 gives 50 instead of 500; with two, 2 ha gives 200 instead of 20000. These results
// are also powers of ten away from the correct value, 200 being two places left, so this kind must
// be tried before the moved point. 238000000 is three places off, not the five that the length
// factor would give, and stays a moved point.
const KindCase kAreaAnswers[] = {
    KindCase{"Right", kM2ToDm2, {"500"}, {P(K::Right)}},
    // x 10 for x 100, also the point one place left.
    KindCase{"LengthFactor", kM2ToDm2, {"50"}, {P(K::LengthFactorForArea)}},
    KindCase{"Divided", kM2ToDm2, {"0,05"}, {P(K::WrongDirection)}},
    // Divided by 10: the wrong way with the length factor.
    KindCase{"DividedByTen", kM2ToDm2, {"0,5"}, {P(K::DecimalPointMoved, -3)}},
    KindCase{"Copied", kM2ToDm2, {"5"}, {P(K::CopiedUnchanged)}},
    KindCase{"PointOneRight", kM2ToDm2, {"5000"}, {P(K::DecimalPointMoved, 1)}},
    KindCase{"AresRight", kCm2ToA, {"0,0000035"}, {P(K::Right)}},
    // 3 steps of 10 for 3 of 100: 3,5 / 1000.
    KindCase{"AresLengthFactor", kCm2ToA, {"0,0035"}, {P(K::LengthFactorForArea)}},
    KindCase{"AresMultiplied", kCm2ToA, {"3500000"}, {P(K::WrongDirection)}},
    KindCase{"AresPointOneRight", kCm2ToA, {"0,000035"}, {P(K::DecimalPointMoved, 1)}},
    // 5 steps of 10 for 5 of 100: 23,8 x 100000.
    KindCase{"HectaresLengthFactor", kHaToMm2, {"2380000"}, {P(K::LengthFactorForArea)}},
    KindCase{"HectaresPointThreeLeft", kHaToMm2, {"238000000"}, {P(K::DecimalPointMoved, -3)}},
    KindCase{"SquareMetresToAresTen", kM2ToA, {"0,7"}, {P(K::LengthFactorForArea)}},
    KindCase{"SquareMetresToAresMultiplied", kM2ToA, {"700"}, {P(K::WrongDirection)}},
    KindCase{"SquareMetresToAresPointOneLeft", kM2ToA, {"0,007"}, {P(K::DecimalPointMoved, -1)}},
    KindCase{"HectaresToSquareMetresLengthFactor", kHaToM2, {"200"}, {P(K::LengthFactorForArea)}},
};
INSTANTIATE_TEST_SUITE_P(Area, ClassifiesAnswer, ::testing::ValuesIn(kAreaAnswers), testing::RowName());

// DecimalTimeFactor covers 100 in place of one or more of the factors 60 and 24: 2 h gives 2 x 100
// x 100 = 20000 or 2 x 60 x 100 = 12000. Leaving a step out, 2 x 60 = 120, is Other. A division
// the wrong way seldom ends, so it is accepted rounded or cut at the decimals typed, but with at
// least one decimal: 64 / 60 matches 1,1 and 1,06, while 1 is too vague and 1,2 is neither
// rounding nor cut.
const KindCase kTimeAnswers[] = {
    KindCase{"Right", kMinToS, {"3840"}, {P(K::Right)}},
    KindCase{"HundredForSixty", kMinToS, {"6400"}, {P(K::DecimalTimeFactor)}},
    KindCase{"Copied", kMinToS, {"64"}, {P(K::CopiedUnchanged)}},
    // 64 / 60 = 1,0666...
    KindCase{"DividedRounded", kMinToS, {"1,07"}, {P(K::WrongDirection)}},
    KindCase{"DividedCut", kMinToS, {"1,06"}, {P(K::WrongDirection)}},
    KindCase{"DividedOneDecimal", kMinToS, {"1.1"}, {P(K::WrongDirection)}},
    KindCase{"DividedAllDigits", kMinToS, {"1,0666666666666667"}, {P(K::WrongDirection)}},
    KindCase{"DividedNoDecimals", kMinToS, {"1"}, {P(K::Other)}},
    KindCase{"DividedBadlyRounded", kMinToS, {"1,2"}, {P(K::Other)}},
    KindCase{"PointOneLeft", kMinToS, {"384"}, {P(K::DecimalPointMoved, -1)}},
    KindCase{"PointOneRight", kMinToS, {"38400"}, {P(K::DecimalPointMoved, 1)}},
    KindCase{"WithinOnePercent", kMinToS, {"3850"}, {P(K::DigitSlip)}},
    // Two digits swapped, 36 off: within 1 %.
    KindCase{"SwappedWithinOnePercent", kMinToS, {"3804"}, {P(K::DigitSlip)}},
    KindCase{"HundredForTwentyFour", kDniToH, {"300"}, {P(K::DecimalTimeFactor)}},
    KindCase{"DaysCopied", kDniToH, {"3"}, {P(K::CopiedUnchanged)}},
    // 3 / 24 = 0,125 exactly, or cut or rounded to two decimals.
    KindCase{"DaysDivided", kDniToH, {"0,125"}, {P(K::WrongDirection)}},
    KindCase{"DaysDividedRounded", kDniToH, {"0,13"}, {P(K::WrongDirection)}},
    KindCase{"DaysDividedCut", kDniToH, {"0,12"}, {P(K::WrongDirection)}},
    KindCase{"DaysPointOneLeft", kDniToH, {"7,2"}, {P(K::DecimalPointMoved, -1)}},
    KindCase{"DaysOneDigit", kDniToH, {"73"}, {P(K::DigitSlip)}},
    // 60 for 24 is no kind of its own.
    KindCase{"DaysSixtyHours", kDniToH, {"180"}, {P(K::Other)}},
    KindCase{"HoursBothHundred", kHToS, {"20000"}, {P(K::DecimalTimeFactor)}},
    KindCase{"HoursOneHundred", kHToS, {"12000"}, {P(K::DecimalTimeFactor)}},
    KindCase{"HoursOneStep", kHToS, {"120"}, {P(K::Other)}},
    KindCase{"HoursPointOneLeft", kHToS, {"720"}, {P(K::DecimalPointMoved, -1)}},
    KindCase{"DaysToMinutesAllHundred", kDniToMin, {"50000"}, {P(K::DecimalTimeFactor)}},
    // 5 x 24 x 100 and 5 x 100 x 60.
    KindCase{"DaysToMinutesMinutesHundred", kDniToMin, {"12000"}, {P(K::DecimalTimeFactor)}},
    KindCase{"DaysToMinutesHoursHundred", kDniToMin, {"30000"}, {P(K::DecimalTimeFactor)}},
    KindCase{"DaysToMinutesRight", kDniToMin, {"7200"}, {P(K::Right)}},
};
INSTANTIATE_TEST_SUITE_P(Time, ClassifiesAnswer, ::testing::ValuesIn(kTimeAnswers), testing::RowName());

// Each part gets its own verdict, but the wrong ways of working are computed from the whole
// question. The same text can thus mean different things: 66 as minutes is 4000 / 60 not reduced
// to the rest, while 66 as seconds is the decimals of 6,67 min, cut. Parts are whole numbers, so
// 6,0 is not a number here although a single answer may end in ,0. A leading blank or plus sign is
// accepted, a trailing blank is not.
const KindCase kSplitAnswers[] = {
    KindCase{"Right", kSplit4000, {"1", "6", "40"}, {P(K::Right), P(K::Right), P(K::Right)}},
    KindCase{"BlankAndSign", kSplit4000, {" 1", "+6", "40"}, {P(K::Right), P(K::Right), P(K::Right)}},
    // 4000 / 60 = 66 (66,67).
    KindCase{"WholeMinutes", kSplit4000, {"1", "66", "40"}, {P(K::Right), P(K::SplitWholeNotRest), P(K::Right)}},
    KindCase{"WholeMinutesRounded", kSplit4000, {"1", "67", "40"}, {P(K::Right), P(K::SplitWholeNotRest), P(K::Right)}},
    // The hours not taken out: a zero tells no way of working.
    KindCase{"NoHours", kSplit4000, {"0", "66", "40"}, {P(K::Other), P(K::SplitWholeNotRest), P(K::Right)}},
    KindCase{"WholeSeconds", kSplit4000, {"1", "6", "4000"}, {P(K::Right), P(K::Right), P(K::SplitWholeNotRest)}},
    // 4000 - 3600 = 400.
    KindCase{
        "SecondsLeftAfterHours", kSplit4000, {"1", "6", "400"}, {P(K::Right), P(K::Right), P(K::SplitWholeNotRest)}},
    // 4000 / 3600 = 1,11 h.
    KindCase{
        "HourDecimalsAsMinutes", kSplit4000, {"1", "11", "40"}, {P(K::Right), P(K::SplitDecimalFraction), P(K::Right)}},
    // 400 / 60 = 6,67 min: 66 cut, 67 rounded.
    KindCase{"MinuteDecimalsAsSeconds",
             kSplit4000,
             {"1", "6", "66"},
             {P(K::Right), P(K::Right), P(K::SplitDecimalFraction)}},
    KindCase{
        "MinuteDecimalsRounded", kSplit4000, {"1", "6", "67"}, {P(K::Right), P(K::Right), P(K::SplitDecimalFraction)}},
    // 4000 = 40 x 100: 0 h 40 min 0 s.
    KindCase{"HundredsSplit", kSplit4000, {"0", "40", "0"}, {P(K::Other), P(K::DecimalTimeFactor), P(K::Other)}},
    KindCase{
        "NothingAndNoNumbers", kSplit4000, {"", "abc", "6,0"}, {P(K::NoAnswer), P(K::NotANumber), P(K::NotANumber)}},
    // The quiz reads "40 " as 0.
    KindCase{"TrailingBlank", kSplit4000, {"1", "6", "40 "}, {P(K::Right), P(K::Right), P(K::NotANumber)}},
    KindCase{"OneDigitOfOne", kSplit4000, {"1", "5", "40"}, {P(K::Right), P(K::Other), P(K::Right)}},
    KindCase{"OneDigitOfTwo", kSplit4000, {"1", "6", "41"}, {P(K::Right), P(K::Right), P(K::DigitSlip)}},
    KindCase{"Swapped", kSplit4000, {"1", "6", "04"}, {P(K::Right), P(K::Right), P(K::Other)}},
    KindCase{"DaysRight", kSplit12345, {"8", "13", "45"}, {P(K::Right), P(K::Right), P(K::Right)}},
    // 12345 / 60 = 205,75 h.
    KindCase{"WholeHours", kSplit12345, {"8", "205", "45"}, {P(K::Right), P(K::SplitWholeNotRest), P(K::Right)}},
    KindCase{"WholeHoursRounded", kSplit12345, {"8", "206", "45"}, {P(K::Right), P(K::SplitWholeNotRest), P(K::Right)}},
    // 12345 / 1440 = 8,57 dni.
    KindCase{
        "DayDecimalsAsHours", kSplit12345, {"8", "57", "45"}, {P(K::Right), P(K::SplitDecimalFraction), P(K::Right)}},
    // 12345 - 8 x 1440 = 825 min; 45 / 60 = 0,75 h.
    KindCase{
        "MinutesLeftAfterDays", kSplit12345, {"8", "13", "825"}, {P(K::Right), P(K::Right), P(K::SplitWholeNotRest)}},
    KindCase{"DaysHourDecimalsAsMinutes",
             kSplit12345,
             {"8", "13", "75"},
             {P(K::Right), P(K::Right), P(K::SplitDecimalFraction)}},
    // 100 min an hour: 12345 = 123 h 45 min = 5 dni 3 h 45 min.
    KindCase{"HundredMinutes",
             kSplit12345,
             {"5", "3", "45"},
             {P(K::DecimalTimeFactor), P(K::DecimalTimeFactor), P(K::Right)}},
    // 100 for both: 1 dni 23 h 45 min.
    KindCase{"HundredsSplitDays",
             kSplit12345,
             {"1", "23", "45"},
             {P(K::DecimalTimeFactor), P(K::DecimalTimeFactor), P(K::Right)}},
    // 100 h a day: 12345 min = 205 h 45 min = 2 dni 5 h 45 min.
    KindCase{
        "HundredHours", kSplit12345, {"2", "5", "45"}, {P(K::DecimalTimeFactor), P(K::DecimalTimeFactor), P(K::Right)}},
    // The quiz reads a blank and "abc" as 0, and the parts are 0.
    KindCase{"ZeroPartsBlank", kSplit3600, {"1", "", ""}, {P(K::Right), P(K::Right), P(K::Right)}},
    KindCase{"ZeroPartsLetters", kSplit3600, {"1", "abc", "0"}, {P(K::Right), P(K::Right), P(K::Right)}},
    KindCase{"ZeroPartsWhole",
             kSplit3600,
             {"1", "60", "3600"},
             {P(K::Right), P(K::SplitWholeNotRest), P(K::SplitWholeNotRest)}},
    // 70 s is 3670 - 3600 (whole, not rest) and 3670 mod 100 (100 for
    // 60): the earlier kind wins.
    KindCase{"TieOfHundredAndWhole", kSplit3670, {"1", "0", "70"}, {P(K::Right), P(K::Other), P(K::DecimalTimeFactor)}},
};
// As with the other tables, a row takes part as soon as it is added to the array; nothing here
// counts them.
INSTANTIATE_TEST_SUITE_P(Split, ClassifiesAnswer, ::testing::ValuesIn(kSplitAnswers), testing::RowName());

// Nothing to judge by: a question the quiz never asks, or parts it has not.
const KindCase kNoDataAnswers[] = {
    KindCase{"UnknownUnit", Q(0, 15.8, "in", {"cm"}, {40.132}), {"40,132"}, {P(K::NoData)}},
    KindCase{"EqualUnits", Q(0, 15.8, "km", {"km"}, {15.8}), {"15,8"}, {P(K::NoData)}},
    KindCase{"OtherFamily", Q(2, 3.5, "EUR", {"dl"}, {35}), {"35"}, {P(K::NoData)}},
    KindCase{"TimeUpwards", Q(10, 120, "s", {"min"}, {2}), {"2"}, {P(K::NoData)}},
    // Beyond what the generators draw: 143 x 60, 776 = 12 x 60 + 56,
    // 110890 = 30 x 3600 + 48 x 60 + 10, areas below 100, lengths below
    // 1000, whole times, drawn units.
    KindCase{"TimeTooLarge", Q(10, 143, "min", {"s"}, {8580}), {"8580"}, {P(K::NoData)}},
    KindCase{"TimeNotWhole", Q(10, 1.5, "h", {"min"}, {90}), {"90"}, {P(K::NoData)}},
    KindCase{"SplitTooSmall",
             Q(11, 776, "s", {"h", "min", "s"}, {0, 12, 56}),
             {"0", "12", "56"},
             {P(K::NoData), P(K::NoData), P(K::NoData)}},
    KindCase{"SplitTooLarge",
             Q(11, 110890, "s", {"h", "min", "s"}, {30, 48, 10}),
             {"30", "48", "10"},
             {P(K::NoData), P(K::NoData), P(K::NoData)}},
    KindCase{"SplitUnitsSmallestFirst",
             Q(11, 4000, "s", {"s", "min", "h"}, {40, 6, 1}),
             {"40", "6", "1"},
             {P(K::NoData), P(K::NoData), P(K::NoData)}},
    KindCase{"AreaTooLarge", Q(4, 100, "m2", {"dm2"}, {10000}), {"10000"}, {P(K::NoData)}},
    KindCase{"LengthTooLarge", Q(0, 1000, "m", {"cm"}, {100000}), {"100000"}, {P(K::NoData)}},
    KindCase{"UndrawnUnit", Q(4, 2, "km2", {"m2"}, {2000000}), {"2000000"}, {P(K::NoData)}},
    KindCase{"WrongCorrectValue", Q(0, 15.8, "km", {"cm"}, {158000}), {"158000"}, {P(K::NoData)}},
    KindCase{"NoCorrectValue", Q(0, 15.8, "km", {"cm"}, {}), {"1580000"}, {P(K::NoData)}},
    KindCase{"NoSuchSlot", Q(12, 15.8, "km", {"cm"}, {1580000}), {"1580000"}, {P(K::NoData)}},
    KindCase{"SplitTwoUnits", Q(11, 4000, "s", {"h", "min"}, {1, 6}), {"1", "6"}, {P(K::NoData), P(K::NoData)}},
    KindCase{"PartBeyondTheQuestion", kKmToCm, {"1580000", "x"}, {P(K::Right), P(K::NoData)}},
    KindCase{
        "FourthSplitPart", kSplit4000, {"1", "6", "40", "0"}, {P(K::Right), P(K::Right), P(K::Right), P(K::NoData)}},
    KindCase{"NothingTyped", kKmToCm, {}, {}},
};
// In most of these rows the typed text equals the correct value that the question states, and
// NoData is still due. The question has to be checked before the answer is compared, or the rows
// would come out Right. WrongCorrectValue shows that the stated value is checked as well: 15,8 km
// is 1580000 cm, so a question claiming 158000 is refused.
INSTANTIATE_TEST_SUITE_P(NoData, ClassifiesAnswer, ::testing::ValuesIn(kNoDataAnswers), testing::RowName());

// The verdict Right is the quiz's own, for every slot and many texts.
TEST(ClassifyAnswer, RightExactlyWhenTheQuizJudgesRight) {
  // No verdict is written beside these texts, because the quiz's own check supplies it. The second
  // and third lie 10^-9 and 10^-8 above 1580000. Doubles of that size are about 2.3 x 10^-10
  // apart, so both remain distinct from the whole number and probe how much difference the quiz
  // tolerates. The others vary separators, blanks, signs, exponents and leading zeros.
  const char *texts[] = {"1580000",
                         "1580000,000000001",
                         "1580000,00000001",
                         "1,58e6",
                         " 1580000 ",
                         "1.580.000",
                         "",
                         "0,00001581",
                         "1,581E-5",
                         "2,031",
                         "2.031",
                         "0,2031",
                         "abc",
                         "0",
                         "-0",
                         "12",
                         "41",
                         "18",
                         "$12",
                         "012",
                         "18 ",
                         "2031",
                         "20,31",
                         "0,002031"};
  // The same text can be a number in one format and unreadable in the other, so both are run. The
  // format that builds the quiz must also be the one given to the checking pass and to
  // ClassifyAnswer.
  for (const NumberFormat &format : {kSlovenian, kEnglish}) {
    const QuizTasks tasks = testing::ExampleQuiz(format);
    for (int slot = 0; slot < kSlotCount; ++slot) {
      // The two empty lists are the units and correct values, filled in just below since their
      // length depends on the slot.
      QuestionNumbers question{slot, tasks.givenValue[slot], tasks.givenUnit[slot], {}, {}};
      if (slot == kSplitSlot) {
        // The quiz keeps the smallest unit in unitLabel and the largest in unitLabel3, so the
        // labels are listed backwards to run from high to low. The values on the next line follow
        // the same order, and so do the record's parts; a different order in one of them would
        // compare verdicts of different parts.
        question.askedUnits = {tasks.unitLabel3[slot], tasks.unitLabel2[slot], tasks.unitLabel[slot]};
        question.correctValues = {tasks.answerHigh[slot], tasks.answerMid[slot], tasks.answerValue[slot]};
      } else {
        question.askedUnits = {tasks.unitLabel[slot]};
        question.correctValues = {tasks.answerValue[slot]};
      }
      for (const char *text : texts) {
        // A new pass for each text, so that a verdict depends on this text alone and not on what
        // was checked before it.
        CheckingPass pass(tasks, format);
        // Repeats the text once per unit: three times for the split slot, once for the others.
        // Each text is thereby tried as the high, the middle and the low part.
        const std::vector<std::string> typed(question.askedUnits.size(), text);
        // The quiz checks a split answer as one cell with three fields and a single answer as one
        // text, but both calls return a record whose parts can be indexed the same way.
        const SlotRecord record = slot == kSplitSlot
                                      ? pass.CheckSplitCell(slot, SplitAnswer{.high = text, .mid = text, .low = text})
                                      : pass.CheckAnswerCell(slot, text);
        const std::vector<PartMistake> kinds = ClassifyAnswer(question, typed, format);
        // Stops the test on a mismatch, as the loop below uses one index for both the kinds and
        // the record's parts.
        ASSERT_EQ(kinds.size(), typed.size());
        for (std::size_t part = 0; part < kinds.size(); ++part)
          EXPECT_EQ(kinds[part].kind == MistakeKind::Right, record.parts[part].right)
              << "slot " << slot << " part " << part << " \"" << text << '"';
      }
    }
  }
}

// A question is one of the quiz's exactly when the quiz can rebuild it, and
// then its own correct answer is right.
TEST(ClassifyAnswer, AsksWhatTheQuizRebuilds) {
  // More units than the quiz draws: km2, mes, let and in are there to be refused. The rest give 5
  // units each of length, mass and volume, 2 of money, 6 of area and 4 of time, the numbers behind
  // the total at the end. Adding a unit that the quiz draws changes that total.
  const std::vector<std::string> units = {"mm",  "cm",  "dm", "m",   "km", "g",   "dag", "kg",  "q",   "t",  "c",
                                          "EUR", "ml",  "cl", "dl",  "l",  "hl",  "mm2", "cm2", "dm2", "m2", "a",
                                          "ha",  "km2", "s",  "min", "h",  "dni", "mes", "let", "in"};
  // Chosen around the limits: -1, 0 and 1000 fall outside every range, 99.99 and 100 sit on either
  // side of the area limit, 142 and 143 on either side of the time limit. Eleven lie between 0 and
  // 1000, seven of them below 100, and four are whole numbers from 1 to 142.
  const double givens[] = {-1, 0, 0.01, 1, 2.031, 15.8, 64, 99.99, 100, 142, 143, 999.999, 1000, 1.5};
  // The split takes whole numbers from 777 to 110889. Both ends are here with their neighbours
  // just outside, and 4000.5 tests a fraction inside the range, which leaves four accepted values.
  const double splitGivens[] = {776, 777, 4000, 4000.5, 12345, 110889, 110890};
  // Counts the questions that could be rebuilt. Without it the loops would also pass if every
  // question were refused, since both sides would then agree on NoData.
  int asked = 0;
  for (const NumberFormat &format : {kSlovenian, kEnglish}) {
    for (int slot = 0; slot < kSlotCount; ++slot) {
      std::vector<std::vector<std::string>> askedUnits;
      if (slot == kSplitSlot) {
        // Only the first two lists can be rebuilt, the first from seconds and the second from
        // minutes. The others try a unit the split does not use, the reverse order and a list of
        // two.
        askedUnits = {{"h", "min", "s"}, {"dni", "h", "min"}, {"mes", "dni", "h"}, {"s", "min", "h"}, {"h", "min"}};
      } else {
        // Includes the given unit itself, so that converting a unit to itself is tried and must be
        // refused.
        for (const std::string &unit : units) askedUnits.push_back({unit});
      }
      for (const std::string &givenUnit : units) {
        for (const auto &asking : askedUnits) {
          // The two arrays have different lengths and therefore different types. Wrapping each in
          // a span gives the conditional a single type to loop over.
          for (const double given :
               slot == kSplitSlot ? std::span<const double>(splitGivens) : std::span<const double>(givens)) {
            // Starts empty for each combination, so nothing from a question rebuilt earlier can
            // remain. Its values are read only if the rebuild succeeds.
            QuizTasks tasks;
            // The result decides what is expected: true means every part must be Right, false
            // means every part must be NoData.
            const bool rebuilt = RebuildTask(tasks, slot, given, givenUnit, asking, format);
            QuestionNumbers question{slot, given, givenUnit, asking, std::vector<double>(asking.size(), 1)};
            std::vector<std::string> typed(asking.size(), "1");
            if (rebuilt) {
              // Takes the correct answer as text in the current format, so the check also covers
              // the way back: what the quiz writes must be read again as right, decimal separator
              // included.
              const TypedAnswers answers = CorrectAnswers(tasks, format);
              if (slot == kSplitSlot) {
                // High, middle, low, to match the order of the asked units; the typed parts on the
                // next line follow it too.
                question.correctValues = {tasks.answerHigh[slot], tasks.answerMid[slot], tasks.answerValue[slot]};
                typed = {answers.split.high, answers.split.mid, answers.split.low};
              } else {
                question.correctValues = {tasks.answerValue[slot]};
                typed = {answers.single[slot]};
              }
            }
            const std::vector<PartMistake> kinds = ClassifyAnswer(question, typed, format);
            // The loop below would pass on an empty result without checking anything, so the count
            // is settled first.
            ASSERT_EQ(kinds.size(), typed.size());
            for (const PartMistake &kind : kinds)
              ASSERT_EQ(kind, P(rebuilt ? K::Right : K::NoData))
                  << "slot " << slot << ' ' << given << ' ' << givenUnit << " -> " << asking[0];
            // Adds one per question, not per part, so a split counts once although it has three
            // verdicts.
            asked += rebuilt ? 1 : 0;
          }
        }
      }
    }
  }
  // In each format: ordered pairs of drawn units, 20 of length, mass and
  // volume, 2 of money, each with the 11 givens in (0, 1000), and 30 of area
  // with the 7 in (0, 100), two slots each: 2 x (3 x 220 + 22) + 2 x 210 =
  // 1784; time 6 pairs downwards x 4 whole givens to 142 = 24; the split 2
  // units x 4 givens = 8. 1816 in all.
  EXPECT_EQ(asked, 2 * 1816);
}

// One row for reading a question back from its two printed texts.
struct TextsCase {
  const char *name;
  int slot;
  const char *question;
  const char *correct;
  // std::nullopt means that the texts must be refused. Otherwise it holds the numbers and units to
  // be read from them.
  std::optional<QuestionNumbers> expected;
  // Unlike the format of KindCase this is an expected result, not an input: the separator has to
  // be worked out from the texts. In rows that expect a refusal it is not looked at.
  NumberFormat format = kSlovenian;
};

// Can stay in the unnamed namespace because TextsCase is declared there as well, so
// argument-dependent lookup finds it.
void PrintTo(const TextsCase &c, std::ostream *out) { *out << c.name; }

class ReadsQuestionOfTexts : public ::testing::TestWithParam<TextsCase> {};

// Compares field by field, so that a failure shows which one differs. The given number and the
// correct values must equal the literals exactly, with no tolerance.
TEST_P(ReadsQuestionOfTexts, NumbersUnitsAndSeparator) {
  const TextsCase &c = GetParam();
  const std::optional<QuestionFromTexts> read = QuestionOfTexts(c.slot, c.question, c.correct);
  // Checks both ways at once: a text accepted though it should be refused fails here, as does the
  // opposite. Past the next line both optionals hold a value and may be dereferenced.
  ASSERT_EQ(read.has_value(), c.expected.has_value());
  if (!read) return;
  EXPECT_EQ(read->question.slot, c.expected->slot);
  EXPECT_EQ(read->question.given, c.expected->given);
  EXPECT_EQ(read->question.givenUnit, c.expected->givenUnit);
  EXPECT_EQ(read->question.askedUnits, c.expected->askedUnits);
  EXPECT_EQ(read->question.correctValues, c.expected->correctValues);
  EXPECT_EQ(read->format.decimalSeparator, c.format.decimalSeparator);
  EXPECT_EQ(read->format.thousandsSeparator, c.format.thousandsSeparator);
}

// One separator must serve both texts, and either may reveal it: 35 c has none, but 0,35 EUR
// settles on the comma. A comma in one text and a point in the other is refused. Number and unit
// are separated by exactly one space, a separator needs a digit after it, and the number of parts
// must suit the slot: three for 11, one for the others. In the split row 45678 = 12 x 3600 + 41 x
// 60 + 18.
const TextsCase kTextsTexts[] = {
    TextsCase{"Comma", 0, "15,8 km", "1580000 cm", Q(0, 15.8, "km", {"cm"}, {1580000})},
    TextsCase{"PointInBoth", 5, "15.81 mm", "0.00001581 km", Q(5, 15.81, "mm", {"km"}, {0.00001581}), kEnglish},
    TextsCase{"CommaInTheAnswer", 7, "35 c", "0,35 EUR", Q(7, 35, "c", {"EUR"}, {0.35})},
    // Whole numbers only: the Slovenian separator.
    TextsCase{"NoSeparator", 10, "64 min", "3840 s", Q(10, 64, "min", {"s"}, {3840})},
    TextsCase{"Split", 11, "45678 s", "12 h 41 min 18 s", Q(11, 45678, "s", {"h", "min", "s"}, {12, 41, 18})},
    TextsCase{"TwoSeparators", 0, "15,8 km", "1580000.5 cm", std::nullopt},
    TextsCase{"TwoSeparatorsInANumber", 0, "1,5,8 km", "1580000 cm", std::nullopt},
    TextsCase{"NoSpace", 0, "15,8km", "1580000 cm", std::nullopt},
    TextsCase{"TwoSpaces", 0, "15,8  km", "1580000 cm", std::nullopt},
    TextsCase{"NoNumber", 0, "abc km", "1580000 cm", std::nullopt},
    TextsCase{"SeparatorLast", 0, "15, km", "1580000 cm", std::nullopt},
    TextsCase{"Empty", 0, "", "", std::nullopt},
    TextsCase{"SplitAnswerForASingle", 0, "15,8 km", "12 h 41 min 18 s", std::nullopt},
    TextsCase{"SplitShort", 11, "45678 s", "12 h 41 min", std::nullopt},
    TextsCase{"NoSuchSlot", 12, "15,8 km", "1580000 cm", std::nullopt},
};
INSTANTIATE_TEST_SUITE_P(Texts, ReadsQuestionOfTexts, ::testing::ValuesIn(kTextsTexts), testing::RowName());

// A format version 1 file's texts judged as a new file's numbers are.
TEST(QuestionOfTexts, ClassifiesAsTheNumbersDo) {
  // The format found in the texts travels with the question, and the calls below pass it on, so
  // the typed answer is read with the separator the question was printed with.
  const std::optional<QuestionFromTexts> euros = QuestionOfTexts(2, "37,76 EUR", "3776 c");
  ASSERT_TRUE(euros);
  const std::vector<std::string> ten = {"377,6"};
  // 37,76 x 10 = 377,6, ten in place of a hundred, just as in the money table.
  EXPECT_EQ(ClassifyAnswer(euros->question, ten, euros->format), std::vector{P(K::MoneyFactor)});

  const std::optional<QuestionFromTexts> split = QuestionOfTexts(11, "4000 s", "1 h 6 min 40 s");
  ASSERT_TRUE(split);
  const std::vector<std::string> typed = {"1", "66", "40"};
  // The outer parentheses are needed because the preprocessor does not treat braces as grouping
  // and would split the macro's argument at each comma. 66 is 4000 / 60 without the hours taken
  // out.
  EXPECT_EQ(ClassifyAnswer(split->question, typed, split->format),
            (std::vector{P(K::Right), P(K::SplitWholeNotRest), P(K::Right)}));

  // Read, but no question of the quiz: 15,8 km is never asked in inches.
  const std::optional<QuestionFromTexts> inches = QuestionOfTexts(0, "15,8 km", "622047 in");
  // Reading succeeds because QuestionOfTexts looks at the form of the texts and not at whether the
  // quiz uses the unit. The refusal comes later from ClassifyAnswer, as NoData, even though the
  // typed number equals the stated one.
  ASSERT_TRUE(inches);
  const std::vector<std::string> any = {"622047"};
  EXPECT_EQ(ClassifyAnswer(inches->question, any, inches->format), std::vector{P(K::NoData)});
}

// Guards the use of the enum's value as an index into the table. A kind added to the enum needs
// its row at the same position.
TEST(MistakeKinds, OneTableInTheEnumsOrder) {
  const auto kinds = MistakeKinds();
  // Holds only while NoData is the last enumerator. A kind placed after it would not be counted,
  // so new kinds belong before it.
  ASSERT_EQ(kinds.size(), static_cast<std::size_t>(MistakeKind::NoData) + 1);
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    // The count alone would miss two rows that changed places; this ties each row to its position.
    EXPECT_EQ(static_cast<std::size_t>(kinds[i].kind), i);
    const std::string_view explanation = kinds[i].explanation;
    // One sentence: one full stop, at the end (a decimal comma is no stop).
    EXPECT_EQ(explanation.find(". "), std::string_view::npos) << kinds[i].id;
    // Together with the search for a full stop followed by a space, this also rejects an empty
    // explanation.
    EXPECT_TRUE(explanation.ends_with('.')) << kinds[i].id;
  }
  EXPECT_EQ(InfoOf(MistakeKind::WrongDirection).id, "wrong-direction");
  // The sign chooses the direction, right for positive and left for negative, and the number is
  // written without it. Slovenian nouns change with the number, hence "mesti" for 2 here and
  // "mest" for 5 in the next check.
  EXPECT_EQ(MistakeText(P(K::DecimalPointMoved, 2)), "premaknjena decimalna vejica (2 mesti preveč v desno)");
  EXPECT_EQ(MistakeText(P(K::DecimalPointMoved, -5)), "premaknjena decimalna vejica (5 mest preveč v levo)");
  // A kind without a shift gets no bracketed part.
  EXPECT_EQ(MistakeText(P(K::MoneyFactor)), "napačen faktor pri denarju");
}

} // namespace
} // namespace kalvero
