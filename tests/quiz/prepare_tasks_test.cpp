// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "fixed_draws.h"
#include "prepare_tasks.h"
#include "row_names.h"

namespace kalvero {
namespace {

using testing::FixedDraws;

const NumberFormat kComma{",", "."};

GeneratorWorkings WithFamily(Family family) {
  GeneratorWorkings workings;
  LoadFamily(workings, FamilyTable(family));
  return workings;
}

// The five draws of a decimal task in their roles: r1 the given unit, r2
// the asked unit, r3 the scale 10^trunc(digits x r3), r4 the factor and r5
// the exponent of trunc(s x 10^(digits x r5) x r4) / s. The distinct draws
// of the middle rows tell every swap of two roles apart.
struct DecimalCase {
  const char *name;
  Family family;
  int digits;
  std::array<double, 5> draws;
  std::int32_t from;
  std::int32_t to;
  double factor;
  double given;
  double answer;
  const char *question;
  const char *label;
};

class DecimalTask : public ::testing::TestWithParam<DecimalCase> {};

TEST_P(DecimalTask, UsesEachDrawForItsOwnQuantity) {
  const DecimalCase &c = GetParam();
  QuizTasks tasks;
  GeneratorWorkings work = WithFamily(c.family);
  FixedDraws draws({c.draws.begin(), c.draws.end()});
  MakeDecimalTask(tasks, work, 3, c.digits, draws, kComma);
  EXPECT_EQ(draws.taken(), 5u);
  EXPECT_EQ(work.fromUnit[3], c.from);
  EXPECT_EQ(work.toUnit[3], c.to);
  EXPECT_EQ(work.slotFactor[3], c.factor);
  EXPECT_EQ(work.givenValue[3], c.given);
  EXPECT_EQ(tasks.answerValue[3], c.answer);
  EXPECT_EQ(tasks.questionText[3], c.question);
  EXPECT_EQ(tasks.unitLabel[3], c.label);
}

constexpr double kLargestDraw = 4294967295.0 / 4294967296.0;

// Unformatted: a row a line, so each case reads across as in a table.

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, DecimalTask,
    ::testing::Values(
        DecimalCase{"KilometresToCentimetres", Family::Length, 3, {0.9, 0.3, 0.5, 0.5, 0.5}, 4, 1, 1e5, 15.8,
                    1580000, "15,8 km", "cm"},
        DecimalCase{"MillimetresToKilometresByTheReciprocal", Family::Length, 3, {0.1, 0.9, 0.9, 0.5, 0.5}, 0, 4,
                    1 / 1e6, 15.81, 15.81 * (1 / 1e6), "15,81 mm", "km"},
        DecimalCase{"DistinctDraws", Family::Length, 3, {0.9, 0.3, 0.4, 0.8, 0.6}, 4, 1, 1e5, 50.4, 5040000,
                    "50,4 km", "cm"},
        DecimalCase{"UnitDrawsTheOtherWay", Family::Length, 3, {0.3, 0.9, 0.4, 0.8, 0.6}, 1, 4, 1 / 1e5, 50.4,
                    50.4 * (1 / 1e5), "50,4 cm", "km"},
        DecimalCase{"ScaleOfAHundred", Family::Length, 3, {0.9, 0.3, 0.8, 0.4, 0.6}, 4, 1, 1e5, 25.23, 2523000,
                    "25,23 km", "cm"},
        DecimalCase{"FactorAndExponentTheOtherWay", Family::Length, 3, {0.9, 0.3, 0.4, 0.6, 0.8}, 4, 1, 1e5,
                    150.7, 150.7 * 1e5, "150,7 km", "cm"},
        DecimalCase{"TwoDigitsScaleOfTen", Family::Area, 2, {0.95, 0.05, 0.9, 0.6, 0.8}, 5, 0, 1e10, 23.8,
                    238000000000, "23,8 ha", "mm2"},
        DecimalCase{"LargestDrawsStayBelowAThousand", Family::Length, 3,
                    {kLargestDraw, kLargestDraw, kLargestDraw, kLargestDraw, kLargestDraw}, 4, 0, 1e6, 999.99,
                    999990000, "999,99 km", "mm"},
        // 2.031 replaces exactly a truncated 0, nothing else.
        DecimalCase{"ZeroFactorBecomes2031", Family::Mass, 3, {0.0, 0.5, 0.0, 0.0, 0.9}, 0, 2, 1 / 1e3, 2.031,
                    2.031 * (1 / 1e3), "2,031 g", "kg"},
        DecimalCase{"TruncatedToZeroBecomes2031", Family::Mass, 3, {0.0, 0.5, 0.0, 0.99, 0.0}, 0, 2, 1 / 1e3, 2.031,
                    2.031 * (1 / 1e3), "2,031 g", "kg"},
        DecimalCase{"AHundredthStays", Family::Mass, 3, {0.0, 0.5, 0.9, 0.015, 0.0}, 0, 2, 1 / 1e3, 0.01,
                    0.01 * (1 / 1e3), "0,01 g", "kg"},
        DecimalCase{"OneStays", Family::Mass, 3, {0.0, 0.5, 0.0, 0.999, 0.01}, 0, 2, 1 / 1e3, 1, 1 / 1e3, "1 g",
                    "kg"}),
    testing::RowName());
// clang-format on

struct EqualUnitCase {
  const char *name;
  Family family;
  double draw;
  const char *from;
  const char *to;
};

class EqualUnits : public ::testing::TestWithParam<EqualUnitCase> {};

TEST_P(EqualUnits, AskedUnitMovesUpAndWraps) {
  const EqualUnitCase &c = GetParam();
  QuizTasks tasks;
  GeneratorWorkings work = WithFamily(c.family);
  FixedDraws draws({c.draw, c.draw, 0.5, 0.5, 0.5});
  MakeDecimalTask(tasks, work, 2, 3, draws, kComma);
  EXPECT_EQ(tasks.questionText[2].substr(tasks.questionText[2].find(' ') + 1), c.from);
  EXPECT_EQ(tasks.unitLabel[2], c.to);
}

INSTANTIATE_TEST_SUITE_P(Cases, EqualUnits,
                         ::testing::Values(EqualUnitCase{"LengthKmWrapsToMm", Family::Length, 0.99, "km", "mm"},
                                           EqualUnitCase{"LengthMmToCm", Family::Length, 0.0, "mm", "cm"},
                                           EqualUnitCase{"MoneyEurWrapsToCent", Family::Money, 0.99, "EUR", "c"},
                                           EqualUnitCase{"AreaHaWrapsToMm2", Family::Area, 0.99, "ha", "mm2"}),
                         testing::RowName());

struct TimeCase {
  const char *name;
  std::vector<double> draws;
  const char *question;
  const char *unit;
  double answer;
};

class TimeTask : public ::testing::TestWithParam<TimeCase> {};

TEST_P(TimeTask, GoesFromTheLargerUnitToTheSmaller) {
  const TimeCase &c = GetParam();
  QuizTasks tasks;
  GeneratorWorkings work = WithFamily(Family::Time);
  FixedDraws draws(c.draws);
  MakeTimeTask(tasks, work, 10, 3, draws, kComma);
  EXPECT_EQ(draws.taken(), 3u);
  EXPECT_EQ(tasks.questionText[10], c.question);
  EXPECT_EQ(tasks.unitLabel[10], c.unit);
  EXPECT_EQ(tasks.answerValue[10], c.answer);
  EXPECT_GT(work.fromUnit[10], work.toUnit[10]);
  EXPECT_EQ(work.slotFactor[10], 0) << "slot 10 takes no factor";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TimeTask,
    ::testing::Values(TimeCase{"SecondsAndHoursSwap", {0.1, 0.6, 0.5}, "71 h", "s", 71 * 3600},
                      TimeCase{"BothOnDaysAsksSeconds", {0.9, 0.9, 0.5}, "71 dni", "s", 71 * 86400},
                      TimeCase{"BothOnHoursBecomesDaysToHours", {0.6, 0.6, 0.5}, "71 dni", "h", 71 * 24},
                      TimeCase{"ZeroNumberBecomes21", {0.3, 0.0, 0.0}, "21 min", "s", 21 * 60},
                      TimeCase{"LargestNumberIs142", {0.9, 0.0, 0.9999999}, "142 dni", "s", 12268800},
                      TimeCase{"OneStaysOne", {0.3, 0.0, 0.0075}, "1 min", "s", 60},
                      TimeCase{"NumberFromTheThirdDraw", {0.9, 0.0, 0.3}, "42 dni", "s", 42 * 86400}),
    testing::RowName());

// trunc(1e5 x r2) is v; the draw sits half a step above v to be exact.
double DrawForWhole(int v) { return (v + 0.5) / 1e5; }

struct SplitCase {
  const char *name;
  double unitDraw;
  int drawn;
  const char *question;
  double high;
  double mid;
  double low;
};

class TimeSplitTask : public ::testing::TestWithParam<SplitCase> {};

TEST_P(TimeSplitTask, SplitsIntoThreeUnits) {
  const SplitCase &c = GetParam();
  QuizTasks tasks;
  GeneratorWorkings work = WithFamily(Family::Time);
  FixedDraws draws({c.unitDraw, DrawForWhole(c.drawn)});
  MakeTimeSplitTask(tasks, work, 11, draws, kComma);
  EXPECT_EQ(tasks.questionText[11], c.question);
  EXPECT_EQ(tasks.answerHigh[11], c.high);
  EXPECT_EQ(tasks.answerMid[11], c.mid);
  EXPECT_EQ(tasks.answerValue[11], c.low);
}

INSTANTIATE_TEST_SUITE_P(Cases, TimeSplitTask,
                         ::testing::Values(SplitCase{"SecondsExample", 0.3, 45678, "45678 s", 12, 41, 18},
                                           SplitCase{"ZeroBecomes68421Minutes", 0.7, 0, "68421 min", 47, 12, 21},
                                           SplitCase{"OneBecomes777", 0.3, 1, "777 s", 0, 12, 57},
                                           SplitCase{"Drawn128Becomes99456", 0.3, 128, "99456 s", 27, 37, 36},
                                           SplitCase{"Drawn129Becomes14319", 0.3, 129, "14319 s", 3, 58, 39},
                                           SplitCase{"Drawn999IsTheLargestInSeconds", 0.3, 999, "110889 s", 30, 48, 9},
                                           SplitCase{"Drawn999IsTheLargestInMinutes", 0.7, 999, "110889 min", 77, 0, 9},
                                           SplitCase{"Drawn1000Stays", 0.3, 1000, "1000 s", 0, 16, 40},
                                           SplitCase{"Drawn99999Stays", 0.3, 99999, "99999 s", 27, 46, 39},
                                           SplitCase{"PartMayBeZero", 0.3, 200, "22200 s", 6, 10, 0},
                                           SplitCase{"Drawn99999InMinutes", 0.99, 99999, "99999 min", 69, 10, 39}),
                         testing::RowName());

TEST(MakeTimeSplitTask, LabelsFollowTheStartingUnit) {
  for (const auto &[draw, low, mid, high] : {std::tuple{0.3, "s", "min", "h"}, std::tuple{0.7, "min", "h", "dni"}}) {
    QuizTasks tasks;
    GeneratorWorkings work = WithFamily(Family::Time);
    FixedDraws draws({draw, 0.5});
    MakeTimeSplitTask(tasks, work, 11, draws, kComma);
    EXPECT_EQ(tasks.unitLabel[11], low);
    EXPECT_EQ(tasks.unitLabel2[11], mid);
    EXPECT_EQ(tasks.unitLabel3[11], high);
    EXPECT_EQ(work.toUnit[11], 0) << "slot 11 asks no single unit";
  }
}

// A whole quiz from 55 draws, each block unlike every other, so a slot that
// took another slot's draws, family or digits shows a different question.
// Blocks in draw order: slots 0, 5, 1, 6, 2, 7, 3, 8, 4, 9 five draws each,
// slot 10 three, slot 11 two.
// Unformatted: a row a line, so each case reads across as in a table.
// clang-format off
const std::vector<double> kQuizDraws = {
    0.9,  0.3,  0.5, 0.5,  0.5,  // slot 0: 15,8 km in cm
    0.1,  0.9,  0.9, 0.5,  0.5,  // slot 5: 15,81 mm in km
    0.7,  0.1,  0.4, 0.8,  0.6,  // slot 1: 50,4 q in g
    0.3,  0.9,  0.0, 0.25, 0.9,  // slot 6: 125 dag in t
    0.75, 0.25, 0.9, 0.3,  0.7,  // slot 2: 37,76 EUR in c
    0.25, 0.75, 0.5, 0.9,  0.2,  // slot 7: 3,5 c in EUR
    0.9,  0.5,  0.7, 0.6,  0.3,  // slot 3: 4,76 hl in dl
    0.1,  0.7,  0.2, 0.45, 0.95, // slot 8: 318 ml in l
    0.95, 0.05, 0.9, 0.6,  0.8,  // slot 4: 23,8 ha in mm2 (digits 2)
    0.2,  0.7,  0.6, 0.35, 0.5,  // slot 9: 3,5 cm2 in a (digits 2)
    0.9,  0.3,  0.3,             // slot 10: 42 dni in min
    0.7,  DrawForWhole(12345),   // slot 11: 12345 min
};
// clang-format on

struct PreparedSlot {
  int slot;
  const char *question;
  const char *label;
  double answer;
};

const PreparedSlot kPreparedSlots[] = {
    {0, "15,8 km", "cm", 15.8 * 1e5},     {1, "50,4 q", "g", 50.4 * 1e5},
    {2, "37,76 EUR", "c", 37.76 * 1e2},   {3, "4,76 hl", "dl", 4.76 * 1e3},
    {4, "23,8 ha", "mm2", 23.8 * 1e10},   {5, "15,81 mm", "km", 15.81 * (1 / 1e6)},
    {6, "125 dag", "t", 125 * (1 / 1e5)}, {7, "3,5 c", "EUR", 3.5 * (1 / 1e2)},
    {8, "318 ml", "l", 318 * (1 / 1e3)},  {9, "3,5 cm2", "a", 3.5 * (1 / 1e6)},
    {10, "42 dni", "min", 42 * 24 * 60},  {11, "12345 min", "min", 45},
};

TEST(PrepareTasks, TakesItsDrawsInSlotOrder) {
  FixedDraws draws(kQuizDraws);
  QuizTasks tasks;
  GeneratorWorkings work;
  PrepareTasks(tasks, work, draws, kComma);

  EXPECT_EQ(draws.reseeds(), 1);
  EXPECT_EQ(draws.taken(), 55u);
  for (const PreparedSlot &expected : kPreparedSlots) {
    SCOPED_TRACE(expected.slot);
    EXPECT_EQ(tasks.questionText[expected.slot], expected.question);
    EXPECT_EQ(tasks.unitLabel[expected.slot], expected.label);
    EXPECT_EQ(tasks.answerValue[expected.slot], expected.answer);
  }
  // 12345 min is 8 dni 13 h 45 min.
  EXPECT_EQ(tasks.answerHigh[11], 8);
  EXPECT_EQ(tasks.answerMid[11], 13);
  EXPECT_EQ(tasks.unitLabel2[11], "h");
  EXPECT_EQ(tasks.unitLabel3[11], "dni");
  // The time family is the last one loaded; "km2" is left over from area.
  EXPECT_EQ(work.pickCount, 4);
  EXPECT_EQ(work.unitNames[3], "dni");
  EXPECT_EQ(work.unitNames[6], "km2");
}

TEST(PrepareTasks, ZeroDrawsGiveEveryFallback) {
  FixedDraws draws(std::vector<double>(55, 0.0));
  QuizTasks tasks;
  PrepareTasks(tasks, draws, kComma);
  const char *const questions[] = {"2,031 mm", "2,031 g", "2,031 c",  "2,031 ml",  "2,031 mm2", "2,031 mm",
                                   "2,031 g",  "2,031 c", "2,031 ml", "2,031 mm2", "21 min",    "68421 s"};
  for (int slot = 0; slot < kSlotCount; ++slot) EXPECT_EQ(tasks.questionText[slot], questions[slot]) << slot;
}

} // namespace
} // namespace kalvero
