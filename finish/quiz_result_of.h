// SPDX-License-Identifier: MIT
#pragma once

// The result file's record of a finished quiz, from the reports just built:
// the HTML pass's records and totals, so the file says what output.html says.

#include <QDateTime>

#include <cstdint>
#include <optional>
#include <string>

#include "quiz_result.h"
#include "report.h"

namespace kalvero {

struct ResultMoments {
  QDateTime started;
  QDateTime finished;
  std::int64_t elapsedMilliseconds = 0;
  std::string runId;                       // the same for every finish of one quiz run
  int finishNumber = 1;                    // 1 for the run's first finish, then 2, 3, ...
  std::optional<results::TestRecord> test; // the class test the run belongs to
};

// A new run's id: 128 random bits as 32 lowercase hex digits.
std::string NewRunId();

// `tasks` is the quiz the reports were built from: its given numbers and
// units go into the file, so the overview can rebuild and grade it again.
results::QuizResult QuizResultOf(const QuizTasks &tasks, const FinishedReports &reports, const ReportInput &input,
                                 const ResultMoments &moments);

} // namespace kalvero
