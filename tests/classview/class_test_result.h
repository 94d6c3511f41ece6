// SPDX-License-Identifier: MIT
#pragma once

// Results of a class test as the quiz writes them, for the overview's tests.

#include <QDateTime>
#include <QTimeZone>

#include <string>

#include "checking.h"
#include "class_test_code.h"
#include "genuine_result.h"
#include "number_formats.h"
#include "prepare_tasks.h"

namespace kalvero::testing {

inline const QDateTime kStart(QDate(2026, 12, 20), QTime(9, 0, 0), QTimeZone(3600));

struct Pupil {
  std::string name = "Ana Novak 7.a";
  std::string runId = std::string(32, 'a');
  int seconds = 600;
  QDateTime started = kStart;
};

// A result of the test `code` as the quiz writes it, made of the questions
// of `questionsOf` (the test's own unless given) with slot 0 answered
// `slot0` ("" for the right answer). The limit is ten minutes.
inline results::QuizResult TestResult(const char *code, const Pupil &pupil, const std::string &slot0 = "",
                                      const char *questionsOf = nullptr) {
  const QuizTasks tasks = QuizOfTestCode(ReadTestCode(questionsOf != nullptr ? questionsOf : code).code, kSlovenian);
  TypedAnswers typed = CorrectAnswers(tasks, kSlovenian);
  if (!slot0.empty()) typed.single[0] = slot0;
  Finish finish;
  finish.name = pupil.name;
  finish.runId = pupil.runId;
  finish.seconds = pupil.seconds;
  finish.started = pupil.started;
  finish.htmlPassOnly = true;
  results::QuizResult result = GenuineResult(tasks, typed, finish);
  result.test = results::TestRecord{
      .code = code, .minutes = 10, .limitSeconds = 600, .definitionCreated = "2026-12-20T08:00:00+01:00"};
  return result;
}

} // namespace kalvero::testing
