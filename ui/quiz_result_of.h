// SPDX-License-Identifier: MIT
#pragma once

// The result file's record of a finished quiz, from the reports just built:
// the HTML pass's records and totals, so the file says what output.html says.

#include <QDateTime>

#include "quiz_result.h"
#include "report.h"

namespace kalvero {

struct ResultMoments {
  QDateTime started;
  QDateTime finished;
  std::int64_t elapsedMilliseconds = 0;
};

results::QuizResult QuizResultOf(const FinishedReports &reports, const ReportInput &input,
                                 const ResultMoments &moments);

} // namespace kalvero
