// SPDX-License-Identifier: MIT
#pragma once

// A fixed quiz and fixed finishing values, shared by the report tests.

#include <string>

#include "example_quiz.h"
#include "number_formats.h"
#include "report.h"

namespace kalvero::testing {

// The shared example quiz, in Slovenian number texts.
inline QuizTasks ExampleQuiz() { return ExampleQuiz(SlovenianSettings().number); }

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
