// SPDX-License-Identifier: MIT
#pragma once

// The definition of a class test: a small file the teacher's kalvero-razred
// writes into the results folder, under a fixed name, and every pupil's quiz
// reads from there.
//
// It holds the test's code, an optional time limit, optional extra time for
// the members of one Unix group (membership is the admin's: the file names
// the group, never a pupil), optional grade limits, and when and by whom it
// was made. The quiz trusts only a file the teacher could have written: a
// regular file (not a symbolic link, a FIFO or a folder) owned by the
// folder's owner or by root, which neither group nor others may write. It
// is opened without following links and without blocking, and checked on
// the open file, so nothing can be swapped in between.
//
// The file, UTF-8 JSON (a reader ignores fields it does not know):
//   {
//     "format": "kalvero-test",
//     "formatVersion": 1,
//     "code": "345-678D",
//     "minutes": 30,                                     optional
//     "extraTime": {"group": "dodatni-cas", "factor": 1.5}, optional
//     "gradeLimits": [45, 64, 78, 90],                   optional
//     "created": "2026-12-20T08:00:00+01:00",
//     "createdBy": "ucitelj"
//   }
//
// POSIX and Qt Core (for JSON only); failures come back as values.

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "account_name.h"
#include "class_test.h"
#include "class_test_code.h"
#include "iso_date_time.h"
#include "step_error.h"

namespace kalvero {

inline constexpr std::string_view kTestDefinitionFileName = "kalvero-preizkus.json";
// A retired test's definition, moved aside in the same folder under a dated
// name: kalvero-preizkus-2027-01-03T10-15.json. The quiz reads it no more.
inline constexpr std::string_view kRetiredDefinitionPrefix = "kalvero-preizkus-";
inline bool IsRetiredDefinitionName(std::string_view name) {
  return name.size() > kRetiredDefinitionPrefix.size() + 5 && name.starts_with(kRetiredDefinitionPrefix) &&
         name.ends_with(".json");
}
inline constexpr int kTestDefinitionVersion = 1;
// A definition is a few hundred bytes; anything much larger is not one.
inline constexpr std::size_t kTestDefinitionMaxBytes = 16 * 1024;

// The file's bytes, fields in the order above, ending with a new line.
std::string TestDefinitionBytes(const ClassTest &definition);

enum class DefinitionProblem {
  None,
  Missing,          // no definition in the folder: no test, nothing to tell
  Unreadable,       // the folder or the file could not be opened or read: `error`
  SymbolicLink,     // the name is a symbolic link
  NotRegularFile,   // a FIFO, a socket, a device, a folder
  TooLarge,         // larger than kTestDefinitionMaxBytes
  UntrustedOwner,   // owned by neither the folder's owner nor root: `detail` names the owner
  WritableByOthers, // group or others may write it
  Malformed,        // not a definition: `detail` says what is wrong
  NewerVersion,     // a format version this program does not know: `detail` is the number
  BadCode,          // the code is refused: `detail` is the code's own message
};

struct DefinitionReading {
  DefinitionProblem problem = DefinitionProblem::None;
  ClassTest definition; // valid only without a problem
  uid_t fileOwner = 0;  // the file's owner, where it was opened
  std::error_code error;
  std::string detail;
};

// The definition from the bytes of a file (no trust checks: those are the
// file's).
DefinitionReading ParseTestDefinition(std::string_view bytes);

// The definition in `folder`, if there is one the quiz may trust.
DefinitionReading ReadTestDefinition(const std::filesystem::path &folder);

// The Slovenian sentence for a refused definition, naming the file and the
// problem; empty for None and Missing.
std::string DefinitionProblemMessage(const DefinitionReading &reading, const std::filesystem::path &file);

// Puts the definition into `folder` under its fixed name, never over an
// existing one (std::errc::file_exists), readable by everyone and writable
// by its owner only.
StepError WriteTestDefinition(const std::filesystem::path &folder, const ClassTest &definition);

// A new file of a class test (the definition, the answer key, the paper
// version) under a name that must not exist yet, with exactly `mode`
// whatever the umask; at no moment may anyone outside `mode` write it.
// The one call of the file library's publisher for these files.
StepError PublishTestFile(const std::filesystem::path &path, std::string_view bytes, mode_t mode);

} // namespace kalvero
