// SPDX-License-Identifier: MIT
#pragma once

// One finished quiz written out by hand: nine single answers right, slot 3
// typed as "1.234,5" and slot 9 left empty, the split with two parts of
// three right. 10 points, 80 %, grade 4.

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
  r.tasks = {{
      {"15,8 km", "1580000 cm", {"1580000"}, true, 1},
      {"2,031 kg", "2031 g", {"2031"}, true, 1},
      {"4,2 €", "420 c", {"420"}, true, 1},
      {"2,031 l", "20,31 dl", {"1.234,5"}, false, 0},
      {"3,5 m2", "350 dm2", {"350"}, true, 1},
      {"15,81 mm", "0,00001581 km", {"0,00001581"}, true, 1},
      {"7 t", "7000 kg", {"7000"}, true, 1},
      {"1,5 €", "150 c", {"150"}, true, 1},
      {"250 ml", "2,5 dl", {"2,5"}, true, 1},
      {"4 a", "400 m2", {""}, false, 0},
      {"3 h", "180 min", {"180"}, true, 1},
      {"45678 s", "12 h 41 min 18 s", {"12", "41", "17"}, false, 1},
  }};
  r.totals = {9, 3, 10, 80, "10,0", "80,00", 4};
  return r;
}

} // namespace kalvero::testing
