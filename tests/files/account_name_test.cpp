// SPDX-License-Identifier: MIT
// Who owns a file, as the messages name the account.

#include <gtest/gtest.h>

#include "account_name.h"

namespace kalvero {
namespace {

TEST(AccountName, TheLoginNameElseTheNumber) {
  EXPECT_EQ(LoginName(0), "root");
  EXPECT_EQ(AccountName(0), "root");
  // An id no account has, as a share may show a file's owner.
  EXPECT_EQ(LoginName(3999999999U), std::nullopt);
  EXPECT_EQ(AccountName(3999999999U), "3999999999");
}

// A test's extra-time group must be one the system knows.
TEST(GroupExists, OnlyAGroupTheSystemKnows) {
  EXPECT_TRUE(GroupExists("root"));
  EXPECT_FALSE(GroupExists("kalvero-ni-take-skupine"));
  EXPECT_FALSE(GroupExists(""));
}

} // namespace
} // namespace kalvero
