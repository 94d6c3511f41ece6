// SPDX-License-Identifier: MIT
#pragma once

// A class test's time limit as the quiz counts it down: the text it shows,
// the warnings a screen reader is given and the moment the time is up. The
// window only shows what this says.
//
// The time left is shown in whole seconds rounded up ("0:01" until the very
// end, never "0:00" early). The warnings at 5 minutes and at 1 minute come
// each once, as the time crosses them: a test no longer than a warning's
// time never gives it, so a three-minute test says only the last.

#include <cstdint>
#include <string>

#include "class_test.h"

namespace kalvero {

struct TestClockReading {
  std::string text;       // "Preizkus 82K-PPD9\nŠe 29:59"
  int warningMinutes = 0; // 5 or 1 when this tick crossed a warning; 0 otherwise
  std::string warning;    // "Še 5 minut." with it
  bool expired = false;   // the time is up: the answers lock and the quiz is handed in
};

class TestClock {
public:
  explicit TestClock(const TestSitting &sitting);

  // "Preizkus 82K-PPD9": what the quiz shows under a test, with or without a limit.
  const std::string &title() const { return title_; }
  bool limited() const { return limitSeconds_ > 0; }
  // "Preizkus 82K-PPD9\nČas je potekel"
  std::string TimeUpText() const;

  // The reading `elapsedMilliseconds` after the limit's start; only for a
  // limited test. A warning given is not given again.
  TestClockReading Tick(std::int64_t elapsedMilliseconds);
  // A new run under the same test: its warnings may come again.
  void Reset() { announcedMinutes_ = 0; }

private:
  std::string title_;
  std::int64_t limitSeconds_ = 0;
  int announcedMinutes_ = 0;
};

} // namespace kalvero
