// SPDX-License-Identifier: MIT
#pragma once

// A class test as it is being written: who has started (from the start
// records), when, how long each has left, who has handed in (by the button
// or at the limit) and who is late. The reader gathers the pupils; the
// window counts them afresh each second.

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

namespace kalvero::classview {

struct LessonPupil {
  QString name; // as shown
  QString account;
  QString classFolder;
  std::string runId;
  bool clockKnown = true;        // the folder reports real change times; else no time is told
  QDateTime started;             // the start record's change time (the first start's, for a second run)
  std::int64_t limitSeconds = 0; // from the teacher's definition, extra time checked again; 0: none
  bool secondRun = false;
  bool handedIn = false;
  bool byLimit = false; // the program handed it in when the time ran out
  QDateTime handedInAt; // the result file's change time
  bool lateHandIn = false;
};

// A folder's test and who has started it; `test` is false where no folder holds one.
struct TestLesson {
  bool test = false;
  std::vector<LessonPupil> pupils;
};

enum class LessonState { Writing, Overdue, HandedIn, HandedInByLimit, HandedInLate };
LessonState StateOf(const LessonPupil &pupil, const QDateTime &now);
// Seconds left of the limit (below 0 past it); 0 for no limit or no clock.
std::int64_t SecondsLeft(const LessonPupil &pupil, const QDateTime &now);

// Over the first runs: a second start is the same pupil.
struct LessonCounts {
  int started = 0;
  int handedIn = 0;
  int writing = 0;
  int late = 0; // writing past the limit and the grace minute, or handed in so
  friend bool operator==(const LessonCounts &, const LessonCounts &) = default;
};
LessonCounts CountLesson(const std::vector<LessonPupil> &pupils, const QDateTime &now);
// "začelo 18, oddalo 12, piše 6", and ", zamuja 2" where any are late.
QString LessonCountsText(const LessonCounts &counts);
// "piše", "oddal", "oddano ob izteku časa", "zamuja", "prepozno oddano".
QString LessonStateText(LessonState state);
// "12:05", "-0:40"; empty without a limit or a clock.
QString TimeLeftText(const LessonPupil &pupil, const QDateTime &now);

} // namespace kalvero::classview
