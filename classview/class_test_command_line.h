// SPDX-License-Identifier: MIT
#pragma once

// kalvero-razred's command line: its form (what --help prints and what the
// one parser reads) and the class-test commands on what that parser read:
//
//   --new-test [--minutes N] [--extra-time-group GROUP --extra-time-factor F]
//              [--grades 45,64,78,90] DIR
//   --key CODE FILE.pdf [--results-dir DIR]
//   --paper CODE FILE.pdf [--results-dir DIR]
//   --retire-test DIR
//   --teacher-key            prints the teacher's public key (base64, one
//                            line), making the key pair first if need be
//
// Messages are Slovenian, prefixed with the program's name as on every
// line it prints on standard error.

#include <ostream>

#include "class_test_actions.h"
#include "command_line.h"

namespace kalvero {

CommandLineForm ClassViewCommandLineForm(const QString &version);

// Whether the line names a class-test command or one of its options.
bool AsksForTestCommand(const ParsedCommandLine &line);

ExitStatus RunTestCommand(const ParsedCommandLine &line, const ClassTestContext &context, std::ostream &out,
                          std::ostream &err);

} // namespace kalvero
