#include "file_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace kalvero {
namespace {

// Handed to the writer a piece at a time, so a failure can strike midway.
constexpr std::size_t kChunkSize = 64 * 1024;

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

std::string Reason(int error) { return std::strerror(error != 0 ? error : EIO); }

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

std::filesystem::path TemporaryBeside(const std::filesystem::path &path) {
  static std::atomic<unsigned> counter{0};
  std::string name = ".";
  name += path.filename().string();
  name += '.';
  name += std::to_string(::getpid());
  name += '.';
  name += std::to_string(counter++);
  name += ".tmp";
  return path.parent_path() / name;
}

} // namespace

std::optional<std::string> ReplaceFileAtomically(const std::filesystem::path &path, std::string_view bytes,
                                                 const ChunkWriter &write) {
  std::filesystem::path temporary;
  int fd = -1;
  // A stale temporary of the same name is left alone; take the next name.
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporary = TemporaryBeside(path);
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return Reason(errno);
  }
  if (fd < 0) return Reason(EEXIST);
  struct stat ours {};
  ::fstat(fd, &ours);

  if (const int error = WriteAndClose(fd, bytes, write); error != 0) {
    RemoveOurs(temporary, ours);
    return Reason(error);
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    const int error = errno;
    RemoveOurs(temporary, ours);
    return Reason(error);
  }
  return std::nullopt;
}

SaveResult SaveNewFile(const std::filesystem::path &path, std::string_view bytes, const ChunkWriter &write) {
  // O_EXCL decides at creation, so a file that appears after the dialog's
  // check is refused like one that was there before; it also refuses a
  // symbolic link, dangling or not, instead of following it.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (errno == EEXIST) return {SaveOutcome::AlreadyExists, {}};
    return {SaveOutcome::CannotCreate, Reason(errno)};
  }
  struct stat ours {};
  ::fstat(fd, &ours);
  if (const int error = WriteAndClose(fd, bytes, write); error != 0) {
    RemoveOurs(path, ours);
    return {SaveOutcome::WriteFailed, Reason(error)};
  }
  return {SaveOutcome::Saved, {}};
}

} // namespace kalvero
