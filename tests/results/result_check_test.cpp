// SPDX-License-Identifier: MIT
// Grading a result again: what the quiz wrote matches; each number the
// overview shows must follow from the questions and the typed answers.

#include <gtest/gtest.h>

#include <functional>

#include "result_check.h"
#include "sample_result.h"

namespace kalvero::results {
namespace {

// Changes the sample result in one respect per row and compares the text MismatchOf returns: empty
// when the numbers agree, otherwise a message naming what does not follow. Messages count tasks
// from 1 and the code from 0, so tasks[11] is "naloga 12". This helper supplies the grade limits
// for the last two rows and leaves the other test fields at their defaults.
TestRecord LimitsOf82() {
  TestRecord test;
  test.code = "345-678D";
  test.gradeLimits = {50, 62, 82, 90};
  return test;
}

TEST(MismatchOf, TheTimesMayStrayByTwoSecondsAndTheClockUseAnySeparator) {
  struct Case {
    const char *what;
    std::function<void(QuizResult &)> change;
    const char *mismatch;
  };
  // The sample runs from 11:10:05 to 11:30:05, which is 1200 seconds. Finishing at 10:50:05 gives
  // the same distance backwards, so the sign counts. The clock "0:19:61" adds up to 1201 seconds,
  // near enough, and is refused for its 61 alone.
  const Case cases[] = {
      {"as written", [](QuizResult &) {}, ""},
      {"two seconds more", [](QuizResult &r) { r.elapsedSeconds = 1202; }, ""},
      {"two seconds less", [](QuizResult &r) { r.elapsedSeconds = 1198; }, ""},
      {"three seconds more", [](QuizResult &r) { r.elapsedSeconds = 1203; },
       "čas reševanja se ne ujema s časom začetka in konca"},
      {"finished before started", [](QuizResult &r) { r.finished = "2026-12-20T10:50:05+01:00"; },
       "čas reševanja se ne ujema s časom začetka in konca"},
      {"the same moment in another zone", [](QuizResult &r) { r.finished = "2026-12-20T10:30:05Z"; }, ""},
      {"a clock with points", [](QuizResult &r) { r.elapsedText = "0.20.00"; }, ""},
      {"a clock with a leading zero", [](QuizResult &r) { r.elapsedText = "00:19:59"; }, ""},
      {"a clock without seconds", [](QuizResult &r) { r.elapsedText = "0:20"; },
       "čas na uri se ne ujema s časom reševanja"},
      {"a clock with 61 seconds", [](QuizResult &r) { r.elapsedText = "0:19:61"; },
       "čas na uri se ne ujema s časom reševanja"},
      {"the writer's point as decimal separator", [](QuizResult &r) { r.decimalSeparator = "."; },
       "naloga 1: besedilo vprašanja se ne ujema z njegovimi števili"},
      {"the split's units out of order",
       [](QuizResult &r) {
         // The order belongs to the question: the correct values 8, 13 and 45 stand for dni, h and
         // min in turn.
         r.tasks[11].askedUnits = {"min", "h", "dni"};
       },
       "naloga 12: takega vprašanja kviz ne sestavi"},
      {"a split number the quiz never draws", [](QuizResult &r) { r.tasks[11].given = 776; },
       "naloga 12: takega vprašanja kviz ne sestavi"},
      {"a time number the quiz never draws", [](QuizResult &r) { r.tasks[10].given = 143; },
       "naloga 11: takega vprašanja kviz ne sestavi"},
      {"equal units", [](QuizResult &r) { r.tasks[0].askedUnits = {"km"}; },
       "naloga 1: takega vprašanja kviz ne sestavi"},
      {"a wrong answer turned right", [](QuizResult &r) { r.tasks[3].typed = {"4760"}; },
       "naloga 4: ocena odgovora se ne ujema z vpisanim odgovorom"},
      {"a split part given for free", [](QuizResult &r) { r.tasks[11].points = 1.5; },
       "naloga 12: točke naloge se ne ujemajo z vpisanim odgovorom"},
      // 80 % is a 3 under a test whose limit for a 4 is 82 %.
      {"a test's grade limits",
       [](QuizResult &r) {
         r.test = LimitsOf82();
         // The grade has to move with the limits: 80 lies between 62 and 82. The next row keeps
         // the sample's 4 and is refused.
         r.totals.grade = 3;
       },
       ""},
      {"the usual grade under a test's limits", [](QuizResult &r) { r.test = LimitsOf82(); },
       "ocena se ne ujema z odstotkom"},
  };
  for (const auto &c : cases) {
    // A change leaves the fields that depend on it as they were, and that makes the mismatch:
    // typing 4760 into task 4 still leaves it marked wrong with 0 points.
    QuizResult result = testing::SampleResult();
    c.change(result);
    EXPECT_EQ(MismatchOf(result), c.mismatch) << c.what;
  }
}

} // namespace
} // namespace kalvero::results
