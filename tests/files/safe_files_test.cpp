// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <tuple>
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

// The three ways a new file gets its name: linked from its temporary, or
// created exclusively in place where link(2) is refused (as on Samba) or
// where no temporary name fits beside a long name; and the first of them
// in one batch with output.html replaced beside it, as a finish writes.
enum class Route { Link, LinkRefused, LongName, BesideAReplace };

struct RouteCase {
  const char *name;
  Route route;
};
void PrintTo(const RouteCase &c, std::ostream *os) { *os << c.name; }

const RouteCase kRoutes[] = {
    {"Linked", Route::Link},
    {"LinkRefused", Route::LinkRefused},
    {"LongName", Route::LongName},
    {"BesideAReplace", Route::BesideAReplace},
};

const std::string kNewReport = "<html>\r\nnew\r\n</html>\r\n";

// The publish of `path` by `route`; beside a replace, output.html in `dir`
// held kOld and must hold kNewReport afterwards.
Published PublishBy(Route route, const fs::path &dir, const fs::path &path, std::string_view bytes,
                    const PublishOptions &options) {
  if (route != Route::BesideAReplace) return PublishNewFile(path, bytes, options);
  WriteFile(dir / "output.html", kOld);
  const FileToWrite files[] = {{dir / "output.html", kNewReport, true}, {path, bytes, false, options}};
  std::vector<Published> written = WriteFilesTogether(files);
  EXPECT_EQ(written.size(), 2u);
  EXPECT_FALSE(written[0].error) << written[0].error.code.message();
  EXPECT_EQ(written[0].path, dir / "output.html");
  EXPECT_EQ(ReadFile(dir / "output.html"), kNewReport);
  return written.back();
}

// 240 bytes of name: fits, but ".<name>.<host>.<pid>.<n>.tmp" does not.
const std::string kLongName = std::string(236, 'a') + ".pdf";

std::string ChosenName(Route route) { return route == Route::LongName ? kLongName : "Ana Novak, 5.b.pdf"; }

// The options of a route. Where the link is refused, the temporary is
// written for real and `writer` takes the in-place write that follows, so
// a failure strikes the exclusive create.
PublishOptions OptionsFor(Route route, ChunkWriter writer = {}) {
  PublishOptions options;
  if (route != Route::LinkRefused) {
    options.write = std::move(writer);
    return options;
  }
  const auto refused = std::make_shared<bool>(false);
  options.link = [refused](const char *, const char *) {
    *refused = true;
    errno = EPERM;
    return -1;
  };
  if (writer) {
    options.write = [refused, writer = std::move(writer)](int fd, std::string_view bytes) {
      return *refused ? writer(fd, bytes) : WriteAll(fd, bytes);
    };
  }
  return options;
}

struct SaveCase {
  const char *name;
  // Prepares the directory and returns the chosen path, given the name.
  std::function<fs::path(const fs::path &dir, const std::string &name)> prepare;
  std::function<ChunkWriter()> writer;
  std::string bytes;
  Step step;                     // Step::None when it is saved
  std::errc reason;              // std::errc{} when it is saved
  bool chosenListed;             // the chosen name is in the directory afterwards
  std::set<std::string> others;  // and these besides
  std::string content;           // at the chosen path afterwards ("" when none)
  bool needsPermissions = false; // root writes anywhere
};
void PrintTo(const SaveCase &c, std::ostream *os) { *os << c.name; }

const std::string kPdf = "%PDF-1.3 pretend\n%%EOF\n";
const std::string kLarge(200 * 1024, 'x');

fs::path Fresh(const fs::path &dir, const std::string &name) { return dir / name; }
fs::path Existing(const fs::path &dir, const std::string &name) {
  WriteFile(dir / name, kOld);
  return dir / name;
}

