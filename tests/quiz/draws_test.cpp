// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdint>

#include "draws.h"

namespace kalvero {
namespace {

// MT19937 with its standard seeding: from seed 5489 the first 32-bit
// outputs are 3499211612 and 581869302.
TEST(TickSeededDraws, DivideTheGeneratorsOutputByTwoToThe32) {
  TickSeededDraws draws([] { return 5489u; });
  draws.Reseed();
  EXPECT_EQ(draws.Draw(), 3499211612.0 / 4294967296.0);
  EXPECT_EQ(draws.Draw(), 581869302.0 / 4294967296.0);
}

TEST(TickSeededDraws, EveryPreparationStartsAfresh) {
  TickSeededDraws draws([] { return 5489u; });
  draws.Reseed();
  draws.Draw();
  draws.Reseed();
  EXPECT_EQ(draws.Draw(), 3499211612.0 / 4294967296.0);
}

// Seeded with 5751081, the 282nd output is 2^32 - 1, the largest there is:
// its draw must stay below 1, or a unit index could reach the pick count.
TEST(TickSeededDraws, TheLargestOutputStaysBelowOne) {
  TickSeededDraws draws([] { return 5751081u; });
  draws.Reseed();
  for (int i = 0; i < 281; ++i) draws.Draw();
  const double largest = draws.Draw();
  EXPECT_EQ(largest, 4294967295.0 / 4294967296.0);
  EXPECT_LT(largest, 1.0);
}

} // namespace
} // namespace kalvero
