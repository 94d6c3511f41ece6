// SPDX-License-Identifier: MIT
#include "test_judging.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "class_test_code.h"
#include "result_check.h"
#include "time_allowance.h"

namespace kalvero::classview {

// Holds a class test's result against terms and times worked out apart from it. TermsOf picks the
// folder's definition or the bare code, AllowanceFor turns those terms and the owner's groups into
// a limit, and JudgeTestResult compares the result with both. It reports the first differing term
// and, separately, a late hand-in by the file system's times. Groups and run times are handed in,
// so SystemOwnerGroups and ShowsRealChangeTimes are not called from the judging, and nothing is
// kept between calls.
std::vector<gid_t> SystemOwnerGroups(unsigned ownerId) {
  std::vector<char> buffer(16 * 1024);
  passwd entry{};
  passwd *found = nullptr;
  while (getpwuid_r(ownerId, &entry, buffer.data(), buffer.size(), &found) == ERANGE && buffer.size() < (1U << 20))
    buffer.resize(buffer.size() * 4);
  if (found == nullptr) return {};
  std::vector<gid_t> groups(64);
  for (;;) {
    int count = static_cast<int>(groups.size());
    if (getgrouplist(found->pw_name, found->pw_gid, groups.data(), &count) >= 0) {
      groups.resize(static_cast<size_t>(count));
      return groups;
    }
    // getgrouplist sets the count it needs when the list is too short. A count that asks for no
    // more room would make the loop repeat unchanged, so the primary group alone is given.
    if (count <= static_cast<int>(groups.size())) return {found->pw_gid};
    groups.resize(static_cast<size_t>(count));
  }
}

bool ShowsRealChangeTimes(const std::vector<std::int64_t> &entries, std::int64_t folder) {
  const auto all = [&entries](std::int64_t time) {
    return std::all_of(entries.begin(), entries.end(), [time](std::int64_t entry) { return entry == time; });
  };
  if (entries.empty()) return true;
  // Three entries at 5 in a folder at 5 are not believed, but two are, since so few may match by
  // chance. An empty list has returned already, because all() would hold for it.
  return !all(0) && !(entries.size() >= 3 && all(folder));
}

ClassTest TermsOf(const std::string &code, const std::optional<ClassTest> &definition) {
  const CodeReading reading = ReadTestCode(code);
  if (definition && reading.problem == CodeProblem::None && reading.code == definition->code) return *definition;
  ClassTest bare;
  bare.code = reading.code;
  return bare;
}

TestVerdict JudgeTestResult(const results::QuizResult &result, const std::optional<ClassTest> &definition,
                            const std::vector<gid_t> &ownerGroups, const RunTimes &times, std::int64_t now,
                            const GroupIds &lookup) {
  TestVerdict verdict;
  if (!result.test) return verdict;
  const results::TestRecord &test = *result.test;
  const ClassTest terms = TermsOf(test.code, definition);
  const TimeAllowance allowance =
      AllowanceFor(terms, ownerGroups, lookup ? GroupIdLookup(lookup) : GroupIdLookup(SystemGroupId));
  const std::int64_t limit = allowance.limited ? allowance.seconds : 0;
  const QDateTime started = results::IsoDateTimeWithZone(result.started);
  const QDateTime finished = results::IsoDateTimeWithZone(result.finished);
  const QDateTime created = results::IsoDateTimeWithZone(terms.created);
  // Pupils' machines and the teacher's keep their own clocks: the grace minute covers their drift.
  const std::int64_t grace = results::kTestGraceSeconds;
  const auto mismatch = [&]() -> std::string {
    if (test.definitionCreated != terms.created)
      return terms.created.empty() ? "preizkusa s to kodo ni v mapi" : "čas nastanka se ne ujema s preizkusom";
    if (test.minutes != terms.minutes.value_or(0)) return "čas preizkusa se ne ujema s preizkusom";
    // Stands before the general comparison below so that wrongly claimed extra time gets its own
    // message; extra time due but not granted falls through to that one.
    if (test.extraTimeGranted && !allowance.extraTimeGranted)
      return terms.extraTime ? "dodatni čas brez članstva v skupini " + terms.extraTime->group
                             : "dodatni čas, ki ga preizkus ne daje";
    if (test.limitSeconds != limit || test.extraTimeGranted != allowance.extraTimeGranted)
      return "učenčev čas se ne ujema s preizkusom";
    if (test.gradeLimits != terms.gradeLimits.percent) return "meje ocen se ne ujemajo s preizkusom";
    if (created.isValid() && started.isValid() && started.secsTo(created) > grace)
      return "začetek pred nastankom preizkusa";
    const std::int64_t latest = times.known ? times.handedInAt : now;
    if (finished.isValid() && finished.toSecsSinceEpoch() > latest + grace) return "konec v prihodnosti";
    if (limit > 0 && started.isValid() && finished.isValid() && started.secsTo(finished) > limit + grace)
      return "oddano po časovni omejitvi";
    return {};
  };
  verdict.mismatch = mismatch();
  // Measured even when a mismatch was found. With a start at 1000, a limit of 2700 and a grace of
  // 60 seconds, a hand-in at 3760 is on time and one at 3761 is late.
  if (limit > 0 && times.known) {
    if (!times.startedAt)
      verdict.lateness = "ni zapisa o začetku";
    else if (times.handedInAt > *times.startedAt + limit + grace)
      verdict.lateness = "prepozno oddano";
  }
  return verdict;
}

} // namespace kalvero::classview