const SaveCase kSaveCases[] = {
    {"NewFile", Fresh, {}, kPdf, Step::None, std::errc{}, true, {}, kPdf},
    {"LargeFileInPieces", Fresh, {}, kLarge, Step::None, std::errc{}, true, {}, kLarge},
    {"ExistingFileLeftAlone", Existing, {}, kPdf, Step::CreateFile, std::errc::file_exists, true, {}, kOld},
    {"LinkNotFollowed",
     [](const fs::path &dir, const std::string &name) {
       fs::create_symlink(dir / "elsewhere.pdf", dir / name);
       return dir / name;
     },
     {},
     kPdf,
     Step::CreateFile,
     std::errc::file_exists,
     true,
     {},
     ""},
    {"MissingDirectory",
     [](const fs::path &dir, const std::string &name) { return dir / "missing" / name; },
     {},
     kPdf,
     Step::CreateFile,
     std::errc::no_such_file_or_directory,
     false,
     {},
     ""},
    {"ParentIsAFile",
     [](const fs::path &dir, const std::string &name) {
       WriteFile(dir / "plain", "x");
       return dir / "plain" / name;
     },
     {},
     kPdf,
     Step::CreateFile,
     std::errc::not_a_directory,
     false,
     {"plain"},
     ""},
    {"ReadOnlyDirectory",
     [](const fs::path &dir, const std::string &name) {
       fs::create_directory(dir / "locked");
       fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
       return dir / "locked" / name;
     },
     {},
     kPdf,
     Step::CreateFile,
     std::errc::permission_denied,
     false,
     {"locked"},
     "",
     true},
    {"FullDiskLeavesNoFile",
     Fresh,
     [] { return ChunkWriter(FullDisk); },
     kPdf,
     Step::WriteFile,
     std::errc::no_space_on_device,
     false,
     {},
     ""},
    {"RefusingWriterLeavesNoFile",
     Fresh,
     [] { return ChunkWriter(Refusing); },
     kPdf,
     Step::WriteFile,
     std::errc::io_error,
     false,
     {},
     ""},
    {"FailureAfterTheFirstPiece",
     Fresh,
     FailsOnSecondPiece,
     kLarge,
     Step::WriteFile,
     std::errc::file_too_large,
     false,
     {},
     ""},
};

class PublishNewFileCases : public ::testing::TestWithParam<std::tuple<SaveCase, RouteCase>> {};

TEST_P(PublishNewFileCases, NeverOverwritesNorLeavesAPartialFile) {
  const auto &[c, route] = GetParam();
  if (c.needsPermissions && RunningAsRoot()) GTEST_SKIP() << "root is not stopped by permissions";
  TemporaryDirectory dir;
  const std::string name = ChosenName(route.route);
  const fs::path path = c.prepare(dir.path(), name);
  const Published result =
      PublishBy(route.route, dir.path(), path, c.bytes, OptionsFor(route.route, c.writer ? c.writer() : ChunkWriter{}));
  EXPECT_EQ(result.error.step, c.step);
  EXPECT_EQ(result.error.code, testing::CodeOf(c.reason)) << result.error.code.message();
  EXPECT_EQ(result.path, c.step == Step::None ? path : fs::path());
  std::set<std::string> listing = c.others;
  if (c.chosenListed) listing.insert(name);
  if (route.route == Route::BesideAReplace) listing.insert("output.html");
  EXPECT_EQ(Listing(dir.path()), listing);
  std::error_code error;
  if (c.content.empty()) {
    EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(path, error))) << "a file was left at " << path;
    EXPECT_FALSE(fs::exists(dir.path() / "elsewhere.pdf"));
  } else {
    EXPECT_EQ(ReadFile(path), c.content);
  }
}

std::string SaveRowName(const ::testing::TestParamInfo<std::tuple<SaveCase, RouteCase>> &info) {
  return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Outcomes, PublishNewFileCases,
                         ::testing::Combine(::testing::ValuesIn(kSaveCases), ::testing::ValuesIn(kRoutes)),
                         SaveRowName);

