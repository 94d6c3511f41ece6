#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "prepare_tasks.h"

namespace kalvero {
namespace {

const NumberFormat kComma{",", "."};
constexpr std::uint32_t kPreparations = 100000;

bool IsWhole(double x) { return x == std::trunc(x); }

double ReadBack(std::string text) {
  std::replace(text.begin(), text.end(), ',', '.');
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

std::string_view NameOf(const UnitFamily &family, std::int32_t index) {
  return family.unitNames[static_cast<std::size_t>(index)];
}

// Checks every invariant of a prepared quiz; returns false at the first
// broken one so a failing seed is reported once.
::testing::AssertionResult HoldsInvariants(const QuizTasks &t) {
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const UnitFamily &family = FamilyTable(PlanOf(slot).family);
    const std::int32_t f = t.fromUnit[slot];
    const auto fail = [&](const char *what) {
      return ::testing::AssertionFailure() << "slot " << slot << ": " << what << " (" << t.questionText[slot] << ")";
    };
    if (t.questionText[slot] != GeneralNumberText(t.givenValue[slot], kComma) + " " + std::string(NameOf(family, f)))
      return fail("question text");
    if (PlainNumberText(t.answerValue[slot], kComma).find('E') != std::string::npos) return fail("plain text");
    if (GeneralNumberText(ReadBack(PlainNumberText(t.answerValue[slot], kComma)), kComma) !=
        GeneralNumberText(t.answerValue[slot], kComma))
      return fail("plain text does not read back");

    if (slot == kSplitSlot) {
      if (f != 0 && f != 1) return fail("split starts at s or min");
      if (t.unitLabel[slot] != NameOf(family, f) || t.unitLabel2[slot] != NameOf(family, f + 1) ||
          t.unitLabel3[slot] != NameOf(family, f + 2))
        return fail("split labels");
      const double a = family.unitSteps[f + 1];
      const double b = family.unitSteps[f + 2];
      if (t.givenValue[slot] < 777 || t.givenValue[slot] > 110889 || !IsWhole(t.givenValue[slot]))
        return fail("split number range");
      if (t.answerHigh[slot] * a * b + t.answerMid[slot] * a + t.answerValue[slot] != t.givenValue[slot])
        return fail("split parts do not add up");
      if (t.answerMid[slot] < 0 || t.answerMid[slot] >= b || t.answerValue[slot] < 0 || t.answerValue[slot] >= a)
        return fail("split part out of range");
      if (t.slotFactor[slot] != 0 || t.toUnit[slot] != 0) return fail("unused split entry written");
      continue;
    }

    const std::int32_t to = t.toUnit[slot];
    if (f == to || f < 0 || to < 0 || f >= family.pickCount || to >= family.pickCount) return fail("units");
    if (t.unitLabel[slot] != NameOf(family, to)) return fail("unit label");
    if (t.answerMid[slot] != 0 || t.answerHigh[slot] != 0 || !t.unitLabel2[slot].empty() ||
        !t.unitLabel3[slot].empty())
      return fail("unused split entry written");

    if (slot == kTimeSlot) {
      if (f <= to) return fail("time goes to a larger unit");
      if (t.givenValue[slot] < 1 || t.givenValue[slot] > 142 || !IsWhole(t.givenValue[slot]))
        return fail("time number range");
      if (!IsWhole(t.answerValue[slot]) || t.slotFactor[slot] != 0) return fail("time answer");
      continue;
    }

    if (t.answerValue[slot] != t.givenValue[slot] * t.slotFactor[slot]) return fail("answer is not given x factor");
    const int digits = PlanOf(slot).digits;
    const double given = t.givenValue[slot];
    const double limit = std::pow(10.0, digits);
    if (given != 2.031) {
      if (!(given > 0 && given < limit)) return fail("given number range");
      // At most digits - 1 decimals: given x 10^(digits - 1) is whole.
      const double scaled = given * std::pow(10.0, digits - 1);
      if (std::fabs(scaled - std::round(scaled)) > 1e-9 * scaled) return fail("too many decimals");
    }
    const double exponent = std::log10(t.slotFactor[slot]);
    if (std::fabs(exponent - std::round(exponent)) > 1e-9) return fail("factor is not a power of ten");
  }
  return ::testing::AssertionSuccess();
}

// One set of tables through many quizzes, as the window keeps it: every
// preparation must rewrite all it uses and leave the unused entries alone.
TEST(QuizProperties, EveryPreparationHoldsTheInvariants) {
  std::uint32_t tick = 0;
  TickSeededDraws draws([&tick] { return tick; });
  QuizTasks tasks;
  bool sawMoneyBothWays[2] = {false, false};
  for (tick = 0; tick < kPreparations; ++tick) {
    PrepareTasks(tasks, draws, kComma);
    ASSERT_TRUE(HoldsInvariants(tasks)) << "tick " << tick;
    for (const int slot : {2, 7}) sawMoneyBothWays[tasks.fromUnit[slot]] = true;
  }
  EXPECT_TRUE(sawMoneyBothWays[0] && sawMoneyBothWays[1]);
}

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
