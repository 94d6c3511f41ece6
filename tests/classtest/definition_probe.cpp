// SPDX-License-Identifier: MIT
// A class test's definition as the teacher writes it and the quiz reads it,
// for the tests on a real share:
//   definition_probe write FOLDER           unsigned, version 1
//   definition_probe write-signed FOLDER    signed with TeacherKey()
//   definition_probe read FOLDER KEYS_FILE  as the quiz whose admin's results
//                                           folder is FOLDER: "trusted CODE",
//                                           or the pupil's message (status 1)

#include <cstdio>
#include <filesystem>
#include <string>

#include "class_test_definition.h"
#include "sample_definition.h"
#include "teacher_keys.h"

int main(int argc, char **argv) {
  const std::string command = argc >= 3 ? argv[1] : "";
  if ((command == "write" || command == "write-signed") && argc == 3) {
    const kalvero::SigningKey key = kalvero::testing::TeacherKey();
    const kalvero::StepError written = kalvero::WriteTestDefinition(argv[2], kalvero::testing::FullDefinition(),
                                                                    command == "write-signed" ? &key : nullptr);
    if (written) std::fprintf(stderr, "not written: %s\n", written.code.message().c_str());
    return written ? 1 : 0;
  }
  if (command == "read" && argc == 4) {
    kalvero::DefinitionTrust trust;
    trust.systemResultsFolder = argv[2];
    trust.keys = kalvero::ReadTrustedKeys(argv[3]);
    const kalvero::DefinitionReading reading = kalvero::ReadTestDefinition(argv[2], trust);
    if (reading.problem != kalvero::DefinitionProblem::None) {
      const std::filesystem::path file = std::filesystem::path(argv[2]) / kalvero::kTestDefinitionFileName;
      std::printf("%s\n", kalvero::DefinitionProblemMessage(reading, file).c_str());
      return 1;
    }
    std::printf("trusted %s\n", reading.definition.code.Text().c_str());
    return 0;
  }
  std::fputs("usage: definition_probe write|write-signed FOLDER | read FOLDER KEYS_FILE\n", stderr);
  return 2;
}
