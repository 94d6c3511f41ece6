// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <stdexcept>
#include <utility>
#include <vector>

#include "draws.h"

namespace kalvero::testing {

// Hands out a fixed list of draws and counts what the generators asked for.
class FixedDraws final : public DrawSource {
public:
  explicit FixedDraws(std::vector<double> values) : values_(std::move(values)) {}

  void Reseed() override { ++reseeds_; }
  double Draw() override {
    if (next_ >= values_.size()) throw std::out_of_range("more draws taken than the test supplied");
    return values_[next_++];
  }

  std::size_t taken() const { return next_; }
  int reseeds() const { return reseeds_; }

private:
  std::vector<double> values_;
  std::size_t next_ = 0;
  int reseeds_ = 0;
};

} // namespace kalvero::testing
