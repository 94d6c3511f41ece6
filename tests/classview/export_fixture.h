// SPDX-License-Identifier: MIT
#pragma once

// Rows for the export tests, built as the folder reader builds them.

#include <QDateTime>
#include <QString>

#include <string>

#include "class_results.h"
#include "sample_result.h"

namespace kalvero::classview::testing {

struct RowValues {
  std::string name;
  const char *finished; // ISO 8601 with the zone, as the file has it
  int elapsedSeconds;
  const char *elapsedText;
  int correct;
  double points;
  double percent;
  int grade;
};

inline ClassRow MadeRow(const RowValues &values, int attempt = 1, int attempts = 1) {
  ClassRow row;
  auto result = kalvero::testing::SampleResult();
  result.name = values.name;
  result.finished = values.finished;
  result.elapsedSeconds = values.elapsedSeconds;
  result.elapsedText = values.elapsedText;
  // The writer's texts differ from the numbers on purpose: the exports
  // must print the numbers.
  result.totals = {values.correct, 12 - values.correct, values.points, values.percent, "?", "?", values.grade};
  row.sharedResult = std::make_shared<const kalvero::results::QuizResult>(std::move(result));
  row.fileName = QString::fromStdString(values.name) + ".json";
  row.finished = QDateTime::fromString(QString::fromUtf8(values.finished), Qt::ISODate);
  row.attempt = attempt;
  row.attempts = attempts;
  return row;
}

} // namespace kalvero::classview::testing
