/*
 * Checks two ways of putting a report on disk: SaveNewFile, which must refuse a name already
 * taken, and ReplaceFileAtomically, which must leave either the old content or the complete new
 * one. Each table row prepares a temporary directory, may swap in a failing ChunkWriter, and
 * states the expected outcome, error text and directory contents. The failing writers set errno
 * just before returning false, and the expected reasons are the system's messages for those codes.
 * Rows that depend on denied permissions are skipped for root.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "file_output.h"
#include "run_program.h"

namespace kalvero {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::TemporaryDirectory;
using testing::WriteFile;

const std::string kOld = "the report that was there before\r\n";

// Names at the top level only, without descending. A dangling link and a dot file are listed too,
// so a leftover temporary file shows up whatever its name.
std::set<std::string> Listing(const fs::path &directory) {
  std::set<std::string> names;
  for (const auto &entry : fs::directory_iterator(directory)) names.insert(entry.path().filename().string());
  return names;
}

// Writes the first half for real, then fails as a full disk does.
bool FullDisk(int fd, std::string_view bytes) {
  // Half of the 23-byte kPdf is 11 bytes, so a partial file really exists when the failure is
  // reported and the code under test has something to clean up.
  const std::size_t half = bytes.size() / 2;
  if (::write(fd, bytes.data(), half) != static_cast<ssize_t>(half)) return false;
  errno = ENOSPC;
  return false;
}

// Unlike FullDisk, fails before a single byte is written, so the file to clean up is still empty.
bool Refusing(int, std::string_view) {
  errno = EIO;
  return false;
}

// Takes the first piece, then refuses the file grown too large.
ChunkWriter FailsOnSecondPiece() {
  // The counter lives inside the returned closure, so each call of this function yields a writer
  // that starts again from zero.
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
  // A factory rather than a writer, because FailsOnSecondPiece counts its calls and each test run
  // needs a new count. Empty means no substitute writer.
  std::function<ChunkWriter()> writer;
  std::string bytes;
  SaveOutcome outcome;
  std::string reason;
  std::set<std::string> listing; // the directory afterwards
  std::string content;           // at the chosen path afterwards ("" when none)
  bool needsPermissions = false; // root writes anywhere
};
// GoogleTest finds this by argument-dependent lookup and prints the row's name instead of the raw
// bytes of the struct.
void PrintTo(const SaveCase &c, std::ostream *os) { *os << c.name; }

const std::string kPdf = "%PDF-1.3 pretend\n%%EOF\n";
// 204800 bytes, large enough that the rows using it expect more than one call of the writer.
const std::string kLarge(200 * 1024, 'x');

fs::path Fresh(const fs::path &dir) { return dir / "Ana Novak, 5.b.pdf"; }
fs::path Existing(const fs::path &dir) {
  WriteFile(dir / "Ana.pdf", kOld);
  return dir / "Ana.pdf";
}

// The rows copy kPdf, kLarge and kOld, so those must stay defined above: globals in one source
// file are initialised in order of definition.
const SaveCase kSaveCases[] = {
    {"NewFile", Fresh, {}, kPdf, SaveOutcome::Saved, "", {"Ana Novak, 5.b.pdf"}, kPdf},
    {"LargeFileInPieces", Fresh, {}, kLarge, SaveOutcome::Saved, "", {"Ana Novak, 5.b.pdf"}, kLarge},
    {"ExistingFileLeftAlone", Existing, {}, kPdf, SaveOutcome::AlreadyExists, "", {"Ana.pdf"}, kOld},
    {"LinkNotFollowed",
     [](const fs::path &dir) {
       // The link dangles. An ordinary creating open would follow it and make elsewhere.pdf, which
       // the test checks for.
       fs::create_symlink(dir / "elsewhere.pdf", dir / "Ana.pdf");
       return dir / "Ana.pdf";
     },
     {},
     kPdf,
     SaveOutcome::AlreadyExists,
     "",
     {"Ana.pdf"},
     ""},
    {"MissingDirectory",
     [](const fs::path &dir) { return dir / "missing" / "Ana.pdf"; },
     {},
     kPdf,
     SaveOutcome::CannotCreate,
     "No such file or directory",
     {},
     ""},
    {"ParentIsAFile",
     [](const fs::path &dir) {
       WriteFile(dir / "plain", "x");
       return dir / "plain" / "Ana.pdf";
     },
     {},
     kPdf,
     SaveOutcome::CannotCreate,
     "Not a directory",
     {"plain"},
     ""},
    {"ReadOnlyDirectory",
     [](const fs::path &dir) {
       fs::create_directory(dir / "locked");
       // Without the write bit no entry can be created inside. Listing sees only the name "locked"
       // in the parent.
       fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
       return dir / "locked" / "Ana.pdf";
     },
     {},
     kPdf,
     SaveOutcome::CannotCreate,
     "Permission denied",
     {"locked"},
     "",
     true},
    {"FullDiskLeavesNoFile",
     Fresh,
     [] { return ChunkWriter(FullDisk); },
     kPdf,
     SaveOutcome::WriteFailed,
     "No space left on device",
     {},
     ""},
    {"RefusingWriterLeavesNoFile",
     Fresh,
     [] { return ChunkWriter(Refusing); },
     kPdf,
     SaveOutcome::WriteFailed,
     "Input/output error",
     {},
     ""},
    {"FailureAfterTheFirstPiece",
     Fresh,
     FailsOnSecondPiece,
     kLarge,
     SaveOutcome::WriteFailed,
     "File too large",
     {},
     ""},
};

class SaveNewFileCases : public ::testing::TestWithParam<SaveCase> {};

TEST_P(SaveNewFileCases, NeverOverwritesNorLeavesAPartialFile) {
  const SaveCase &c = GetParam();
  if (c.needsPermissions && RunningAsRoot()) GTEST_SKIP() << "root is not stopped by permissions";
  TemporaryDirectory dir;
  const fs::path path = c.prepare(dir.path());
  // Rows without a factory pass an empty ChunkWriter, and the Saved rows require that real bytes
  // reach the disk in that case.
  const SaveResult result = SaveNewFile(path, c.bytes, c.writer ? c.writer() : ChunkWriter{});
  EXPECT_EQ(result.outcome, c.outcome);
  EXPECT_EQ(result.reason, c.reason);
  EXPECT_EQ(Listing(dir.path()), c.listing);
  std::error_code error;
  if (c.content.empty()) {
    // symlink_status looks at the link itself, so the untouched link is not taken for a regular
    // file. The error_code overload reports trouble with the path without throwing.
    EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(path, error))) << "a file was left at " << path;
    EXPECT_FALSE(fs::exists(dir.path() / "elsewhere.pdf"));
  } else {
    EXPECT_EQ(ReadFile(path), c.content);
  }
}

INSTANTIATE_TEST_SUITE_P(Outcomes, SaveNewFileCases, ::testing::ValuesIn(kSaveCases),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- output.html, replaced as a whole ----

struct ReplaceCase {
  const char *name;
  bool oldFile;
  std::function<fs::path(const fs::path &dir)> target; // default: dir/output.html
  // Held directly, not through a factory, since FullDisk and Refusing keep no state between calls.
  ChunkWriter writer;
  std::string reason; // "" when it succeeds
  bool needsPermissions = false;
};
void PrintTo(const ReplaceCase &c, std::ostream *os) { *os << c.name; }

const ReplaceCase kReplaceCases[] = {
    {"NoOldFile", false, {}, {}, ""},
    {"ReplacesTheOldFile", true, {}, {}, ""},
    {"FullDiskKeepsTheOldFile", true, {}, FullDisk, "No space left on device"},
    {"RefusingWriterKeepsTheOldFile", true, {}, Refusing, "Input/output error"},
    {"MissingDirectory",
     false,
     [](const fs::path &dir) { return dir / "missing" / "output.html"; },
     {},
     "No such file or directory"},
    {"TargetIsADirectory",
     false,
     [](const fs::path &dir) {
       // The inner directory keeps output.html non-empty, so it cannot be cleared away by a plain
       // remove either.
       fs::create_directories(dir / "output.html" / "inside");
       return dir / "output.html";
     },
     {},
     "Is a directory"},
    {"ReadOnlyDirectoryKeepsTheOldFile",
     true,
     [](const fs::path &dir) {
       // Locks the test directory itself, which works only because the test writes the old file
       // before calling target.
       fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
       return dir / "output.html";
     },
     {},
     "Permission denied",
     true},
};

class ReplaceFileCases : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceFileCases, OldReportOrNewNeverHalf) {
  const ReplaceCase &c = GetParam();
  if (c.needsPermissions && RunningAsRoot()) GTEST_SKIP() << "root is not stopped by permissions";
  TemporaryDirectory dir;
  if (c.oldFile) WriteFile(dir.path() / "output.html", kOld);
  const fs::path path = c.target ? c.target(dir.path()) : dir.path() / "output.html";
  // Taken after target has run, so whatever the row itself created counts as present before the
  // replacement.
  const std::set<std::string> before = Listing(dir.path());
  const std::string fresh = "<html>\r\nnew\r\n</html>\r\n";

  const std::optional<std::string> failure = ReplaceFileAtomically(path, fresh, c.writer);

  // Gives back the write permission that one row removed; without it the directory's entries could
  // not be deleted during cleanup.
  fs::permissions(dir.path(), fs::perms::owner_all);
  // No failure compares as "", which is how the succeeding rows state their reason.
  EXPECT_EQ(failure.value_or(""), c.reason);
  if (c.reason.empty()) {
    EXPECT_EQ(ReadFile(path), fresh);
    EXPECT_EQ(Listing(dir.path()), std::set<std::string>{"output.html"});
  } else {
    if (c.oldFile) {
      EXPECT_EQ(ReadFile(path), kOld);
    }
    EXPECT_EQ(Listing(dir.path()), before) << "a temporary file was left behind";
  }
}

INSTANTIATE_TEST_SUITE_P(Outcomes, ReplaceFileCases, ::testing::ValuesIn(kReplaceCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The teacher opens the report under another account: the new file takes
// the usual permissions, not a private temporary file's.
TEST(ReplaceFile, NewReportIsReadableByOthers) {
  TemporaryDirectory dir;
  // The umask belongs to the whole process, so it is fixed for one call and restored before any
  // assertion can leave the test. A file created with 0666 under 022 gets 0644.
  const mode_t previous = ::umask(022);
  const auto failure = ReplaceFileAtomically(dir.path() / "output.html", "x\r\n");
  ::umask(previous);
  ASSERT_FALSE(failure.has_value()) << *failure;
  struct stat status {};
  ASSERT_EQ(::stat((dir.path() / "output.html").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0644u);
}

} // namespace
} // namespace kalvero
