// SPDX-License-Identifier: MIT
#pragma once

#include <system_error>

namespace kalvero::testing {

// The error code a table row expects: none for std::errc{}, else the
// portable code, compared by value and category like the code under test.
inline std::error_code CodeOf(std::errc reason) {
  return reason == std::errc{} ? std::error_code() : std::make_error_code(reason);
}

} // namespace kalvero::testing
