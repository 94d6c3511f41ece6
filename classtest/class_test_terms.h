// SPDX-License-Identifier: MIT
#pragma once

// Which class test the quiz runs under, if any, and on what terms.
//
// A code comes from the command line (kalvero --test CODE), from a trusted
// definition in the results folder, or from the setting test/code, in that
// order: the command line is the pupil's or admin's explicit choice, and the
// teacher's definition for today is more specific than a lab-wide setting.
// The definition's limits, extra time and grade limits apply when its code
// is the one chosen; a bare code runs with no time limit and the usual
// grade limits. A refused code or definition gives the pupil's message and
// an ordinary quiz, whose result then belongs to no test.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

#include "class_test.h"
#include "class_test_code.h"
#include "class_test_definition.h"
#include "time_allowance.h"

namespace kalvero {

struct ClassTestChoice {
  std::optional<TestSitting> test; // a bare code: the code alone, no limit, the usual grade limits
  std::string problem;             // Slovenian, for the pupil; empty when nothing was refused
};

struct ClassTestSources {
  std::optional<std::string> commandLineCode;
  std::optional<std::string> settingCode;
  DefinitionReading folderDefinition;   // problem Missing where there is no results folder
  DefinitionTrust trust;                // what it was trusted by, for a reading again at Start
  std::filesystem::path definitionFile; // for the message
  std::vector<gid_t> groups;            // this pupil's
  GroupIdLookup lookup = SystemGroupId;
};

ClassTestChoice ChooseClassTest(const ClassTestSources &sources);

} // namespace kalvero
