// SPDX-License-Identifier: MIT
#pragma once

// Where a quiz's random draws come from. A preparation reseeds the source
// once and then takes its 55 draws from it; tests hand in fixed draws.

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <utility>

#include "class_test_code.h"

namespace kalvero {

class DrawSource {
public:
  virtual ~DrawSource() = default;
  // Called at the start of every preparation.
  virtual void Reseed() = 0;
  // A uniform real r with 0 <= r < 1.
  virtual double Draw() = 0;
};

// The milliseconds of a monotonic clock, cut to 32 bits.
std::uint32_t MillisecondTicks();

// MT19937 reseeded at every preparation from a tick counter; each 32-bit
// output divided by 2^32. The same tick value gives the same quiz.
class TickSeededDraws final : public DrawSource {
public:
  using TickCounter = std::function<std::uint32_t()>;
  explicit TickSeededDraws(TickCounter ticks = MillisecondTicks) : ticks_(std::move(ticks)) {}

  void Reseed() override { generator_.seed(ticks_()); }
  double Draw() override { return static_cast<double>(generator_()) / 4294967296.0; }

private:
  TickCounter ticks_;
  std::mt19937 generator_;
};

// The draws of a class test: the same generator with the code's seed in
// place of the tick value, reseeded at every preparation, so every pupil
// with the code gets the same quiz, on every machine.
std::unique_ptr<DrawSource> TestCodeDraws(const TestCode &code);

} // namespace kalvero
