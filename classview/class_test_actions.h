// SPDX-License-Identifier: MIT
#pragma once

// What a teacher does with a class test, the same from the command line
// and from the overview's window: make a test in a results folder, write
// its answer key, write its paper version. Each takes a typed request and
// returns an outcome with the error behind it; the caller says it in its
// own words. No file is ever replaced.

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>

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

enum class TestSheet { AnswerKey, PaperVersion };

struct TestSheetRequest {
  TestSheet sheet = TestSheet::AnswerKey;
  ClassTest test; // the code's questions; its limit and grade limits are printed
  std::filesystem::path file;
};

enum class TestActionOutcome {
  Done,
  FolderUnreadable, // the results folder cannot be opened or is no folder: `error`
  FolderNotOwned,   // the folder is another account's: `owner`
  TestExists,       // the folder already holds a test: `owner` when it is another account's file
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
};

// Makes the test and its definition, signed with the teacher's key (made
// first when this account has none yet).
TestActionResult MakeClassTest(const NewTestRequest &request, const ClassTestContext &context);
TestActionResult WriteTestSheet(const TestSheetRequest &request, const ClassTestContext &context);

} // namespace kalvero
