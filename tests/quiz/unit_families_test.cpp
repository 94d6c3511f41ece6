// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fixed_draws.h"
#include "prepare_tasks.h"
#include "row_names.h"

namespace kalvero {
namespace {

using testing::FixedDraws;

// Pins the unit tables and the way the generators use them. One group of tests reads the family
// table, the slot plan and the slot order directly. The other loads a family into the generator's
// workings, feeds in chosen draws and checks the question, the labels and the factor that come
// out. The order of the draws matters: in a decimal task the first picks the unit asked about and
// the second the unit of the answer. Numbers are written with this decimal comma throughout.
const NumberFormat kComma{",", "."};

// The largest draw there is: the 32-bit output 2^32 - 1 divided by 2^32.
constexpr double kLargestDraw = 4294967295.0 / 4294967296.0;

// The Make... functions take their units from the workings and not from the family, so a family
// has to be loaded before they are called.
GeneratorWorkings WithFamily(Family family) {
  GeneratorWorkings workings;
  LoadFamily(workings, FamilyTable(family));
  return workings;
}

struct FamilyCase {
  const char *name;
  Family family;
  std::vector<std::string_view> units;
  // For the decimal families these are powers of ten against the unit of step 0. For Time they are
  // multiples of the unit before: 60 s in a min, 60 min in an h, 24 h in a day, and 0 for s, which
  // has none before it.
  std::vector<std::int32_t> steps; // only the units that can be drawn
  // May be smaller than the number of names: Area names 7 units but draws from the first 6.
  std::int32_t pickCount;
};

class UnitFamilies : public ::testing::TestWithParam<FamilyCase> {};

TEST_P(UnitFamilies, HoldTheirNamesStepsAndPickCount) {
  const FamilyCase &c = GetParam();
  const UnitFamily &family = FamilyTable(c.family);
  // Copied into vectors so that rows of different lengths fit one type and a failure lists the
  // elements.
  EXPECT_EQ(std::vector<std::string_view>(family.unitNames.begin(), family.unitNames.end()), c.units);
  EXPECT_EQ(std::vector<std::int32_t>(family.unitSteps.begin(), family.unitSteps.end()), c.steps);
  EXPECT_EQ(family.pickCount, c.pickCount);
}

INSTANTIATE_TEST_SUITE_P(
    Table, UnitFamilies,
    ::testing::Values(
        FamilyCase{"Length", Family::Length, {"mm", "cm", "dm", "m", "km"}, {-3, -2, -1, 0, 3}, 5},
        FamilyCase{"Mass", Family::Mass, {"g", "dag", "kg", "q", "t"}, {-3, -2, 0, 2, 3}, 5},
        FamilyCase{"Money", Family::Money, {"c", "EUR"}, {-2, 0}, 2},
        FamilyCase{"Volume", Family::Volume, {"ml", "cl", "dl", "l", "hl"}, {-3, -2, -1, 0, 2}, 5},
        FamilyCase{"Area", Family::Area, {"mm2", "cm2", "dm2", "m2", "a", "ha", "km2"}, {-6, -4, -2, 0, 2, 4}, 6},
        FamilyCase{"Time", Family::Time, {"s", "min", "h", "dni", "mes", "let"}, {0, 60, 60, 24}, 4}),
    testing::RowName());

// Every step at work: each drawable unit converted into the family's unit of
// step 0 (or, for that unit itself, into the smallest unit).
struct StepCase {
  const char *name;
  Family family;
  // Indices into the family's names, from being the unit in the question and to the unit of the
  // answer.
  int from;
  int to;
  const char *fromName;
  const char *toName;
  // Ten to the power of the step of from minus the step of to: ha to mm2 is 4 - (-6) = 10, so
  // 1e10.
  double factor;
};

class DecimalSteps : public ::testing::TestWithParam<StepCase> {};

TEST_P(DecimalSteps, GiveThePowerOfTenBetweenTwoUnits) {
  const StepCase &c = GetParam();
  QuizTasks tasks;
  GeneratorWorkings work = WithFamily(c.family);
  const double p = work.pickCount;
  // The middle of a unit's share of the range 0 to 1, so that rounding cannot tip it into the next
  // unit. For mm to m with 5 units the draws are 0.1 and 0.7, and 0.7 * 5 = 3.5 falls on index 3.
  // With the other draws at 0.5 the number comes out as 15,8.
  FixedDraws draws({(c.from + 0.5) / p, (c.to + 0.5) / p, 0.5, 0.5, 0.5});
  MakeDecimalTask(tasks, work, 0, 3, draws, kComma);
  EXPECT_EQ(tasks.questionText[0], std::string("15,8 ") + c.fromName);
  EXPECT_EQ(tasks.unitLabel[0], c.toName);
  // Compared without a tolerance. A factor such as 1 / 1e3 is one correctly rounded division;
  // repeated multiplication by 0.1 could miss it in the last bit.
  EXPECT_EQ(work.slotFactor[0], c.factor);
}

INSTANTIATE_TEST_SUITE_P(Table, DecimalSteps,
                         ::testing::Values(StepCase{"MmToM", Family::Length, 0, 3, "mm", "m", 1 / 1e3},
                                           StepCase{"CmToM", Family::Length, 1, 3, "cm", "m", 1 / 1e2},
                                           StepCase{"DmToM", Family::Length, 2, 3, "dm", "m", 1 / 1e1},
                                           StepCase{"KmToM", Family::Length, 4, 3, "km", "m", 1e3},
                                           StepCase{"MToMm", Family::Length, 3, 0, "m", "mm", 1e3},
                                           StepCase{"GToKg", Family::Mass, 0, 2, "g", "kg", 1 / 1e3},
                                           StepCase{"DagToKg", Family::Mass, 1, 2, "dag", "kg", 1 / 1e2},
                                           StepCase{"QToKg", Family::Mass, 3, 2, "q", "kg", 1e2},
                                           StepCase{"TToKg", Family::Mass, 4, 2, "t", "kg", 1e3},
                                           StepCase{"KgToG", Family::Mass, 2, 0, "kg", "g", 1e3},
                                           StepCase{"CentToEur", Family::Money, 0, 1, "c", "EUR", 1 / 1e2},
                                           StepCase{"EurToCent", Family::Money, 1, 0, "EUR", "c", 1e2},
                                           StepCase{"MlToL", Family::Volume, 0, 3, "ml", "l", 1 / 1e3},
                                           StepCase{"ClToL", Family::Volume, 1, 3, "cl", "l", 1 / 1e2},
                                           StepCase{"DlToL", Family::Volume, 2, 3, "dl", "l", 1 / 1e1},
                                           StepCase{"HlToL", Family::Volume, 4, 3, "hl", "l", 1e2},
                                           StepCase{"LToMl", Family::Volume, 3, 0, "l", "ml", 1e3},
                                           StepCase{"Mm2ToM2", Family::Area, 0, 3, "mm2", "m2", 1 / 1e6},
                                           StepCase{"Cm2ToM2", Family::Area, 1, 3, "cm2", "m2", 1 / 1e4},
                                           StepCase{"Dm2ToM2", Family::Area, 2, 3, "dm2", "m2", 1 / 1e2},
                                           StepCase{"AToM2", Family::Area, 4, 3, "a", "m2", 1e2},
                                           StepCase{"HaToM2", Family::Area, 5, 3, "ha", "m2", 1e4},
                                           StepCase{"M2ToMm2", Family::Area, 3, 0, "m2", "mm2", 1e6},
                                           StepCase{"HaToMm2", Family::Area, 5, 0, "ha", "mm2", 1e10},
                                           StepCase{"Mm2ToHa", Family::Area, 0, 5, "mm2", "ha", 1 / 1e10}),
                         testing::RowName());

// The largest draw picks the last unit below the pick count: "km2", "mes"
// and "let" stay out of reach.
struct LastUnitCase {
  const char *name;
  Family family;
  const char *question;
  const char *label;
};

class LargestUnitDraw : public ::testing::TestWithParam<LastUnitCase> {};

TEST_P(LargestUnitDraw, PicksTheLastDrawableUnit) {
  const LastUnitCase &c = GetParam();
  QuizTasks tasks;
  GeneratorWorkings work = WithFamily(c.family);
  // For Area the largest draw times 6 stays just below 6, so index 5, "ha", is picked and not
  // "km2" at index 6. The draw 0.0 gives the first unit for the answer.
  FixedDraws draws({kLargestDraw, 0.0, 0.5, 0.5, 0.5});
  MakeDecimalTask(tasks, work, 0, 3, draws, kComma);
  EXPECT_EQ(tasks.questionText[0], c.question);
  EXPECT_EQ(tasks.unitLabel[0], c.label);
}

INSTANTIATE_TEST_SUITE_P(Table, LargestUnitDraw,
                         ::testing::Values(LastUnitCase{"Length", Family::Length, "15,8 km", "mm"},
                                           LastUnitCase{"Mass", Family::Mass, "15,8 t", "g"},
                                           LastUnitCase{"Money", Family::Money, "15,8 EUR", "c"},
                                           LastUnitCase{"Volume", Family::Volume, "15,8 hl", "ml"},
                                           LastUnitCase{"Area", Family::Area, "15,8 ha", "mm2"}),
                         testing::RowName());

// Time has generators of its own, so it cannot be a row of the table above. The parameterised
// tests carry the prefix "Table/", which keeps the shared suite name from clashing.
TEST(LargestUnitDraw, TimeStopsAtDays) {
  QuizTasks tasks;
  GeneratorWorkings work = WithFamily(Family::Time);
  FixedDraws conversion({kLargestDraw, kLargestDraw, 0.5});
  MakeTimeTask(tasks, work, 10, 3, conversion, kComma);
  EXPECT_EQ(tasks.questionText[10], "71 dni");
  EXPECT_EQ(tasks.unitLabel[10], "s");

  // Here the largest draw stops at min, which leaves h and dni above it to split into. The labels
  // run from the smallest unit to the largest: 50000 min would be 34 dni, 17 h and 20 min.
  FixedDraws split({kLargestDraw, 0.5});
  MakeTimeSplitTask(tasks, work, 11, split, kComma);
  EXPECT_EQ(tasks.questionText[11], "50000 min");
  EXPECT_EQ(tasks.unitLabel[11], "min");
  EXPECT_EQ(tasks.unitLabel2[11], "h");
  EXPECT_EQ(tasks.unitLabel3[11], "dni");
}

struct PlanCase {
  int slot;
  Family family;
  Generator generator;
  // Handed to the Decimal and Time generators. It is 0 for TimeSplit, whose function takes no
  // number of digits.
  int digits;
};

// Which controls show each slot is the window's business (tests/ui).
const PlanCase kPlanCases[] = {
    {0, Family::Length, Generator::Decimal, 3}, {1, Family::Mass, Generator::Decimal, 3},
    {2, Family::Money, Generator::Decimal, 3},  {3, Family::Volume, Generator::Decimal, 3},
    {4, Family::Area, Generator::Decimal, 2},   {5, Family::Length, Generator::Decimal, 3},
    {6, Family::Mass, Generator::Decimal, 3},   {7, Family::Money, Generator::Decimal, 3},
    {8, Family::Volume, Generator::Decimal, 3}, {9, Family::Area, Generator::Decimal, 2},
    {10, Family::Time, Generator::Time, 3},     {11, Family::Time, Generator::TimeSplit, 0},
};

class SlotPlanTable : public ::testing::TestWithParam<PlanCase> {};

TEST_P(SlotPlanTable, GivesEachSlotItsFamilyAndGenerator) {
  const PlanCase &c = GetParam();
  const SlotPlan &plan = PlanOf(c.slot);
  EXPECT_EQ(plan.family, c.family);
  EXPECT_EQ(plan.generator, c.generator);
  EXPECT_EQ(plan.digits, c.digits);
}

// The rows have no name field, so the test name is made from the slot number, which is different
// in each row.
INSTANTIATE_TEST_SUITE_P(Table, SlotPlanTable, ::testing::ValuesIn(kPlanCases),
                         [](const auto &info) { return "Slot" + std::to_string(info.param.slot); });

TEST(SlotOrder, GoesFamilyByFamily) {
  // Slots n and n + 5 share a family for n from 0 to 4, hence the pairs 0, 5 and 1, 6; the two
  // time slots come last. The extra parentheses keep the macro from splitting the list at its
  // commas.
  EXPECT_EQ(kSlotOrder, (std::array<int, 12>{0, 5, 1, 6, 2, 7, 3, 8, 4, 9, 10, 11}));
}

} // namespace
} // namespace kalvero
