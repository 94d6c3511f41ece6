// SPDX-License-Identifier: MIT
#include "small_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace kalvero {
namespace {

// Opens the name once, judges the open descriptor by fstat, and reads into the caller's buffer
// only when it is a regular file within the limit. A failed call passes its errno to two helpers,
// one choosing the problem and one building the error code; a wrong type or size sets a problem
// without a code. Once the open succeeds, every outcome reaches the single close at the end.
std::error_code Errno(int error) { return {error != 0 ? error : EIO, std::generic_category()}; }

SmallFileProblem OpenProblem(int error) {
  switch (error) {
  case ENOENT: return SmallFileProblem::Missing;
  case ELOOP: return SmallFileProblem::SymbolicLink; // O_NOFOLLOW met a link
  case ENXIO: return SmallFileProblem::NotRegular;   // a socket cannot be opened at all
  default: return SmallFileProblem::Unreadable;
  }
}

} // namespace

SmallFileRead ReadSmallFileAt(int folderFd, const char *name, std::size_t maxBytes, std::string &buffer) {
  SmallFileRead read;
  buffer.clear();
  const int fd = ::openat(folderFd, name, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    // Saved at once, since the fstatat below may overwrite errno.
    const int error = errno;
    read.problem = OpenProblem(error);
    read.error = Errno(error);
    struct stat link {};
    if (error == ELOOP && ::fstatat(folderFd, name, &link, AT_SYMLINK_NOFOLLOW) == 0) read.status = link;
    return read;
  }
  struct stat status {};
  if (::fstat(fd, &status) != 0) {
    read.problem = SmallFileProblem::Unreadable;
    read.error = Errno(errno);
  } else {
    read.opened = true;
    read.status = status;
    if (!S_ISREG(status.st_mode)) {
      read.problem = SmallFileProblem::NotRegular;
    } else if (status.st_size < 0 || static_cast<std::size_t>(status.st_size) > maxBytes) {
      read.problem = SmallFileProblem::TooLarge;
    } else {
      // One byte more than fstat says, so that the end is seen at once; a
      // file that grows meanwhile is read on, up to one byte past the limit.
      buffer.resize(static_cast<std::size_t>(status.st_size) + 1);
      std::size_t got = 0;
      while (true) {
        // A full buffer means the end is not yet seen. With maxBytes 100 and a reported size of
        // 10, the buffer grows 11, 22, 44, 88, 101; filling 101 proves the file too large.
        if (got == buffer.size()) {
          if (got > maxBytes) break;
          buffer.resize(std::min(maxBytes + 1, 2 * got));
        }
        const ssize_t n = ::read(fd, buffer.data() + got, buffer.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
          read.problem = SmallFileProblem::Unreadable;
          read.error = Errno(errno);
          break;
        }
        // A file that shrank since fstat ends early here without a problem, so `got` sets the
        // final length, not st_size.
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
      }
      if (read.problem == SmallFileProblem::None && got > maxBytes) read.problem = SmallFileProblem::TooLarge;
      buffer.resize(read.problem == SmallFileProblem::None ? got : 0);
    }
  }
  ::close(fd);
  return read;
}

} // namespace kalvero
