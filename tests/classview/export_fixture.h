// SPDX-License-Identifier: MIT
#pragma once

// Rows for the export tests, built as the folder reader builds them.

#include <QDateTime>
#include <QString>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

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

// A row of a class test: its code, the test's own minutes, this pupil's
// limit in seconds, extra time and the hand-in at the limit.
inline ClassRow WithTest(ClassRow row, const char *code, int minutes, std::int64_t limitSeconds, bool extraTime,
                         bool handedInByLimit) {
  auto result = row.result();
  result.test = kalvero::results::TestRecord{};
  result.test->code = code;
  result.test->minutes = minutes;
  result.test->limitSeconds = limitSeconds;
  result.test->extraTimeGranted = extraTime;
  result.test->handedInByLimit = handedInByLimit;
  row.sharedResult = std::make_shared<const kalvero::results::QuizResult>(std::move(result));
  return row;
}

// Rows under tests of every kind, and one under none, with the texts of
// the three test columns each must show.
struct TestColumnsCase {
  ClassRow row;
  std::array<const char *, 3> shown; // test, handed in at the limit, extra time
};
inline std::vector<TestColumnsCase> TestColumnsCases() {
  const auto row = [](const char *name) {
    return MadeRow({name, "2026-12-20T11:30:05+01:00", 1205, "0:20:05", 9, 10, 80, 4});
  };
  return {
      {WithTest(row("Ana"), "345-678D", 20, 1800, true, true), {"345-678D", "da", "da, 30 min namesto 20 min"}},
      {WithTest(row("Bor"), "345-678D", 20, 1200, false, false), {"345-678D", "ne", "ne"}},
      {WithTest(row("Cene"), "345-678D", 25, 2250, true, false), {"345-678D", "ne", "da, 37 min 30 s namesto 25 min"}},
      {WithTest(row("Dana"), "ACD-EFHF", 0, 0, false, false), {"ACD-EFHF", "", ""}},
      {row("Ema"), {"", "", ""}},
      {WithTest(row("Fran"), "\x1b[2J", 0, 0, false, false), {"?[2J", "", ""}},
  };
}

inline std::vector<ClassRow> RowsOf(const std::vector<TestColumnsCase> &cases) {
  std::vector<ClassRow> rows;
  rows.reserve(cases.size());
  for (const auto &c : cases) rows.push_back(c.row);
  return rows;
}

} // namespace kalvero::classview::testing
