// SPDX-License-Identifier: MIT
#pragma once

// The class-test commands of kalvero-razred, on plain arguments (what
// follows the program's name), so the program's start-up only hands them on:
//
//   --new-test [--minutes N] [--extra-time-group GROUP --extra-time-factor F]
//              [--grades 45,64,78,90] DIR
//       makes a test with a new code and writes its definition into the
//       results folder DIR, which must be this account's (or root's), since
//       the pupils' quizzes trust only the folder owner's definition;
//   --key CODE FILE.pdf [--minutes N] [--grades ...]
//       the answer key of the test CODE (readable by its owner only);
//   --paper CODE FILE.pdf [--minutes N] [--grades ...]
//       the paper version of the test CODE.
//
// No file is ever replaced. Messages are Slovenian; the status is 0 on
// success, 1 when the command could not be done (a file that exists, a
// folder that cannot be written or is not this account's), 2 for arguments
// it cannot use (an unknown option, a missing or bad value, a mistyped code).

#include <sys/types.h>

#include <ostream>
#include <string>
#include <vector>

#include "number_text.h"
#include "report.h"
#include "test_code.h"

namespace kalvero {

// What the commands take from the system, handed in so tests can fix it.
struct TestCommandContext {
  NumberFormat number; // the teacher's separators, for the sheets
  std::string account; // this account's login name, the definition's createdBy
  uid_t uid = 0;       // this account, which must own the results folder (or be root)
  std::string created; // now, ISO 8601 with the zone
  LocalDateTime now;   // now, local, the PDFs' creation date
  RandomBelow random;  // the new code's characters; empty: the system's random device
};

// This account, this moment, the system's random device.
TestCommandContext SystemTestCommandContext(const NumberFormat &number);

// Whether the arguments ask for one of the commands: the first is
// --new-test, --key or --paper.
bool IsTestCommand(const std::vector<std::string> &arguments);

int RunTestCommand(const std::vector<std::string> &arguments, const TestCommandContext &context, std::ostream &out,
                   std::ostream &err);

} // namespace kalvero
