// SPDX-License-Identifier: MIT
#pragma once

// Writing files so that a result is never lost, torn or overwritten.
//
// ReplaceFileAtomically replaces a file whole (output.html): the new bytes go
// to a temporary file beside it, which is flushed to disk and renamed over
// the old one, and the folder is flushed after the rename. A failure leaves
// the previous file, never a truncated one. A file its owner made read-only
// (no owner write bit) or immutable is left alone and reported as
// Step::ProtectedFile. With a mode, the new file has it from its creation on,
// whatever the umask (a pupil's own file that nobody else may read).
//
// PublishNewFile puts a new file (the PDF, a result file) under a name that
// must not exist yet: the bytes go to a temporary file in the same folder,
// are flushed, and the finished file is then hard-linked to the chosen name,
// which never replaces an existing file; a crash never leaves half a file
// under the chosen name. Where the file system has no hard links (Samba and
// other shares), or no temporary name fits beside a long name, the name is
// created exclusively (O_CREAT | O_EXCL) and written in place, and a failed
// write takes the partial file away again; only a writer killed midway can
// leave a short file under the name there. Either way a name that exists,
// even one that appeared a moment ago, or a symbolic link, is refused with
// std::errc::file_exists, or, when numbered, passed over for the next.
//
// Temporary files are `.<name>.<host>+<machine>.<pid>.<n>.tmp`: the host
// name made safe, a short hash of /etc/machine-id (two machines may share a
// host name, never a machine id), the process and n from 0 to 99, the first
// free one. Where the machine has no machine id the name is
// `.<name>.<host>.<pid>.<n>.tmp`, as before machine ids were written. Before
// writing, each call removes the temporaries of its name that killed
// writers left: those of this machine whose process is gone, and those of
// any machine older than kStaleTemporaryAge, so that a live writer on
// another machine sharing the folder keeps its file. A name with a machine
// part is this machine's when the part is this machine's; one without (a
// writer without a machine id, or one from before them) when its host name
// is this machine's, and `.<name>.<pid>.<n>.tmp` of the oldest writers
// never. A file of a unique name skips that search. Should all hundred
// names be taken (by files or links someone put there: none is ever opened
// but by an exclusive create), a new file is created in place as where no
// temporary fits, and a replaced one takes a temporary of a random n.
//
// The folder is flushed after a rename or link. A folder that cannot be
// flushed (a share that does not support it, one the writer may not open)
// makes no failure: the file is whole under its name; `folderSynced` says so.
//
// POSIX calls (and Linux's sync_file_range as a head start), no Qt: errors
// come back as a StepError.

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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

// A temporary file older than this is a leftover whoever wrote it: no finish
// takes a day.
inline constexpr std::chrono::hours kStaleTemporaryAge{24};

// This machine as its temporaries' names tell it: its host name made safe
// (letters, digits and "-", anything else "_", "_" for none) and the first
// 12 hex digits of a 64-bit FNV-1a hash of its machine id, empty where it
// has none (no file, or not the 32 hex digits systemd writes there).
struct MachineIdentity {
  std::string host;
  std::string machine;
};
inline constexpr const char *kMachineIdFile = "/etc/machine-id";
MachineIdentity MachineIdentityOf(const std::filesystem::path &machineIdFile = kMachineIdFile);

struct PublishOptions {
  bool numbered = false; // a taken name gets "_2", "_3", ... before its extension
  // The name has a random part, so no earlier writer can have left a
  // temporary of it: the folder (a results folder of hundreds of files) is
  // not searched for leftovers.
  bool uniqueName = false;
  std::optional<unsigned> mode{}; // set before any byte is written, where the file system lets it
  ChunkWriter write{};            // test hooks; the real calls when empty
  LinkCall link{};
  std::optional<MachineIdentity> machine{}; // MachineIdentityOf() when empty
};

// What one call left: the file's path (the numbered one it got, empty when
// nothing was published), the failure, and whether the folder was flushed.
struct Published {
  std::filesystem::path path;
  StepError error;
  bool folderSynced = true;
};

Published ReplaceFileAtomically(const std::filesystem::path &path, std::string_view bytes,
                                const ChunkWriter &write = {}, std::optional<unsigned> mode = {});

Published PublishNewFile(const std::filesystem::path &path, std::string_view bytes, const PublishOptions &options = {});

// One file of WriteFilesTogether: replaced whole as by ReplaceFileAtomically
// (`replace`), or published new as by PublishNewFile. A replace takes the
// mode and the writer of `options`, never a number or a link.
struct FileToWrite {
  std::filesystem::path path;
  std::string_view bytes; // held by the caller until the call returns
  bool replace = false;
  PublishOptions options{};
};

// The files of one finish (output.html and the result file) written at once,
// each with every guarantee of its single call, one Published per file in
// order. Each step is taken for all of them before the next, so the flushes
// of their bytes follow each other without a rename between, and a folder
// both lie in is flushed once: the second file costs less than on its own.
std::vector<Published> WriteFilesTogether(std::span<const FileToWrite> files);

} // namespace kalvero
