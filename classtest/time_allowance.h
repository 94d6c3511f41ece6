// SPDX-License-Identifier: MIT
#pragma once

// How long a pupil has for a class test: the test's minutes, and more for
// the members of the extra-time group. Membership is what the system says
// of this process (its groups at login), so no file a pupil can write
// decides it.

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "class_test.h"

namespace kalvero {

// The group id of a group name, or nothing when there is no such group.
using GroupIdLookup = std::function<std::optional<gid_t>(const std::string &name)>;
std::optional<gid_t> SystemGroupId(const std::string &name);
// This process's effective group and its supplementary groups.
std::vector<gid_t> CurrentGroupIds();

// The limit for a pupil in `groups`: the test's minutes, times the factor
// (rounded up to a whole second) when the pupil belongs to the extra-time
// group.
TimeAllowance AllowanceFor(const ClassTest &test, const std::vector<gid_t> &groups,
                           const GroupIdLookup &lookup = SystemGroupId);

} // namespace kalvero
