// SPDX-License-Identifier: MIT
#include "pupil_attempt.h"

#include <cmath>
#include <cstdint>
#include <string_view>
#include <utility>

#include "answer_mistakes.h"
#include "checking.h"
#include "class_summary.h"
#include "display_texts.h"
#include "grade_names.h"

namespace kalvero::classview {
namespace {

// Turns one result row into the finished texts of a pupil's attempt: heading lines, a record for
// each question and a suggested file name. AttemptOf drives the work, and the helpers above it
// each make one piece. The heading lines are appended in the order they are to be read. Tasks,
// mistakes and question records share one slot index, so these must stay aligned.
QStringList UnitsOf(const results::SlotResult &task, int slot) {
  QStringList units;
  for (const std::string &unit : AskedUnitsOf(task, slot)) units << VisibleText(unit);
  return units;
}

// Whole points without decimals, half points with one: "1", "0,5", "1,5".
QString SlotPointsText(double points, const QLocale &locale) {
  return NumberText(points, points == std::floor(points) ? 0 : 1, locale);
}

// The length is passed on because a string_view need not end in a zero byte.
QString Words(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Grows the line from left to right and returns early: without a positive limit there is nothing
// to say about extra time or about handing in before it ran out.
QString TestLine(const ClassRow &row) {
  const auto &test = row.result().test;
  if (!test) return QStringLiteral("Preizkus: brez (navaden kviz)");
  QString line = QStringLiteral("Preizkus: ") + TestCodeText(row);
  if (test->limitSeconds <= 0) return line + QStringLiteral(" · brez časovne omejitve");
  line += QStringLiteral(" · časovna omejitev: ") + MinutesText(test->limitSeconds);
  // minutes is the limit without the extra time, turned into seconds to match limitSeconds. With
  // limitSeconds 2700 and minutes 30, the bracket is given 30 * 60 = 1800 seconds.
  if (test->extraTimeGranted)
    line += test->minutes > 0 ? QStringLiteral(" (z dodatnim časom, sicer %1)").arg(MinutesText(test->minutes * 60LL))
                              : QStringLiteral(" (z dodatnim časom)");
  // A hand-in the reader found late says so in the row's marks below.
  if (row.testNote.isEmpty())
    line += test->handedInByLimit ? QStringLiteral(" · oddano ob izteku časa (samodejno)")
                                  : QStringLiteral(" · oddano pred iztekom časa");
  return line;
}

// Without a valid finish the date and its hyphen are both left out.
QString FileNameOf(const ClassRow &row) {
  const QString name = FileNamePartOf(row.shownName);
  const QString date = row.finished.isValid() ? row.finished.date().toString(Qt::ISODate) : QString();
  return (date.isEmpty() ? name : name + QLatin1Char('-') + date) + QStringLiteral(".pdf");
}

} // namespace

QString AskedQuestionText(const results::SlotResult &task, int slot) {
  QString text = VisibleText(task.question);
  const QStringList units = UnitsOf(task, slot);
  if (units.isEmpty()) return text;
  // Added once, and only after the check for units, so an amount alone has no dangling equals
  // sign.
  text += QStringLiteral(" =");
  for (const QString &unit : units) text += QStringLiteral(" ? ") + unit;
  return text;
}

PupilAttempt AttemptOf(const ClassRow &row, const QLocale &locale) {
  PupilAttempt attempt;
  const results::QuizResult &result = row.result();
  attempt.name = row.shownName;
  attempt.title = QStringLiteral("Reševanje: ") + row.shownName;
  QString finish = QStringLiteral("Zaključeno: %1 · čas reševanja: %2")
                       .arg(DateTimeText(row.finished), VisibleText(result.elapsedText));
  // Which of the name's results this is, as the table's column says.
  if (const QString which = AttemptText(row); !which.isEmpty()) finish += QStringLiteral(" · poskus ") + which;
  attempt.facts << finish;
  attempt.facts << TestLine(row);
  const int grade = result.totals.grade;
  // One arg call fills all the places in a single pass, so a percent sign inside a value is not
  // taken for a place marker.
  attempt.facts << QStringLiteral("Točke: %1 od %2 · %3 · ocena: %4 (%5)")
                       .arg(PointsText(row, locale), NumberText(kFullQuizPoints, 1, locale), PercentText(row, locale),
                            Words(GradeNameOf(grade).words), QString::number(grade));
  // Appended only when there is a note, so facts has three or four lines.
  if (const QString notes = NoteText(row); !notes.isEmpty()) attempt.facts << QStringLiteral("Opomba: ") + notes;
  for (int slot = 0; slot < results::kSlotCount; ++slot) {
    const results::SlotResult &task = result.tasks.at(static_cast<size_t>(slot));
    AttemptQuestion &question = attempt.questions.at(static_cast<size_t>(slot));
    question.number = QString::number(slot + 1);
    question.question = AskedQuestionText(task, slot);
    question.typed = TypedAnswerText(task, slot);
    question.correct = VisibleText(task.correctAnswer);
    // The verdict follows right alone, not the points: a slot that is not right but has half a
    // point still reads "napačno".
    question.verdict = task.right ? QStringLiteral("pravilno") : QStringLiteral("napačno");
    question.points = SlotPointsText(task.points, locale);
    question.mistake = SlotMistakeText(row.mistakes.at(static_cast<size_t>(slot)), task);
  }
  attempt.fileName = FileNameOf(row);
  return attempt;
}

} // namespace kalvero::classview
