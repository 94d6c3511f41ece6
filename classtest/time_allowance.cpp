// SPDX-License-Identifier: MIT
#include "time_allowance.h"

#include <grp.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>

namespace kalvero {

// Turns a test's limit and the process's system groups into the seconds one pupil gets.
// CurrentGroupIds gathers the group numbers the process holds, and AllowanceFor looks up the
// extra-time group's number by name and searches for it among them. SystemGroupId answers that
// lookup from the system's group database unless the caller passes another.
std::optional<gid_t> SystemGroupId(const std::string &name) {
  std::vector<char> buffer(16 * 1024);
  for (;;) {
    group entry{};
    group *found = nullptr;
    const int error = getgrnam_r(name.c_str(), &entry, buffer.data(), buffer.size(), &found);
    // ERANGE means the entry did not fit, so the buffer grows from 16 to 64, 256 and 1024 KiB;
    // past that the group counts as unknown.
    if (error == ERANGE && buffer.size() < 1024 * 1024) {
      buffer.resize(buffer.size() * 4);
      continue;
    }
    if (error != 0 || found == nullptr) return std::nullopt;
    return found->gr_gid;
  }
}

std::vector<gid_t> CurrentGroupIds() {
  std::vector<gid_t> groups(1, getegid());
  const int count = getgroups(0, nullptr);
  if (count > 0) {
    std::vector<gid_t> supplementary(static_cast<std::size_t>(count));
    const int got = getgroups(count, supplementary.data());
    if (got > 0) groups.insert(groups.end(), supplementary.begin(), supplementary.begin() + got);
  }
  return groups;
}

TimeAllowance AllowanceFor(const ClassTest &test, const std::vector<gid_t> &groups, const GroupIdLookup &lookup) {
  TimeAllowance allowance;
  if (!test.minutes) return allowance;
  allowance.limited = true;
  const double seconds = *test.minutes * 60.0;
  allowance.seconds = static_cast<std::int64_t>(seconds);
  if (!test.extraTime) return allowance;
  // A group the system does not know grants nothing.
  const std::optional<gid_t> extraGroup = lookup(test.extraTime->group);
  if (!extraGroup || std::find(groups.begin(), groups.end(), *extraGroup) == groups.end()) return allowance;
  allowance.extraTimeGranted = true;
  // Rounds up from the uncut product, so a fraction goes to the pupil: 600 s times 1.333 is 799.8,
  // which gives 800.
  allowance.seconds = static_cast<std::int64_t>(std::ceil(seconds * test.extraTime->factor));
  return allowance;
}

} // namespace kalvero
