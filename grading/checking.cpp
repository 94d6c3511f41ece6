// SPDX-License-Identifier: MIT
#include "checking.h"

#include "answer_reading.h"

namespace kalvero {
namespace {

// Grades one quiz under two sets of rules that share the same judging. RunHtmlPass and RunPdfPass
// each create a CheckingPass and call one Check routine per slot in kSlotOrder; these hand over to
// JudgeSingle or JudgeSplit, which return the slot's record and add to the pass's counters. After
// the last slot the counters are copied out, and the percentage and then the grade are worked out
// from them. CorrectAnswers goes the other way, from the quiz's values to the text that would be
// typed.
constexpr double kSinglePoints = 1;
constexpr double kSplitPartPoints = 0.5;
// Eleven single slots at 1 point and this 1.5 add up to the 12.5 of kFullQuizPoints, so a change
// to these values needs a change there too.
constexpr double kSplitPoints = 3 * kSplitPartPoints;

} // namespace

SlotRecord CheckingPass::JudgeSingle(int slot, std::string_view typed) {
  SlotRecord record;
  record.slot = slot;
  record.question = tasks_.questionText[slot];
  PartRecord &part = record.parts[0];
  part.typed = DecimalAnswerText(typed, format_);
  part.correct = tasks_.answerValue[slot];
  part.unit = tasks_.unitLabel[slot];
  // Parses the text stored in the record, not the raw input, so the reports show exactly what was
  // judged.
  const double value = ParseDecimal(part.typed, format_);
  // Comparing the printed forms makes two doubles equal when they print alike, even if their last
  // bits differ.
  part.right = GeneralNumberText(value, format_) == GeneralNumberText(part.correct, format_);
  record.right = part.right;
  if (record.right) {
    ++state_.correctCount;
    record.points = kSinglePoints;
    state_.points += record.points;
  } else {
    ++state_.wrongCount;
  }
  return record;
}

// Points and the right/wrong count follow different rules: each right part earns its 0.5 at once,
// but the slot counts as correct only when all three are right. With two right parts the slot
// earns 1 point and still raises wrongCount.
SlotRecord CheckingPass::JudgeSplit(int slot, const SplitAnswer &answer) {
  SlotRecord record;
  record.slot = slot;
  record.question = tasks_.questionText[slot];
  record.partCount = 3;
  // Each row must pair an answer with its own value and unit: the largest unit takes unitLabel3,
  // the smallest unitLabel. The right flag is left at false until the loop sets it.
  record.parts = {{
      {answer.high, tasks_.answerHigh[slot], tasks_.unitLabel3[slot]},
      {answer.mid, tasks_.answerMid[slot], tasks_.unitLabel2[slot]},
      {answer.low, tasks_.answerValue[slot], tasks_.unitLabel[slot]},
  }};
  record.right = true;
  for (PartRecord &part : record.parts) {
    part.right = ParseWhole(part.typed) == part.correct;
    if (part.right) {
      record.points += kSplitPartPoints;
      state_.points += kSplitPartPoints;
    }
    record.right = record.right && part.right;
  }
  if (record.right) {
    ++state_.correctCount;
  } else {
    ++state_.wrongCount;
  }
  return record;
}

SlotRecord CheckingPass::CheckAnswerCell(int slot, std::string_view answerText) {
  return JudgeSingle(slot, answerText);
}

SlotRecord CheckingPass::CheckSplitCell(int slot, const SplitAnswer &answer) { return JudgeSplit(slot, answer); }

SlotRecord CheckingPass::CheckAnswerLines(int slot, std::string_view answerText) {
  // Added before judging and whatever the result, so a wrong answer still counts towards the total
  // the percentage is taken from.
  state_.maxPoints += kSinglePoints;
  return JudgeSingle(slot, answerText);
}

SlotRecord CheckingPass::CheckSplitLines(int slot, const SplitAnswer &answer) {
  state_.maxPoints += kSplitPoints;
  return JudgeSplit(slot, answer);
}

bool AreValidGradeLimits(const GradeLimits &limits) {
  // Starting at -1 lets 0 be the first limit. A repeated limit fails: in 45, 45, 78, 90 the second
  // 45 is not above the first.
  int below = -1;
  for (const int limit : limits.percent) {
    if (limit <= below || limit > 100) return false;
    below = limit;
  }
  return true;
}

// Tries the highest grade first, so the first limit reached decides. Limit i belongs to grade i +
// 2: with the defaults 78 gives grade 4, 77.9 gives 3, and anything under 45 falls through to 1.
int GradeOf(double percent, const GradeLimits &limits) {
  for (int grade = 5; grade >= 2; --grade) {
    if (percent >= limits.percent[static_cast<std::size_t>(grade - 2)]) return grade;
  }
  return 1;
}

std::array<double, 4> CriteriaPoints(double maxPoints, const GradeLimits &limits) {
  // limit / 100.0 is the double nearest the fraction, the same value as
  // the literal 0.45 the criteria were always computed with.
  std::array<double, 4> points{};
  // For 12.5 points and a limit of 45 this gives 5.625.
  for (std::size_t i = 0; i < points.size(); ++i) points[i] = maxPoints * (limits.percent[i] / 100.0);
  return points;
}

GradedPass RunHtmlPass(const QuizTasks &tasks, const TypedAnswers &answers, const NumberFormat &format,
                       const GradeLimits &limits) {
  GradedPass result;
  CheckingPass pass(tasks, format);
  for (const int slot : kSlotOrder) {
    result.records[slot] = slot == kSplitSlot ? pass.CheckSplitCell(slot, answers.split)
                                              : pass.CheckAnswerCell(slot, answers.single[slot]);
  }
  result.state = pass.state();
  // For example, 10.5 points give 1050 / 12.5 = 84 percent, which is grade 4 with the default
  // limits.
  result.state.percent = result.state.points * 100 / kFullQuizPoints;
  result.grade = GradeOf(result.state.percent, limits);
  return result;
}

GradedPass RunPdfPass(const QuizTasks &tasks, const TypedAnswers &answers, const NumberFormat &format,
                      const GradeLimits &limits) {
  GradedPass result;
  CheckingPass pass(tasks, format);
  for (const int slot : kSlotOrder) {
    result.records[slot] = slot == kSplitSlot ? pass.CheckSplitLines(slot, answers.split)
                                              : pass.CheckAnswerLines(slot, answers.single[slot]);
  }
  result.state = pass.state();
  // maxPoints starts at 0 and grows only as slots are judged, so this division relies on the loop
  // above having run.
  result.state.percent = result.state.points * 100 / result.state.maxPoints;
  result.grade = GradeOf(result.state.percent, limits);
  return result;
}

TypedAnswers CorrectAnswers(const QuizTasks &tasks, const NumberFormat &format) {
  TypedAnswers answers;
  for (int slot = 0; slot < kSplitSlot; ++slot) answers.single[slot] = PlainNumberText(tasks.answerValue[slot], format);
  // The parts come from the same tables JudgeSplit compares them with; the smallest unit is in
  // answerValue, the table the single slots use.
  answers.split = {.high = PlainNumberText(tasks.answerHigh[kSplitSlot], format),
                   .mid = PlainNumberText(tasks.answerMid[kSplitSlot], format),
                   .low = PlainNumberText(tasks.answerValue[kSplitSlot], format)};
  return answers;
}

} // namespace kalvero
