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

void SetQuestion(QuizTasks &tasks, int slot, double given, std::int32_t fromUnit, const NumberFormat &format) {
  tasks.givenValue[slot] = given;
  tasks.fromUnit[slot] = fromUnit;
  std::string &question = tasks.questionText[slot];
  question = GeneralNumberText(given, format);
  question += ' ';
  question += tasks.unitNames[fromUnit];
}

} // namespace

void MakeDecimalTask(QuizTasks &tasks, int slot, int digits, DrawSource &draws, const NumberFormat &format) {
  const auto [from, to] = DrawUnitPair(tasks.pickCount, draws);
  const auto &step = tasks.unitSteps;
  // Towards a larger unit the answer is multiplied by the reciprocal of a
  // whole power of ten rather than divided by it.
  const double factor = from > to ? PowerOfTen(step[from] - step[to]) : 1 / PowerOfTen(step[to] - step[from]);

  const double scale = PowerOfTen(Truncated(digits * draws.Draw()));
  const double r4 = draws.Draw();
  const double r5 = draws.Draw();
  double given = std::trunc(scale * (PowerOfTen(digits * r5) * r4)) / scale;
  if (given == 0) given = 2.031;

  tasks.slotFactor[slot] = factor;
  tasks.answerValue[slot] = given * factor;
  tasks.toUnit[slot] = to;
  tasks.unitLabel[slot] = tasks.unitNames[to];
  SetQuestion(tasks, slot, given, from, format);
}

void MakeTimeTask(QuizTasks &tasks, int slot, int digits, DrawSource &draws, const NumberFormat &format) {
  auto [from, to] = DrawUnitPair(tasks.pickCount, draws);
  // Always from a larger unit to a smaller one.
  if (from < to) std::swap(from, to);

  std::int32_t value = Truncated(PowerOfTen(digits) / 7 * draws.Draw());
  if (value == 0) value = 21;
  const double given = value;
  for (std::int32_t k = to + 1; k <= from; ++k) value *= tasks.unitSteps[k];

  tasks.answerValue[slot] = value;
  tasks.toUnit[slot] = to;
  tasks.unitLabel[slot] = tasks.unitNames[to];
  SetQuestion(tasks, slot, given, from, format);
}

void MakeTimeSplitTask(QuizTasks &tasks, int slot, DrawSource &draws, const NumberFormat &format) {
  const std::int32_t from = Truncated(2 * draws.Draw()); // "s" or "min"
  std::int32_t value = Truncated(1e5 * draws.Draw());
  // Each rule works on the result of the one before: 1-128 end as 777 x v,
  // 129-999 as 111 x v, 0 as 68421; 777 to 110889 in all.
  if (value == 0) value = 68421;
  if (value < 1000) value *= 777;
  if (value > 100000) value /= 7;
  SetQuestion(tasks, slot, value, from, format);

  const std::int32_t a = tasks.unitSteps[from + 1];
  const std::int32_t b = tasks.unitSteps[from + 2];
  const std::int32_t high = value / (a * b);
  const std::int32_t rest = value % (a * b);
  const std::int32_t mid = rest / a;
  tasks.answerHigh[slot] = high;
  tasks.answerMid[slot] = mid;
  tasks.answerValue[slot] = rest % a;

  tasks.unitLabel[slot] = tasks.unitNames[from];
  tasks.unitLabel2[slot] = tasks.unitNames[from + 1];
  tasks.unitLabel3[slot] = tasks.unitNames[from + 2];
}

void PrepareTasks(QuizTasks &tasks, DrawSource &draws, const NumberFormat &format) {
  draws.Reseed();
  const UnitFamily *loaded = nullptr;
  for (const int slot : kSlotOrder) {
    const SlotPlan &plan = PlanOf(slot);
    const UnitFamily &family = FamilyTable(plan.family);
    if (&family != loaded) {
      LoadFamily(tasks, family);
      loaded = &family;
    }
    switch (plan.generator) {
    case Generator::Decimal: MakeDecimalTask(tasks, slot, plan.digits, draws, format); break;
    case Generator::Time: MakeTimeTask(tasks, slot, plan.digits, draws, format); break;
    case Generator::TimeSplit: MakeTimeSplitTask(tasks, slot, draws, format); break;
    }
  }
}

} // namespace kalvero
