// SPDX-License-Identifier: MIT
#include "draws.h"

#include <chrono>

namespace kalvero {

// Supplies a quiz's seed: steady-clock milliseconds, which wrap after about 49.7 days, or a code's
// seed, captured by value so the source outlives the code.
std::uint32_t MillisecondTicks() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

std::unique_ptr<DrawSource> TestCodeDraws(const TestCode &code) {
  return std::make_unique<TickSeededDraws>([seed = code.Seed()] { return seed; });
}

} // namespace kalvero
