// SPDX-License-Identifier: MIT
#pragma once

// One quiz run's id, as the result file, the start record and the pupil's
// kept run carry it: 32 lower-case hex digits.

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace kalvero {

inline constexpr std::size_t kRunIdLength = 32;

inline bool IsRunId(std::string_view text) {
  return text.size() == kRunIdLength &&
         std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

} // namespace kalvero
