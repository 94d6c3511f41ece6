// SPDX-License-Identifier: MIT
#include "draws.h"

#include <chrono>

namespace kalvero {

std::uint32_t MillisecondTicks() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

} // namespace kalvero
