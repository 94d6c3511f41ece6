// SPDX-License-Identifier: MIT
// The overview's window as a teacher meets it, under Qt's offscreen
// platform, each measure in a process of its own:
//   - a result handed in while the table holds ten thousand: this process's
//     CPU time from the file's arrival until the window has shown it and
//     gone quiet (goal: under 5 ms);
//   - a hundred thousand one-byte junk files: the longest the window's
//     thread is kept from answering while they load (goal: under 100 ms);
//   - a hundred thousand results: the time to the full table (goal: under
//     2 s), the peak memory against the files' bytes (goal: under 2x) and
//     the longest wait for a click meanwhile (goal: under 50 ms);
//   - the window idle with those hundred thousand shown: the share of one
//     core it takes (goal: under 0.3 %), over kIdleSeconds (a minute's
//     share, measured shorter).
// A plain POSIX read of the same files is timed in the same run, warm.
// Prints each figure and exits 1 when one misses its goal.

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "class_window.h"
#include "folder_reader.h"
#include "result_file.h"
#include "sample_class.h"
#include "sample_result.h"

extern char **environ;

namespace {

namespace fs = std::filesystem;
using kalvero::classview::ClassWindow;

constexpr int kTableResults = 10000;
constexpr int kArrivals = 10;
constexpr int kManyFiles = 100000;
constexpr int kIdleSeconds = 15;

// This process's CPU time in all its threads.
double ProcessCpuMs() {
  timespec now{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return 1000 * static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e6;
}

// VmHWM of /proc/self/status, in bytes.
long long PeakMemoryBytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stoll(line.substr(6)) * 1024;
  return -1;
}

// Runs this program again with `arguments`; its standard output comes back.
std::string RunSelf(const std::vector<std::string> &arguments) {
  const fs::path output = fs::temp_directory_path() / ("kalvero-probe-" + std::to_string(::getpid()));
  std::vector<std::string> all = {"/proc/self/exe"};
  all.insert(all.end(), arguments.begin(), arguments.end());
  std::vector<char *> argv;
  argv.reserve(all.size() + 1);
  for (std::string &argument : all) argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t child = 0;
  std::string text;
  if (posix_spawn(&child, "/proc/self/exe", &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    ::waitpid(child, &status, 0);
    std::ifstream in(output);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  posix_spawn_file_actions_destroy(&actions);
  fs::remove(output);
  return text;
}

// Runs the event loop for `ms`, asleep between events: a busy wait would
// count in the CPU time measured.
void RunFor(int ms) {
  QEventLoop loop;
  QTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
  timer.start(ms);
  loop.exec();
}

// Runs the event loop until `done` or `seconds` have passed; false on the time.
template <typename Done> bool WaitFor(Done done, double seconds) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > seconds * 1000) return false;
    RunFor(5);
  }
  return true;
}

// The event loop for `ms`, looking as WaitFor looks, so that the two cost alike.
void Idle(int ms) {
  WaitFor([] { return false; }, ms / 1000.0);
}

// One result, written as the quiz writes it, by another process.
int WriteOne(const char *folder, int index) {
  kalvero::results::QuizResult result = kalvero::testing::SampleResult();
  char run[9];
  std::snprintf(run, sizeof run, "%08x", index);
  result.runId = std::string(24, 'e') + run; // a run of its own: a new row
  result.name = "Prispela Učenka " + std::to_string(index);
  return kalvero::results::WriteResultFile(result, folder, {"ucilnica", 100000 + index}).error ? 1 : 0;
}

// The CPU of each arrival into a table of kTableResults, its median; with
// the window shown, its painting too, which costs the same at any size.
int Arrivals(const char *folder, bool shown) {
  ClassWindow window;
  window.OpenFolder(QString::fromUtf8(folder));
  if (shown) window.show();
  if (!WaitFor([&] { return window.resultsModel().rowCount() >= kTableResults; }, 60)) return 1;
  Idle(3500); // the folder's times settle, as in a lesson long under way
  std::vector<double> costs;
  std::vector<double> idles;
  for (int i = 0; i < kArrivals; ++i) {
    const int before = window.resultsModel().rowCount();
    const double idleStart = ProcessCpuMs();
    Idle(400);
    const double idle = ProcessCpuMs() - idleStart;
    const double start = ProcessCpuMs();
    RunSelf({"--write", folder, std::to_string(::getpid() * 100 + i)});
    if (!WaitFor([&] { return window.resultsModel().rowCount() > before; }, 10)) return 1;
    Idle(400);
    costs.push_back(ProcessCpuMs() - start - idle);
    idles.push_back(idle);
  }
  std::sort(costs.begin(), costs.end());
  std::sort(idles.begin(), idles.end());
  std::printf("arrival_cpu_ms %.2f\nidle_cpu_ms %.2f\n", costs[costs.size() / 2], idles[idles.size() / 2]);
  return 0;
}

