// SPDX-License-Identifier: MIT
#include "quiz_result_of.h"

#include <QRandomGenerator>

#include <string_view>

#include "build_config.h"
#include "number_text.h"
#include "report_texts.h"

namespace kalvero {

// Makes run ids and assembles the result file's record of a quiz. The id comes from the system's
// random generator. The record combines the given values of the tasks, the graded records and
// totals of the HTML report, and the typed answers of the input, slot by slot.
std::string NewRunId() {
  constexpr std::string_view kDigits = "0123456789abcdef";
  std::string id;
  for (int i = 0; i < 4; ++i) {
    const quint32 word = QRandomGenerator::system()->generate();
    // Takes the highest four bits first and keeps leading zeros, so each word gives exactly eight
    // digits: 0x2a becomes "0000002a".
    for (int shift = 28; shift >= 0; shift -= 4) id += kDigits[(word >> shift) & 0xF];
  }
  return id;
}

// Needs reports that were built without error, since records and totals are read from them
// unchecked; FinishQuiz returns earlier otherwise.
results::QuizResult QuizResultOf(const QuizTasks &tasks, const FinishedReports &reports, const ReportInput &input,
                                 const ResultMoments &moments) {
  const NumberFormat &format = input.settings.number;
  results::QuizResult result;
  result.programVersion = build::kVersion;
  result.name = input.pupilName;
  result.started = results::IsoDateTimeText(moments.started);
  result.finished = results::IsoDateTimeText(moments.finished);
  result.elapsedText = input.elapsedText;
  // Integer division drops the started second: 59999 ms is stored as 59.
  result.elapsedSeconds = static_cast<int>(moments.elapsedMilliseconds / 1000);
  result.runId = moments.runId;
  result.finishNumber = moments.finishNumber;
  result.test = moments.test;
  result.decimalSeparator = format.decimalSeparator;
  result.thousandsSeparator = format.thousandsSeparator;
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const SlotRecord &record = reports.html.records[slot];
    results::SlotResult &task = result.tasks[slot];
    task.question = record.question;
    task.given = tasks.givenValue[slot];
    task.givenUnit = tasks.givenUnit[slot];
    for (int part = 0; part < record.partCount; ++part) {
      // Parts are joined by single spaces, so two parts read as number, unit, number, unit.
      if (part > 0) task.correctAnswer += ' ';
      task.correctAnswer += PlainNumberText(record.parts[part].correct, format) + ' ' + record.parts[part].unit;
      // Units and values are added in pairs, so the same index in both lists means the same part.
      task.askedUnits.push_back(record.parts[part].unit);
      task.correctValues.push_back(record.parts[part].correct);
    }
    // What was typed, before the first "." became the decimal separator.
    if (slot == kSplitSlot) {
      // The split slot stores three typed fields, highest first; any other slot stores one.
      task.typed = {input.answers.split.high, input.answers.split.mid, input.answers.split.low};
    } else {
      task.typed = {input.answers.single[slot]};
    }
    task.right = record.right;
    task.points = record.points;
  }
  const PassState &state = reports.html.state;
  // Points and percent are kept both as numbers and as texts in the quiz's number format.
  const SummaryTexts texts = SummaryTextsOf(state, format);
  result.totals = {.correct = state.correctCount,
                   .wrong = state.wrongCount,
                   .points = state.points,
                   .percent = state.percent,
                   .pointsText = texts.points,
                   .percentText = texts.percent,
                   .grade = reports.html.grade};
  return result;
}

} // namespace kalvero
