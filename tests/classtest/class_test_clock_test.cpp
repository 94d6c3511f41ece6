// SPDX-License-Identifier: MIT
// A test's time limit as the quiz counts it down: the text, the two
// warnings as the time crosses them, and the end.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "class_test_clock.h"
#include "row_names.h"

namespace kalvero {
namespace {

struct Tick {
  std::int64_t elapsedMs;
  const char *timeLeft; // the second line of the text
  int warningMinutes;
  bool expired;
};

struct Row {
  const char *name;
  std::int64_t limitSeconds;
  std::vector<Tick> ticks; // in order, on one clock
};

TestSitting Sitting(std::int64_t seconds) {
  TestSitting sitting;
  sitting.test.code = ReadTestCode("345-678D").code;
  sitting.allowance = {.limited = true, .seconds = seconds, .extraTimeGranted = false};
  return sitting;
}

class TestClockTable : public ::testing::TestWithParam<Row> {};

TEST_P(TestClockTable, ShowsWarnsAndEnds) {
  TestClock clock(Sitting(GetParam().limitSeconds));
  for (const Tick &tick : GetParam().ticks) {
    SCOPED_TRACE(tick.elapsedMs);
    const TestClockReading reading = clock.Tick(tick.elapsedMs);
    EXPECT_EQ(reading.text, std::string("Preizkus 345-678D\n") + tick.timeLeft);
    EXPECT_EQ(reading.warningMinutes, tick.warningMinutes);
    EXPECT_EQ(reading.expired, tick.expired);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Limits, TestClockTable,
    ::testing::Values(
        // Whole seconds rounded up: the full limit at the start, 0:01 to the very end.
        Row{"TenMinutes",
            600,
            {{0, "Še 10:00", 0, false},
             {1, "Še 10:00", 0, false},
             {1000, "Še 9:59", 0, false},
             {294999, "Še 5:06", 0, false},
             {299999, "Še 5:01", 0, false},
             {300000, "Še 5:00", 5, false},
             {301000, "Še 4:59", 0, false},
             {540000, "Še 1:00", 1, false},
             {599001, "Še 0:01", 0, false},
             {599999, "Še 0:01", 0, false},
             {600000, "Še 0:00", 0, true}}},
        // A test no longer than a warning's time never gives it at its start.
        Row{"ThreeMinutesSaysOnlyTheLast",
            180,
            {{0, "Še 3:00", 0, false}, {120000, "Še 1:00", 1, false}, {180000, "Še 0:00", 0, true}}},
        Row{"OneMinuteNeverWarns", 60, {{0, "Še 1:00", 0, false}, {30000, "Še 0:30", 0, false}}},
        Row{"FiveMinutesWarnsAtOneOnly", 300, {{0, "Še 5:00", 0, false}, {240000, "Še 1:00", 1, false}}},
        // A clock that jumps past both (a suspended machine) says the later one once.
        Row{"AJumpPastBothSaysTheLaterOnce",
            600,
            {{10000, "Še 9:50", 0, false},
             {570000, "Še 0:30", 1, false},
             {575000, "Še 0:25", 0, false},
             {700000, "Še 0:00", 0, true}}},
        // Each warning once, however many ticks fall within it.
        Row{"EachWarningOnce",
            600,
            {{300500, "Še 5:00", 5, false},
             {300900, "Še 5:00", 0, false},
             {540100, "Še 1:00", 1, false},
             {540200, "Še 1:00", 0, false}}}),
    testing::RowName{});

TEST(TestClock, SaysTheTestAndItsEnd) {
  TestClock clock(Sitting(600));
  EXPECT_EQ(clock.title(), "Preizkus 345-678D");
  EXPECT_EQ(clock.TimeUpText(), "Preizkus 345-678D\nČas je potekel");
  EXPECT_TRUE(clock.limited());
  EXPECT_EQ(clock.Tick(300000).warning, "Še 5 minut.");
  EXPECT_EQ(clock.Tick(540000).warning, "Še 1 minuta.");
  // A new run under the same test warns again.
  clock.Reset();
  EXPECT_EQ(clock.Tick(300000).warningMinutes, 5);
}

TEST(TestClock, ABareCodeHasNoLimit) {
  TestSitting bare;
  bare.test.code = ReadTestCode("345-678D").code;
  EXPECT_FALSE(TestClock(bare).limited());
}

} // namespace
} // namespace kalvero
