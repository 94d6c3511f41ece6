// SPDX-License-Identifier: MIT
#pragma once

// A class test's run as the quiz keeps it on the pupil's side, so that a
// crash, a power cut or a restart of the quiz goes on with the same run:
// the same run id, the time counted from the first Start, the answers as
// typed. It is kept in the pupil's own data folder, one file per test code,
// "preizkus-<code>.json", mode 0600, replaced whole at every change.
//
// Nothing here is trusted for more than the pupil's own convenience: the
// teacher's side judges the time by the start record in the results folder.
// A file that is not a regular file of the pupil's, is too large, or is no
// saved run of the code asked for is ignored, and the run starts afresh.
//
// The file, UTF-8 JSON (written with its keys sorted):
//   {
//     "format": "kalvero-run",
//     "formatVersion": 1,
//     "code": "345-678D",
//     "runId": "0123456789abcdef0123456789abcdef",
//     "name": "Ana Novak 5.a",                 the name field as typed
//     "started": "2026-12-20T08:00:00+01:00",  the run's first Start
//     "limitSeconds": 2700,                    0: no limit
//     "answers": ["12", "", ...],              the answer fields as typed, in the window's order
//     "handedIn": false
//   }

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "class_test_code.h"
#include "step_error.h"

namespace kalvero {

inline constexpr std::string_view kSavedRunFormat = "kalvero-run";
inline constexpr int kSavedRunVersion = 1;
inline constexpr unsigned kSavedRunMode = 0600;
inline constexpr std::size_t kSavedRunMaxBytes = 1 << 20;
inline constexpr std::size_t kSavedRunMaxAnswers = 64;

struct SavedRun {
  std::string code;
  std::string runId;
  std::string name;
  std::string started; // ISO 8601 with the zone (iso_date_time.h)
  std::int64_t limitSeconds = 0;
  std::vector<std::string> answers;
  bool handedIn = false;

  friend bool operator==(const SavedRun &, const SavedRun &) = default;
};

// "preizkus-345-678D.json" in `folder`.
std::filesystem::path SavedRunPath(const std::filesystem::path &folder, const TestCode &code);

// Indented UTF-8 JSON.
std::string SavedRunBytes(const SavedRun &run);
// The run, or nothing for bytes that are not a saved run.
std::optional<SavedRun> ParseSavedRun(std::string_view bytes);

// The run of `code` saved in `folder` by this process's user, or nothing.
std::optional<SavedRun> ReadSavedRun(const std::filesystem::path &folder, const TestCode &code);

// Writes the run over the one before, whole or not at all, mode 0600; the
// folder is made where it is missing.
StepError SaveRun(const std::filesystem::path &folder, const SavedRun &run);

} // namespace kalvero
