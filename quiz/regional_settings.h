// SPDX-License-Identifier: MIT
#pragma once

// The user's regional settings, read once at start-up and handed down to
// whatever writes a number, a time or a date. Nothing reads the locale again.

#include <string>

#include "number_text.h"
#include "time_text.h"

namespace kalvero {

struct RegionalSettings {
  NumberFormat number;
  TimeFormat time;
  std::string shortDatePattern = "yyyy-MM-dd"; // see ShortDateText
};

} // namespace kalvero
