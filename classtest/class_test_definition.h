// SPDX-License-Identifier: MIT
#pragma once

// The definition of a class test: a small file the teacher's kalvero-razred
// writes into the results folder, under a fixed name, and every pupil's quiz
// reads from there.
//
// It holds the test's code, an optional time limit, optional extra time for
// the members of one Unix group (membership is the admin's: the file names
// the group, never a pupil), optional grade limits, and when and by whom it
// was made. It is opened without following links and without blocking, and
// checked on the open file, so nothing can be swapped in between: a regular
// file (not a symbolic link, a FIFO or a folder).
//
// Version 1, UTF-8 JSON (a reader ignores fields it does not know):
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
// Version 2, the signed form kalvero-razred writes: an envelope around the
// exact bytes of a version-1 file, so that what is signed is never written
// out again in another spelling:
//   {
//     "format": "kalvero-test",
//     "formatVersion": 2,
//     "definition": "<base64 of the version-1 file's bytes>",
//     "publicKey": "<base64 of the teacher's 32-byte Ed25519 key>",
//     "signature": "<base64 of the 64-byte Ed25519 signature>"
//   }
// The signature (teacher_keys.h) is over kSignatureContext, "kalvero-test 2"
// and a new line, followed by the definition's bytes; those bytes must be a
// version-1 file.
//
// Which definition the quiz trusts:
// - one signed by a key the admin listed (kTrustedKeysFile), wherever it is;
// - where the admin listed keys, no other: an unsigned one, one signed by
//   another key, one whose signature does not verify are refused;
// - where the admin listed none, an unsigned one (or one signed by any key)
//   only in the results folder of the system-wide settings
//   (/etc/xdg/Kalvero/Kalvero.conf, which only root may write), on a file
//   system that tells the real owners, owned by the folder's owner or by
//   root and writable by its owner alone; never in a folder the pupil's own
//   settings or command line name, nor in a folder under it.
// A signature that does not verify is refused in any case.
//
// POSIX, libsodium and Qt Core (for JSON only); failures come back as values.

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
#include "teacher_keys.h"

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
inline constexpr int kSignedTestDefinitionVersion = 2;
// A definition is a few hundred bytes; anything much larger is not one.
inline constexpr std::size_t kTestDefinitionMaxBytes = 16 * 1024;

// The file's bytes, fields in the order above, ending with a new line.
std::string TestDefinitionBytes(const ClassTest &definition);

// The signed file: the envelope around TestDefinitionBytes, signed with `key`.
std::string SignedTestDefinitionBytes(const ClassTest &definition, const SigningKey &key);
// The envelope around any bytes, signed with `key` (for the fuzz target;
// a reader takes only a version-1 definition inside).
std::string SignedEnvelopeBytes(std::string_view definitionBytes, const SigningKey &key);

enum class DefinitionProblem {
  None,
  Missing,          // no definition, or no results folder to open (a share not mounted): nothing to tell
  Unreadable,       // the file could not be opened or read: `error`
  SymbolicLink,     // the name is a symbolic link
  NotRegularFile,   // a FIFO, a socket, a device, a folder
  TooLarge,         // larger than kTestDefinitionMaxBytes
  UntrustedOwner,   // owned by neither the folder's owner nor root: `detail` names the owner
  WritableByOthers, // group or others may write it
  Malformed,        // not a definition: `detail` says what is wrong
  NewerVersion,     // a format version this program does not know: `detail` is the number
  BadCode,          // the code is refused: `detail` is the code's own message
  BadSignature,     // signed, but the signature does not verify (or the envelope is broken)
  UnlistedKey,      // signed by a key the admin did not list, where the admin lists keys: `detail` is the key
  NotSigned,        // not signed, where the admin lists keys
  NotSystemFolder,  // not signed, and not in the system-wide settings' results folder
  OwnersHidden,     // not signed, on a share that shows every file as one account's
};

struct DefinitionReading {
  DefinitionProblem problem = DefinitionProblem::None;
  ClassTest definition; // valid only without a problem
  uid_t fileOwner = 0;  // the file's owner, where it was opened
  std::error_code error;
  std::string detail;
  std::optional<PublicKey> signedBy; // a signed file whose signature verifies: its key
  std::string owner;                 // the login name of the file's owner, for a refused file read from a folder
  std::string keysWarning;           // for a refused file: what was wrong with the admin's list of keys
};

// The definition from the bytes of a file, version 1 or signed (whose
// signature is checked, whoever's key it is); no trust checks: those are
// ReadTestDefinition's.
DefinitionReading ParseTestDefinition(std::string_view bytes);

// What the quiz trusts a definition by.
struct DefinitionTrust {
  TrustedKeys keys; // the admin's list, ReadTrustedKeys(kTrustedKeysFile)
  // results/folder of /etc/xdg/Kalvero/Kalvero.conf when that file is
  // root's alone; empty: none.
  std::filesystem::path systemResultsFolder;
};

// The definition in `folder`, if there is one the quiz may trust.
DefinitionReading ReadTestDefinition(const std::filesystem::path &folder, const DefinitionTrust &trust);

// The Slovenian sentence for a refused definition, naming the file and the
// problem; empty for None and Missing.
std::string DefinitionProblemMessage(const DefinitionReading &reading, const std::filesystem::path &file);

// Puts the definition into `folder` under its fixed name, never over an
// existing one (std::errc::file_exists), readable by everyone and writable
// by its owner only: signed with `key`, or as version 1 without one.
StepError WriteTestDefinition(const std::filesystem::path &folder, const ClassTest &definition,
                              const SigningKey *key = nullptr);

// A new file of a class test (the definition, the answer key, the paper
// version) under a name that must not exist yet, with exactly `mode`
// whatever the umask; at no moment may anyone outside `mode` write it.
// The one call of the file library's publisher for these files.
StepError PublishTestFile(const std::filesystem::path &path, std::string_view bytes, mode_t mode);

} // namespace kalvero
