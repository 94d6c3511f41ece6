// SPDX-License-Identifier: MIT
#include "lesson.h"

#include <cstdlib>

#include "result_check.h"

namespace kalvero::classview {

// Turns a pupil's start, limit and hand-in flags into a state, counts and texts for the moment
// passed in; nothing is kept between calls. StateOf and TimeLeftText repeat the check made here,
// because a returned 0 can mean no limit or time just up. CountLesson takes lateness from StateOf.
std::int64_t SecondsLeft(const LessonPupil &pupil, const QDateTime &now) {
  if (pupil.limitSeconds <= 0 || !pupil.clockKnown || !pupil.started.isValid()) return 0;
  return pupil.limitSeconds - pupil.started.secsTo(now);
}

LessonState StateOf(const LessonPupil &pupil, const QDateTime &now) {
  if (pupil.handedIn) {
    // Lateness wins over byLimit: a late result reads as late even when the program handed it in.
    if (pupil.lateHandIn) return LessonState::HandedInLate;
    return pupil.byLimit ? LessonState::HandedInByLimit : LessonState::HandedIn;
  }
  const bool limited = pupil.limitSeconds > 0 && pupil.clockKnown && pupil.started.isValid();
  // Strictly below: a pupil exactly at the end of the grace is still Writing, though TimeLeftText
  // already shows a minus.
  return limited && SecondsLeft(pupil, now) < -results::kTestGraceSeconds ? LessonState::Overdue : LessonState::Writing;
}

LessonCounts CountLesson(const std::vector<LessonPupil> &pupils, const QDateTime &now) {
  LessonCounts counts;
  for (const LessonPupil &pupil : pupils) {
    if (pupil.secondRun) continue;
    ++counts.started;
    const LessonState state = StateOf(pupil, now);
    if (pupil.handedIn)
      ++counts.handedIn;
    else
      ++counts.writing;
    // Overlaps the counts above: an overdue pupil is also in writing, a late hand-in also in
    // handedIn.
    if (state == LessonState::Overdue || state == LessonState::HandedInLate) ++counts.late;
  }
  return counts;
}

QString LessonCountsText(const LessonCounts &counts) {
  QString text =
      QStringLiteral("začelo %1, oddalo %2, piše %3").arg(counts.started).arg(counts.handedIn).arg(counts.writing);
  if (counts.late > 0) text += QStringLiteral(", zamuja %1").arg(counts.late);
  return text;
}

QString LessonStateText(LessonState state) {
  switch (state) {
  case LessonState::Writing: return QStringLiteral("piše");
  case LessonState::Overdue: return QStringLiteral("zamuja");
  case LessonState::HandedIn: return QStringLiteral("oddal");
  case LessonState::HandedInByLimit: return QStringLiteral("oddano ob izteku časa");
  case LessonState::HandedInLate: return QStringLiteral("prepozno oddano");
  }
  return {};
}

QString TimeLeftText(const LessonPupil &pupil, const QDateTime &now) {
  if (pupil.limitSeconds <= 0 || !pupil.clockKnown || !pupil.started.isValid()) return {};
  const std::int64_t left = SecondsLeft(pupil, now);
  // The sign is written separately, since -40 / 60 is 0 and would lose it: -40 gives "-0:40", 725
  // gives "12:05".
  const std::int64_t magnitude = std::llabs(left);
  return QStringLiteral("%1%2:%3")
      .arg(left < 0 ? QStringLiteral("-") : QString())
      .arg(magnitude / 60)
      .arg(magnitude % 60, 2, 10, QLatin1Char('0'));
}

} // namespace kalvero::classview
