// SPDX-License-Identifier: MIT
#include "safe_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <utility>

namespace kalvero {
namespace {

namespace fs = std::filesystem;

// Handed to the writer a piece at a time, so a failure can strike midway.
constexpr std::size_t kChunkSize = 64 * 1024;

// A temporary of the same name is left alone; the next name is tried.
constexpr int kTemporaryAttempts = 100;
constexpr int kRandomTemporaryAttempts = 10;

// Names a numbered publish tries: the name itself, then "_2" to "_100".
constexpr int kNumberedAttempts = 100;

// The errno of the first failing write of `bytes` to `fd`, 0 when all went.
int WriteChunks(int fd, std::string_view bytes, const ChunkWriter &write) {
  const ChunkWriter &writer = write ? write : ChunkWriter(WriteAll);
  for (std::size_t at = 0; at < bytes.size(); at += kChunkSize) {
    errno = 0;
    if (!writer(fd, bytes.substr(at, kChunkSize))) return errno != 0 ? errno : EIO;
  }
  return 0;
}

// Flushes `fd` to disk unless writing it failed with `error`, and closes it
// in any case; the first error.
int FlushAndClose(int fd, int error) {
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  // A network file system may report a failed write only here.
  if (::close(fd) != 0 && error == 0 && errno != EINTR) error = errno;
  return error;
}

// Shares and FUSE file systems without Unix modes or folder flushes refuse
// these calls; what they hold is sound all the same.
bool UnsupportedHere(int error) {
  return error == EPERM || error == ENOTSUP || error == EOPNOTSUPP || error == ENOSYS || error == EINVAL ||
         error == EROFS || error == EBADF;
}

// 0, or the errno of a mode the file system could have set but refused.
int ApplyMode(int fd, const std::optional<unsigned> &mode) {
  if (!mode || ::fchmod(fd, static_cast<mode_t>(*mode)) == 0 || UnsupportedHere(errno)) return 0;
  return errno;
}

// Removes what we created at `path`, and only that: should the file have
// been replaced in the meantime, the other file stays.
void RemoveOurs(const fs::path &path, const struct stat &ours) {
  struct stat now {};
  if (::lstat(path.c_str(), &now) == 0 && now.st_dev == ours.st_dev && now.st_ino == ours.st_ino) {
    ::unlink(path.c_str());
  }
}

fs::path FolderOf(const fs::path &path) { return path.has_parent_path() ? path.parent_path() : fs::path("."); }

// This machine's name as a part of a file name: letters, digits and "-",
// anything else "_", so it holds no dot nor "+" and the name can be read back.
std::string ThisHost() {
  std::array<char, HOST_NAME_MAX + 1> name{};
  if (::gethostname(name.data(), name.size() - 1) != 0 || name[0] == '\0') return "_";
  std::string host;
  for (const char *c = name.data(); *c != '\0'; ++c) {
    const bool plain = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9') || *c == '-';
    host += plain ? *c : '_';
  }
  return host;
}

constexpr std::size_t kMachineIdDigits = 32;
constexpr std::size_t kMachinePartDigits = 12;

bool IsLowerHex(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// The id itself stays private, as systemd asks of it: only a hash of it,
// salted with the program's name, is written into names.
std::string MachinePart(const fs::path &machineIdFile) {
  std::array<char, 64> bytes{};
  const int fd = ::open(machineIdFile.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return {};
  ssize_t got = 0;
  do {
    got = ::read(fd, bytes.data(), bytes.size());
  } while (got < 0 && errno == EINTR);
  ::close(fd);
  if (got < static_cast<ssize_t>(kMachineIdDigits)) return {};
  std::string_view id(bytes.data(), static_cast<std::size_t>(got));
  if (id.size() > kMachineIdDigits && id[kMachineIdDigits] != '\n') return {};
  id = id.substr(0, kMachineIdDigits);
  if (!IsLowerHex(id) || id == std::string(kMachineIdDigits, '0')) return {};
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (const std::string_view part : {std::string_view("kalvero:"), id}) {
    for (const char c : part) {
      hash ^= static_cast<unsigned char>(c);
      hash *= 0x100000001b3ULL;
    }
  }
  constexpr std::string_view kHex = "0123456789abcdef";
  std::string part(kMachinePartDigits, '0');
  for (std::size_t i = 0; i < kMachinePartDigits; ++i) part[i] = kHex[(hash >> (60 - 4 * i)) & 15];
  return part;
}

// The machine part of a temporary's name: `<host>+<machine>`, or `<host>`.
std::string WriterPart(const MachineIdentity &machine) {
  return machine.machine.empty() ? machine.host : machine.host + "+" + machine.machine;
}

const MachineIdentity &ThisMachine() {
  static const MachineIdentity machine = MachineIdentityOf();
  return machine;
}

const MachineIdentity &MachineOf(const PublishOptions &options) {
  return options.machine ? *options.machine : ThisMachine();
}

std::string TemporaryPrefix(const fs::path &path) {
  std::string prefix(1, '.'); // not "." + string: GCC 12 warns falsely on that at -O2 (-Wrestrict)
  prefix += path.filename().string();
  prefix += '.';
  return prefix;
}

fs::path TemporaryBeside(const fs::path &path, const std::string &writer, std::uint64_t n) {
  return FolderOf(path) /
         (TemporaryPrefix(path) + writer + "." + std::to_string(::getpid()) + "." + std::to_string(n) + ".tmp");
}

// A number no one can have guessed beforehand, for a temporary's n.
std::uint64_t RandomNumber() {
  std::uint64_t value = 0;
  if (::getrandom(&value, sizeof value, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof value)) {
    std::timespec now{};
    std::timespec_get(&now, TIME_UTC);
    value = static_cast<std::uint64_t>(now.tv_nsec) * 0x9E3779B97F4A7C15ULL;
  }
  // Past the hundred counted ones, and within the 18 digits a reader takes.
  return 100 + value % 100'000'000'000'000ULL;
}

// A new temporary file beside `path`, open for writing, and its identity.
struct Temporary {
  fs::path path;
  int fd = -1;
  struct stat identity {};
};

// `randomAfter`: once the hundred counted names are taken, a few of random
// n, for a replace, which has no other way to write its file whole.
StepError CreateTemporary(const fs::path &path, const FileToWrite &file, Temporary &temporary, bool randomAfter) {
  const std::optional<unsigned> &mode = file.options.mode;
  const std::string writer = WriterPart(MachineOf(file.options));
  const int attempts = kTemporaryAttempts + (randomAfter ? kRandomTemporaryAttempts : 0);
  for (int attempt = 0; attempt < attempts; ++attempt) {
    const std::uint64_t n = attempt < kTemporaryAttempts ? static_cast<std::uint64_t>(attempt) : RandomNumber();
    temporary.path = TemporaryBeside(path, writer, n);
    // O_EXCL: a file or a link someone put under the name is never opened nor followed.
    temporary.fd = ::open(temporary.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode.value_or(0666));
    if (temporary.fd >= 0) break;
    if (errno != EEXIST) return FailedAt(Step::CreateFile, errno);
  }
  if (temporary.fd < 0) return FailedAt(Step::CreateFile, EEXIST);
  int error = ::fstat(temporary.fd, &temporary.identity) != 0 ? errno : 0;
  if (error == 0) error = ApplyMode(temporary.fd, mode);
  if (error != 0) {
    ::close(temporary.fd);
    // Nobody else can have taken the name we just created exclusively.
    ::unlink(temporary.path.c_str());
    return FailedAt(Step::CreateFile, error);
  }
  return {};
}

// Makes a rename or link in `folder` durable. False only when the folder
// could have been flushed and was not; where the file system cannot flush a
// folder at all there is nothing more to do.
bool SyncFolder(const fs::path &folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false; // a folder we may write into but not list
  const bool synced = ::fsync(fd) == 0 || UnsupportedHere(errno);
  ::close(fd);
  return synced;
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

// Who wrote a temporary file: the host ("" in names from before hosts were
// written: `.<name>.<pid>.<n>.tmp`), the machine part ("" where the name has
// none) and the process.
struct Writer {
  std::string_view host;
  std::string_view machine;
  pid_t pid = 0;
};

// The writer of `.<name>.<host>[+<machine>].<pid>.<n>.tmp`, or a pid of 0
// when `entry` is no such name.
Writer WriterOf(std::string_view entry, std::string_view prefix) {
  constexpr std::string_view kSuffix = ".tmp";
  if (entry.size() <= prefix.size() + kSuffix.size() || !entry.starts_with(prefix) || !entry.ends_with(kSuffix)) {
    return {};
  }
  std::string_view middle = entry.substr(prefix.size(), entry.size() - prefix.size() - kSuffix.size());
  long long counter = 0;
  long long pid = 0;
  const std::size_t counterDot = middle.rfind('.');
  if (counterDot == std::string_view::npos || !ParseNumber(middle.substr(counterDot + 1), counter)) return {};
  middle = middle.substr(0, counterDot);
  const std::size_t pidDot = middle.rfind('.');
  std::string_view host = pidDot == std::string_view::npos ? std::string_view() : middle.substr(0, pidDot);
  if (!ParseNumber(middle.substr(pidDot + 1), pid) || pid <= 0 || pid > 0x7fffffff) return {};
  std::string_view machine;
  if (const std::size_t plus = host.rfind('+'); plus != std::string_view::npos) {
    machine = host.substr(plus + 1);
    host = host.substr(0, plus);
    if (machine.size() != kMachinePartDigits || !IsLowerHex(machine)) return {};
  }
  if (pidDot != std::string_view::npos && host.empty()) return {};
  return {host, machine, static_cast<pid_t>(pid)};
}

// A process of this machine may be writing its file right now (or may not
// be signalled by us): its temporary stays while it runs. Another machine's
// processes cannot be asked, so theirs stay until they are a day old. The
// machine part tells machines apart; a name without one is told by its
// host name, as it always was.
bool IsStale(const Writer &writer, const struct stat &status, const MachineIdentity &self) {
  if (std::time(nullptr) - status.st_mtime > std::chrono::seconds(kStaleTemporaryAge).count()) return true;
  const bool thisMachine = writer.machine.empty() ? writer.host == self.host : writer.machine == self.machine;
  if (!thisMachine || writer.pid == ::getpid()) return false;
  return ::kill(writer.pid, 0) != 0 && errno == ESRCH;
}

// Leftovers of writers that were killed before their file got its name.
void RemoveStaleTemporaries(const fs::path &path, const MachineIdentity &self) {
  const fs::path folder = FolderOf(path);
  const std::unique_ptr<DIR, int (*)(DIR *)> listing(::opendir(folder.c_str()), &::closedir);
  if (!listing) return;
  const std::string prefix = TemporaryPrefix(path);
  while (const dirent *entry = ::readdir(listing.get())) {
    const Writer writer = WriterOf(entry->d_name, prefix);
    if (writer.pid == 0) continue;
    struct stat status {};
    if (::fstatat(::dirfd(listing.get()), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(status.st_mode) || !IsStale(writer, status, self)) {
      continue;
    }
    ::unlinkat(::dirfd(listing.get()), entry->d_name, 0);
  }
}

// A report its owner keeps: no write bit for the owner (root included, who
// access() would let through), or a file even root may not change.
StepError CheckNotProtected(const fs::path &path) {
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

// The name a numbered publish tries at `attempt` (1 is the name itself).
fs::path Candidate(const fs::path &path, int attempt) {
  if (attempt == 1) return path;
  std::string name = path.stem().string();
  name.push_back('_'); // not "_" + to_string: GCC 12 warns falsely on that at -O2 (-Wrestrict)
  name += std::to_string(attempt);
  name += path.extension().string();
  fs::path numbered = path;
  numbered.replace_filename(name);
  return numbered;
}

int AttemptsOf(const PublishOptions &options) { return options.numbered ? kNumberedAttempts : 1; }

Published Failed(Step step, int error) { return {{}, FailedAt(step, error), true}; }

Published CreateExclusively(const fs::path &path, std::string_view bytes, const PublishOptions &options) {
  for (int attempt = 1; attempt <= AttemptsOf(options); ++attempt) {
    const fs::path candidate = Candidate(path, attempt);
    // O_EXCL decides at creation, so a file that appears after the dialog's
    // check is refused like one that was there before; it also refuses a
    // symbolic link, dangling or not, instead of following it.
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, options.mode.value_or(0666));
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return Failed(Step::CreateFile, errno);
    struct stat ours {};
    int error = ::fstat(fd, &ours) != 0 ? errno : 0;
    if (error == 0) error = ApplyMode(fd, options.mode);
    if (error != 0) {
      ::close(fd);
      ::unlink(candidate.c_str()); // just created exclusively: ours
      return Failed(Step::CreateFile, error);
    }
    if (error = FlushAndClose(fd, WriteChunks(fd, bytes, options.write)); error != 0) {
      RemoveOurs(candidate, ours);
      return Failed(Step::WriteFile, error);
    }
    return {candidate, {}, true}; // its folder is flushed with the others'
  }
  return Failed(Step::CreateFile, EEXIST);
}

// One file of a batch on its way: its temporary while it has one, and
// what it came to.
struct Job {
  const FileToWrite &file;
  Temporary temporary;
  Published result;
  bool settled = false; // failed, or placed and waiting for its folder's flush
  bool inPlace = false; // no temporary beside it: created exclusively under its name
};

void Settle(Job &job, Published result) {
  job.result = std::move(result);
  job.settled = true;
}

// Removes the temporary and records the failure of `step`.
void Abandon(Job &job, Step step, int error) {
  RemoveOurs(job.temporary.path, job.temporary.identity);
  Settle(job, Failed(step, error));
}

// Checks, sweeps, creates the temporary and writes the bytes into it.
void Prepare(Job &job) {
  const FileToWrite &file = job.file;
  if (file.replace) {
    if (const StepError protectedFile = CheckNotProtected(file.path)) return Settle(job, {{}, protectedFile, true});
  }
  if (file.replace || !file.options.uniqueName) RemoveStaleTemporaries(file.path, MachineOf(file.options));
  if (const StepError failed = CreateTemporary(file.path, file, job.temporary, file.replace)) {
    // No temporary in that folder (a name too long for one, a refused or
    // missing folder): the exclusive create gives the name's own answer.
    if (file.replace) return Settle(job, {{}, failed, true});
    job.inPlace = true;
    return;
  }
  if (const int error = WriteChunks(job.temporary.fd, file.bytes, file.options.write); error != 0) {
    FlushAndClose(job.temporary.fd, error);
    return Abandon(job, Step::WriteFile, error);
  }
  // Starts the disk on these bytes while the next file is written; the
  // flush that makes them durable follows. Only a head start, so a file
  // system that refuses it changes nothing.
  ::sync_file_range(job.temporary.fd, 0, 0, SYNC_FILE_RANGE_WRITE);
}

void Flush(Job &job) {
  if (job.settled || job.inPlace) return;
  if (const int error = FlushAndClose(job.temporary.fd, 0); error != 0) Abandon(job, Step::WriteFile, error);
}

// Gives the flushed file its name: renamed over the old one, or linked to a
// name that must be free, or created there where no link can be made.
void Place(Job &job) {
  if (job.settled) return;
  const FileToWrite &file = job.file;
  if (job.inPlace) return Settle(job, CreateExclusively(file.path, file.bytes, file.options));
  if (file.replace) {
    if (::rename(job.temporary.path.c_str(), file.path.c_str()) != 0) return Abandon(job, Step::PlaceFile, errno);
    return Settle(job, {file.path, {}, true});
  }
  int error = EEXIST;
  for (int attempt = 1; attempt <= AttemptsOf(file.options) && error == EEXIST; ++attempt) {
    const fs::path candidate = Candidate(file.path, attempt);
    const int linked = file.options.link ? file.options.link(job.temporary.path.c_str(), candidate.c_str())
                                         : ::link(job.temporary.path.c_str(), candidate.c_str());
    if (linked == 0) {
      RemoveOurs(job.temporary.path, job.temporary.identity);
      return Settle(job, {candidate, {}, true});
    }
    error = errno;
  }
  RemoveOurs(job.temporary.path, job.temporary.identity);
  if (LinkUnsupported(error)) return Settle(job, CreateExclusively(file.path, file.bytes, file.options));
  Settle(job, Failed(Step::CreateFile, error));
}

} // namespace

MachineIdentity MachineIdentityOf(const fs::path &machineIdFile) { return {ThisHost(), MachinePart(machineIdFile)}; }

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

std::vector<Published> WriteFilesTogether(std::span<const FileToWrite> files) {
  std::vector<Job> jobs;
  jobs.reserve(files.size());
  for (const FileToWrite &file : files) jobs.push_back(Job{file, {}, {}});
  // Each step for every file before the next step: the disk's waits of the
  // flushes overlap, and one folder flush covers every name placed in it.
  for (Job &job : jobs) Prepare(job);
  for (Job &job : jobs) Flush(job);
  for (Job &job : jobs) Place(job);
  std::vector<Published> results;
  results.reserve(jobs.size());
  std::vector<std::pair<fs::path, bool>> flushed;
  for (Job &job : jobs) {
    if (!job.result.error) {
      const fs::path folder = FolderOf(job.result.path);
      const auto done = std::find_if(flushed.begin(), flushed.end(), [&](const auto &f) { return f.first == folder; });
      job.result.folderSynced =
          done != flushed.end() ? done->second : flushed.emplace_back(folder, SyncFolder(folder)).second;
    }
    results.push_back(std::move(job.result));
  }
  return results;
}

Published ReplaceFileAtomically(const fs::path &path, std::string_view bytes, const ChunkWriter &write,
                                std::optional<unsigned> mode) {
  const FileToWrite file{path, bytes, true, {.mode = mode, .write = write}};
  return std::move(WriteFilesTogether({&file, 1}).front());
}

Published PublishNewFile(const fs::path &path, std::string_view bytes, const PublishOptions &options) {
  const FileToWrite file{path, bytes, false, options};
  return std::move(WriteFilesTogether({&file, 1}).front());
}

} // namespace kalvero
