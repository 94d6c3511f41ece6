// SPDX-License-Identifier: MIT
#pragma once

// Writing files so that a result is never lost, torn or overwritten.
//
// ReplaceFileAtomically replaces a file whole (output.html): the new bytes go
// to a temporary file beside it, which is flushed to disk and renamed over
// the old one, and the folder is flushed after the rename. A failure leaves
// the previous file, never a truncated one. A file its owner made read-only
// (no owner write bit) or immutable is left alone and reported as
// Step::ProtectedFile. Each replace also removes the temporaries that killed
// writers left beside the file, `.<name>.<pid>.<n>.tmp`, but only those of
// processes that no longer run.
//
// PublishNewFile puts a new file (the PDF) under a name that must not exist
// yet: the bytes go to a temporary file in the same folder, are flushed, and
// the finished file is then hard-linked to the chosen name, which never
// replaces an existing file; a crash never leaves half a file under the
// chosen name. Where the file system has no hard links, the name is created
// exclusively (O_CREAT | O_EXCL) and written in place, and a failed write
// takes the partial file away again. Either way a name that exists, even one
// that appeared a moment ago, or a symbolic link, is refused with
// std::errc::file_exists.
//
// POSIX only, no Qt: errors come back as a StepError.

#include <filesystem>
#include <functional>
#include <string_view>

#include "step_error.h"

namespace kalvero {

// Writes all of `bytes` to `fd`, or returns false with errno set.
// Tests hand in one that fails, as a full or refusing file system would.
using ChunkWriter = std::function<bool(int fd, std::string_view bytes)>;

// Every byte to `fd`, past short writes and EINTR; false with errno set.
bool WriteAll(int fd, std::string_view bytes);

// link(2) as the publishing uses it: 0 or -1 with errno set. Tests hand in
// one that fails as a file system without hard links does.
using LinkCall = std::function<int(const char *existing, const char *newName)>;

StepError ReplaceFileAtomically(const std::filesystem::path &path, std::string_view bytes,
                                const ChunkWriter &write = {});

StepError PublishNewFile(const std::filesystem::path &path, std::string_view bytes, const ChunkWriter &write = {},
                         const LinkCall &link = {});

} // namespace kalvero
