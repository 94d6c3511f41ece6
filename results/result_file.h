// SPDX-License-Identifier: MIT
#pragma once

// Result files in a results folder: their names, writing one at Finish, and
// reading one back.
//
// WriteResultFile is what the quiz calls at each press of Finish that wrote
// output.html, when a results folder is set. A failure comes back as an
// outcome, never an exception: the pupil is told (WriteFailureMessage) and
// the quiz goes on to the PDF as before.

#include <QByteArray>
#include <QDateTime>

#include <filesystem>
#include <string>
#include <string_view>
#include <variant>

#include "publish_file.h"
#include "quiz_result.h"

namespace kalvero::results {

struct WriterIdentity {
  std::string host;
  long processId = 0;
};
WriterIdentity ThisProcess();

// `text` with every character that a Linux or Windows file system refuses in
// a name (control characters, / \ : * ? " < > |) and every blank turned into
// "_", cut to at most 80 bytes on a character boundary.
std::string SafeFileNamePart(std::string_view text);

// finished date-time, name, host and process id, e.g.
// "2026-12-20T11-30-05_Janez_Novak_7.a_ucilnica-3_12345"; ".json" follows.
std::string ResultFileStem(const QuizResult &result, const WriterIdentity &writer);
inline constexpr std::string_view kResultExtension = ".json";

PublishOutcome WriteResultFile(const QuizResult &result, const std::filesystem::path &folder,
                               const WriterIdentity &writer = ThisProcess(), const PublishOptions &options = {});

// For the pupil's message box: which folder, what went wrong, and that the
// PDF can still be saved.
std::string WriteFailureMessage(const PublishOutcome &outcome, const std::filesystem::path &folder);

// Larger files are no result of ours; this keeps a stray file from costing memory.
inline constexpr qint64 kMaxResultFileBytes = 1 << 20;

// A file read without ever waiting on it: opened non-blocking and without
// following a symbolic link, then taken only when fstat says it is a
// regular file of at most kMaxResultFileBytes. Owner and modification time
// are those of the file that was read.
struct ReadResult {
  std::variant<QuizResult, ParseFailure> content;
  bool opened = false; // false: no owner or time to tell
  unsigned ownerId = 0;
  QDateTime modified;
};
// Why an entry of this file type (st_mode) is no result: a folder, a FIFO, ...
std::string NotRegularReason(unsigned mode);
// `name` in the folder open as `folderFd` (AT_FDCWD: a path).
ReadResult ReadResultFileAt(int folderFd, const char *name);
std::variant<QuizResult, ParseFailure> ReadResultFile(const std::filesystem::path &path);

} // namespace kalvero::results
