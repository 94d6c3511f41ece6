// SPDX-License-Identifier: MIT
#pragma once

// The number formats and regional settings the tests write numbers in.

#include "number_text.h"
#include "regional_settings.h"

namespace kalvero::testing {

inline const NumberFormat kSlovenian{",", "."};
inline const NumberFormat kEnglish{".", ","};

inline RegionalSettings SlovenianSettings() {
  RegionalSettings settings;
  settings.number = kSlovenian;
  settings.time = {":", false};
  settings.shortDatePattern = "d. MM. yyyy";
  return settings;
}

} // namespace kalvero::testing
