// SPDX-License-Identifier: MIT
#pragma once

// Result files in a results folder: their names, writing one at Finish, and
// reading one back.
//
// WriteResultFile is what the quiz calls at each press of Finish that wrote
// output.html, when a results folder is set. A failure comes back as a
// StepError, never an exception: the window tells the pupil and goes on to
// the PDF as before.

#include <QByteArray>
#include <QDateTime>

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "quiz_result.h"
#include "safe_files.h"

namespace kalvero::results {

struct WriterIdentity {
  std::string host;
  long processId = 0;
  // Makes the name unguessable, so no other pupil can take it beforehand;
  // PrepareResultFile draws a fresh one when it is empty.
  std::string randomPart{};
};
WriterIdentity ThisProcess();

// Eight characters of a-z and 2-7 from the kernel's random source.
std::string RandomNamePart();

// `text` with every character that a Linux or Windows file system refuses in
// a name (control characters, / \ : * ? " < > |) and every blank turned into
// "_", cut to at most 80 bytes on a character boundary.
std::string SafeFileNamePart(std::string_view text);

// finished date-time, name, host, process id and the random part, e.g.
// "2026-12-20T11-30-05_Janez_Novak_7.a_ucilnica-3_12345_k3x7q2ma"; ".json"
// follows. Without a random part the stem ends with the process id.
std::string ResultFileStem(const QuizResult &result, const WriterIdentity &writer);
inline constexpr std::string_view kResultExtension = ".json";

// The result file as it is to be published: its name (random part drawn
// when `writer` has none), its JSON and its options: numbered ("_2", ...)
// where the name is taken after all, no search for leftovers (the name is
// unique), mode 0640 (the pupils' group may read, nobody else). `hooks`
// carries the tests' writer and link calls only. file() hands it to
// WriteFilesTogether beside output.html; it must outlive that call.
inline constexpr unsigned kResultFileMode = 0640;
struct ResultFileToWrite {
  std::filesystem::path path;
  std::string bytes;
  PublishOptions options;
  FileToWrite file() const;
};
ResultFileToWrite PrepareResultFile(const QuizResult &result, const std::filesystem::path &folder,
                                    const WriterIdentity &writer = ThisProcess(), const PublishOptions &hooks = {});

// The prepared file published on its own.
Published WriteResultFile(const QuizResult &result, const std::filesystem::path &folder,
                          const WriterIdentity &writer = ThisProcess(), const PublishOptions &hooks = {});

// Larger files are no result of ours; this keeps a stray file from costing memory.
inline constexpr qint64 kMaxResultFileBytes = 1 << 20;

// A file read without ever waiting on it: opened non-blocking and without
// following a symbolic link, then taken only when fstat says it is a
// regular file of at most kMaxResultFileBytes. Owner and modification time
// are those of the file that was read.
struct ReadResult {
  std::variant<QuizResult, ParseFailure> content;
  bool opened = false; // false: no owner or time to tell
  // What fstat said of the file that was opened, or lstat of a symbolic
  // link that was not followed: a folder's reader needs no stat of its own.
  std::optional<struct stat> info;
};
// Why an entry of this file type (st_mode) is no result: a folder, a FIFO, ...
std::string NotRegularReason(unsigned mode);
// `name` in the folder open as `folderFd` (AT_FDCWD: a path), its bytes read
// into `buffer`, which a reader of many files reuses (ReadSmallFileAt).
ReadResult ReadResultFileAt(int folderFd, const char *name, std::string &buffer);
std::variant<QuizResult, ParseFailure> ReadResultFile(const std::filesystem::path &path);

} // namespace kalvero::results
