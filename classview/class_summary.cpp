// SPDX-License-Identifier: MIT
#include "class_summary.h"

#include <QStringList>

#include <algorithm>
#include <map>

#include "answer_mistakes.h"
#include "display_texts.h"

namespace kalvero::classview {
// Boils a class's rows down to per-question counts, grades and percentage bands. SummaryOf lets
// CountedInSummary pick the rows, counts the right answers per slot and tallies the wrong ones
// under the text TypedAnswerText builds, then finds the commonest for each slot. Because that text
// is the tally's key, two wrong answers count as one when they look alike after trimming.
// LeftOutOfCounts is the shared rule behind both CountedInSummary and LeftOutCount.
QString TypedAnswerText(const results::SlotResult &task, int slot) {
  const std::vector<std::string> units = AskedUnitsOf(task, slot);
  QStringList parts;
  bool empty = true;
  for (size_t i = 0; i < task.typed.size(); ++i) {
    const QString typed = VisibleText(task.typed[i]).trimmed();
    if (!typed.isEmpty()) empty = false;
    // A blank among filled fields keeps its place: "3" and nothing with the units m and cm give "3
    // m _ cm".
    parts << (typed.isEmpty() ? QStringLiteral("_") : typed);
    if (i < units.size()) parts << VisibleText(units[i]);
  }
  return empty ? QStringLiteral("(prazno)") : parts.join(QLatin1Char(' '));
}

ClassSummary SummaryOf(const std::vector<ClassRow> &rows) {
  ClassSummary summary;
  std::array<std::map<QString, int>, results::kSlotCount> wrongAnswers;
  std::array<bool, results::kSlotCount> sameQuestion{};
  sameQuestion.fill(true);
  for (const auto &row : rows) {
    if (!CountedInSummary(row)) continue;
    ++summary.pupils;
    for (int slot = 0; slot < results::kSlotCount; ++slot) {
      const results::SlotResult &task = row.result().tasks.at(slot);
      const QString question = VisibleText(task.question);
      // The first counted row sets the question the later ones are compared with; one that differs
      // marks the slot as mixed for good.
      if (summary.pupils == 1) summary.questionBySlot.at(slot) = question;
      if (question != summary.questionBySlot.at(slot)) sameQuestion.at(slot) = false;
      if (task.right)
        ++summary.rightBySlot.at(slot);
      else
        ++wrongAnswers.at(slot)[TypedAnswerText(task, slot)];
    }
    ++summary.grades.at(std::clamp(row.result().totals.grade, 1, 5) - 1);
    // 87.5 % becomes 87, then band 8; 100 % would give 10, so the clamp puts it in the last band
    // with 90 to 99.
    const int band = std::clamp(static_cast<int>(row.result().totals.percent) / 10, 0, 9);
    ++summary.percentBands.at(band);
  }
  for (int slot = 0; slot < results::kSlotCount; ++slot) {
    // Without one shared question a commonest wrong answer means nothing, so its text and count
    // stay empty and 0.
    if (!sameQuestion.at(slot) || summary.pupils == 0) {
      summary.questionBySlot.at(slot).clear();
      continue;
    }
    // The most given; of equally many, the first in the map's order.
    int most = 0;
    for (const auto &[answer, count] : wrongAnswers.at(slot))
      if (count > most) {
        most = count;
        summary.commonWrongBySlot.at(slot) = answer;
      }
    summary.commonWrongCountBySlot.at(slot) = most;
  }
  return summary;
}

// Of three tries the one with attempt 3 of 3 passes; the test for 0 keeps out a row whose attempt
// and attempts are both 0.
bool CountedInSummary(const ClassRow &row) {
  // Not an earlier try of the same pupil, a result that does not match, a
  // test's result outside its times nor one held for its account.
  return row.attempt != 0 && row.attempt == row.attempts && !LeftOutOfCounts(row);
}

int NotMatchingCount(const std::vector<ClassRow> &rows) {
  return static_cast<int>(
      std::count_if(rows.begin(), rows.end(), [](const ClassRow &row) { return !row.mismatch.isEmpty(); }));
}

bool LeftOutOfCounts(const ClassRow &row) {
  return !row.mismatch.isEmpty() || !row.testNote.isEmpty() || HeldForAccount(row);
}

int LeftOutCount(const std::vector<ClassRow> &rows) {
  return static_cast<int>(std::count_if(rows.begin(), rows.end(), LeftOutOfCounts));
}

QString SlotTopic(int slot) {
  // Indexed by slot, so the twelve entries must stay in slot order and match kSlotCount, which
  // bounds the lookup.
  static const char *const kTopics[] = {"dolžina",     "masa",     "denar", "prostornina",
                                        "ploščina",    "dolžina",  "masa",  "denar",
                                        "prostornina", "ploščina", "čas",   "razčlenitev časa"};
  return slot >= 0 && slot < results::kSlotCount ? QString::fromUtf8(kTopics[slot]) : QString();
}
} // namespace kalvero::classview
