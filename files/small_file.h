// SPDX-License-Identifier: MIT
#pragma once

// Reading a small file that someone else may have put in a shared folder (a
// result file, a class test's definition) without trusting it: never through
// a symbolic link, never waiting on a FIFO or a device, only a regular file
// of at most a given size, read whole. The file's own status, taken on the
// descriptor that was read, comes back with it, so that the caller can judge
// its owner and mode by the file it read and not by a name that may have
// changed meanwhile.
//
// POSIX calls only, no Qt; errors come back as a problem and an errno code.

#include <sys/stat.h>

#include <cstddef>
#include <optional>
#include <string>
#include <system_error>

namespace kalvero {

enum class SmallFileProblem {
  None,         // read whole
  Missing,      // no such name (ENOENT)
  SymbolicLink, // the name is a symbolic link, which is not followed
  NotRegular,   // a folder, a FIFO, a device, a socket
  TooLarge,     // larger than the limit when opened, or grown past it while read
  Unreadable,   // opening, fstat or reading failed otherwise
};

struct SmallFileRead {
  SmallFileProblem problem = SmallFileProblem::None;
  std::error_code error; // the system's reason where a call failed
  // True when the file was opened and fstat answered: `status` is then the
  // file's own (owner st_uid, st_mode, st_size, st_mtim), whatever the
  // problem, so a caller can judge owner and mode before size.
  bool opened = false;
  // That fstat, or lstat of a symbolic link that was not followed; none
  // when neither could be had.
  std::optional<struct stat> status;

  explicit operator bool() const { return problem == SmallFileProblem::None; }
};

// `name` in the folder open as `folderFd` (AT_FDCWD: a path), read whole into
// `buffer` when it is a regular file of at most `maxBytes`. The buffer holds
// exactly the file's bytes afterwards (nothing on a problem) and keeps its
// room: one buffer reused for many files is allocated only as it grows. The
// file is opened with O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, so a FIFO
// opens at once and is refused without a read.
SmallFileRead ReadSmallFileAt(int folderFd, const char *name, std::size_t maxBytes, std::string &buffer);

} // namespace kalvero