// The longest gap between the ticks of a 5 ms timer while the files load,
// beyond the timer's own interval: how long a click would wait.
int Stall(const char *folder, int expected, bool results) {
  ClassWindow window;
  window.show();
  QElapsedTimer clock;
  qint64 last = 0;
  qint64 longest = 0;
  QTimer tick;
  tick.setTimerType(Qt::PreciseTimer);
  tick.setInterval(5);
  QObject::connect(&tick, &QTimer::timeout, [&] {
    const qint64 now = clock.elapsed();
    longest = std::max(longest, now - last);
    last = now;
  });
  Idle(200);
  clock.start();
  tick.start();
  window.OpenFolder(QString::fromUtf8(folder));
  const auto loaded = [&] {
    return (results ? window.resultsModel().rowCount() : window.refusedModel().rowCount()) >= expected;
  };
  if (!WaitFor(loaded, 20)) {
    std::fprintf(stderr, "only %d rows and %d refused files after 120 s\n", window.resultsModel().rowCount(),
                 window.refusedModel().rowCount());
    return 1;
  }
  const qint64 full = clock.elapsed();
  Idle(100);
  std::printf("loaded_ms %lld\nlongest_stall_ms %lld\npeak_bytes %lld\n", static_cast<long long>(full),
              static_cast<long long>(std::max<qint64>(0, longest - 5)), PeakMemoryBytes());
  return 0;
}

// The window idle with the hundred thousand shown: CPU over kIdleSeconds,
// as a share of one core.
int IdleShown(const char *folder) {
  ClassWindow window;
  window.show();
  window.OpenFolder(QString::fromUtf8(folder));
  if (!WaitFor([&] { return window.resultsModel().rowCount() >= kManyFiles; }, 60)) return 1;
  RunFor(3000); // the reading's tail and the first looks settle
  const double start = ProcessCpuMs();
  RunFor(kIdleSeconds * 1000);
  std::printf("idle_core_percent %.3f\n", (ProcessCpuMs() - start) / (kIdleSeconds * 10.0));
  return 0;
}

// The floor: readdir, then open, read and close each file; the wall
// milliseconds, the median of three.
double PlainReadMs(const std::string &folder) {
  std::vector<double> times;
  std::vector<char> buffer(1 << 20);
  for (int round = 0; round < 3; ++round) {
    QElapsedTimer clock;
    clock.start();
    DIR *dir = ::opendir(folder.c_str());
    if (dir == nullptr) return -1;
    long long bytes = 0;
    while (const dirent *entry = ::readdir(dir)) {
      if (entry->d_name[0] == '.') continue;
      const int fd = ::openat(::dirfd(dir), entry->d_name, O_RDONLY | O_CLOEXEC);
      if (fd < 0) continue;
      for (ssize_t got = 0; (got = ::read(fd, buffer.data(), buffer.size())) > 0;) bytes += got;
      ::close(fd);
    }
    ::closedir(dir);
    if (bytes == 0) return -1;
    times.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
  }
  std::sort(times.begin(), times.end());
  return times[1];
}

std::map<std::string, double> Figures(const std::string &text) {
  std::map<std::string, double> figures;
  std::istringstream in(text);
  std::string key;
  double value = 0;
  while (in >> key >> value) figures[key] = value;
  return figures;
}

fs::path NewFolder(const char *name) {
  std::string folder = (fs::temp_directory_path() / (std::string(name) + "-XXXXXX")).string();
  if (::mkdtemp(folder.data()) == nullptr) return {};
  return folder;
}

long long FolderBytes(const fs::path &folder) {
  long long bytes = 0;
  for (const auto &entry : fs::directory_iterator(folder))
    if (entry.is_regular_file()) bytes += static_cast<long long>(entry.file_size());
  return bytes;
}

// CPU time the machine's host took from this virtual machine (steal, in
// /proc/stat), in ms: when it is large, every figure here is inflated.
double StolenMs() {
  std::ifstream stat("/proc/stat");
  std::string cpu;
  double fields[8] = {};
  stat >> cpu;
  for (double &field : fields) stat >> field;
  return fields[7] * 1000.0 / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// Reads every file once, so that a measure starts with the cache warm, as
// the benchmarks' plain reads do: this machine may have let pages written
// a while ago go.
void Warm(const fs::path &folder) {
  std::vector<char> buffer(1 << 16);
  for (const auto &entry : fs::directory_iterator(folder)) {
    std::ifstream in(entry.path(), std::ios::binary);
    while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0) {}
  }
}

