// SPDX-License-Identifier: MIT
#include "class_test_terms.h"

namespace kalvero {
namespace {

// Used only for a trusted definition: the sitting keeps the whole test and adds the allowance
// worked out from this pupil's groups.
TestSitting SittingOf(const ClassTest &test, const ClassTestSources &sources) {
  return {test, AllowanceFor(test, sources.groups, sources.lookup)};
}

TestSitting BareCode(const TestCode &code) {
  TestSitting sitting;
  sitting.test.code = code;
  return sitting;
}

} // namespace

ClassTestChoice ChooseClassTest(const ClassTestSources &sources) {
  const DefinitionReading &folder = sources.folderDefinition;
  const bool trusted = folder.problem == DefinitionProblem::None;
  ClassTestChoice choice;
  if (!trusted && folder.problem != DefinitionProblem::Missing)
    choice.problem = DefinitionProblemMessage(folder, sources.definitionFile);

  const std::optional<std::string> &typed = sources.commandLineCode;
  // A typed code settles the matter in this block: a refused one returns without a test, even
  // where a trusted definition or a setting exists, and its message replaces the definition's.
  if (typed) {
    const CodeReading reading = ReadTestCode(*typed);
    if (reading.problem != CodeProblem::None) {
      choice.problem = CodeProblemMessage(reading, *typed);
      return choice;
    }
    // Typing the trusted definition's own code keeps its limits; another code runs bare.
    if (trusted && folder.definition.code == reading.code) {
      choice.test = SittingOf(folder.definition, sources);
    } else {
      choice.test = BareCode(reading.code);
    }
    return choice;
  }
  if (trusted) {
    choice.test = SittingOf(folder.definition, sources);
    return choice;
  }
  // Reached only without a trusted definition, so a problem set above can go out together with the
  // setting's test.
  if (sources.settingCode) {
    const CodeReading reading = ReadTestCode(*sources.settingCode);
    if (reading.problem != CodeProblem::None) {
      // A refused definition is the more useful message; one is enough.
      if (choice.problem.empty()) choice.problem = CodeProblemMessage(reading, *sources.settingCode);
      return choice;
    }
    choice.test = BareCode(reading.code);
  }
  return choice;
}

} // namespace kalvero
