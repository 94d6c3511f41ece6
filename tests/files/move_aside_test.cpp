// SPDX-License-Identifier: MIT
// A file moved to a new name, never over a file there: the rename and its
// fallback through a hard link, each the same way.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>

#include "move_aside.h"
#include "row_names.h"
#include "run_program.h"

namespace kalvero {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::TemporaryDirectory;
using testing::WriteFile;

// Runs the same three tests against two functions that move a file, reached through a function
// pointer in the test parameter. They cover a free target name, a taken one and a missing source,
// and check the reported step and error code as well as what the folder holds afterwards.
struct MoveCase {
  const char *name;
  StepError (*move)(const fs::path &, const fs::path &);
};
// GoogleTest finds this overload by argument type and prints the case's name instead of its raw
// bytes.
void PrintTo(const MoveCase &c, std::ostream *os) { *os << c.name; }

const MoveCase kMoves[] = {
    {"Rename", &MoveWithoutReplacing},
    {"Link", &MoveByLink},
};

class Moves : public ::testing::TestWithParam<MoveCase> {};

// lstat looks at the path itself, so a symbolic link left at the new name would not pass for the
// file.
ino_t InodeOf(const fs::path &path) {
  struct stat status {};
  EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
  return status.st_ino;
}

TEST_P(Moves, ToAFreeNameTheSameFile) {
  const TemporaryDirectory folder;
  const fs::path from = folder.path() / "kalvero-preizkus.json";
  const fs::path to = folder.path() / "kalvero-preizkus-2027-01-03T10-15.json";
  WriteFile(from, "star");
  ::chmod(from.c_str(), 0644);
  // Read before the move, because the old name is gone afterwards. An equal inode at the new name
  // shows that the file was moved, not copied.
  const ino_t inode = InodeOf(from);
  const StepError moved = GetParam().move(from, to);
  EXPECT_FALSE(moved) << StepName(moved.step) << " " << moved.code.message();
  EXPECT_EQ(testing::Listing(folder.path()), (std::set<std::string>{"kalvero-preizkus-2027-01-03T10-15.json"}));
  EXPECT_EQ(ReadFile(to), "star");
  EXPECT_EQ(InodeOf(to), inode);
}

TEST_P(Moves, NeverOverAnExistingFile) {
  const TemporaryDirectory folder;
  const fs::path from = folder.path() / "kalvero-preizkus.json";
  const fs::path to = folder.path() / "kalvero-preizkus-2027-01-03T10-15.json";
  WriteFile(from, "nov");
  WriteFile(to, "star");
  const StepError moved = GetParam().move(from, to);
  // A taken target is reported as CreateFile, while a missing source below gives PlaceFile, so
  // callers can tell the two apart by the step.
  EXPECT_EQ(moved.step, Step::CreateFile);
  EXPECT_EQ(moved.code, std::errc::file_exists);
  EXPECT_EQ(ReadFile(from), "nov");
  EXPECT_EQ(ReadFile(to), "star");
}

TEST_P(Moves, AMissingFile) {
  const TemporaryDirectory folder;
  const StepError moved = GetParam().move(folder.path() / "ni", folder.path() / "tudi-ne");
  EXPECT_EQ(moved.step, Step::PlaceFile);
  EXPECT_EQ(moved.code, std::errc::no_such_file_or_directory);
  EXPECT_TRUE(testing::Listing(folder.path()).empty());
}

INSTANTIATE_TEST_SUITE_P(Files, Moves, ::testing::ValuesIn(kMoves), testing::RowName());

} // namespace
} // namespace kalvero
