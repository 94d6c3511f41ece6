// SPDX-License-Identifier: MIT
#include "safe_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <memory>
#include <string>

namespace kalvero {
namespace {

// Handed to the writer a piece at a time, so a failure can strike midway.
constexpr std::size_t kChunkSize = 64 * 1024;

// A stale temporary of the same name is left alone; the next name is tried.
constexpr int kTemporaryAttempts = 100;

// The errno of the first failing step of writing and closing `fd`, 0 when
// every byte reached the disk. The descriptor is closed in any case.
int WriteAndClose(int fd, std::string_view bytes, const ChunkWriter &write) {
  const ChunkWriter &writer = write ? write : ChunkWriter(WriteAll);
  int error = 0;
  for (std::size_t at = 0; at < bytes.size() && error == 0; at += kChunkSize) {
    errno = 0;
    if (!writer(fd, bytes.substr(at, kChunkSize))) error = errno != 0 ? errno : EIO;
  }
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  return error;
}

// Removes what we created at `path`, and only that: should the file have
// been replaced in the meantime, the other file stays.
void RemoveOurs(const std::filesystem::path &path, const struct stat &ours) {
  struct stat now {};
  if (::lstat(path.c_str(), &now) == 0 && now.st_dev == ours.st_dev && now.st_ino == ours.st_ino) {
    ::unlink(path.c_str());
  }
}

std::filesystem::path FolderOf(const std::filesystem::path &path) {
  return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

std::string TemporaryPrefix(const std::filesystem::path &path) { return "." + path.filename().string() + "."; }

std::filesystem::path TemporaryBeside(const std::filesystem::path &path) {
  static std::atomic<unsigned> counter{0};
  return FolderOf(path) /
         (TemporaryPrefix(path) + std::to_string(::getpid()) + "." + std::to_string(counter++) + ".tmp");
}

// A new temporary file beside `path`, open for writing, and its identity.
struct Temporary {
  std::filesystem::path path;
  int fd = -1;
  struct stat identity {};
};

StepError CreateTemporary(const std::filesystem::path &path, Temporary &temporary) {
  for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
    temporary.path = TemporaryBeside(path);
    temporary.fd = ::open(temporary.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (temporary.fd >= 0) break;
    if (errno != EEXIST) return FailedAt(Step::CreateFile, errno);
  }
  if (temporary.fd < 0) return FailedAt(Step::CreateFile, EEXIST);
  if (::fstat(temporary.fd, &temporary.identity) != 0) {
    const int error = errno;
    ::close(temporary.fd);
    // Nobody else can have taken the name we just created exclusively.
    ::unlink(temporary.path.c_str());
    return FailedAt(Step::CreateFile, error);
  }
  return {};
}

// Makes a rename or link in `folder` durable. Best effort: the file is
// complete under its name by now, and some file systems (FUSE, SMB) cannot
// flush a folder at all; reporting a failure here would only send the pupil
// to save a file that is already there.
void SyncFolder(const std::filesystem::path &folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Digits only, nothing else, and not too many for the type.
bool ParseNumber(std::string_view text, long long &value) {
  if (text.empty() || text.size() > 18) return false;
  value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

// The pid in `.<name>.<pid>.<n>.tmp`, or 0 when `entry` is no such name.
pid_t WriterOf(std::string_view entry, std::string_view prefix) {
  constexpr std::string_view kSuffix = ".tmp";
  if (entry.size() <= prefix.size() + kSuffix.size() || entry.substr(0, prefix.size()) != prefix ||
      entry.substr(entry.size() - kSuffix.size()) != kSuffix) {
    return 0;
  }
  const std::string_view middle = entry.substr(prefix.size(), entry.size() - prefix.size() - kSuffix.size());
  const std::size_t dot = middle.find('.');
  long long pid = 0;
  long long counter = 0;
  if (dot == std::string_view::npos || !ParseNumber(middle.substr(0, dot), pid) ||
      !ParseNumber(middle.substr(dot + 1), counter) || pid <= 0 || pid > 0x7fffffff) {
    return 0;
  }
  return static_cast<pid_t>(pid);
}

// Leftovers of writers that were killed before their rename. A process that
// still runs (or that we may not signal) may be writing its file right now,
// so its temporary stays.
void RemoveDeadWritersTemporaries(const std::filesystem::path &path) {
  const std::filesystem::path folder = FolderOf(path);
  const std::unique_ptr<DIR, int (*)(DIR *)> listing(::opendir(folder.c_str()), &::closedir);
  if (!listing) return;
  const std::string prefix = TemporaryPrefix(path);
  while (const dirent *entry = ::readdir(listing.get())) {
    const pid_t writer = WriterOf(entry->d_name, prefix);
    if (writer == 0 || writer == ::getpid()) continue;
    if (::kill(writer, 0) == 0 || errno != ESRCH) continue;
    const std::filesystem::path leftover = folder / entry->d_name;
    struct stat status {};
    if (::lstat(leftover.c_str(), &status) == 0 && S_ISREG(status.st_mode)) ::unlink(leftover.c_str());
  }
}

// A report its owner keeps: no write bit for the owner (root included, who
// access() would let through), or a file even root may not change.
StepError CheckNotProtected(const std::filesystem::path &path) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return {};
  if ((status.st_mode & S_IWUSR) == 0) return FailedAt(Step::ProtectedFile, EACCES);
  if (::access(path.c_str(), W_OK) != 0 && errno == EPERM) return FailedAt(Step::ProtectedFile, EPERM);
  return {};
}

// The file system cannot link this file: the exclusive create serves instead.
bool LinkUnsupported(int error) {
  return error == EPERM || error == ENOTSUP || error == EOPNOTSUPP || error == EXDEV || error == ENOSYS ||
         error == EMLINK;
}

StepError CreateExclusively(const std::filesystem::path &path, std::string_view bytes, const ChunkWriter &write) {
  // O_EXCL decides at creation, so a file that appears after the dialog's
  // check is refused like one that was there before; it also refuses a
  // symbolic link, dangling or not, instead of following it.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return FailedAt(Step::CreateFile, errno);
  struct stat ours {};
  if (::fstat(fd, &ours) != 0) {
    const int error = errno;
    ::close(fd);
    ::unlink(path.c_str()); // just created exclusively: ours
    return FailedAt(Step::CreateFile, error);
  }
  if (const int error = WriteAndClose(fd, bytes, write); error != 0) {
    RemoveOurs(path, ours);
    return FailedAt(Step::WriteFile, error);
  }
  SyncFolder(FolderOf(path));
  return {};
}

} // namespace

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

StepError ReplaceFileAtomically(const std::filesystem::path &path, std::string_view bytes, const ChunkWriter &write) {
  if (const StepError protectedFile = CheckNotProtected(path)) return protectedFile;
  RemoveDeadWritersTemporaries(path);
  Temporary temporary;
  if (const StepError failed = CreateTemporary(path, temporary)) return failed;
  if (const int error = WriteAndClose(temporary.fd, bytes, write); error != 0) {
    RemoveOurs(temporary.path, temporary.identity);
    return FailedAt(Step::WriteFile, error);
  }
  if (::rename(temporary.path.c_str(), path.c_str()) != 0) {
    const int error = errno;
    RemoveOurs(temporary.path, temporary.identity);
    return FailedAt(Step::PlaceFile, error);
  }
  SyncFolder(FolderOf(path));
  return {};
}

StepError PublishNewFile(const std::filesystem::path &path, std::string_view bytes, const ChunkWriter &write,
                         const LinkCall &link) {
  Temporary temporary;
  // No temporary in that folder (a name too long for one, a refused or
  // missing folder): the exclusive create gives the name's own answer.
  if (CreateTemporary(path, temporary)) return CreateExclusively(path, bytes, write);
  if (const int error = WriteAndClose(temporary.fd, bytes, write); error != 0) {
    RemoveOurs(temporary.path, temporary.identity);
    return FailedAt(Step::WriteFile, error);
  }
  const int linked = link ? link(temporary.path.c_str(), path.c_str()) : ::link(temporary.path.c_str(), path.c_str());
  const int error = linked == 0 ? 0 : errno;
  RemoveOurs(temporary.path, temporary.identity);
  if (error == 0) {
    SyncFolder(FolderOf(path));
    return {};
  }
  if (LinkUnsupported(error)) return CreateExclusively(path, bytes, write);
  return FailedAt(Step::CreateFile, error);
}

} // namespace kalvero
