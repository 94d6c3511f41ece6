// SPDX-License-Identifier: MIT
#include "class_test_terms.h"

namespace kalvero {
namespace {

// Decides the class test by returning at the first source that settles it. A definition counts
// only when its problem is None, and TermsOf then works out the limit for this pupil's groups; a
// bare code gets no minutes and a limit of 0. The message of a refused definition is set first and
// stays even when a typed or configured code is then accepted.
ClassTestTerms TermsOf(const TestDefinition &definition, const ClassTestSources &sources) {
  const TimeAllowance allowance = AllowanceFor(definition, sources.groups, sources.lookup);
  return {
      definition.code,        definition.minutes, allowance.limited ? allowance.seconds : 0, allowance.extraTimeGranted,
      definition.gradeLimits, definition.created};
}

} // namespace

ClassTestChoice ChooseClassTest(const ClassTestSources &sources) {
  const DefinitionReading &folder = sources.folderDefinition;
  const bool trusted = folder.problem == DefinitionProblem::None;
  ClassTestChoice choice;
  if (!trusted && folder.problem != DefinitionProblem::Missing)
    choice.problem = DefinitionProblemMessage(folder, sources.definitionFile);

  const std::optional<std::string> &typed = sources.commandLineCode;
  if (typed) {
    const CodeReading reading = ReadTestCode(*typed);
    if (reading.problem != CodeProblem::None) {
      // Replaces any message about the definition, and the return keeps a mistyped code from
      // falling back to the folder's test or the setting.
      choice.problem = CodeProblemMessage(reading, *typed);
      return choice;
    }
    if (trusted && folder.definition.code == reading.code) {
      choice.test = TermsOf(folder.definition, sources);
    } else {
      choice.test = ClassTestTerms{reading.code, {}, 0, false, {}, {}};
    }
    return choice;
  }
  if (trusted) {
    choice.test = TermsOf(folder.definition, sources);
    return choice;
  }
  if (sources.settingCode) {
    const CodeReading reading = ReadTestCode(*sources.settingCode);
    if (reading.problem != CodeProblem::None) {
      // A refused definition is the more useful message; one is enough.
      if (choice.problem.empty()) choice.problem = CodeProblemMessage(reading, *sources.settingCode);
      return choice;
    }
    choice.test = ClassTestTerms{reading.code, {}, 0, false, {}, {}};
  }
  return choice;
}

} // namespace kalvero
