// SPDX-License-Identifier: MIT
// Prints the time limit this process's account has under the class test in
// a results folder, as the pupil's quiz would work it out:
//   "limit SECONDS" or "limit SECONDS extra", "no limit", or the refusal.
// Usage: allowance_probe FOLDER

#include <cstdio>
#include <filesystem>

#include "class_test_definition.h"
#include "time_allowance.h"

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fputs("usage: allowance_probe FOLDER\n", stderr);
    return 2;
  }
  // The folder stands for the admin's results folder, with no keys listed.
  kalvero::DefinitionTrust trust;
  trust.systemResultsFolder = argv[1];
  const kalvero::DefinitionReading reading = kalvero::ReadTestDefinition(argv[1], trust);
  if (reading.problem != kalvero::DefinitionProblem::None) {
    const std::filesystem::path file = std::filesystem::path(argv[1]) / kalvero::kTestDefinitionFileName;
    std::printf("%s\n", kalvero::DefinitionProblemMessage(reading, file).c_str());
    return 1;
  }
  const kalvero::TimeAllowance allowance = kalvero::AllowanceFor(reading.definition, kalvero::CurrentGroupIds());
  if (!allowance.limited) {
    std::puts("no limit");
  } else {
    std::printf("limit %lld%s\n", static_cast<long long>(allowance.seconds),
                allowance.extraTimeGranted ? " extra" : "");
  }
  return 0;
}
