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
  std::string &question = tasks.questionText[slot];
  question = GeneralNumberText(given, format);
  question += ' ';
  question += workings.unitNames[fromUnit];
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
  const auto &step = workings.unitSteps;
  // Towards a larger unit the answer is multiplied by the reciprocal of a
  // whole power of ten rather than divided by it.
  const double factor = from > to ? PowerOfTen(step[from] - step[to]) : 1 / PowerOfTen(step[to] - step[from]);

  const double scale = PowerOfTen(Truncated(digits * draws.Draw()));
  const double r4 = draws.Draw();
  const double r5 = draws.Draw();
  double given = std::trunc(scale * (PowerOfTen(digits * r5) * r4)) / scale;
  if (given == 0) given = 2.031;

  workings.slotFactor[slot] = factor;
  tasks.answerValue[slot] = given * factor;
  workings.toUnit[slot] = to;
  tasks.unitLabel[slot] = workings.unitNames[to];
  SetQuestion(tasks, workings, slot, given, from, format);
}

void MakeTimeTask(QuizTasks &tasks, GeneratorWorkings &workings, int slot, int digits, DrawSource &draws,
                  const NumberFormat &format) {
  auto [from, to] = DrawUnitPair(workings.pickCount, draws);
  // Always from a larger unit to a smaller one.
  if (from < to) std::swap(from, to);

  std::int32_t value = Truncated(PowerOfTen(digits) / 7 * draws.Draw());
  if (value == 0) value = 21;
  const double given = value;
  for (std::int32_t k = to + 1; k <= from; ++k) value *= workings.unitSteps[k];

  tasks.answerValue[slot] = value;
  workings.toUnit[slot] = to;
  tasks.unitLabel[slot] = workings.unitNames[to];
  SetQuestion(tasks, workings, slot, given, from, format);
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
