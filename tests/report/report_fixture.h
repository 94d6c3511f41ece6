#pragma once

// A fixed quiz and fixed finishing values, shared by the report tests.

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "fixed_draws.h"
#include "prepare_tasks.h"
#include "report.h"

namespace kalvero::testing {

inline RegionalSettings SlovenianSettings() {
  RegionalSettings settings;
  settings.number = {",", "."};
  settings.time = {":", false};
  settings.shortDatePattern = "d. MM. yyyy";
  return settings;
}

// Slot 0 asks 15,8 km in cm (1580000), slot 5 15,81 mm in km (0,00001581),
// slot 11 45678 s (12 h 41 min 18 s); the zero draws give every other slot
// 2,031 of its family's first unit.
inline QuizTasks ExampleQuiz() {
  std::vector<double> values(55, 0.0);
  const double slot0[] = {0.9, 0.3, 0.5, 0.5, 0.5};
  const double slot5[] = {0.1, 0.9, 0.9, 0.5, 0.5};
  std::copy(std::begin(slot0), std::end(slot0), values.begin());
  std::copy(std::begin(slot5), std::end(slot5), values.begin() + 5);
  values[53] = 0.3;
  values[54] = (45678 + 0.5) / 1e5;
  FixedDraws draws(values);
  QuizTasks tasks;
  PrepareTasks(tasks, draws, SlovenianSettings().number);
  return tasks;
}

// Finished on 7 March 2024 at 9:05:03 after 0:12:34.
inline ReportInput ExampleInput(TypedAnswers answers, std::string name = "Ana Novak, 5.b") {
  ReportInput input;
  input.answers = std::move(answers);
  input.pupilName = std::move(name);
  input.elapsedText = "0:12:34";
  input.now = {{2024, 3, 7}, 9, 5, 3};
  input.settings = SlovenianSettings();
  input.applicationTitle = "kalvero";
  input.logoHost = "localhost";
  return input;
}

} // namespace kalvero::testing
