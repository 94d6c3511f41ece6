// SPDX-License-Identifier: MIT
#pragma once

// One finished quiz written out by hand, as the quiz writes it for the
// questions of the hand-written quiz (tests/support/example_quiz.h): nine
// single answers right, slot 3 typed as "1.234,5" and slot 9 left empty,
// the split with two parts of three right. 10 points, 80 %, grade 4.

#include "quiz_result.h"

namespace kalvero::testing {

inline results::QuizResult SampleResult() {
  results::QuizResult r;
  r.programVersion = "0.1.0";
  r.name = "Žiga Čebašek 7.a";
  r.started = "2026-12-20T11:10:05+01:00";
  r.finished = "2026-12-20T11:30:05+01:00";
  r.elapsedText = "0:20:00";
  r.elapsedSeconds = 1200;
  r.runId = "3f2a9c0e5b7d41e8a6c2f0d9b1e4a7c3";
  r.finishNumber = 1;
  r.decimalSeparator = ",";
  r.thousandsSeparator = ".";
  r.tasks = {{
      {"15,8 km", "1580000 cm", {"1580000"}, true, 1, 15.8, "km", {"cm"}, {1580000}},
      {"50,4 q", "5040000 g", {"5040000"}, true, 1, 50.4, "q", {"g"}, {5040000}},
      {"37,76 EUR", "3776 c", {"3776"}, true, 1, 37.76, "EUR", {"c"}, {3776}},
      {"4,76 hl", "4760 dl", {"1.234,5"}, false, 0, 4.76, "hl", {"dl"}, {4760}},
      {"23,8 ha", "238000000000 mm2", {"238000000000"}, true, 1, 23.8, "ha", {"mm2"}, {238000000000}},
      {"15,81 mm", "0,00001581 km", {"0,00001581"}, true, 1, 15.81, "mm", {"km"}, {1.581e-05}},
      {"125 dag", "0,00125 t", {"0,00125"}, true, 1, 125, "dag", {"t"}, {0.00125}},
      {"3,5 c", "0,035 EUR", {"0,035"}, true, 1, 3.5, "c", {"EUR"}, {0.035}},
      {"318 ml", "0,318 l", {"0,318"}, true, 1, 318, "ml", {"l"}, {0.318}},
      {"3,5 cm2", "0,0000035 a", {""}, false, 0, 3.5, "cm2", {"a"}, {3.5e-06}},
      {"42 dni", "60480 min", {"60480"}, true, 1, 42, "dni", {"min"}, {60480}},
      {"12345 min", "8 dni 13 h 45 min", {"8", "13", "44"}, false, 1, 12345, "min", {"dni", "h", "min"}, {8, 13, 45}},
  }};
  r.totals = {9, 3, 10, 80, "10,0", "80,00", 4};
  return r;
}

// The same quiz under a class test of 30 minutes with extra time granted.
inline results::QuizResult SampleResultWithTest() {
  results::QuizResult r = SampleResult();
  r.test = results::TestRecord{.code = "345-678D",
                               .minutes = 30,
                               .limitSeconds = 2700,
                               .extraTimeGranted = true,
                               .gradeLimits = {50, 60, 70, 85},
                               .handedInByLimit = false,
                               .definitionCreated = "2026-12-19T18:00:00+01:00"};
  return r;
}

} // namespace kalvero::testing
