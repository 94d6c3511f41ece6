// SPDX-License-Identifier: MIT
#pragma once

// The two sheets of a class test, each one landscape A4 page in the pupil
// sheet's style (its fonts, sizes and grid, pdf_layout.h):
//  - the answer key: every question with its correct answer on the
//    solution line of its slot, titled with the test's code;
//  - the paper version, for a pupil who works on paper: the same questions
//    with empty answer lines, a line for the name, and the code.
// Both end with the time limit (when there is one, with the extra time of
// its group) and the grading criteria with the test's grade limits. The fixed texts are written with
// their Slovenian letters (the fonts' encoding holds them).
//
// They return the PDF's bytes and throw PdfError (pdf_document.h) when
// libharu refuses, as PdfReportBytes does.

#include <optional>
#include <string>

#include "class_test.h"
#include "class_test_code.h"
#include "quiz_tasks.h"
#include "report.h"

namespace kalvero {

struct TestSheetInput {
  ClassTest test;      // its code, time limit and grade limits are printed
  NumberFormat number; // the teacher's separators
  LocalDateTime now;   // the PDF's creation date
  std::string applicationTitle = "kalvero-razred";
};

// `tasks` is the code's quiz (QuizOfTestCode) in `input.number`.
std::string AnswerKeyBytes(const QuizTasks &tasks, const TestSheetInput &input);
std::string PaperTestBytes(const QuizTasks &tasks, const TestSheetInput &input);

// The sheets' time line: "Čas reševanja: 30 min; skupina dodatni-cas ima
// 1,5-krat toliko časa (45 min)"; empty without a limit.
std::string TestTimeLine(const ClassTest &test, const NumberFormat &number);

// The texts of the paper version's solution lines: the question, " = ",
// and a blank to fill in before each unit.
std::string PaperQuestionLine(const QuizTasks &tasks, int slot);

} // namespace kalvero
