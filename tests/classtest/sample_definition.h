// SPDX-License-Identifier: MIT
#pragma once

// A class test with every field set, and its file exactly.

#include "class_test_definition.h"

namespace kalvero::testing {

// 345-678D, 30 minutes, half as much again for "dodatni-cas", the limits
// 50, 62, 76, 88, made by mojca.kovač at 8:00 on 20 December 2026.
inline ClassTest FullDefinition() {
  ClassTest definition;
  definition.code = ReadTestCode("345-678D").code;
  definition.minutes = 30;
  definition.extraTime = ExtraTime{"dodatni-cas", 1.5};
  definition.gradeLimits = {{50, 62, 76, 88}};
  definition.created = "2026-12-20T08:00:00+01:00";
  definition.createdBy = "mojca.kovač";
  return definition;
}

inline const char *const kFullJson = R"({
  "format": "kalvero-test",
  "formatVersion": 1,
  "code": "345-678D",
  "minutes": 30,
  "extraTime": {"group": "dodatni-cas", "factor": 1.5},
  "gradeLimits": [50, 62, 76, 88],
  "created": "2026-12-20T08:00:00+01:00",
  "createdBy": "mojca.kovač"
}
)";

} // namespace kalvero::testing
