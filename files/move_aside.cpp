// SPDX-License-Identifier: MIT
#include "move_aside.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace kalvero {
namespace {

StepError Failed(int error) { return FailedAt(error == EEXIST ? Step::CreateFile : Step::PlaceFile, error); }

} // namespace

StepError MoveByLink(const std::filesystem::path &from, const std::filesystem::path &to) {
  if (::link(from.c_str(), to.c_str()) != 0) return Failed(errno);
  if (::unlink(from.c_str()) != 0) {
    // Both names are the file now; the new one goes again, so the move did not happen.
    const int error = errno;
    ::unlink(to.c_str());
    return Failed(error);
  }
  return {};
}

StepError MoveWithoutReplacing(const std::filesystem::path &from, const std::filesystem::path &to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
  const int error = errno;
  // EINVAL: the file system does not know the flag; ENOSYS: nor the kernel the call.
  if (error == EINVAL || error == ENOSYS) return MoveByLink(from, to);
  return Failed(error);
}

} // namespace kalvero
