// SPDX-License-Identifier: MIT
// Reading a small untrusted file: each kind of entry a folder may hold
// under the name, the size limit, the status handed back, and one buffer
// reused for a larger file, then a smaller.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <system_error>

#include "error_codes.h"
#include "run_program.h"
#include "small_file.h"

namespace kalvero {
namespace {

namespace fs = std::filesystem;
using testing::CodeOf;
using testing::TemporaryDirectory;
using testing::WriteFile;

constexpr std::size_t kLimit = 100;

// A socket bound to `path`, left there when its descriptor is closed.
void MakeSocket(const fs::path &path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(path.string().size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, path.c_str());
  ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
  ::close(fd);
}

TEST(ReadSmallFileAt, ReadsOnlyARegularFileWithinTheLimitAndSaysWhatElseItFound) {
  TemporaryDirectory folder;
  const fs::path &dir = folder.path();
  WriteFile(dir / "wanted.json", "{\"a\": 1}\n");
  ::chmod((dir / "wanted.json").c_str(), 0640);
  WriteFile(dir / "at-limit.json", std::string(kLimit, 'x'));
  WriteFile(dir / "too-large.json", std::string(kLimit + 1, 'x'));
  fs::create_symlink("wanted.json", dir / "link.json");
  fs::create_directory(dir / "folder.json");
  ASSERT_EQ(::mkfifo((dir / "fifo.json").c_str(), 0600), 0);
  MakeSocket(dir / "socket.json");

  struct Case {
    const char *name;
    SmallFileProblem problem;
    bool opened;
    unsigned type;     // S_IFMT of the status handed back; 0: none
    std::errc error;   // of a failed call
    const char *bytes; // in the buffer afterwards
    long long size;    // st_size of the status, where there is one
  };
  // One line a case: each kind of entry side by side.
  // clang-format off
  const Case cases[] = {
      {"wanted.json", SmallFileProblem::None, true, S_IFREG, std::errc{}, "{\"a\": 1}\n", 9},
      {"at-limit.json", SmallFileProblem::None, true, S_IFREG, std::errc{}, nullptr, 100},
      {"too-large.json", SmallFileProblem::TooLarge, true, S_IFREG, std::errc{}, "", 101},
      {"link.json", SmallFileProblem::SymbolicLink, false, S_IFLNK, std::errc::too_many_symbolic_link_levels, "", 11},
      {"folder.json", SmallFileProblem::NotRegular, true, S_IFDIR, std::errc{}, "", -1},
      {"fifo.json", SmallFileProblem::NotRegular, true, S_IFIFO, std::errc{}, "", 0},
      {"socket.json", SmallFileProblem::NotRegular, false, 0, std::errc::no_such_device_or_address, "", -1},
      {"missing.json", SmallFileProblem::Missing, false, 0, std::errc::no_such_file_or_directory, "", -1},
  };
  // clang-format on
  const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(dirFd, 0);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::string buffer = "left from before";
    // On a thread of its own: an open that waited for a FIFO's writer
    // would hang the test, so a writer is opened to release it.
    auto reading = std::async(std::launch::async, [&] { return ReadSmallFileAt(dirFd, c.name, kLimit, buffer); });
    if (reading.wait_for(std::chrono::seconds(10)) == std::future_status::timeout) {
      ADD_FAILURE() << "the read waited";
      const int writer = ::open((dir / c.name).c_str(), O_WRONLY | O_NONBLOCK);
      if (writer >= 0) ::close(writer);
    }
    const SmallFileRead read = reading.get();
    EXPECT_EQ(read.problem, c.problem);
    EXPECT_EQ(static_cast<bool>(read), c.problem == SmallFileProblem::None);
    EXPECT_EQ(read.opened, c.opened);
    EXPECT_EQ(read.error, CodeOf(c.error));
    ASSERT_EQ(read.status.has_value(), c.type != 0);
    if (read.status) {
      EXPECT_EQ(read.status->st_mode & S_IFMT, c.type);
      if (c.size >= 0) {
        EXPECT_EQ(read.status->st_size, c.size);
      }
    }
    EXPECT_EQ(buffer, c.bytes ? std::string(c.bytes) : std::string(kLimit, 'x'));
  }
  ::close(dirFd);
}

// Owner, mode and time are the file's that was read, for the caller to judge.
TEST(ReadSmallFileAt, HandsBackTheOwnerModeAndTimeOfTheFileItRead) {
  TemporaryDirectory folder;
  const fs::path path = folder.path() / "wanted.json";
  WriteFile(path, "12345");
  ASSERT_EQ(::chmod(path.c_str(), 0604), 0);
  const timespec times[2] = {{1700000000, 0}, {1700000123, 456}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  std::string buffer;
  const SmallFileRead read = ReadSmallFileAt(AT_FDCWD, path.c_str(), kLimit, buffer);
  ASSERT_TRUE(read);
  ASSERT_TRUE(read.status);
  EXPECT_EQ(read.status->st_uid, ::geteuid());
  EXPECT_EQ(read.status->st_mode & 07777, 0604U);
  EXPECT_EQ(read.status->st_size, 5);
  EXPECT_EQ(read.status->st_mtim.tv_sec, 1700000123);
  EXPECT_EQ(read.status->st_mtim.tv_nsec, 456);
  EXPECT_EQ(buffer, "12345");
}

TEST(ReadSmallFileAt, OneBufferServesALargerFileThenASmallerWithoutGrowingAgain) {
  TemporaryDirectory folder;
  const std::string large(5000, 'L');
  WriteFile(folder.path() / "large.json", large);
  WriteFile(folder.path() / "small.json", "kratka");
  std::string buffer;
  ASSERT_TRUE(ReadSmallFileAt(AT_FDCWD, (folder.path() / "large.json").c_str(), 10000, buffer));
  EXPECT_EQ(buffer, large);
  const char *room = buffer.data();
  const std::size_t capacity = buffer.capacity();
  ASSERT_TRUE(ReadSmallFileAt(AT_FDCWD, (folder.path() / "small.json").c_str(), 10000, buffer));
  EXPECT_EQ(buffer, "kratka");
  EXPECT_EQ(buffer.data(), room);
  EXPECT_EQ(buffer.capacity(), capacity);
  ASSERT_TRUE(ReadSmallFileAt(AT_FDCWD, (folder.path() / "large.json").c_str(), 10000, buffer));
  EXPECT_EQ(buffer, large);
  EXPECT_EQ(buffer.data(), room);
}

} // namespace
} // namespace kalvero
