// SPDX-License-Identifier: MIT
#include "result_check.h"

#include <cstdlib>

#include "checking.h"
#include "class_test_code.h"
#include "number_text.h"
#include "prepare_tasks.h"

namespace kalvero::results {
namespace {

// Slots count from 0 but the message counts from 1, so slot 0 is reported as "naloga 1".
std::string Task(int slot, const char *what) { return "naloga " + std::to_string(slot + 1) + ": " + what; }

// The clock's text as seconds: three runs of digits (hours, minutes,
// seconds) between single separators, whatever the writer's time separator
// was; -1 for anything else.
long ClockSeconds(const std::string &text) {
  // For "0:20:00" the parts become 0, 20 and 0, and the result is 1200.
  long parts[3] = {};
  int count = 0;
  size_t i = 0;
  while (i < text.size() && count < 3) {
    const size_t from = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i - from < 7)
      parts[count] = parts[count] * 10 + (text[i++] - '0');
    if (i == from) return -1;
    ++count;
    // The text may end only right after a run of digits. A text that ends in a separator, or goes
    // on after the third run, is refused below.
    if (i == text.size()) break;
    // One separator, of up to four UTF-8 bytes.
    const size_t separator = i;
    while (i < text.size() && (text[i] < '0' || text[i] > '9') && i - separator < 4) ++i;
    if (i == text.size() || count == 3) return -1;
  }
  // "20:00" fails here with only two runs. Minutes and seconds stop at 59, while hours may pass
  // 23, since this is a duration and not a time of day.
  if (count != 3 || i != text.size() || parts[1] > 59 || parts[2] > 59) return -1;
  return parts[0] * 3600 + parts[1] * 60 + parts[2];
}

// The split slot joins three number and unit pairs, largest first, as in "12 h 41 min 18 s"; every
// other slot has one pair. Callers compare the text exactly, so spacing and order matter.
std::string CorrectAnswerText(const QuizTasks &tasks, int slot, const NumberFormat &format) {
  if (slot != kSplitSlot) return PlainNumberText(tasks.answerValue[slot], format) + ' ' + tasks.unitLabel[slot];
  return PlainNumberText(tasks.answerHigh[slot], format) + ' ' + tasks.unitLabel3[slot] + ' ' +
         PlainNumberText(tasks.answerMid[slot], format) + ' ' + tasks.unitLabel2[slot] + ' ' +
         PlainNumberText(tasks.answerValue[slot], format) + ' ' + tasks.unitLabel[slot];
}

std::vector<double> CorrectValues(const QuizTasks &tasks, int slot) {
  if (slot != kSplitSlot) return {tasks.answerValue[slot]};
  return {tasks.answerHigh[slot], tasks.answerMid[slot], tasks.answerValue[slot]};
}

// Two separate comparisons against elapsedSeconds: first the span between the two moments, then
// the clock's text. From 11:10:05 to 11:30:05 at the same offset is 1200 seconds, so 1198 to 1202
// pass.
std::string TimesMismatch(const QuizResult &result) {
  const QDateTime started = IsoDateTimeWithZone(result.started);
  const QDateTime finished = IsoDateTimeWithZone(result.finished);
  const qint64 between = started.secsTo(finished);
  if (std::llabs(between - result.elapsedSeconds) > kTimeToleranceSeconds)
    return "čas reševanja se ne ujema s časom začetka in konca";
  const long clock = ClockSeconds(result.elapsedText);
  // The test for -1 has to stand by itself: with elapsedSeconds at 0, an unreadable clock would
  // differ by only 1 and pass as within the tolerance.
  if (clock < 0 || std::labs(clock - result.elapsedSeconds) > kTimeToleranceSeconds)
    return "čas na uri se ne ujema s časom reševanja";
  return {};
}

} // namespace

std::string MismatchOf(const QuizResult &result) {
  // Version 1 files carry no separators, given numbers or units, so there is nothing to rebuild
  // from.
  if (result.formatVersion < 2) return "starejša oblika zapisa, ki je ni mogoče preveriti";
  const NumberFormat format{result.decimalSeparator, result.thousandsSeparator};

  QuizTasks tasks;
  TypedAnswers answers;
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const SlotResult &task = result.tasks.at(slot);
    // The count is compared first, so a slot whose typed texts do not pair up with its asked units
    // is refused without being rebuilt.
    if (task.typed.size() != task.askedUnits.size() ||
        !RebuildTask(tasks, slot, task.given, task.givenUnit, task.askedUnits, format))
      return Task(slot, "takega vprašanja kviz ne sestavi");
    if (tasks.questionText[slot] != task.question)
      return Task(slot, "besedilo vprašanja se ne ujema z njegovimi števili");
    // The numbers are compared exactly, with no tolerance, because they are calculated again and
    // not estimated.
    if (CorrectValues(tasks, slot) != task.correctValues ||
        CorrectAnswerText(tasks, slot, format) != task.correctAnswer)
      return Task(slot, "pravilni odgovor se ne ujema z vprašanjem");
    // The typed texts run from the largest unit to the smallest, the same order CorrectValues
    // gives.
    if (slot == kSplitSlot) {
      answers.split = {.high = task.typed.at(0), .mid = task.typed.at(1), .low = task.typed.at(2)};
    } else {
      answers.single.at(slot) = task.typed.at(0);
    }
  }

  // Without a test the default limits apply; with one, the limits written in the result decide the
  // grade.
  GradeLimits limits;
  if (result.test) limits.percent = result.test->gradeLimits;
  // Grading takes all slots at once, so it waits until the loop above has filled every task and
  // answer.
  const GradedPass graded = RunHtmlPass(tasks, answers, format, limits);
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const SlotRecord &record = graded.records[slot];
    const SlotResult &task = result.tasks.at(slot);
    if (record.right != task.right) return Task(slot, "ocena odgovora se ne ujema z vpisanim odgovorom");
    if (record.points != task.points) return Task(slot, "točke naloge se ne ujemajo z vpisanim odgovorom");
  }
  const Totals &totals = result.totals;
  const PassState &state = graded.state;
  if (totals.correct != state.correctCount || totals.wrong != state.wrongCount)
    return "števili pravilnih in napačnih odgovorov se ne ujemata z nalogami";
  // Number and printed text must both agree: 12.5 points under a decimal comma must read "12,5".
  if (totals.points != state.points || totals.pointsText != FixedDecimalsText(state.points, 1, format))
    return "vsota točk se ne ujema z nalogami";
  if (totals.percent != state.percent || totals.percentText != FixedDecimalsText(state.percent, 2, format))
    return "odstotek se ne ujema s točkami";
  if (totals.grade != graded.grade) return "ocena se ne ujema z odstotkom";
  // Times come last, so a mismatch in questions, verdicts or totals is the one reported.
  return TimesMismatch(result);
}

std::string TestMismatchOf(const QuizResult &result) {
  if (!result.test) return {};
  const CodeReading reading = ReadTestCode(result.test->code);
  if (reading.problem != CodeProblem::None) return "koda preizkusa ni veljavna";
  const NumberFormat format{result.decimalSeparator, result.thousandsSeparator};
  // The writer's separators are needed here too, since the question and answer texts compared
  // below contain formatted numbers.
  const QuizTasks tasks = QuizOfTestCode(reading.code, format);
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const SlotResult &task = result.tasks.at(slot);
    if (tasks.questionText[slot] != task.question || CorrectAnswerText(tasks, slot, format) != task.correctAnswer)
      return Task(slot, "vprašanje ni tisto, ki ga da koda preizkusa");
  }
  return {};
}

} // namespace kalvero::results
