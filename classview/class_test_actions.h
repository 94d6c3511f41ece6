// SPDX-License-Identifier: MIT
#pragma once

// What a teacher does with a class test, the same from the command line
// and from the overview's window: make a test in a results folder, write
// its answer key, write its paper version, retire it. Each takes a typed
// request and returns an outcome with the error behind it; the caller says
// it in its own words. No file is ever replaced.
//
// The key, the paper version and the retiring are for the teacher who made
// the test alone, and only from its definition in the results folder: a
// bare code gives nothing (anyone may know it). DefinitionOfOwnTest is the
// one place that decides it.

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "class_test.h"
#include "number_text.h"
#include "report.h"
#include "step_error.h"

namespace kalvero {

// What the actions take from the system, handed in so tests can fix it.
struct ClassTestContext {
  NumberFormat number; // the teacher's separators, for the sheets
  std::string account; // this account's login name, the test's maker
  uid_t uid = 0;       // this account, which must own the results folder (or be root)
  std::string created; // now, ISO 8601 with the zone
  LocalDateTime now;   // now, local, the PDFs' creation date
  RandomBelow random;  // the new code's characters; empty: the system's random device
  // Whether a group is one the system knows, for the extra time; empty: the
  // system's group database.
  std::function<bool(std::string_view)> groupExists;
  // The settings' results folder (results/folder), where the key and the
  // paper version are looked for when no folder is named; empty: none set.
  std::filesystem::path resultsFolder;
  // The teacher's own data folder, where the key that signs each new test
  // is kept (teacher_keys.h); never the results folder.
  std::filesystem::path keyFolder;
};

// This account, this moment, the system's random device, the program's
// data folder (QStandardPaths::AppDataLocation: after the application's
// name is set).
ClassTestContext SystemClassTestContext(const NumberFormat &number);

struct NewTestRequest {
  std::filesystem::path folder; // the results folder, which must be this account's (or root's)
  std::optional<int> minutes;
  std::optional<ExtraTime> extraTime; // only with minutes
  GradeLimits gradeLimits;
};

enum class OwnTestProblem {
  None,
  NoTest,         // the folder holds no definition
  Untrusted,      // the definition is one the quiz would refuse: `detail` says why
  OtherCode,      // the folder's test has another code: `test` is that one
  NotYours,       // another account made it or owns its file: `detail` names it
  NotSignedByYou, // not signed with this account's key
  NoKey,          // this account's key can be neither read nor made: `detail` names its file
};

// The test in a results folder as its maker finds it.
struct OwnTest {
  OwnTestProblem problem = OwnTestProblem::None;
  ClassTest test; // without a problem the definition (for OtherCode and NotYours the one found)
  std::filesystem::path file;
  std::string detail;
};

// The definition in `folder`, if it is signed by this account's own key,
// of the test `code` (any code when none is given), made by this account
// (`createdBy`) and in a file this account owns.
OwnTest DefinitionOfOwnTest(const std::filesystem::path &folder, const std::optional<TestCode> &code,
                            const ClassTestContext &context);
// The Slovenian sentence for a refusal, naming the folder; empty for None.
std::string OwnTestProblemMessage(const OwnTest &own, const std::filesystem::path &folder);

enum class TestSheet { AnswerKey, PaperVersion };

struct TestSheetRequest {
  TestSheet sheet = TestSheet::AnswerKey;
  std::filesystem::path folder; // the results folder that holds the test's definition
  TestCode code;                // the test's; its questions, limit and grade limits are the definition's
  std::filesystem::path file;
};

enum class TestActionOutcome {
  Done,
  FolderUnreadable, // the results folder cannot be opened or is no folder: `error`
  FolderNotOwned,   // the folder is another account's: `owner`
  TestExists,       // the folder already holds a test: `owner` when it is another account's file
  UnknownGroup,     // no group of the extra time's name on this system
  NotOwnTest,       // no test of this teacher's in the folder: `own` says why
  KeyUnavailable,   // the teacher's key can be neither read nor made: `error`, `file` is the key's
  KeyBroken,        // the teacher's key file holds no key: `file`
  SheetNotBuilt,    // the PDF could not be made: `error`
  FileExists,       // the sheet's name is taken
  NotWritten,       // the file could not be written: `error`
};

struct TestActionResult {
  TestActionOutcome outcome = TestActionOutcome::Done;
  std::error_code error;
  ClassTest test;             // the test made, or the sheet's
  std::filesystem::path file; // the file written, or the one that could not be
  std::string owner;          // the folder's owner, for FolderNotOwned; the old test's, for TestExists
  OwnTest own;                // for NotOwnTest
};

// Makes the test and its definition, signed with the teacher's key (made
// first when this account has none yet).
TestActionResult MakeClassTest(const NewTestRequest &request, const ClassTestContext &context);
TestActionResult WriteTestSheet(const TestSheetRequest &request, const ClassTestContext &context);
// Moves the folder's definition aside under a dated name in the same folder
// (RetiredDefinitionFileName), never over a file, so that the quiz takes its
// test no more and a new one can be made: `file` is the new name.
TestActionResult RetireClassTest(const std::filesystem::path &folder, const ClassTestContext &context);
// "kalvero-preizkus-2027-01-03T10-15.json", and with a number for the
// second and later test retired within a minute: "...T10-15-2.json".
std::string RetiredDefinitionFileName(const LocalDateTime &when, int number = 1);

} // namespace kalvero
