// SPDX-License-Identifier: MIT
#include "prepare_tasks.h"

#include <cmath>
#include <utility>

namespace kalvero {
namespace {

// Unit indices and scales are drawn by truncating a non-negative real.
std::int32_t Truncated(double x) { return static_cast<std::int32_t>(x); }

double PowerOfTen(double exponent) { return std::pow(10.0, exponent); }

// Draws the given and the asked unit; equal draws move the asked unit one
// up, wrapping to the first unit, so both always differ.
std::pair<std::int32_t, std::int32_t> DrawUnitPair(std::int32_t pickCount, DrawSource &draws) {
  const std::int32_t from = Truncated(pickCount * draws.Draw());
  std::int32_t to = Truncated(pickCount * draws.Draw());
  if (from == to) to = (from + 1) % pickCount;
  return {from, to};
}

void SetQuestion(QuizTasks &tasks, GeneratorWorkings &workings, int slot, double given, std::int32_t fromUnit,
                 const NumberFormat &format) {
  workings.givenValue[slot] = given;
  workings.fromUnit[slot] = fromUnit;
  tasks.givenValue[slot] = given;
  tasks.givenUnit[slot] = workings.unitNames[fromUnit];
  std::string &question = tasks.questionText[slot];
  question = GeneralNumberText(given, format);
  question += ' ';
  question += workings.unitNames[fromUnit];
}

// The rest of each generator once its draws are made: the one place where a
// task's texts and correct values come from its given number and units, for
// a new quiz and for a quiz rebuilt from a result file alike.
void SetDecimalTask(QuizTasks &tasks, GeneratorWorkings &workings, int slot, double given, std::int32_t from,
                    std::int32_t to, const NumberFormat &format) {
  const auto &step = workings.unitSteps;
  // Towards a larger unit the answer is multiplied by the reciprocal of a
  // whole power of ten rather than divided by it.
  const double factor = from > to ? PowerOfTen(step[from] - step[to]) : 1 / PowerOfTen(step[to] - step[from]);
  workings.slotFactor[slot] = factor;
  tasks.answerValue[slot] = given * factor;
  workings.toUnit[slot] = to;
  tasks.unitLabel[slot] = workings.unitNames[to];
  SetQuestion(tasks, workings, slot, given, from, format);
}

void SetTimeTask(QuizTasks &tasks, GeneratorWorkings &workings, int slot, std::int32_t value, std::int32_t from,
                 std::int32_t to, const NumberFormat &format) {
  const double given = value;
  for (std::int32_t k = to + 1; k <= from; ++k) value *= workings.unitSteps[k];
  tasks.answerValue[slot] = value;
  workings.toUnit[slot] = to;
  tasks.unitLabel[slot] = workings.unitNames[to];
  SetQuestion(tasks, workings, slot, given, from, format);
}

void SetTimeSplitTask(QuizTasks &tasks, GeneratorWorkings &workings, int slot, std::int32_t value, std::int32_t from,
                      const NumberFormat &format) {
  SetQuestion(tasks, workings, slot, value, from, format);
  const std::int32_t a = workings.unitSteps[from + 1];
  const std::int32_t b = workings.unitSteps[from + 2];
  const std::int32_t high = value / (a * b);
  const std::int32_t rest = value % (a * b);
  const std::int32_t mid = rest / a;
  tasks.answerHigh[slot] = high;
  tasks.answerMid[slot] = mid;
  tasks.answerValue[slot] = rest % a;

  tasks.unitLabel[slot] = workings.unitNames[from];
  tasks.unitLabel2[slot] = workings.unitNames[from + 1];
  tasks.unitLabel3[slot] = workings.unitNames[from + 2];
}

// What the generators can draw: the number's range and the units below the
// pick count. A rebuilt task outside it is no task of the quiz.
constexpr std::int32_t kLargestTimeValue = 142;     // trunc(1000 / 7 * r), r < 1
constexpr std::int32_t kSmallestSplitValue = 777;   // 1 x 777
constexpr std::int32_t kLargestSplitValue = 110889; // 999 x 777 / 7

std::int32_t UnitIndex(const UnitFamily &family, std::int32_t drawable, std::string_view name) {
  for (std::int32_t i = 0; i < drawable; ++i)
    if (family.unitNames[static_cast<std::size_t>(i)] == name) return i;
  return -1;
}

bool IsWholeIn(double value, std::int32_t low, std::int32_t high) {
  return value >= low && value <= high && std::trunc(value) == value;
}

} // namespace

void LoadFamily(GeneratorWorkings &workings, const UnitFamily &family) {
  for (std::size_t i = 0; i < family.unitNames.size(); ++i) workings.unitNames[i] = family.unitNames[i];
  for (std::size_t i = 0; i < family.unitSteps.size(); ++i) workings.unitSteps[i] = family.unitSteps[i];
  workings.pickCount = family.pickCount;
}

void MakeDecimalTask(QuizTasks &tasks, GeneratorWorkings &workings, int slot, int digits, DrawSource &draws,
                     const NumberFormat &format) {
  const auto [from, to] = DrawUnitPair(workings.pickCount, draws);
  const double scale = PowerOfTen(Truncated(digits * draws.Draw()));
  const double r4 = draws.Draw();
  const double r5 = draws.Draw();
  double given = std::trunc(scale * (PowerOfTen(digits * r5) * r4)) / scale;
  if (given == 0) given = 2.031;
  SetDecimalTask(tasks, workings, slot, given, from, to, format);
}

void MakeTimeTask(QuizTasks &tasks, GeneratorWorkings &workings, int slot, int digits, DrawSource &draws,
                  const NumberFormat &format) {
  auto [from, to] = DrawUnitPair(workings.pickCount, draws);
  // Always from a larger unit to a smaller one.
  if (from < to) std::swap(from, to);
  std::int32_t value = Truncated(PowerOfTen(digits) / 7 * draws.Draw());
  if (value == 0) value = 21;
  SetTimeTask(tasks, workings, slot, value, from, to, format);
}

void MakeTimeSplitTask(QuizTasks &tasks, GeneratorWorkings &workings, int slot, DrawSource &draws,
                       const NumberFormat &format) {
  const std::int32_t from = Truncated(2 * draws.Draw()); // "s" or "min"
  std::int32_t value = Truncated(1e5 * draws.Draw());
  // Each rule works on the result of the one before: 1-128 end as 777 x v,
  // 129-999 as 111 x v, 0 as 68421; 777 to 110889 in all.
  if (value == 0) value = 68421;
  if (value < 1000) value *= 777;
  if (value > 100000) value /= 7;
  SetTimeSplitTask(tasks, workings, slot, value, from, format);
}

bool RebuildTask(QuizTasks &tasks, int slot, double given, std::string_view givenUnit,
                 std::span<const std::string> askedUnits, const NumberFormat &format) {
  if (slot < 0 || slot >= kSlotCount) return false;
  const SlotPlan &plan = PlanOf(slot);
  const UnitFamily &family = FamilyTable(plan.family);
  GeneratorWorkings workings;
  LoadFamily(workings, family);
  switch (plan.generator) {
  case Generator::Decimal: {
    const std::int32_t from = UnitIndex(family, family.pickCount, givenUnit);
    const std::int32_t to = askedUnits.size() == 1 ? UnitIndex(family, family.pickCount, askedUnits[0]) : -1;
    if (from < 0 || to < 0 || from == to || !(given > 0 && given < PowerOfTen(plan.digits))) return false;
    SetDecimalTask(tasks, workings, slot, given, from, to, format);
    return true;
  }
  case Generator::Time: {
    const std::int32_t from = UnitIndex(family, family.pickCount, givenUnit);
    const std::int32_t to = askedUnits.size() == 1 ? UnitIndex(family, family.pickCount, askedUnits[0]) : -1;
    if (to < 0 || from <= to || !IsWholeIn(given, 1, kLargestTimeValue)) return false;
    SetTimeTask(tasks, workings, slot, static_cast<std::int32_t>(given), from, to, format);
    return true;
  }
  case Generator::TimeSplit: {
    const std::int32_t from = UnitIndex(family, 2, givenUnit);
    if (from < 0 || askedUnits.size() != 3 || !IsWholeIn(given, kSmallestSplitValue, kLargestSplitValue)) return false;
    // Largest unit first, as the fields on the screen.
    for (std::size_t part = 0; part < 3; ++part)
      if (askedUnits[part] != family.unitNames[static_cast<std::size_t>(from) + 2 - part]) return false;
    SetTimeSplitTask(tasks, workings, slot, static_cast<std::int32_t>(given), from, format);
    return true;
  }
  }
  return false;
}

void PrepareTasks(QuizTasks &tasks, DrawSource &draws, const NumberFormat &format) {
  GeneratorWorkings workings;
  PrepareTasks(tasks, workings, draws, format);
}

QuizTasks QuizOfTestCode(const TestCode &code, const NumberFormat &format) {
  QuizTasks tasks;
  PrepareTasks(tasks, *TestCodeDraws(code), format);
  return tasks;
}

void PrepareTasks(QuizTasks &tasks, GeneratorWorkings &workings, DrawSource &draws, const NumberFormat &format) {
  draws.Reseed();
  const UnitFamily *loaded = nullptr;
  for (const int slot : kSlotOrder) {
    const SlotPlan &plan = PlanOf(slot);
    const UnitFamily &family = FamilyTable(plan.family);
    if (&family != loaded) {
      LoadFamily(workings, family);
      loaded = &family;
    }
    switch (plan.generator) {
    case Generator::Decimal: MakeDecimalTask(tasks, workings, slot, plan.digits, draws, format); break;
    case Generator::Time: MakeTimeTask(tasks, workings, slot, plan.digits, draws, format); break;
    case Generator::TimeSplit: MakeTimeSplitTask(tasks, workings, slot, draws, format); break;
    }
  }
}

} // namespace kalvero
