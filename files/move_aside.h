// SPDX-License-Identifier: MIT
#pragma once

// Moving a file to a new name in the same file system without ever
// replacing a file there: renameat2 with RENAME_NOREPLACE, or, where the
// file system lacks that flag, a hard link under the new name and then the
// old name's removal (a link refuses an existing name too). Either way the
// file is the same inode afterwards, its owner and mode untouched.
//
// POSIX and Linux calls only; a name that is taken is Step::CreateFile
// with std::errc::file_exists, any other failure Step::PlaceFile.

#include <filesystem>

#include "step_error.h"

namespace kalvero {

StepError MoveWithoutReplacing(const std::filesystem::path &from, const std::filesystem::path &to);

// The fallback alone, for the file systems without RENAME_NOREPLACE (and
// for the tests, on one that has it).
StepError MoveByLink(const std::filesystem::path &from, const std::filesystem::path &to);

} // namespace kalvero
