// SPDX-License-Identifier: MIT
// The start record published: under its run id, 0640 whatever the umask,
// never over a file already there; the machine's id as /etc/machine-id has it.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>

#include "error_codes.h"
#include "run_program.h"
#include "sample_start_record.h"
#include "start_record_writer.h"

namespace kalvero::results {
namespace {

namespace fs = std::filesystem;

TEST(PublishStartRecord, PublishesTheRecordUnderItsRunIdReadableByTheGroup) {
  testing::TemporaryDirectory dir;
  // With the umask cleared nothing is masked off, so the 0640 found below has to come from the
  // writer itself. The umask belongs to the whole process and is put back before the first ASSERT,
  // which would leave the function on failure.
  const mode_t previous = ::umask(0);
  const Published published = PublishStartRecord(testing::SampleStartRecord(), dir.path());
  ::umask(previous);
  ASSERT_FALSE(published.error) << published.error.code.message();
  const fs::path path = dir.path() / "0123456789abcdef0123456789abcdef.zacetek";
  EXPECT_EQ(published.path, path);
  struct stat status {};
  ASSERT_EQ(::stat(path.c_str(), &status), 0);
  // The mask drops the file type bits but keeps setuid, setgid and sticky, so none of those may be
  // set either.
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  const QByteArray bytes = StartRecordBytes(testing::SampleStartRecord());
  EXPECT_EQ(testing::ReadFile(path), bytes.toStdString());
  // The listing of the whole folder shows that no temporary file stays behind.
  EXPECT_EQ(testing::Listing(dir.path()), std::set<std::string>{"0123456789abcdef0123456789abcdef.zacetek"});
}

TEST(PublishStartRecord, NeverReplacesAFileOfItsName) {
  testing::TemporaryDirectory dir;
  const fs::path path = dir.path() / "0123456789abcdef0123456789abcdef.zacetek";
  // The sample's run id is fixed, so this file already has the name the writer will want.
  testing::WriteFile(path, "kept");
  const Published published = PublishStartRecord(testing::SampleStartRecord(), dir.path());
  EXPECT_EQ(published.error.step, Step::CreateFile);
  EXPECT_EQ(published.error.code, testing::CodeOf(std::errc::file_exists));
  EXPECT_EQ(testing::ReadFile(path), "kept");
}

TEST(ThisMachineId, IsTheFilesFirstLineWhenItIsAnId) {
  testing::TemporaryDirectory dir;
  const fs::path file = dir.path() / "machine-id";
  // The file does not exist yet: that gives an empty id, not an error.
  EXPECT_EQ(ThisMachineId(file), "");
  testing::WriteFile(file, "3d1219c7c4c5404aaa1f6d2a48adfda4\n");
  EXPECT_EQ(ThisMachineId(file), "3d1219c7c4c5404aaa1f6d2a48adfda4");
  // A line that is no id gives the same empty string as a missing file.
  testing::WriteFile(file, "uninitialized\n");
  EXPECT_EQ(ThisMachineId(file), "");
}

} // namespace
} // namespace kalvero::results
