#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "fixed_draws.h"
#include "prepare_tasks.h"

namespace kalvero {
namespace {

using testing::FixedDraws;

const NumberFormat kComma{",", "."};

QuizTasks WithFamily(Family family) {
  QuizTasks tasks;
  LoadFamily(tasks, FamilyTable(family));
  return tasks;
}

// The worked examples: slot, draws, and what the slot then holds.
TEST(MakeDecimalTask, KilometresToCentimetres) {
  QuizTasks tasks = WithFamily(Family::Length);
  FixedDraws draws({0.9, 0.3, 0.5, 0.5, 0.5});
  MakeDecimalTask(tasks, 0, 3, draws, kComma);
  EXPECT_EQ(draws.taken(), 5u);
  EXPECT_EQ(tasks.fromUnit[0], 4);
  EXPECT_EQ(tasks.toUnit[0], 1);
  EXPECT_EQ(tasks.slotFactor[0], 1e5);
  EXPECT_EQ(tasks.givenValue[0], 15.8);
  EXPECT_EQ(tasks.answerValue[0], 15.8 * 1e5);
  EXPECT_EQ(GeneralNumberText(tasks.answerValue[0], kComma), "1580000");
  EXPECT_EQ(tasks.questionText[0], "15,8 km");
  EXPECT_EQ(tasks.unitLabel[0], "cm");
}

TEST(MakeDecimalTask, MillimetresToKilometresMultipliesByTheReciprocal) {
  QuizTasks tasks = WithFamily(Family::Length);
  FixedDraws draws({0.1, 0.9, 0.9, 0.5, 0.5});
  MakeDecimalTask(tasks, 0, 3, draws, kComma);
  EXPECT_EQ(tasks.slotFactor[0], 1 / 1e6);
  EXPECT_EQ(tasks.givenValue[0], 15.81);
  EXPECT_EQ(tasks.answerValue[0], 15.81 * (1 / 1e6));
  EXPECT_EQ(GeneralNumberText(tasks.answerValue[0], kComma), "0,00001581");
  EXPECT_EQ(tasks.questionText[0], "15,81 mm");
  EXPECT_EQ(tasks.unitLabel[0], "km");
}

TEST(MakeDecimalTask, ZeroNumberFallsBackTo2031) {
  QuizTasks tasks = WithFamily(Family::Mass);
  FixedDraws draws({0.0, 0.5, 0.0, 0.0, 0.9}); // g to kg, r4 = 0
  MakeDecimalTask(tasks, 1, 3, draws, kComma);
  EXPECT_EQ(tasks.givenValue[1], 2.031);
  EXPECT_EQ(tasks.answerValue[1], 2.031 * (1 / 1e3));
  EXPECT_EQ(tasks.questionText[1], "2,031 g");
  EXPECT_EQ(tasks.unitLabel[1], "kg");
}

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
  QuizTasks tasks = WithFamily(c.family);
  FixedDraws draws({c.draw, c.draw, 0.5, 0.5, 0.5});
  MakeDecimalTask(tasks, 2, 3, draws, kComma);
  EXPECT_EQ(tasks.questionText[2].substr(tasks.questionText[2].find(' ') + 1), c.from);
  EXPECT_EQ(tasks.unitLabel[2], c.to);
}

INSTANTIATE_TEST_SUITE_P(Cases, EqualUnits,
                         ::testing::Values(EqualUnitCase{"LengthKmWrapsToMm", Family::Length, 0.99, "km", "mm"},
                                           EqualUnitCase{"LengthMmToCm", Family::Length, 0.0, "mm", "cm"},
                                           EqualUnitCase{"MoneyEurWrapsToCent", Family::Money, 0.99, "EUR", "c"},
                                           EqualUnitCase{"AreaHaWrapsToMm2", Family::Area, 0.99, "ha", "mm2"}),
                         [](const auto &info) { return std::string(info.param.name); });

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
  QuizTasks tasks = WithFamily(Family::Time);
  FixedDraws draws(c.draws);
  MakeTimeTask(tasks, 10, 3, draws, kComma);
  EXPECT_EQ(draws.taken(), 3u);
  EXPECT_EQ(tasks.questionText[10], c.question);
  EXPECT_EQ(tasks.unitLabel[10], c.unit);
  EXPECT_EQ(tasks.answerValue[10], c.answer);
  EXPECT_GT(tasks.fromUnit[10], tasks.toUnit[10]);
  EXPECT_EQ(tasks.slotFactor[10], 0) << "slot 10 takes no factor";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TimeTask,
    ::testing::Values(TimeCase{"SecondsAndHoursSwap", {0.1, 0.6, 0.5}, "71 h", "s", 71 * 3600},
                      TimeCase{"BothOnDaysAsksSeconds", {0.9, 0.9, 0.5}, "71 dni", "s", 71 * 86400},
                      TimeCase{"BothOnHoursBecomesDaysToHours", {0.6, 0.6, 0.5}, "71 dni", "h", 71 * 24},
                      TimeCase{"ZeroNumberBecomes21", {0.3, 0.0, 0.0}, "21 min", "s", 21 * 60},
                      TimeCase{"LargestNumberIs142", {0.9, 0.0, 0.9999999}, "142 dni", "s", 12268800}),
    [](const auto &info) { return std::string(info.param.name); });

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
  QuizTasks tasks = WithFamily(Family::Time);
  FixedDraws draws({c.unitDraw, DrawForWhole(c.drawn)});
  MakeTimeSplitTask(tasks, 11, draws, kComma);
  EXPECT_EQ(tasks.questionText[11], c.question);
  EXPECT_EQ(tasks.answerHigh[11], c.high);
  EXPECT_EQ(tasks.answerMid[11], c.mid);
  EXPECT_EQ(tasks.answerValue[11], c.low);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TimeSplitTask,
    ::testing::Values(SplitCase{"SecondsExample", 0.3, 45678, "45678 s", 12, 41, 18},
                      SplitCase{"ZeroBecomes68421Minutes", 0.7, 0, "68421 min", 47, 12, 21},
                      SplitCase{"OneBecomes777", 0.3, 1, "777 s", 0, 12, 57},
                      SplitCase{"Drawn128Becomes99456", 0.3, 128, "99456 s", 27, 37, 36},
                      SplitCase{"Drawn129Becomes14319", 0.3, 129, "14319 s", 3, 58, 39},
                      SplitCase{"Drawn999IsTheLargestInSeconds", 0.3, 999, "110889 s", 30, 48, 9},
                      SplitCase{"Drawn999IsTheLargestInMinutes", 0.7, 999, "110889 min", 77, 0, 9},
                      SplitCase{"Drawn1000Stays", 0.3, 1000, "1000 s", 0, 16, 40},
                      SplitCase{"Drawn99999Stays", 0.3, 99999, "99999 s", 27, 46, 39},
                      SplitCase{"PartMayBeZero", 0.3, 200, "22200 s", 6, 10, 0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(MakeTimeSplitTask, LabelsFollowTheStartingUnit) {
  for (const auto &[draw, low, mid, high] : {std::tuple{0.3, "s", "min", "h"}, std::tuple{0.7, "min", "h", "dni"}}) {
    QuizTasks tasks = WithFamily(Family::Time);
    FixedDraws draws({draw, 0.5});
    MakeTimeSplitTask(tasks, 11, draws, kComma);
    EXPECT_EQ(tasks.unitLabel[11], low);
    EXPECT_EQ(tasks.unitLabel2[11], mid);
    EXPECT_EQ(tasks.unitLabel3[11], high);
    EXPECT_EQ(tasks.toUnit[11], 0) << "slot 11 asks no single unit";
  }
}

// 55 draws in the slot order 0, 5, 1, 6, ...: the second block of five
// belongs to slot 5, the fifty-fourth and fifty-fifth draws to slot 11.
TEST(PrepareTasks, TakesItsDrawsInSlotOrder) {
  std::vector<double> values(55, 0.0);
  const double example[] = {0.9, 0.3, 0.5, 0.5, 0.5};
  std::copy(std::begin(example), std::end(example), values.begin() + 5);
  values[53] = 0.3;
  values[54] = DrawForWhole(45678);
  FixedDraws draws(values);
  QuizTasks tasks;
  PrepareTasks(tasks, draws, kComma);

  EXPECT_EQ(draws.reseeds(), 1);
  EXPECT_EQ(draws.taken(), 55u);
  EXPECT_EQ(tasks.questionText[5], "15,8 km");
  EXPECT_EQ(tasks.unitLabel[5], "cm");
  EXPECT_EQ(tasks.questionText[0], "2,031 mm");
  EXPECT_EQ(tasks.questionText[1], "2,031 g");
  EXPECT_EQ(tasks.questionText[2], "2,031 c");
  EXPECT_EQ(tasks.questionText[3], "2,031 ml");
  EXPECT_EQ(tasks.questionText[4], "2,031 mm2");
  EXPECT_EQ(tasks.questionText[10], "21 min");
  EXPECT_EQ(tasks.questionText[11], "45678 s");
  // The time family is the last one loaded; "km2" is left over from area.
  EXPECT_EQ(tasks.pickCount, 4);
  EXPECT_EQ(tasks.unitNames[3], "dni");
  EXPECT_EQ(tasks.unitNames[6], "km2");
}

} // namespace
} // namespace kalvero
