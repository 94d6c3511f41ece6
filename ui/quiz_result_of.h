// SPDX-License-Identifier: MIT
#pragma once

// The result file's record of a finished quiz, from the reports just built:
// the HTML pass's records and totals, so the file says what output.html says.

#include <QDateTime>

#include <string>

#include "quiz_result.h"
#include "report.h"

namespace kalvero {

struct ResultMoments {
  QDateTime started;
  QDateTime finished;
  std::int64_t elapsedMilliseconds = 0;
  std::string runId;    // made at the run's Start (results::NewRunId)
  int finishNumber = 1; // this press of Finish in the run: 1, 2, ...
};

// `tasks` is the quiz the reports were built from: its given numbers and
// units go into the file, so the overview can rebuild and grade it again.
results::QuizResult QuizResultOf(const QuizTasks &tasks, const FinishedReports &reports, const ReportInput &input,
                                 const ResultMoments &moments);

} // namespace kalvero
