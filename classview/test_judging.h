// SPDX-License-Identifier: MIT
#pragma once

// A class test's result judged on the teacher's terms, not on its own.
//
// A result file says what limit, extra time and grade limits its writer
// ran under, and when it started and finished; anyone who can write to the
// folder can write all of it. The overview reads the test's definition from
// the result's folder itself, works the pupil's limit out again from the
// groups this machine gives the file's owner, and measures the hand-in by
// the change times the kernel or the file server set: the start record's
// and the result file's, which no pupil can set back.

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "class_test.h"
#include "quiz_result.h"

namespace kalvero::classview {

// The groups of the account `ownerId` as this machine sees them: its login's
// supplementary groups with its primary group (getgrouplist); none for an
// owner it does not know.
using OwnerGroupsLookup = std::function<std::vector<gid_t>(unsigned ownerId)>;
std::vector<gid_t> SystemOwnerGroups(unsigned ownerId);
// A group's id by its name, as time_allowance.h's lookup; empty: the system's.
using GroupIds = std::function<std::optional<gid_t>(const std::string &name)>;

// The real times of a result's run, from the file system.
struct RunTimes {
  bool known = false;                    // the folder reports real change times
  std::optional<std::int64_t> startedAt; // the run's first start record's change time, s since the epoch
  std::int64_t handedInAt = 0;           // the result file's change time
};

struct TestVerdict {
  std::string mismatch; // the first term that differs from the teacher's, e.g. "meje ocen se ne ujemajo s preizkusom"
  std::string lateness; // "prepozno oddano", "ni zapisa o začetku"; empty when on time or not measurable
};

// Whether a folder's entries show real change times: not where every one
// shows none (0), nor where three or more all show the folder's own, as a
// share mounted through smbnetfs does. Nanoseconds since the epoch.
bool ShowsRealChangeTimes(const std::vector<std::int64_t> &entries, std::int64_t folder);

// The terms a result of `code` is held to: the folder's definition where its
// code is the result's, else the bare code (no limit, the usual grade limits).
ClassTest TermsOf(const std::string &code, const std::optional<ClassTest> &definition);

// `result` of a class test against `definition` (the folder's, if any),
// with the owner's groups, the real times and this moment (s since the
// epoch). A result of no test is judged on nothing.
TestVerdict JudgeTestResult(const results::QuizResult &result, const std::optional<ClassTest> &definition,
                            const std::vector<gid_t> &ownerGroups, const RunTimes &times, std::int64_t now,
                            const GroupIds &lookup = {});

} // namespace kalvero::classview
