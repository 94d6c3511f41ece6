// SPDX-License-Identifier: MIT
#pragma once

// One fixed quiz that the grading and report tests share.

#include "fixed_draws.h"
#include "number_text.h"
#include "prepare_tasks.h"
#include "quiz_tasks.h"
#include "slot_draws.h"

namespace kalvero::testing {

// Slot 0 asks 15,8 km in cm (1580000), slot 5 15,81 mm in km (0,00001581)
// and slot 11 splits `splitDrawn` s (45678 s: 12 h 41 min 18 s); the zero
// draws give every other slot 2,031 of its family's first unit.
inline QuizTasks ExampleQuiz(const NumberFormat &format, int splitDrawn = 45678) {
  FixedDraws draws(QuizDraws(
      {{0, {0.9, 0.3, 0.5, 0.5, 0.5}}, {5, {0.1, 0.9, 0.9, 0.5, 0.5}}, {11, {0.3, (splitDrawn + 0.5) / 1e5}}}, 0.0));
  QuizTasks tasks;
  PrepareTasks(tasks, draws, format);
  return tasks;
}

} // namespace kalvero::testing

namespace kalvero::testing {

// A quiz written out slot by slot, as a preparation leaves it.
inline QuizTasks HandWrittenQuiz() {
  QuizTasks t;
  const auto single = [&t](int slot, const char *question, const char *unit, double answer) {
    t.questionText[slot] = question;
    t.unitLabel[slot] = unit;
    t.answerValue[slot] = answer;
  };
  single(0, "15,8 km", "cm", 1580000);
  single(1, "50,4 q", "g", 5040000);
  single(2, "37,76 EUR", "c", 3776);
  single(3, "4,76 hl", "dl", 4760);
  single(4, "23,8 ha", "mm2", 238000000000);
  single(5, "15,81 mm", "km", 0.00001581);
  single(6, "125 dag", "t", 0.00125);
  single(7, "3,5 c", "EUR", 0.035);
  single(8, "318 ml", "l", 0.318);
  single(9, "3,5 cm2", "a", 0.0000035);
  single(10, "42 dni", "min", 60480);
  t.questionText[11] = "12345 min";
  t.unitLabel[11] = "min";
  t.unitLabel2[11] = "h";
  t.unitLabel3[11] = "dni";
  t.answerHigh[11] = 8;
  t.answerMid[11] = 13;
  t.answerValue[11] = 45;
  return t;
}

} // namespace kalvero::testing
