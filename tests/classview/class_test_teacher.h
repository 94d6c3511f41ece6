// SPDX-License-Identifier: MIT
#pragma once

// The teacher the class-test actions run as in the tests: mojca.kovač, at
// 8:00 on 20 December 2026, whose new code gets the values 1 to 6: 345-678D,
// on a system whose one group with extra time is dodatni-cas.

#include <sys/types.h>

#include "class_test_actions.h"
#include "number_formats.h"

namespace kalvero::testing {

inline ClassTestContext Teacher(uid_t uid) {
  ClassTestContext context;
  context.number = kSlovenian;
  context.account = "mojca.kovač";
  context.uid = uid;
  context.created = "2026-12-20T08:00:00+01:00";
  context.now = {{2026, 12, 20}, 8, 0, 0};
  context.random = [next = 0](int) mutable { return ++next; };
  context.groupExists = [](std::string_view group) { return group == "dodatni-cas"; };
  return context;
}

} // namespace kalvero::testing
