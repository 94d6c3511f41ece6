// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "error_codes.h"
#include "row_names.h"
#include "run_program.h"
#include "safe_files.h"

namespace kalvero {
namespace {

namespace fs = std::filesystem;
using testing::Listing;
using testing::ReadFile;
using testing::TemporaryDirectory;
using testing::WriteFile;

const std::string kOld = "the report that was there before\r\n";

// Writes the first half for real, then fails as a full disk does.
bool FullDisk(int fd, std::string_view bytes) {
  const std::size_t half = bytes.size() / 2;
  if (::write(fd, bytes.data(), half) != static_cast<ssize_t>(half)) return false;
  errno = ENOSPC;
  return false;
}

bool Refusing(int, std::string_view) {
  errno = EIO;
  return false;
}

// Takes the first piece, then refuses the file grown too large.
ChunkWriter FailsOnSecondPiece() {
  return [pieces = 0](int fd, std::string_view bytes) mutable {
    if (++pieces > 1) {
      errno = EFBIG;
      return false;
    }
    return ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  };
}

bool RunningAsRoot() { return ::geteuid() == 0; }

// ---- the PDF under the pupil's chosen name ----

struct SaveCase {
  const char *name;
  // Prepares the directory and returns the chosen path.
  std::function<fs::path(const fs::path &dir)> prepare;
  std::function<ChunkWriter()> writer;
  std::string bytes;
  Step step;                     // Step::None when it is saved
  std::errc reason;              // std::errc{} when it is saved
  std::set<std::string> listing; // the directory afterwards
  std::string content;           // at the chosen path afterwards ("" when none)
  bool needsPermissions = false; // root writes anywhere
};
void PrintTo(const SaveCase &c, std::ostream *os) { *os << c.name; }

const std::string kPdf = "%PDF-1.3 pretend\n%%EOF\n";
const std::string kLarge(200 * 1024, 'x');

fs::path Fresh(const fs::path &dir) { return dir / "Ana Novak, 5.b.pdf"; }
fs::path Existing(const fs::path &dir) {
  WriteFile(dir / "Ana.pdf", kOld);
  return dir / "Ana.pdf";
}

const SaveCase kSaveCases[] = {
    {"NewFile", Fresh, {}, kPdf, Step::None, std::errc{}, {"Ana Novak, 5.b.pdf"}, kPdf},
    {"LargeFileInPieces", Fresh, {}, kLarge, Step::None, std::errc{}, {"Ana Novak, 5.b.pdf"}, kLarge},
    {"ExistingFileLeftAlone", Existing, {}, kPdf, Step::CreateFile, std::errc::file_exists, {"Ana.pdf"}, kOld},
    {"LinkNotFollowed",
     [](const fs::path &dir) {
       fs::create_symlink(dir / "elsewhere.pdf", dir / "Ana.pdf");
       return dir / "Ana.pdf";
     },
     {},
     kPdf,
     Step::CreateFile,
     std::errc::file_exists,
     {"Ana.pdf"},
     ""},
    {"MissingDirectory",
     [](const fs::path &dir) { return dir / "missing" / "Ana.pdf"; },
     {},
     kPdf,
     Step::CreateFile,
     std::errc::no_such_file_or_directory,
     {},
     ""},
    {"ParentIsAFile",
     [](const fs::path &dir) {
       WriteFile(dir / "plain", "x");
       return dir / "plain" / "Ana.pdf";
     },
     {},
     kPdf,
     Step::CreateFile,
     std::errc::not_a_directory,
     {"plain"},
     ""},
    {"ReadOnlyDirectory",
     [](const fs::path &dir) {
       fs::create_directory(dir / "locked");
       fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
       return dir / "locked" / "Ana.pdf";
     },
     {},
     kPdf,
     Step::CreateFile,
     std::errc::permission_denied,
     {"locked"},
     "",
     true},
    {"FullDiskLeavesNoFile",
     Fresh,
     [] { return ChunkWriter(FullDisk); },
     kPdf,
     Step::WriteFile,
     std::errc::no_space_on_device,
     {},
     ""},
    {"RefusingWriterLeavesNoFile",
     Fresh,
     [] { return ChunkWriter(Refusing); },
     kPdf,
     Step::WriteFile,
     std::errc::io_error,
     {},
     ""},
    {"FailureAfterTheFirstPiece",
     Fresh,
     FailsOnSecondPiece,
     kLarge,
     Step::WriteFile,
     std::errc::file_too_large,
     {},
     ""},
};

class PublishNewFileCases : public ::testing::TestWithParam<SaveCase> {};

TEST_P(PublishNewFileCases, NeverOverwritesNorLeavesAPartialFile) {
  const SaveCase &c = GetParam();
  if (c.needsPermissions && RunningAsRoot()) GTEST_SKIP() << "root is not stopped by permissions";
  TemporaryDirectory dir;
  const fs::path path = c.prepare(dir.path());
  const StepError result = PublishNewFile(path, c.bytes, c.writer ? c.writer() : ChunkWriter{});
  EXPECT_EQ(result.step, c.step);
  EXPECT_EQ(result.code, testing::CodeOf(c.reason)) << result.code.message();
  EXPECT_EQ(Listing(dir.path()), c.listing);
  std::error_code error;
  if (c.content.empty()) {
    EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(path, error))) << "a file was left at " << path;
    EXPECT_FALSE(fs::exists(dir.path() / "elsewhere.pdf"));
  } else {
    EXPECT_EQ(ReadFile(path), c.content);
  }
}

