// SPDX-License-Identifier: MIT
// Thirty quiz processes finish in the same second into one folder: thirty
// result files, none lost, none torn, all readable. The folder is a fresh
// temporary one, or KALVERO_LOAD_DIR (the Samba share of samba_load_test.sh).

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "result_file.h"
#include "sample_result.h"

// Starts the writer processes on one folder, gives them a common moment to write, and reads back
// what they left, once with hard links and once with link refused. Folder, start time and mode
// travel as arguments, and success comes back as the exit status. The folder is listed after the
// last child has been waited for, so no write is still under way. posix_spawn takes the
// environment as an argument, and environ hands the children this process's own.
extern char **environ;

namespace kalvero::results {
namespace {

namespace fs = std::filesystem;
constexpr int kProcesses = 30;

// Mode and process id keep the two rounds, and runs side by side on one machine, in separate
// folders. An empty KALVERO_LOAD_DIR counts as unset.
fs::path LoadFolder(const std::string &mode) {
  const char *given = std::getenv("KALVERO_LOAD_DIR");
  const fs::path base = given && *given ? fs::path(given) : fs::temp_directory_path();
  fs::path folder = base / ("kalvero-load-" + mode + "-" + std::to_string(::getpid()));
  fs::create_directory(folder);
  return folder;
}

TEST(LoadTest, ThirtyProcessesFinishingInTheSameSecondLeaveThirtyWholeFiles) {
  for (const std::string mode : {"link", "exclusive"}) {
    const fs::path folder = LoadFolder(mode);
    // The start of the next-but-one whole second: every process starts alike.
    const auto now =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    // At 10400 ms this gives 12000: the children have between one and two seconds to start up.
    const std::string start = std::to_string((now / 1000 + 2) * 1000);
    std::vector<pid_t> children;
    for (int i = 0; i < kProcesses; ++i) {
      std::vector<std::string> args = {KALVERO_LOAD_WRITER, folder.string(), start, mode};
      std::vector<char *> argv;
      argv.reserve(args.size() + 1);
      // The pointers lead into args, which must stay unchanged until the spawn call returns.
      for (auto &arg : args) argv.push_back(arg.data());
      argv.push_back(nullptr);
      pid_t pid = 0;
      ASSERT_EQ(::posix_spawn(&pid, KALVERO_LOAD_WRITER, nullptr, nullptr, argv.data(), environ), 0);
      children.push_back(pid);
    }
    int failed = 0;
    for (const pid_t pid : children) {
      int status = 0;
      ::waitpid(pid, &status, 0);
      // A child killed by a signal has no exit status to read, so WIFEXITED comes first.
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failed;
    }
    EXPECT_EQ(failed, 0) << mode;

    std::set<std::string> names;
    int readable = 0;
    for (const auto &entry : fs::directory_iterator(folder)) {
      const std::string name = entry.path().filename().string();
      names.insert(name);
      // This time is the sample's finish, not the clock's, so the names can differ only after it.
      EXPECT_EQ(name.substr(0, 19), "2026-12-20T11-30-05") << name;
      const auto parsed = ReadResultFile(entry.path());
      if (std::holds_alternative<QuizResult>(parsed) && std::get<QuizResult>(parsed) == testing::SampleResult())
        ++readable;
      else
        ADD_FAILURE() << name << ": " << std::get<ParseFailure>(parsed).reason;
    }
    EXPECT_EQ(names.size(), static_cast<size_t>(kProcesses)) << mode << " in " << folder;
    EXPECT_EQ(readable, kProcesses) << mode;
    // A finished name ends in ".json", hence the 'n'.
    for (const auto &name : names) EXPECT_EQ(name.back(), 'n') << "a temporary file is left: " << name;
    fs::remove_all(folder);
  }
}

} // namespace
} // namespace kalvero::results
