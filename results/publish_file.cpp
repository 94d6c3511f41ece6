// SPDX-License-Identifier: MIT
#include "publish_file.h"

#include "safe_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

namespace kalvero::results {
namespace {

// Writes bytes to a new file under a name that is still free, and reports a failure as the step
// that failed with its errno. PublishNewFile normally fills a temporary file and links it to the
// first free candidate name; if linking is not possible or not wanted, PublishExclusively creates
// the final name directly. Both ways share FillAndClose, the candidate names and the limit on
// tries, and sync the folder once the file is in place.
constexpr int kMaxNameTries = 100;

// Reads errno, so it must run before another call can change it.
std::error_code LastError() { return {errno, std::generic_category()}; }

// File systems without Unix modes or without fsync refuse these calls; the
// file itself is still sound there.
bool Unsupported(int error) { return error == EPERM || error == ENOTSUP || error == ENOSYS || error == EINVAL; }

// Mode, contents, flush and close of a file we created; step and error on failure.
PublishOutcome FillAndClose(int fd, std::string_view bytes, int mode) {
  PublishOutcome outcome;
  // The mode passed to open is cut down by the umask, and mkostemps creates its file with mode
  // 0600, so the wanted mode is set here explicitly.
  const bool modeSet = ::fchmod(fd, static_cast<mode_t>(mode)) == 0 || Unsupported(errno);
  if (!modeSet || !kalvero::WriteAll(fd, bytes)) {
    outcome = {{}, LastError(), PublishStep::Write};
  } else if (::fsync(fd) != 0 && !Unsupported(errno)) {
    outcome = {{}, LastError(), PublishStep::Flush};
  }
  // A network file system may report a failed write only here.
  if (::close(fd) != 0 && outcome.ok() && errno != EINTR) outcome = {{}, LastError(), PublishStep::Flush};
  // The descriptor has been given up by now, whether or not a step failed; the caller's only
  // cleanup is to unlink the file.
  return outcome;
}

std::filesystem::path Candidate(const std::filesystem::path &folder, std::string_view stem, std::string_view extension,
                                int attempt) {
  std::string name(stem);
  // Stem "a" with extension ".json" gives "a.json" on attempt 1 and "a_2.json" on attempt 2.
  if (attempt > 1) {
    name.push_back('_'); // not "_" + to_string: GCC 12 warns falsely on that at -O2 (-Wrestrict)
    name += std::to_string(attempt);
  }
  name += extension;
  return folder / name;
}

void SyncFolder(const std::filesystem::path &folder, PublishOutcome &outcome) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return; // the file is published; a folder we cannot open for sync changes nothing
  // The path is kept beside the error: ok() is false, yet the file already stands under its name.
  if (::fsync(fd) != 0 && !Unsupported(errno)) outcome = {outcome.path, LastError(), PublishStep::SyncFolder};
  ::close(fd);
}

PublishOutcome PublishExclusively(const std::filesystem::path &folder, std::string_view stem,
                                  std::string_view extension, std::string_view bytes, int mode) {
  for (int attempt = 1; attempt <= kMaxNameTries; ++attempt) {
    const auto path = Candidate(folder, stem, extension, attempt);
    // O_EXCL makes looking for the name and taking it one step, so two machines cannot both get
    // it.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return {{}, LastError(), PublishStep::Publish};
    }
    PublishOutcome outcome = FillAndClose(fd, bytes, mode);
    if (!outcome.ok()) {
      ::unlink(path.c_str()); // ours: created exclusively a moment ago
      return outcome;
    }
    outcome.path = path;
    return outcome;
  }
  return {{}, std::make_error_code(std::errc::file_exists), PublishStep::Publish};
}

} // namespace

PublishOutcome PublishNewFile(const std::filesystem::path &folder, std::string_view stem, std::string_view extension,
                              std::string_view bytes, const PublishOptions &options) {
  if (!options.useLink) {
    PublishOutcome outcome = PublishExclusively(folder, stem, extension, bytes, options.mode);
    if (outcome.ok()) SyncFolder(folder, outcome);
    return outcome;
  }

  std::string temporary = (folder / ".kalvero-XXXXXX.tmp").string();
  std::vector<char> buffer(temporary.begin(), temporary.end());
  buffer.push_back('\0');
  // The 4 is the length of ".tmp", which must stay behind the six X's. mkostemps writes the chosen
  // name into the buffer, hence the writable copy with its closing zero.
  const int fd = ::mkostemps(buffer.data(), 4, O_CLOEXEC);
  if (fd < 0) return {{}, LastError(), PublishStep::CreateTemporary};
  temporary.assign(buffer.data());

  PublishOutcome outcome = FillAndClose(fd, bytes, options.mode);
  if (!outcome.ok()) {
    ::unlink(temporary.c_str());
    return outcome;
  }

  for (int attempt = 1; attempt <= kMaxNameTries; ++attempt) {
    const auto path = Candidate(folder, stem, extension, attempt);
    // The data now has two names; removing the temporary one leaves it under the published name.
    if (::link(temporary.c_str(), path.c_str()) == 0) {
      ::unlink(temporary.c_str());
      outcome.path = path;
      SyncFolder(folder, outcome);
      return outcome;
    }
    if (errno == EEXIST) continue;
    // Saved first, because unlink may overwrite errno.
    const int linkError = errno;
    ::unlink(temporary.c_str());
    if (linkError == EPERM || linkError == ENOTSUP || linkError == ENOSYS || linkError == EMLINK ||
        linkError == EXDEV) {
      // Linking does not work here, so the bytes are written afresh, starting again from the name
      // without a number.
      outcome = PublishExclusively(folder, stem, extension, bytes, options.mode);
      if (outcome.ok()) SyncFolder(folder, outcome);
      return outcome;
    }
    return {{}, std::error_code(linkError, std::generic_category()), PublishStep::Publish};
  }
  ::unlink(temporary.c_str());
  // All tries met a taken name, the last one ending in "_100".
  return {{}, std::make_error_code(std::errc::file_exists), PublishStep::Publish};
}

} // namespace kalvero::results
