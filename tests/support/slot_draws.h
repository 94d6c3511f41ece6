// SPDX-License-Identifier: MIT
#pragma once

// The 55 draws of one quiz, written slot by slot.

#include <algorithm>
#include <array>
#include <initializer_list>
#include <map>
#include <vector>

#include "quiz_tasks.h"

namespace kalvero::testing {

// Where a slot's draws sit among the 55 of one quiz: five per decimal slot
// in the order 0, 5, 1, 6, 2, 7, 3, 8, 4, 9, then three for slot 10 and two
// for slot 11.
inline constexpr std::array<int, kSlotCount> kFirstDraw = {0, 10, 20, 30, 40, 5, 15, 25, 35, 45, 50, 53};

// Every draw `fill` except the slots given.
inline std::vector<double> QuizDraws(const std::map<int, std::vector<double>> &bySlot, double fill = 0.5) {
  std::vector<double> draws(55, fill);
  for (const auto &[slot, values] : bySlot) {
    std::copy(values.begin(), values.end(), draws.begin() + kFirstDraw[static_cast<std::size_t>(slot)]);
  }
  return draws;
}

inline std::vector<double> Concat(std::initializer_list<std::vector<double>> quizzes) {
  std::vector<double> all;
  for (const auto &quiz : quizzes) all.insert(all.end(), quiz.begin(), quiz.end());
  return all;
}

} // namespace kalvero::testing
