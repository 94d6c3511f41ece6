// SPDX-License-Identifier: MIT
// Fuzz target for what a class test reads: a typed code and a definition
// file's bytes. Whatever the bytes, reading never crashes, a message never
// carries a control character (it goes to a terminal or a message box), a
// code that reads writes itself back to the same code, and a definition
// that reads writes itself back to bytes that read as the same definition.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "class_test_definition.h"

namespace {

[[noreturn]] void Fail(const char *what, std::string_view input) {
  std::fprintf(stderr, "%s for input of %zu bytes: \"%.*s\"\n", what, input.size(), static_cast<int>(input.size()),
               input.data());
  std::abort();
}

void CheckVisible(const std::string &message, std::string_view input) {
  for (const char c : message) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) Fail("a control character in a message", input);
  }
}

void CheckCode(std::string_view input) {
  const kalvero::CodeReading reading = kalvero::ReadTestCode(input);
  if (reading.problem != kalvero::CodeProblem::None) {
    CheckVisible(kalvero::CodeProblemMessage(reading, input), input);
    return;
  }
  const kalvero::CodeReading again = kalvero::ReadTestCode(reading.code.Text());
  if (again.problem != kalvero::CodeProblem::None || !(again.code == reading.code)) Fail("code round trip", input);
}

void CheckDefinition(std::string_view input) {
  const kalvero::DefinitionReading reading = kalvero::ParseTestDefinition(input);
  if (reading.problem != kalvero::DefinitionProblem::None) {
    CheckVisible(kalvero::DefinitionProblemMessage(reading, "/srv/rez/kalvero-preizkus.json"), input);
    return;
  }
  const std::string written = kalvero::TestDefinitionBytes(reading.definition);
  const kalvero::DefinitionReading again = kalvero::ParseTestDefinition(written);
  if (again.problem != kalvero::DefinitionProblem::None || kalvero::TestDefinitionBytes(again.definition) != written) {
    Fail("definition round trip", input);
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char *>(data), size);
  CheckCode(input);
  CheckDefinition(input);
  return 0;
}