// kManyFiles results from kTableResults written ones: each copied under a
// new name with a run id of its own, so that each is a row.
void CopyToMany(const fs::path &from, const fs::path &to) {
  int copy = 0;
  std::vector<fs::path> files;
  for (const auto &entry : fs::directory_iterator(from))
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  for (int round = 0; copy < kManyFiles; ++round)
    for (const fs::path &file : files) {
      if (copy >= kManyFiles) break;
      std::ifstream in(file);
      std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      const size_t at = text.find("\"runId\": \"");
      if (at == std::string::npos) continue;
      char id[9];
      std::snprintf(id, sizeof id, "%08x", copy);
      text.replace(at + 10, 8, id);
      std::ofstream(to / (file.stem().string() + "_" + std::to_string(round) + ".json")) << text;
      ++copy;
    }
}

bool Report(const char *what, double value, double goal) {
  const bool met = value < goal;
  std::printf("  %-44s %10.2f (under %.2f) %s\n", what, value, goal, met ? "met" : "MISSED");
  return met;
}

} // namespace

int main(int argc, char **argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "--write" && argc == 4) return WriteOne(argv[2], std::atoi(argv[3]));
  qputenv("QT_QPA_PLATFORM", "offscreen");
  kalvero::classview::TuneAllocatorForReading(); // as the program's start
  if ((mode == "--arrivals" || mode == "--arrivals-shown") && argc == 3) {
    QApplication app(argc, argv);
    return Arrivals(argv[2], mode == "--arrivals-shown");
  }
  if (mode == "--idle" && argc == 3) {
    QApplication app(argc, argv);
    return IdleShown(argv[2]);
  }
  if ((mode == "--junk" || mode == "--results") && argc == 3) {
    QApplication app(argc, argv);
    return Stall(argv[2], kManyFiles, mode == "--results");
  }

  const fs::path table = NewFolder("kalvero-probe-table");
  const fs::path junk = NewFolder("kalvero-probe-junk");
  const fs::path many = NewFolder("kalvero-probe-many");
  kalvero::testing::WriteSampleClass(table.string(), kTableResults);
  for (int i = 0; i < kManyFiles; ++i) std::ofstream(junk / ("smet-" + std::to_string(i) + ".json")) << "x";
  CopyToMany(table, many);
  // Written out before anything is measured: the disk's writing of half a
  // gigabyte would otherwise run through the measures (the cache stays warm).
  ::sync();

  bool met = true;
  const double stolenBefore = StolenMs();
  std::printf("The overview's window (offscreen):\n");
  const auto arrivals = Figures(RunSelf({"--arrivals", table.string()}));
  met = Report("CPU per arriving result into 10^4, ms",
               arrivals.count("arrival_cpu_ms") ? arrivals.at("arrival_cpu_ms") : 1e9, 5) &&
        met;
  const auto painted = Figures(RunSelf({"--arrivals-shown", table.string()}));
  std::printf("  (the same with the window shown and painted: %.2f ms)\n",
              painted.count("arrival_cpu_ms") ? painted.at("arrival_cpu_ms") : -1);
  Warm(junk);
  const auto junkLoad = Figures(RunSelf({"--junk", junk.string()}));
  met = Report("longest wait for a click, 10^5 junk files, ms",
               junkLoad.count("longest_stall_ms") ? junkLoad.at("longest_stall_ms") : 1e9, 100) &&
        met;
  Warm(many);
  const auto manyLoad = Figures(RunSelf({"--results", many.string()}));
  const double bytes = static_cast<double>(FolderBytes(many));
  met = Report("10^5 results to the full table, ms", manyLoad.count("loaded_ms") ? manyLoad.at("loaded_ms") : 1e9,
               2000) &&
        met;
  met = Report("peak memory / files' bytes, 10^5 results",
               manyLoad.count("peak_bytes") ? manyLoad.at("peak_bytes") / bytes : 1e9, 2) &&
        met;
  met = Report("longest wait for a click while 10^5 results load, ms",
               manyLoad.count("longest_stall_ms") ? manyLoad.at("longest_stall_ms") : 1e9, 50) &&
        met;
  const auto idle = Figures(RunSelf({"--idle", many.string()}));
  met = Report("idle with 10^5 shown, % of a core",
               idle.count("idle_core_percent") ? idle.at("idle_core_percent") : 1e9, 0.3) &&
        met;
  std::printf("  (plain POSIX read, warm: 10^4 files %.1f ms, 10^5 files %.1f ms; files %.0f MB)\n",
              PlainReadMs(table.string()), PlainReadMs(many.string()), bytes / 1e6);
  std::printf("  (CPU time the host took from this machine meanwhile: %.0f ms)\n", StolenMs() - stolenBefore);
  for (const fs::path &folder : {table, junk, many}) fs::remove_all(folder);
  return met ? 0 : 1;
}
