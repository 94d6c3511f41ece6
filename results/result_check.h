// SPDX-License-Identifier: MIT
#pragma once

// Whether a result says what the quiz itself makes of it.
//
// A result file is plain JSON that anyone who can write to the folder can
// write. The check rebuilds every question from the numbers the file keeps,
// with the generators' own arithmetic (RebuildTask), grades the typed
// answers again with the quiz's own grading (RunHtmlPass) under the
// writer's number format, and compares everything the overview shows:
// questions, correct answers, verdicts, points, percentage, grade and times.

#include <string>

#include "quiz_result.h"

namespace kalvero::results {

// How far the three times of a result may stray from each other: the
// clock's text lags a tick behind, and each time is cut to whole seconds.
inline constexpr int kTimeToleranceSeconds = 2;

// Empty when the result matches its own questions and answers; otherwise
// the first mismatch, in Slovenian, e.g. "ocena se ne ujema z odstotkom".
std::string MismatchOf(const QuizResult &result);

// For a result of a class test: empty when its twelve questions are the ones
// its code makes (QuizOfTestCode under the writer's number format), else why
// not. A result of no test passes.
std::string TestMismatchOf(const QuizResult &result);

// A grace minute past a pupil's limit: the hand-in by the limit and the
// file's writing take a moment.
inline constexpr int kTestGraceSeconds = 60;

} // namespace kalvero::results
