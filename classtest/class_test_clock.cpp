// SPDX-License-Identifier: MIT
#include "class_test_clock.h"

#include <algorithm>

namespace kalvero {

// Turns a sitting's allowance into a countdown: the constructor fixes the limit, zero when there
// is none, and each Tick derives a reading from the elapsed time, remembering between calls just
// the last warning given.
TestClock::TestClock(const TestSitting &sitting)
    : title_("Preizkus " + sitting.test.code.Text()),
      limitSeconds_(sitting.allowance.limited ? sitting.allowance.seconds : 0) {}

std::string TestClock::TimeUpText() const { return title_ + "\nČas je potekel"; }

TestClockReading TestClock::Tick(std::int64_t elapsedMilliseconds) {
  const std::int64_t leftMs = limitSeconds_ * 1000 - elapsedMilliseconds;
  const std::int64_t left = std::max<std::int64_t>(0, (leftMs + 999) / 1000);
  const std::int64_t seconds = left % 60;
  TestClockReading reading;
  reading.text =
      title_ + "\nŠe " + std::to_string(left / 60) + ':' + (seconds < 10 ? "0" : "") + std::to_string(seconds);
  // One minute is tried first, so a late tick past both gives just that one; announcedMinutes_ at
  // 1 then blocks 5 too.
  for (const int minutes : {1, 5}) {
    if (leftMs > minutes * 60000 || minutes * 60 >= limitSeconds_ ||
        (announcedMinutes_ != 0 && announcedMinutes_ <= minutes))
      continue;
    announcedMinutes_ = minutes;
    reading.warningMinutes = minutes;
    reading.warning = minutes == 1 ? "Še 1 minuta." : "Še " + std::to_string(minutes) + " minut.";
    break;
  }
  reading.expired = leftMs <= 0;
  return reading;
}

} // namespace kalvero
