// SPDX-License-Identifier: MIT
#pragma once

// A class test as the teacher made it, and one pupil's time for it: the
// one shape of a test that the definition file, the result file, the sheets,
// the quiz and the overview all hold. Its limits and defaults are written
// here and nowhere else.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "checking.h"
#include "class_test_code.h"
#include "written_number.h"

namespace kalvero {

inline constexpr int kMinTestMinutes = 1;
inline constexpr int kMaxTestMinutes = 600;
inline constexpr double kMaxExtraTimeFactor = 4; // and always above 1
// The longest a pupil may ever have: the longest test with the most extra time.
inline constexpr std::int64_t kMaxTestSeconds = static_cast<std::int64_t>(kMaxExtraTimeFactor * kMaxTestMinutes * 60);

struct ExtraTime {
  std::string group; // a Unix group name
  double factor = 1; // above 1, at most kMaxExtraTimeFactor

  friend bool operator==(const ExtraTime &, const ExtraTime &) = default;
};

struct ClassTest {
  TestCode code;
  std::optional<int> minutes; // kMinTestMinutes to kMaxTestMinutes; none: no limit
  std::optional<ExtraTime> extraTime;
  GradeLimits gradeLimits;
  std::string created;   // ISO 8601 with the zone, "2026-12-20T08:00:00+01:00"; empty for a bare code
  std::string createdBy; // the login name of the account that made it; empty for a bare code

  friend bool operator==(const ClassTest &, const ClassTest &) = default;
};

// How long one pupil has: the test's minutes, times the factor when the
// pupil belongs to the extra-time group.
struct TimeAllowance {
  bool limited = false;     // false: no time limit
  std::int64_t seconds = 0; // when limited: the limit, extra time included
  bool extraTimeGranted = false;

  friend bool operator==(const TimeAllowance &, const TimeAllowance &) = default;
};

// A test as one pupil sits it.
struct TestSitting {
  ClassTest test;
  TimeAllowance allowance;

  friend bool operator==(const TestSitting &, const TestSitting &) = default;
};

bool IsValidTestMinutes(std::int64_t minutes);
bool IsValidExtraTimeFactor(double factor);
// Whether a Unix group name is one a test may carry.
bool IsValidGroupName(std::string_view name);

// What a teacher types, read the same wherever it is typed; nothing for a
// text that is not one.
std::optional<int> ParseTestMinutes(std::string_view text);
// "1.5" or, as a Slovenian teacher may write it, "1,5"; never the locale's.
std::optional<double> ParseExtraTimeFactor(std::string_view text);
// What those two take, for the readers and their messages.
inline const NumberRule kTestMinutesRule{true, kMinTestMinutes, false, kMaxTestMinutes, "minut", 0};
inline const NumberRule kExtraTimeFactorRule{false, 1, true, kMaxExtraTimeFactor, "", 1.5};
// "45,64,78,90": four increasing whole percentages.
std::optional<GradeLimits> ParseGradeLimits(std::string_view text);
// "45,64,78,90"; without limits, those of a quiz or a test that sets none.
std::string GradeLimitsText(const GradeLimits &limits = {});

} // namespace kalvero