INSTANTIATE_TEST_SUITE_P(Outcomes, PublishNewFileCases, ::testing::ValuesIn(kSaveCases), testing::RowName());

// ---- output.html, replaced as a whole ----

struct ReplaceCase {
  const char *name;
  bool oldFile;
  std::function<fs::path(const fs::path &dir)> target; // default: dir/output.html
  ChunkWriter writer;
  Step step; // Step::None when it succeeds
  std::errc reason;
  bool needsPermissions = false;
};
void PrintTo(const ReplaceCase &c, std::ostream *os) { *os << c.name; }

const ReplaceCase kReplaceCases[] = {
    {"NoOldFile", false, {}, {}, Step::None, std::errc{}},
    {"ReplacesTheOldFile", true, {}, {}, Step::None, std::errc{}},
    {"FullDiskKeepsTheOldFile", true, {}, FullDisk, Step::WriteFile, std::errc::no_space_on_device},
    {"RefusingWriterKeepsTheOldFile", true, {}, Refusing, Step::WriteFile, std::errc::io_error},
    {"MissingDirectory",
     false,
     [](const fs::path &dir) { return dir / "missing" / "output.html"; },
     {},
     Step::CreateFile,
     std::errc::no_such_file_or_directory},
    {"TargetIsADirectory",
     false,
     [](const fs::path &dir) {
       fs::create_directories(dir / "output.html" / "inside");
       return dir / "output.html";
     },
     {},
     Step::PlaceFile,
     std::errc::is_a_directory},
    {"ReadOnlyDirectoryKeepsTheOldFile",
     true,
     [](const fs::path &dir) {
       fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
       return dir / "output.html";
     },
     {},
     Step::CreateFile,
     std::errc::permission_denied,
     true},
};

class ReplaceFileCases : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceFileCases, OldReportOrNewNeverHalf) {
  const ReplaceCase &c = GetParam();
  if (c.needsPermissions && RunningAsRoot()) GTEST_SKIP() << "root is not stopped by permissions";
  TemporaryDirectory dir;
  if (c.oldFile) WriteFile(dir.path() / "output.html", kOld);
  const fs::path path = c.target ? c.target(dir.path()) : dir.path() / "output.html";
  const std::set<std::string> before = Listing(dir.path());
  const std::string fresh = "<html>\r\nnew\r\n</html>\r\n";

  const StepError failure = ReplaceFileAtomically(path, fresh, c.writer);

  fs::permissions(dir.path(), fs::perms::owner_all);
  EXPECT_EQ(failure.step, c.step);
  EXPECT_EQ(failure.code, testing::CodeOf(c.reason)) << failure.code.message();
  if (c.step == Step::None) {
    EXPECT_EQ(ReadFile(path), fresh);
    EXPECT_EQ(Listing(dir.path()), std::set<std::string>{"output.html"});
  } else {
    if (c.oldFile) {
      EXPECT_EQ(ReadFile(path), kOld);
    }
    EXPECT_EQ(Listing(dir.path()), before) << "a temporary file was left behind";
  }
}

