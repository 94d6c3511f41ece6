// SPDX-License-Identifier: MIT
// Start-up of the quiz window against a minimal Qt Widgets window of 40
// widgets, both measured in this run: the time from exec to the first
// painted window and the peak resident memory, each as the median of
// alternating runs of startup_probe. Exits non-zero when the quiz window
// takes more than 1.3 times the minimal window's time or memory.

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

// Spawns the probe alternately for the two windows, reads two numbers from each through a pipe and
// compares the medians. The start time is taken here and passed as an argument, and the child
// subtracts it; that works because the monotonic clock is common to the processes of one machine.
// A failed probe ends the whole run with 2, while 0 and 1 report the comparison.
extern char **environ;

namespace {

constexpr int kRuns = 21;
constexpr double kMaxRatio = 1.3;

struct Sample {
  double microseconds = 0;
  double kibibytes = 0;
};

long long MonotonicMicroseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // Whole microseconds: 2 s and 500,000 ns give 2,000,500.
  return now.tv_sec * 1'000'000LL + now.tv_nsec / 1000;
}

// Fills sample only on success; a failed pipe, spawn, exit status or parse returns false and
// leaves it as it was.
bool RunProbe(const std::string &probe, const char *which, Sample &sample) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  const std::string start = std::to_string(MonotonicMicroseconds());
  char *argv[] = {const_cast<char *>(probe.c_str()), const_cast<char *>(which), const_cast<char *>(start.c_str()),
                  nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, probe.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent has to drop its own write end, or the read loop would never see end of file.
  close(fds[1]);
  if (spawned != 0) {
    close(fds[0]);
    return false;
  }
  std::string output;
  char buffer[256];
  // Drains the pipe before waiting, so that a child cannot block on a full pipe while the parent
  // waits for its exit.
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) output.append(buffer, static_cast<std::size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  long long microseconds = 0;
  long kibibytes = 0;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
      std::sscanf(output.c_str(), "%lld %ld", &microseconds, &kibibytes) != 2)
    return false;
  sample = {static_cast<double>(microseconds), static_cast<double>(kibibytes)};
  return true;
}

// Sorts its own copy, so the caller's order stays. The list must not be empty; of 21 values it
// takes index 10, with ten on either side.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv) {
  std::string probe = argc > 1 ? argv[1] : "";
  if (probe.empty()) {
    const std::string self = argv[0];
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, which leaves an empty
    // prefix; "bench/startup_bench" gives "bench/startup_probe".
    probe = self.substr(0, self.find_last_of('/') + 1) + "startup_probe";
  }
  setenv("QT_QPA_PLATFORM", getenv("QT_QPA_PLATFORM") ? getenv("QT_QPA_PLATFORM") : "offscreen", 1);
  // Qt wants a private runtime folder; without one every probe warns.
  char runtime[] = "/tmp/kalvero-bench-XXXXXX";
  if (!getenv("XDG_RUNTIME_DIR") && mkdtemp(runtime)) setenv("XDG_RUNTIME_DIR", runtime, 1);

  std::vector<double> time[2], memory[2];
  const char *names[2] = {"kalvero", "minimal"};
  for (int run = 0; run < kRuns; ++run) {
    for (int which = 0; which < 2; ++which) {
      Sample sample;
      if (!RunProbe(probe, names[which], sample)) {
        std::fprintf(stderr, "startup_probe %s failed\n", names[which]);
        return 2;
      }
      time[which].push_back(sample.microseconds);
      memory[which].push_back(sample.kibibytes);
    }
  }
  const double timeRatio = Median(time[0]) / Median(time[1]);
  const double memoryRatio = Median(memory[0]) / Median(memory[1]);
  std::printf("Start-up to the first painted window (medians of %d runs):\n", kRuns);
  std::printf("  quiz window    %8.1f ms %8.0f KiB\n", Median(time[0]) / 1000, Median(memory[0]));
  std::printf("  minimal window %8.1f ms %8.0f KiB\n", Median(time[1]) / 1000, Median(memory[1]));
  const bool met = timeRatio <= kMaxRatio && memoryRatio <= kMaxRatio;
  std::printf("  ratios: time %.2f, memory %.2f (each at most %.1f) %s\n", timeRatio, memoryRatio, kMaxRatio,
              met ? "met" : "MISSED");
  if (runtime[std::string(runtime).size() - 1] != 'X') rmdir(runtime);
  return met ? 0 : 1;
}
