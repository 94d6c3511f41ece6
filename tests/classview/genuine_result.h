// SPDX-License-Identifier: MIT
#pragma once

// A result as the quiz writes it at Finish: both reports built from a quiz
// and the typed answers, then QuizResultOf, as the finish routine does.

#include <QDateTime>

#include <string>

#include "number_formats.h"
#include "quiz_result_of.h"
#include "report.h"

namespace kalvero::testing {

struct Finish {
  std::string name = "Ana Novak 7.a";
  QDateTime started;
  int seconds = 600; // from Start to this press of Finish
  std::string runId = "0123456789abcdef0123456789abcdef";
  int finishNumber = 1;
  // QuizResultOf reads only the HTML pass; a class of thousands of results
  // skips building the PDF, which costs most of the time.
  bool htmlPassOnly = false;
};

inline results::QuizResult GenuineResult(const QuizTasks &tasks, const TypedAnswers &answers, const Finish &finish) {
  ReportInput input;
  input.answers = answers;
  input.pupilName = finish.name;
  input.settings = SlovenianSettings();
  input.elapsedText = LongTimeText(std::int64_t{finish.seconds} * 1000, input.settings.time);
  const QDateTime finished = finish.started.addSecs(finish.seconds);
  input.now = {{finished.date().year(), finished.date().month(), finished.date().day()},
               finished.time().hour(),
               finished.time().minute(),
               finished.time().second()};
  input.applicationTitle = "Kalvero";
  FinishedReports reports;
  if (finish.htmlPassOnly) {
    reports.html = RunHtmlPass(tasks, input.answers, input.settings.number);
  } else {
    reports = BuildReports(tasks, input);
  }
  const ResultMoments moments{finish.started,      finished,    std::int64_t{finish.seconds} * 1000, finish.runId,
                              finish.finishNumber, std::nullopt};
  return QuizResultOf(tasks, reports, input, moments);
}

} // namespace kalvero::testing
