// SPDX-License-Identifier: MIT
#pragma once

// GoogleTest row names taken from a case's `name` member, so each row of a
// parameterised table reads as its case.

#include <gtest/gtest.h>

#include <string>

namespace kalvero::testing {

struct RowName {
  template <typename Case> std::string operator()(const ::testing::TestParamInfo<Case> &info) const {
    return std::string(info.param.name);
  }
};

} // namespace kalvero::testing
