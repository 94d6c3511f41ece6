// SPDX-License-Identifier: MIT
#include "quiz_tasks.h"

#include <cassert>

namespace kalvero {
namespace {

// Holds the constant tables behind a quiz: a slot number picks its plan, and the plan's family
// picks unit names and steps. FamilyTable indexes kFamilies with the enum's value, so the rows
// must keep the enum's order.
constexpr std::string_view kLengthNames[] = {"mm", "cm", "dm", "m", "km"};
// Differences of steps give the factor: km to m is 10^(3 - 0) = 1000.
constexpr std::int32_t kLengthSteps[] = {-3, -2, -1, 0, 3};
constexpr std::string_view kMassNames[] = {"g", "dag", "kg", "q", "t"};
constexpr std::int32_t kMassSteps[] = {-3, -2, 0, 2, 3};
constexpr std::string_view kMoneyNames[] = {"c", "EUR"};
constexpr std::int32_t kMoneySteps[] = {-2, 0};
constexpr std::string_view kVolumeNames[] = {"ml", "cl", "dl", "l", "hl"};
constexpr std::int32_t kVolumeSteps[] = {-3, -2, -1, 0, 2};
constexpr std::string_view kAreaNames[] = {"mm2", "cm2", "dm2", "m2", "a", "ha", "km2"};
constexpr std::int32_t kAreaSteps[] = {-6, -4, -2, 0, 2, 4};
constexpr std::string_view kTimeNames[] = {"s", "min", "h", "dni", "mes", "let"};
// The leading 0 is never multiplied in, as SetTimeTask starts one above the asked unit: h to s
// takes 60 * 60.
constexpr std::int32_t kTimeSteps[] = {0, 60, 60, 24};

const UnitFamily kFamilies[] = {
    {"length", kLengthNames, kLengthSteps, 5}, {"mass", kMassNames, kMassSteps, 5},
    {"money", kMoneyNames, kMoneySteps, 2},    {"volume", kVolumeNames, kVolumeSteps, 5},
    {"area", kAreaNames, kAreaSteps, 6},       {"time", kTimeNames, kTimeSteps, 4},
};

using F = Family;
using G = Generator;
// Rows are indexed by slot, and slots n and n + 5 share a family for n below 5.
const SlotPlan kPlan[kSlotCount] = {
    {F::Length, G::Decimal, 3}, {F::Mass, G::Decimal, 3},   {F::Money, G::Decimal, 3}, {F::Volume, G::Decimal, 3},
    {F::Area, G::Decimal, 2},   {F::Length, G::Decimal, 3}, {F::Mass, G::Decimal, 3},  {F::Money, G::Decimal, 3},
    {F::Volume, G::Decimal, 3}, {F::Area, G::Decimal, 2},   {F::Time, G::Time, 3},     {F::Time, G::TimeSplit, 0},
};

} // namespace

const UnitFamily &FamilyTable(Family family) { return kFamilies[static_cast<int>(family)]; }

const SlotPlan &PlanOf(int slot) {
  assert(slot >= 0 && slot < kSlotCount);
  return kPlan[slot];
}

} // namespace kalvero
