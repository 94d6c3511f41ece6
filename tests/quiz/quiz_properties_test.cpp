// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "prepare_tasks.h"

namespace kalvero {
namespace {

// Prepares quizzes from many consecutive seeds and checks rules that must hold for each of them,
// instead of comparing with fixed texts. The expected units, steps and digits are written out
// again here, so the checks don't lean on the generator's own tables. Each quiz passes from
// PrepareTasks into HoldsInvariants, which tests the texts common to all slots first and then
// branches into the split slot, the time slot or the decimal slots. A last test checks that equal
// ticks give equal quizzes.
const NumberFormat kComma{",", "."};
constexpr std::uint32_t kPreparations = 100000;

bool IsWhole(double x) { return x == std::trunc(x); }

// std::from_chars accepts just a point as decimal mark, whatever the locale, hence the
// replacement. Text that can't be parsed leaves 0, which then shows up as a mismatch against a
// non-zero answer.
double ReadBack(std::string text) {
  std::replace(text.begin(), text.end(), ',', '.');
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// What each slot draws from, written out: the unit names and steps of its
// family, the pick count and the digit parameter.
struct SlotFamily {
  std::vector<std::string_view> names;
  // In the decimal families a step is a power of ten relative to the unit with step 0: km has 3
  // and mm has -3, so they lie 10^6 apart. In the time family it is the number of next smaller
  // units in this one, such as 24 for dni.
  std::vector<std::int32_t> steps;
  std::int32_t pickCount;
  int digits;
};

const SlotFamily kLength{{"mm", "cm", "dm", "m", "km"}, {-3, -2, -1, 0, 3}, 5, 3};
const SlotFamily kMass{{"g", "dag", "kg", "q", "t"}, {-3, -2, 0, 2, 3}, 5, 3};
const SlotFamily kMoney{{"c", "EUR"}, {-2, 0}, 2, 3};
const SlotFamily kVolume{{"ml", "cl", "dl", "l", "hl"}, {-3, -2, -1, 0, 2}, 5, 3};
const SlotFamily kArea{{"mm2", "cm2", "dm2", "m2", "a", "ha"}, {-6, -4, -2, 0, 2, 4}, 6, 2};
const SlotFamily kTime{{"s", "min", "h", "dni"}, {0, 60, 60, 24}, 4, 3};
const SlotFamily *const kSlotFamilies[kSlotCount] = {&kLength, &kMass,  &kMoney,  &kVolume, &kArea, &kLength,
                                                     &kMass,   &kMoney, &kVolume, &kArea,   &kTime, &kTime};

// An index outside the family yields a name no unit has, so a wrong index fails a comparison
// instead of reading past the vector.
std::string_view NameOf(const SlotFamily &family, std::int32_t index) {
  if (index < 0 || static_cast<std::size_t>(index) >= family.names.size()) return "<none>";
  return family.names[static_cast<std::size_t>(index)];
}

// Checks every invariant of a prepared quiz; returns false at the first
// broken one so a failing seed is reported once.
::testing::AssertionResult HoldsInvariants(const QuizTasks &t, const GeneratorWorkings &w) {
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const SlotFamily &family = *kSlotFamilies[slot];
    const std::int32_t f = w.fromUnit[slot];
    const auto fail = [&](const char *what) {
      return ::testing::AssertionFailure() << "slot " << slot << ": " << what << " (" << t.questionText[slot] << ")";
    };
    for (const std::string &text : {t.questionText[slot], t.unitLabel[slot], t.unitLabel2[slot], t.unitLabel3[slot]})
      for (const std::string_view never : {"km2", "mes", "let"})
        if (text.find(never) != std::string::npos) return fail("a unit that is never drawn shows");
    if (t.questionText[slot] != GeneralNumberText(w.givenValue[slot], kComma) + " " + std::string(NameOf(family, f)))
      return fail("question text");
    if (PlainNumberText(t.answerValue[slot], kComma).find('E') != std::string::npos) return fail("plain text");
    // The answer may carry digits beyond the fifteenth that the plain text drops, so both sides
    // are compared as general texts and not as doubles.
    if (GeneralNumberText(ReadBack(PlainNumberText(t.answerValue[slot], kComma)), kComma) !=
        GeneralNumberText(t.answerValue[slot], kComma))
      return fail("plain text does not read back");

    if (slot == kSplitSlot) {
      // This must come before the steps are read: with f at most 1, f + 2 stays inside the four
      // time entries.
      if (f != 0 && f != 1) return fail("split starts at s or min");
      if (t.unitLabel[slot] != NameOf(family, f) || t.unitLabel2[slot] != NameOf(family, f + 1) ||
          t.unitLabel3[slot] != NameOf(family, f + 2))
        return fail("split labels");
      const double a = family.steps[static_cast<std::size_t>(f) + 1];
      const double b = family.steps[static_cast<std::size_t>(f) + 2];
      if (w.givenValue[slot] < 777 || w.givenValue[slot] > 110889 || !IsWhole(w.givenValue[slot]))
        return fail("split number range");
      // For 12345 min, a is 60 and b is 24: 8 x 60 x 24 + 13 x 60 + 45 = 12345.
      if (t.answerHigh[slot] * a * b + t.answerMid[slot] * a + t.answerValue[slot] != w.givenValue[slot])
        return fail("split parts do not add up");
      // The sum alone would also accept 0 dni 205 h 45 min. The highest part has no upper limit,
      // as no larger unit follows.
      if (t.answerMid[slot] < 0 || t.answerMid[slot] >= b || t.answerValue[slot] < 0 || t.answerValue[slot] >= a)
        return fail("split part out of range");
      if (w.slotFactor[slot] != 0 || w.toUnit[slot] != 0) return fail("unused split entry written");
      continue;
    }

    const std::int32_t to = w.toUnit[slot];
    if (f == to || f < 0 || to < 0 || f >= family.pickCount || to >= family.pickCount) return fail("units");
    if (t.unitLabel[slot] != NameOf(family, to)) return fail("unit label");
    if (t.answerMid[slot] != 0 || t.answerHigh[slot] != 0 || !t.unitLabel2[slot].empty() || !t.unitLabel3[slot].empty())
      return fail("unused split entry written");

    if (slot == kTimeSlot) {
      if (f <= to) return fail("time goes to a larger unit");
      if (w.givenValue[slot] < 1 || w.givenValue[slot] > 142 || !IsWhole(w.givenValue[slot]))
        return fail("time number range");
      double answer = w.givenValue[slot];
      // From dni (3) to min (1) the loop takes steps 2 and 3, so 42 becomes 42 x 60 x 24 = 60480.
      // These whole numbers are exact in a double, which allows the plain comparison below.
      for (std::int32_t k = to + 1; k <= f; ++k) answer *= family.steps[static_cast<std::size_t>(k)];
      if (t.answerValue[slot] != answer || w.slotFactor[slot] != 0) return fail("time answer");
      continue;
    }

    if (t.answerValue[slot] != w.givenValue[slot] * w.slotFactor[slot]) return fail("answer is not given x factor");
    const int digits = family.digits;
    const double given = w.givenValue[slot];
    const double limit = std::pow(10.0, digits);
    // The fallback 2.031 has three decimals, one more than three digits allow, so it is exempt
    // from both checks.
    if (given != 2.031) {
      if (!(given > 0 && given < limit)) return fail("given number range");
      // At most digits - 1 decimals: given x 10^(digits - 1) is whole.
      const double scaled = given * std::pow(10.0, digits - 1);
      // A product such as 15.81 x 100 may miss the whole number by a rounding error, so the
      // tolerance grows with the value.
      if (std::fabs(scaled - std::round(scaled)) > 1e-9 * scaled) return fail("too many decimals");
    }
    const std::int32_t stepFrom = family.steps[static_cast<std::size_t>(f)];
    const std::int32_t stepTo = family.steps[static_cast<std::size_t>(to)];
    // The comparison is exact, so the downward factor is formed as a reciprocal, 1 / 10^6 for mm
    // to km; a directly computed 10^-6 could differ in the last bit.
    const double factor = f > to ? std::pow(10.0, stepFrom - stepTo) : 1 / std::pow(10.0, stepTo - stepFrom);
    if (w.slotFactor[slot] != factor) return fail("factor");
  }
  return ::testing::AssertionSuccess();
}

// One set of tables through many quizzes, as the window keeps it: every
// preparation must rewrite all it uses and leave the unused entries alone.
TEST(QuizProperties, EveryPreparationHoldsTheInvariants) {
  // The lambda holds a reference to this variable, so each preparation is seeded with the loop's
  // current value.
  std::uint32_t tick = 0;
  TickSeededDraws draws([&tick] { return tick; });
  QuizTasks tasks;
  GeneratorWorkings workings;
  bool sawMoneyBothWays[2] = {false, false};
  for (tick = 0; tick < kPreparations; ++tick) {
    PrepareTasks(tasks, workings, draws, kComma);
    ASSERT_TRUE(HoldsInvariants(tasks, workings)) << "tick " << tick;
    // Slots 2 and 7 are the money slots. The assertion above has already limited their unit index
    // to 0 or 1, so it can index the array.
    for (const int slot : {2, 7}) sawMoneyBothWays[workings.fromUnit[slot]] = true;
  }
  EXPECT_TRUE(sawMoneyBothWays[0] && sawMoneyBothWays[1]);
}

// Both quizzes use one draws object, so they match only if the second preparation reseeds instead
// of continuing the sequence.
TEST(QuizProperties, TheSameTickGivesTheSameQuiz) {
  TickSeededDraws draws([] { return 123456u; });
  QuizTasks first;
  QuizTasks second;
  PrepareTasks(first, draws, kComma);
  PrepareTasks(second, draws, kComma);
  EXPECT_EQ(first.questionText, second.questionText);
  EXPECT_EQ(first.answerValue, second.answerValue);
}

} // namespace
} // namespace kalvero