INSTANTIATE_TEST_SUITE_P(Outcomes, ReplaceFileCases, ::testing::ValuesIn(kReplaceCases), testing::RowName());

// The teacher opens the report under another account: the new file takes
// the usual permissions, not a private temporary file's.
TEST(ReplaceFile, NewReportIsReadableByOthers) {
  TemporaryDirectory dir;
  const mode_t previous = ::umask(022);
  const StepError failure = ReplaceFileAtomically(dir.path() / "output.html", "x\r\n");
  ::umask(previous);
  ASSERT_FALSE(failure) << failure.code.message();
  struct stat status {};
  ASSERT_EQ(::stat((dir.path() / "output.html").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0644u);
}

// ---- a report its owner protects ----

struct ProtectedCase {
  const char *name;
  fs::perms mode;
  Step step;
  std::errc reason;
};
void PrintTo(const ProtectedCase &c, std::ostream *os) { *os << c.name; }

const ProtectedCase kProtectedCases[] = {
    {"ReadOnlyForAll", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read, Step::ProtectedFile,
     std::errc::permission_denied},
    {"OwnerReadOnlyGroupMayWrite", fs::perms::owner_read | fs::perms::group_read | fs::perms::group_write,
     Step::ProtectedFile, std::errc::permission_denied},
    {"OwnerMayWrite", fs::perms::owner_read | fs::perms::owner_write, Step::None, std::errc{}},
};

class ProtectedReport : public ::testing::TestWithParam<ProtectedCase> {};

// The mode bits decide, so root (whom access() lets write anything) is
// stopped the same way.
TEST_P(ProtectedReport, IsLeftAsItIs) {
  const ProtectedCase &c = GetParam();
  TemporaryDirectory dir;
  const fs::path path = dir.path() / "output.html";
  WriteFile(path, kOld);
  fs::permissions(path, c.mode);
  const StepError failure = ReplaceFileAtomically(path, "new\r\n");
  EXPECT_EQ(failure.step, c.step);
  EXPECT_EQ(failure.code, testing::CodeOf(c.reason)) << failure.code.message();
  EXPECT_EQ(ReadFile(path), c.step == Step::None ? "new\r\n" : kOld);
  EXPECT_EQ(Listing(dir.path()), std::set<std::string>{"output.html"});
}

INSTANTIATE_TEST_SUITE_P(Modes, ProtectedReport, ::testing::ValuesIn(kProtectedCases), testing::RowName());

// chattr +i needs root and a file system with the flag (ext4, tmpfs since
// Linux 6.0); elsewhere the case is skipped.
TEST(ProtectedReportFile, ImmutableIsLeftAsItIs) {
  TemporaryDirectory dir;
  const fs::path path = dir.path() / "output.html";
  WriteFile(path, kOld);
  if (testing::RunProgram({"chattr", "+i", path.string()}).exitCode != 0) GTEST_SKIP() << "no immutable files here";
  const StepError failure = ReplaceFileAtomically(path, "new\r\n");
  testing::RunProgram({"chattr", "-i", path.string()});
  EXPECT_EQ(failure.step, Step::ProtectedFile);
  EXPECT_EQ(failure.code, std::errc::operation_not_permitted) << failure.code.message();
  EXPECT_EQ(ReadFile(path), kOld);
  EXPECT_EQ(Listing(dir.path()), std::set<std::string>{"output.html"});
}

// ---- leftovers of killed writers ----

// A pid that no process has any more: a child that has ended and been reaped.
pid_t EndedProcess() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

TEST(ReplaceFile, RemovesOnlyTheTemporariesOfEndedWriters) {
  TemporaryDirectory dir;
  const std::string dead = std::to_string(EndedProcess());
  const std::string alive = std::to_string(::getppid());
  const std::string self = std::to_string(::getpid());
  WriteFile(dir.path() / "output.html", kOld);
  for (const std::string &name :
       std::vector<std::string>{".output.html." + dead + ".0.tmp", ".output.html." + dead + ".17.tmp",
                                ".output.html." + alive + ".0.tmp", ".output.html." + self + ".99.tmp",
                                ".output.html.x" + dead + ".0.tmp", ".output.html." + dead + ".0.tmp.keep",
                                ".output.html." + dead + ".tmp", ".other.html." + dead + ".0.tmp", "notes.txt"}) {
    WriteFile(dir.path() / name, "x");
  }
  fs::create_directory(dir.path() / (".output.html." + dead + ".5.tmp"));

  ASSERT_FALSE(ReplaceFileAtomically(dir.path() / "output.html", "new\r\n"));

  EXPECT_EQ(Listing(dir.path()),
            (std::set<std::string>{"output.html", ".output.html." + alive + ".0.tmp",
                                   ".output.html." + self + ".99.tmp", ".output.html.x" + dead + ".0.tmp",
                                   ".output.html." + dead + ".0.tmp.keep", ".output.html." + dead + ".tmp",
                                   ".other.html." + dead + ".0.tmp", "notes.txt", ".output.html." + dead + ".5.tmp"}));
}

// ---- publishing through a link ----

// While the bytes are being written, the chosen name does not exist yet:
// a crash or kill at that moment leaves no half file under it.
TEST(PublishNewFile, NothingUnderTheNameUntilTheFileIsWhole) {
  TemporaryDirectory dir;
  const fs::path path = dir.path() / "Ana.pdf";
  std::vector<bool> seenDuringWrite;
  const ChunkWriter watching = [&](int fd, std::string_view bytes) {
    seenDuringWrite.push_back(fs::exists(fs::symlink_status(path)));
    return ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  };
  ASSERT_FALSE(PublishNewFile(path, kLarge, watching));
  EXPECT_EQ(seenDuringWrite, std::vector<bool>(4, false));
  EXPECT_EQ(ReadFile(path), kLarge);
  EXPECT_EQ(Listing(dir.path()), std::set<std::string>{"Ana.pdf"});
}

struct LinkCase {
  const char *name;
  int linkError; // what link(2) answers
  Step step;
  std::errc reason;
  bool saved;
};
void PrintTo(const LinkCase &c, std::ostream *os) { *os << c.name; }

// A file system without hard links (FAT, some shares) answers EPERM,
// ENOTSUP or EXDEV: the exclusive create saves the file instead.
const LinkCase kLinkCases[] = {
    {"NoHardLinksEperm", EPERM, Step::None, std::errc{}, true},
    {"NoHardLinksEnotsup", ENOTSUP, Step::None, std::errc{}, true},
    {"NoHardLinksExdev", EXDEV, Step::None, std::errc{}, true},
    {"OtherFailure", EIO, Step::CreateFile, std::errc::io_error, false},
};

class PublishWithoutLinks : public ::testing::TestWithParam<LinkCase> {};

TEST_P(PublishWithoutLinks, FallsBackToTheExclusiveCreate) {
  const LinkCase &c = GetParam();
  TemporaryDirectory dir;
  const fs::path path = dir.path() / "Ana.pdf";
  const LinkCall refusing = [&c](const char *, const char *) {
    errno = c.linkError;
    return -1;
  };
  const StepError result = PublishNewFile(path, kPdf, {}, refusing);
  EXPECT_EQ(result.step, c.step);
  EXPECT_EQ(result.code, testing::CodeOf(c.reason)) << result.code.message();
  if (c.saved) {
    EXPECT_EQ(ReadFile(path), kPdf);
    EXPECT_EQ(Listing(dir.path()), std::set<std::string>{"Ana.pdf"});
  } else {
    EXPECT_EQ(Listing(dir.path()), std::set<std::string>{}) << "the temporary was left behind";
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, PublishWithoutLinks, ::testing::ValuesIn(kLinkCases), testing::RowName());

// A file that appears under the name after the bytes are written and just
// before the link is refused, and stays as it is.
TEST(PublishNewFile, NameTakenJustBeforeTheLink) {
  TemporaryDirectory dir;
  const fs::path path = dir.path() / "Ana.pdf";
  const LinkCall racing = [&](const char *from, const char *to) {
    WriteFile(path, kOld);
    return ::link(from, to);
  };
  const StepError result = PublishNewFile(path, kPdf, {}, racing);
  EXPECT_EQ(result.step, Step::CreateFile);
  EXPECT_EQ(result.code, std::errc::file_exists);
  EXPECT_EQ(ReadFile(path), kOld);
  EXPECT_EQ(Listing(dir.path()), std::set<std::string>{"Ana.pdf"});
}

} // namespace
} // namespace kalvero
