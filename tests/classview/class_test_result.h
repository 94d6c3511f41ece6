// SPDX-License-Identifier: MIT
#pragma once

// Results of a class test as the quiz writes them, for the overview's tests.

#include <QDateTime>
#include <QTimeZone>

#include <filesystem>
#include <fstream>
#include <string>

#include "checking.h"
#include "class_test_code.h"
#include "class_test_definition.h"
#include "genuine_result.h"
#include "number_formats.h"
#include "prepare_tasks.h"
#include "result_file.h"
#include "start_record.h"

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

// The definition TestResult's results are of: ten minutes, the usual grade
// limits, made at 8:00.
inline ClassTest TestDefinition(const char *code) {
  ClassTest test;
  test.code = ReadTestCode(code).code;
  test.minutes = 10;
  test.created = "2026-12-20T08:00:00+01:00";
  test.createdBy = "mojca.kovač";
  return test;
}

// The start record the quiz publishes at the run's Start.
inline results::StartRecord StartOf(const results::QuizResult &result, const std::string &account = "ana") {
  results::StartRecord start;
  start.runId = result.runId;
  start.name = result.name;
  start.account = account;
  start.host = "pc";
  start.code = result.test ? result.test->code : "345-678D";
  start.limitSeconds = result.test ? result.test->limitSeconds : 0;
  return start;
}

inline void WriteStartRecord(const results::StartRecord &start, const std::filesystem::path &folder) {
  std::ofstream(folder / results::StartRecordFileName(start.runId), std::ios::binary)
      << results::StartRecordBytes(start).toStdString();
}

// A result of a class test as a lesson leaves it in `folder`: the test's
// definition (the first result's code, written once), the run's start
// record, then the result. An ordinary quiz's result alone.
inline bool WriteInTestFolder(const results::QuizResult &result, const std::filesystem::path &folder, int pid) {
  if (result.test) {
    if (!std::filesystem::exists(folder / kTestDefinitionFileName) &&
        WriteTestDefinition(folder, TestDefinition(result.test->code.c_str())))
      return false;
    WriteStartRecord(StartOf(result), folder);
  }
  return !results::WriteResultFile(result, folder, {"pc", pid}).error;
}

} // namespace kalvero::testing