// The mode is the file's before its first byte, whatever the umask, on
// every route: a reader never sees the bytes under a wider mode.
class PublishedMode : public ::testing::TestWithParam<RouteCase> {};

TEST_P(PublishedMode, IsSetBeforeTheFirstByte) {
  for (const mode_t umask : {mode_t{0}, mode_t{022}, mode_t{077}}) {
    TemporaryDirectory dir;
    std::vector<unsigned> modesWhileWriting;
    PublishOptions options = OptionsFor(GetParam().route, [&](int fd, std::string_view bytes) {
      struct stat status {};
      ::fstat(fd, &status);
      modesWhileWriting.push_back(status.st_mode & 07777);
      return WriteAll(fd, bytes);
    });
    options.mode = 0640;
    const mode_t previous = ::umask(umask);
    const Published result =
        PublishBy(GetParam().route, dir.path(), dir.path() / ChosenName(GetParam().route), kPdf, options);
    ::umask(previous);
    ASSERT_FALSE(result.error) << result.error.code.message();
    // Where the link is refused, the temporary and then the file itself.
    EXPECT_FALSE(modesWhileWriting.empty());
    for (const unsigned mode : modesWhileWriting) EXPECT_EQ(mode, 0640u) << "umask " << umask;
    struct stat status {};
    ASSERT_EQ(::stat(result.path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u) << "umask " << umask;
  }
}

INSTANTIATE_TEST_SUITE_P(Routes, PublishedMode, ::testing::ValuesIn(kRoutes), testing::RowName());

// In one batch each file fares as on its own: a protected output.html
// stays as it is, and the result beside it is published all the same.
TEST(WriteFilesTogether, AFailureOfOneFileLeavesTheOtherAlone) {
  TemporaryDirectory dir;
  WriteFile(dir.path() / "output.html", kOld);
  fs::permissions(dir.path() / "output.html", fs::perms::owner_read);
  fs::create_directory(dir.path() / "rezultati");
  const FileToWrite files[] = {{dir.path() / "output.html", kNewReport, true},
                               {dir.path() / "rezultati" / "r.json", kPdf, false, {.numbered = true, .mode = 0640}}};
  const std::vector<Published> written = WriteFilesTogether(files);
  ASSERT_EQ(written.size(), 2u);
  EXPECT_EQ(written[0].error.step, Step::ProtectedFile);
  EXPECT_EQ(written[0].error.code, std::errc::permission_denied);
  EXPECT_EQ(written[0].path, fs::path());
  EXPECT_FALSE(written[1].error) << written[1].error.code.message();
  EXPECT_EQ(written[1].path, dir.path() / "rezultati" / "r.json");
  EXPECT_TRUE(written[1].folderSynced);
  EXPECT_EQ(ReadFile(dir.path() / "output.html"), kOld);
  EXPECT_EQ(ReadFile(dir.path() / "rezultati" / "r.json"), kPdf);
  EXPECT_EQ(Listing(dir.path()), (std::set<std::string>{"output.html", "rezultati"}));
  EXPECT_EQ(Listing(dir.path() / "rezultati"), std::set<std::string>{"r.json"});
}

// ---- numbered names ----

struct NumberedCase {
  const char *name;
  std::set<std::string> taken; // names there before, each holding kOld
  Step step;
  std::errc reason;
  const char *published; // the name the file gets ("" when none)
};
void PrintTo(const NumberedCase &c, std::ostream *os) { *os << c.name; }

std::set<std::string> AllNumbered() {
  std::set<std::string> names{"r.json"};
  for (int n = 2; n <= 100; ++n) names.insert("r_" + std::to_string(n) + ".json");
  return names;
}

const NumberedCase kNumberedCases[] = {
    {"FreeName", {}, Step::None, std::errc{}, "r.json"},
    {"TakenGetsTwo", {"r.json"}, Step::None, std::errc{}, "r_2.json"},
    {"TwoTakenToo", {"r.json", "r_2.json"}, Step::None, std::errc{}, "r_3.json"},
    {"AGapIsFilled", {"r.json", "r_3.json"}, Step::None, std::errc{}, "r_2.json"},
    {"AllHundredTaken", AllNumbered(), Step::CreateFile, std::errc::file_exists, ""},
};

class NumberedPublish : public ::testing::TestWithParam<std::tuple<NumberedCase, RouteCase>> {};

TEST_P(NumberedPublish, TakesTheNextFreeNameAndTouchesNoOther) {
  const auto &[c, route] = GetParam();
  if (route.route == Route::LongName) GTEST_SKIP() << "the short names here fit a temporary";
  TemporaryDirectory dir;
  for (const std::string &name : c.taken) WriteFile(dir.path() / name, kOld);
  PublishOptions options = OptionsFor(route.route);
  options.numbered = true;
  const Published result = PublishNewFile(dir.path() / "r.json", kPdf, options);
  EXPECT_EQ(result.error.step, c.step);
  EXPECT_EQ(result.error.code, testing::CodeOf(c.reason)) << result.error.code.message();
  EXPECT_EQ(result.path.filename().string(), c.published);
  for (const std::string &name : c.taken) EXPECT_EQ(ReadFile(dir.path() / name), kOld) << name;
  std::set<std::string> listing = c.taken;
  if (*c.published != '\0') {
    listing.insert(c.published);
    EXPECT_EQ(ReadFile(result.path), kPdf);
  }
  EXPECT_EQ(Listing(dir.path()), listing);
}

std::string NumberedRowName(const ::testing::TestParamInfo<std::tuple<NumberedCase, RouteCase>> &info) {
  return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Names, NumberedPublish,
                         ::testing::Combine(::testing::ValuesIn(kNumberedCases),
                                            ::testing::Values(kRoutes[0], kRoutes[1])),
                         NumberedRowName);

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

  const StepError failure = ReplaceFileAtomically(path, fresh, c.writer).error;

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
  const StepError failure = ReplaceFileAtomically(dir.path() / "output.html", "x\r\n").error;
  ::umask(previous);
  ASSERT_FALSE(failure) << failure.code.message();
  struct stat status {};
  ASSERT_EQ(::stat((dir.path() / "output.html").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0644u);
}

// A pupil's own file: the mode asked for over an older, wider file, whatever
// the umask, and the old file never changed in place.
TEST(ReplaceFile, TakesTheModeAskedFor) {
  TemporaryDirectory dir;
  const fs::path path = dir.path() / "preizkus.json";
  WriteFile(path, "old");
  ::chmod(path.c_str(), 0644);
  struct stat before {};
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  const mode_t previous = ::umask(0);
  const StepError failure = ReplaceFileAtomically(path, "new", {}, 0600).error;
  ::umask(previous);
  ASSERT_FALSE(failure) << failure.code.message();
  struct stat status {};
  ASSERT_EQ(::stat(path.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0600u);
  EXPECT_NE(status.st_ino, before.st_ino);
  EXPECT_EQ(ReadFile(path), "new");
  EXPECT_EQ(Listing(dir.path()), std::set<std::string>{"preizkus.json"});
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
  const StepError failure = ReplaceFileAtomically(path, "new\r\n").error;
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
  const StepError failure = ReplaceFileAtomically(path, "new\r\n").error;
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

// This machine's name as the temporary files carry it; a name with other
// characters than these is made safe first, which the namespace test shows.
std::string PlainHostName() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return {};
  const std::string host = name;
  const bool plain = !host.empty() && host.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                             "0123456789-") == std::string::npos;
  return plain ? host : std::string();
}

enum class Host { This, Other, Unnamed }; // Unnamed: `.<name>.<pid>.<n>.tmp` of older writers
enum class Writer { Ended, Running, Self };

struct StaleCase {
  const char *name;
  Host host;
  Writer writer;
  int hoursOld;
  bool removed;
};
void PrintTo(const StaleCase &c, std::ostream *os) { *os << c.name; }

// clang-format off: one row a line reads as the rule
const StaleCase kStaleCases[] = {
    {"ThisHostEndedWriter", Host::This, Writer::Ended, 0, true},
    {"ThisHostRunningWriter", Host::This, Writer::Running, 0, false},
    {"ThisHostOwnProcess", Host::This, Writer::Self, 0, false},
    {"ThisHostRunningButADayOld", Host::This, Writer::Running, 25, true},
    {"OtherHostPidEndedHere", Host::Other, Writer::Ended, 0, false},
    {"OtherHostAlmostADayOld", Host::Other, Writer::Running, 23, false},
    {"OtherHostADayOld", Host::Other, Writer::Ended, 25, true},
    {"UnnamedHostEndedWriter", Host::Unnamed, Writer::Ended, 0, false},
    {"UnnamedHostADayOld", Host::Unnamed, Writer::Running, 25, true},
};
// clang-format on

enum class Operation { Replace, Publish };
struct OperationCase {
  const char *name;
  Operation operation;
  const char *target;
};
void PrintTo(const OperationCase &c, std::ostream *os) { *os << c.name; }
const OperationCase kOperations[] = {{"Replace", Operation::Replace, "output.html"},
                                     {"Publish", Operation::Publish, "Ana.pdf"}};

StepError RunOperation(const OperationCase &operation, const fs::path &dir) {
  const fs::path target = dir / operation.target;
  return operation.operation == Operation::Replace ? ReplaceFileAtomically(target, "new\r\n").error
                                                   : PublishNewFile(target, kPdf).error;
}

void SetAge(const fs::path &path, int hoursOld) {
  const timespec times[2] = {{::time(nullptr) - hoursOld * 3600L, 0}, {::time(nullptr) - hoursOld * 3600L, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

class StaleTemporaries : public ::testing::TestWithParam<std::tuple<StaleCase, OperationCase>> {};

TEST_P(StaleTemporaries, AreRemovedByHostProcessAndAge) {
  const auto &[c, operation] = GetParam();
  const std::string thisHost = PlainHostName();
  if (thisHost.empty()) GTEST_SKIP() << "this machine's name needs making safe";
  const std::string host = c.host == Host::This ? thisHost + "." : c.host == Host::Other ? "pc-" + thisHost + "." : "";
  const pid_t pid = c.writer == Writer::Ended ? EndedProcess() : c.writer == Writer::Running ? ::getppid() : ::getpid();
  TemporaryDirectory dir;
  const fs::path leftover =
      dir.path() / ("." + std::string(operation.target) + "." + host + std::to_string(pid) + ".3.tmp");
  WriteFile(leftover, "x");
  SetAge(leftover, c.hoursOld);

  ASSERT_FALSE(RunOperation(operation, dir.path()));

  std::set<std::string> expected{operation.target};
  if (!c.removed) expected.insert(leftover.filename().string());
  EXPECT_EQ(Listing(dir.path()), expected);
}

std::string StaleRowName(const ::testing::TestParamInfo<std::tuple<StaleCase, OperationCase>> &info) {
  return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Rule, StaleTemporaries,
                         ::testing::Combine(::testing::ValuesIn(kStaleCases), ::testing::ValuesIn(kOperations)),
                         StaleRowName);

// A name with a random part cannot have a leftover: the folder is not
// searched, and even an ended writer's temporary of that name stays.
TEST(StaleTemporaries, AUniqueNameSkipsTheSearch) {
  const std::string thisHost = PlainHostName();
  if (thisHost.empty()) GTEST_SKIP() << "this machine's name needs making safe";
  TemporaryDirectory dir;
  const std::string leftover = ".r.json." + thisHost + "." + std::to_string(EndedProcess()) + ".0.tmp";
  WriteFile(dir.path() / leftover, "x");
  ASSERT_FALSE(PublishNewFile(dir.path() / "r.json", kPdf, {.uniqueName = true}).error);
  EXPECT_EQ(Listing(dir.path()), (std::set<std::string>{"r.json", leftover}));
}

// Only temporaries of the file's own name and of this exact shape go, and
// only plain files: a day old and an ended writer's, these all stay.
TEST(StaleTemporaries, OnlyTheFilesOwnTemporariesAreRemoved) {
  const std::string thisHost = PlainHostName();
  if (thisHost.empty()) GTEST_SKIP() << "this machine's name needs making safe";
  TemporaryDirectory dir;
  const std::string dead = std::to_string(EndedProcess());
  const std::string mine = "." + thisHost + "." + dead;
  const std::vector<std::string> kept = {".output.html" + mine + ".x0.tmp",
                                         ".output.html" + mine + ".0.tmp.keep",
                                         ".output.html" + mine + ".tmp",
                                         ".other.html" + mine + ".0.tmp",
                                         ".output.html..x" + dead + ".0.tmp",
                                         "output.html" + mine + ".0.tmp",
                                         "notes.txt"};
  for (const std::string &name : kept) {
    WriteFile(dir.path() / name, "x");
    SetAge(dir.path() / name, 25);
  }
  fs::create_directory(dir.path() / (".output.html" + mine + ".5.tmp"));
  WriteFile(dir.path() / (".output.html" + mine + ".17.tmp"), "x");

  ASSERT_FALSE(ReplaceFileAtomically(dir.path() / "output.html", "new\r\n").error);

  std::set<std::string> expected(kept.begin(), kept.end());
  expected.insert({"output.html", ".output.html" + mine + ".5.tmp"});
  EXPECT_EQ(Listing(dir.path()), expected);
}

// ---- machines told apart by their machine id ----

// The machine part is a hash of the id, never the id itself; a file that
// holds no id as systemd writes it gives none.
TEST(MachineIdentity, IsAHashOfTheMachineIdOrNone) {
  struct IdCase {
    const char *name;
    const char *bytes; // nullptr: no file
    const char *machine;
  };
  const IdCase cases[] = {
      {"WithNewline", "0123456789abcdef0123456789abcdef\n", "71bc95d06af2"},
      {"WithoutNewline", "fedcba9876543210fedcba9876543210", "1c6241c18d8e"},
      {"Missing", nullptr, ""},
      {"Empty", "", ""},
      {"Uninitialized", "uninitialized\n", ""},
      {"UpperCase", "0123456789ABCDEF0123456789ABCDEF\n", ""},
      {"TooLong", "0123456789abcdef0123456789abcdef0\n", ""},
      {"TooShort", "0123456789abcdef\n", ""},
  };
  for (const IdCase &c : cases) {
    TemporaryDirectory dir;
    const fs::path file = dir.path() / "machine-id";
    if (c.bytes != nullptr) WriteFile(file, c.bytes);
    const MachineIdentity identity = MachineIdentityOf(file);
    EXPECT_EQ(identity.machine, c.machine) << c.name;
    EXPECT_FALSE(identity.host.empty()) << c.name;
  }
}

// This process's temporary, as its writer sees it: the name of `fd`.
std::string NameOf(int fd) {
  std::error_code error;
  return fs::read_symlink("/proc/self/fd/" + std::to_string(fd), error).filename().string();
}

const MachineIdentity kThisMachine{"pc-7", "71bc95d06af2"};
const MachineIdentity kNoMachineId{"pc-7", ""};

// The temporary carries the machine part after the host name, and the host
// alone where there is no machine id.
TEST(MachineIdentity, NamesTheTemporary) {
  for (const auto &[machine, part] : {std::pair{kThisMachine, "pc-7+71bc95d06af2"}, std::pair{kNoMachineId, "pc-7"}}) {
    for (const bool replace : {false, true}) {
      TemporaryDirectory dir;
      std::string seen;
      PublishOptions options{.write =
                                 [&seen](int fd, std::string_view bytes) {
                                   seen = NameOf(fd);
                                   return WriteAll(fd, bytes);
                                 },
                             .machine = machine};
      const FileToWrite file{dir.path() / "Ana.pdf", kPdf, replace, options};
      ASSERT_FALSE(WriteFilesTogether({&file, 1}).front().error);
      EXPECT_EQ(seen, ".Ana.pdf." + std::string(part) + "." + std::to_string(::getpid()) + ".0.tmp");
    }
  }
}

struct MachineStaleCase {
  const char *name;
  const MachineIdentity *self;
  const char *writer; // the name's part before the pid
  Writer process;
  int hoursOld;
  bool removed;
};
void PrintTo(const MachineStaleCase &c, std::ostream *os) { *os << c.name; }

// Two machines may have one host name: only the machine part says whose a
// temporary is. Names without one are told by the host name, as before.
// clang-format off: one row a line reads as the rule
const MachineStaleCase kMachineStaleCases[] = {
    {"ThisMachineEndedWriter", &kThisMachine, "pc-7+71bc95d06af2", Writer::Ended, 0, true},
    {"ThisMachineRunningWriter", &kThisMachine, "pc-7+71bc95d06af2", Writer::Running, 0, false},
    {"ThisMachineOwnProcess", &kThisMachine, "pc-7+71bc95d06af2", Writer::Self, 0, false},
    {"ThisMachineUnderAnotherHostName", &kThisMachine, "ucilnica+71bc95d06af2", Writer::Ended, 0, true},
    {"SameHostOtherMachine", &kThisMachine, "pc-7+1c6241c18d8e", Writer::Ended, 0, false},
    {"SameHostOtherMachineAlmostADayOld", &kThisMachine, "pc-7+1c6241c18d8e", Writer::Ended, 23, false},
    {"SameHostOtherMachineADayOld", &kThisMachine, "pc-7+1c6241c18d8e", Writer::Running, 25, true},
    {"OldFormSameHost", &kThisMachine, "pc-7", Writer::Ended, 0, true},
    {"OldFormSameHostRunning", &kThisMachine, "pc-7", Writer::Running, 0, false},
    {"OldFormOtherHost", &kThisMachine, "pc-8", Writer::Ended, 0, false},
    {"NoIdHereTheirsHasOne", &kNoMachineId, "pc-7+71bc95d06af2", Writer::Ended, 0, false},
    {"NoIdHereSameHost", &kNoMachineId, "pc-7", Writer::Ended, 0, true},
    {"NoIdHereOtherHost", &kNoMachineId, "pc-8", Writer::Ended, 0, false},
    {"MachinePartNotOurs", &kThisMachine, "pc-7+71BC95D06AF2", Writer::Ended, 25, false},
    {"MachinePartTooShort", &kThisMachine, "pc-7+71bc95", Writer::Ended, 25, false},
    {"MachinePartWithoutHost", &kThisMachine, "+71bc95d06af2", Writer::Ended, 25, false},
};
// clang-format on

class MachineStaleTemporaries : public ::testing::TestWithParam<std::tuple<MachineStaleCase, bool>> {};

TEST_P(MachineStaleTemporaries, AreRemovedByMachineProcessAndAge) {
  const auto &[c, replace] = GetParam();
  const pid_t pid = c.process == Writer::Ended     ? EndedProcess()
                    : c.process == Writer::Running ? ::getppid()
                                                   : ::getpid();
  TemporaryDirectory dir;
  const std::string leftover = ".Ana.pdf." + std::string(c.writer) + "." + std::to_string(pid) + ".3.tmp";
  WriteFile(dir.path() / leftover, "x");
  SetAge(dir.path() / leftover, c.hoursOld);
  const FileToWrite file{dir.path() / "Ana.pdf", kPdf, replace, {.machine = *c.self}};
  ASSERT_FALSE(WriteFilesTogether({&file, 1}).front().error);
  std::set<std::string> expected{"Ana.pdf"};
  if (!c.removed) expected.insert(leftover);
  EXPECT_EQ(Listing(dir.path()), expected);
}

INSTANTIATE_TEST_SUITE_P(Rule, MachineStaleTemporaries,
                         ::testing::Combine(::testing::ValuesIn(kMachineStaleCases), ::testing::Bool()),
                         [](const auto &info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "_Replace" : "_Publish");
                         });

// Someone who knows the pid plants a file or a link to a file of theirs
// under every temporary name the writer would take, n from 0 to 99: none
// is opened, followed or removed, and the file is published whole all the
// same, a new one by the exclusive create, a replaced one through a
// temporary of a random n.
enum class Planted { Files, Links, Both };
struct PlantedCase {
  const char *name;
  Planted planted;
  bool replace;
};
void PrintTo(const PlantedCase &c, std::ostream *os) { *os << c.name; }
const PlantedCase kPlantedCases[] = {
    {"FilesPublish", Planted::Files, false}, {"LinksPublish", Planted::Links, false},
    {"BothPublish", Planted::Both, false},   {"FilesReplace", Planted::Files, true},
    {"LinksReplace", Planted::Links, true},  {"BothReplace", Planted::Both, true},
};

class PlantedTemporaries : public ::testing::TestWithParam<PlantedCase> {};

TEST_P(PlantedTemporaries, ArePassedOverAndTheFileIsPublishedWhole) {
  const PlantedCase &c = GetParam();
  TemporaryDirectory dir;
  TemporaryDirectory outside;
  const fs::path theirs = outside.path() / "theirs.txt";
  WriteFile(theirs, "someone else's\n");
  const fs::path target = dir.path() / "output.html";
  if (c.replace) WriteFile(target, kOld);
  std::set<std::string> planted;
  for (int n = 0; n < 100; ++n) {
    const std::string name =
        ".output.html.pc-7+71bc95d06af2." + std::to_string(::getpid()) + "." + std::to_string(n) + ".tmp";
    const bool link = c.planted == Planted::Links || (c.planted == Planted::Both && n % 2 == 1);
    if (link)
      ASSERT_EQ(::symlink(theirs.c_str(), (dir.path() / name).c_str()), 0);
    else
      WriteFile(dir.path() / name, "planted\n");
    planted.insert(name);
  }
  const FileToWrite file{target, kNewReport, c.replace, {.machine = kThisMachine}};
  const Published published = WriteFilesTogether({&file, 1}).front();
  ASSERT_FALSE(published.error) << StepName(published.error.step) << ": " << published.error.code.message();
  EXPECT_EQ(published.path, target);
  EXPECT_EQ(ReadFile(target), kNewReport);
  EXPECT_EQ(ReadFile(theirs), "someone else's\n");
  std::set<std::string> expected = planted;
  expected.insert("output.html");
  EXPECT_EQ(Listing(dir.path()), expected);
  for (const std::string &name : planted) {
    const fs::path path = dir.path() / name;
    if (fs::is_symlink(path))
      EXPECT_EQ(fs::read_symlink(path), theirs) << name;
    else
      EXPECT_EQ(ReadFile(path), "planted\n") << name;
  }
}

INSTANTIATE_TEST_SUITE_P(Names, PlantedTemporaries, ::testing::ValuesIn(kPlantedCases), testing::RowName());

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
  ASSERT_FALSE(PublishNewFile(path, kLarge, {.write = watching}).error);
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
  const StepError result = PublishNewFile(path, kPdf, {.link = refusing}).error;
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
  const StepError result = PublishNewFile(path, kPdf, {.link = racing}).error;
  EXPECT_EQ(result.step, Step::CreateFile);
  EXPECT_EQ(result.code, std::errc::file_exists);
  EXPECT_EQ(ReadFile(path), kOld);
  EXPECT_EQ(Listing(dir.path()), std::set<std::string>{"Ana.pdf"});
}

} // namespace
} // namespace kalvero
