#pragma once

// One fixed quiz that the grading and report tests share.

#include <algorithm>
#include <iterator>
#include <vector>

#include "fixed_draws.h"
#include "number_text.h"
#include "prepare_tasks.h"
#include "quiz_tasks.h"

namespace kalvero::testing {

// Slot 0 asks 15,8 km in cm (1580000), slot 5 15,81 mm in km (0,00001581)
// and slot 11 splits `splitDrawn` s (45678 s: 12 h 41 min 18 s); the zero
// draws give every other slot 2,031 of its family's first unit.
inline QuizTasks ExampleQuiz(const NumberFormat &format, int splitDrawn = 45678) {
  std::vector<double> values(55, 0.0);
  const double slot0[] = {0.9, 0.3, 0.5, 0.5, 0.5};
  const double slot5[] = {0.1, 0.9, 0.9, 0.5, 0.5};
  std::copy(std::begin(slot0), std::end(slot0), values.begin());
  std::copy(std::begin(slot5), std::end(slot5), values.begin() + 5);
  values[53] = 0.3;
  values[54] = (splitDrawn + 0.5) / 1e5;
  FixedDraws draws(values);
  QuizTasks tasks;
  PrepareTasks(tasks, draws, format);
  return tasks;
}

} // namespace kalvero::testing
