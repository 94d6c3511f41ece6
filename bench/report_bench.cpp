// SPDX-License-Identifier: MIT
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "checking.h"
#include "prepare_tasks.h"
#include "quiz_result.h"
#include "report.h"
#include "safe_files.h"
#include "sample_result.h"

namespace {

namespace fs = std::filesystem;

struct ExampleFinish {
  kalvero::QuizTasks tasks;
  kalvero::ReportInput input;
};

// A whole quiz answered right, as a pupil finishes it.
const ExampleFinish &Example() {
  static const ExampleFinish example = [] {
    ExampleFinish made;
    kalvero::ReportInput &input = made.input;
    input.settings.number = {",", "."};
    input.settings.shortDatePattern = "d. MM. yyyy";
    kalvero::TickSeededDraws draws([] { return 2024u; });
    kalvero::PrepareTasks(made.tasks, draws, input.settings.number);
    input.answers = kalvero::CorrectAnswers(made.tasks, input.settings.number);
    input.pupilName = "Žiga Čeh Šuštar, 5.č";
    input.elapsedText = "0:12:34";
    input.now = {{2024, 3, 7}, 9, 5, 3};
    input.applicationTitle = "kalvero";
    input.logoHost = "localhost";
    return made;
  }();
  return example;
}

fs::path NewFolder(const fs::path &under) {
  std::string folder = (under / "kalvero-bench-XXXXXX").string();
  if (::mkdtemp(folder.data()) == nullptr) return {};
  return folder;
}

// The finish command without its dialog: both passes, output.html written
// and replaced, the PDF built in memory.
void BM_FinishReports(benchmark::State &state) {
  const ExampleFinish &example = Example();
  const fs::path directory = NewFolder(fs::temp_directory_path());
  if (directory.empty()) {
    state.SkipWithError("no temporary directory");
    return;
  }
  const fs::path output = directory / "output.html";
  for ([[maybe_unused]] auto _ : state) {
    const kalvero::FinishedReports reports = kalvero::BuildReports(example.tasks, example.input);
    if (kalvero::ReplaceFileAtomically(output, reports.htmlBytes).error) {
      state.SkipWithError("output.html not written");
      break;
    }
    benchmark::DoNotOptimize(reports.pdfBytes.data());
  }
  fs::remove_all(directory);
}
BENCHMARK(BM_FinishReports)->Unit(benchmark::kMicrosecond);

// ---- the finish's file work against its floor ----

// A class's year of results already in the folder: what each sweep lists.
constexpr int kResultsThere = 300;

// The report folder and the results folder of one machine, on the disk the
// benchmark runs from (KALVERO_BENCH_DIR, else the temporary folder), and
// the bytes of one finish.
struct FinishFolders {
  fs::path reports;
  fs::path results;
  std::string html;
  std::string json;
  bool ready = false;

  FinishFolders() {
    const char *given = std::getenv("KALVERO_BENCH_DIR");
    const fs::path base = NewFolder(given && *given ? fs::path(given) : fs::temp_directory_path());
    if (base.empty()) return;
    reports = base / "bin";
    results = base / "rezultati";
    fs::create_directory(reports);
    fs::create_directory(results);
    html = kalvero::BuildReports(Example().tasks, Example().input).htmlBytes;
    const QByteArray bytes = kalvero::results::ResultJson(kalvero::testing::SampleResult());
    json.assign(bytes.constData(), static_cast<size_t>(bytes.size()));
    for (int i = 0; i < kResultsThere; ++i) {
      if (kalvero::PublishNewFile(results / ("earlier-" + std::to_string(i) + ".json"), json).error) return;
    }
    ready = !kalvero::ReplaceFileAtomically(reports / "output.html", html).error;
  }
  ~FinishFolders() {
    if (!reports.empty()) fs::remove_all(reports.parent_path());
  }
  FinishFolders(const FinishFolders &) = delete;
  FinishFolders &operator=(const FinishFolders &) = delete;

  fs::path Result(long n) const { return results / ("2024-03-07T09-05-03_Ziga_pc_" + std::to_string(n) + ".json"); }
};

// One write and one fsync of each file's bytes in place: as fast as the
// disk takes them, without any of the guarantees.
bool WriteAndSync(const fs::path &path, std::string_view bytes, int flags) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | flags, 0644);
  if (fd < 0) return false;
  const bool written =
      ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) && ::fsync(fd) == 0;
  return ::close(fd) == 0 && written;
}

double MicrosecondsOf(const std::function<bool()> &work, bool &ok) {
  const auto start = std::chrono::steady_clock::now();
  ok = work() && ok;
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

// output.html replaced and a result file published, as one finish does, with
// the guarantees (nothing torn, nothing replaced, durable on return): in one
// batch (the time of the benchmark), and one call after the other; each
// against the floor, measured in the same iteration so that the load of a
// shared machine weighs on both alike. Each new result is taken away again,
// so every iteration meets the same folders.
void BM_FinishFiles(benchmark::State &state) {
  const FinishFolders folders;
  if (!folders.ready) {
    state.SkipWithError("no folders");
    return;
  }
  const kalvero::PublishOptions options{.numbered = true, .uniqueName = true, .mode = 0640};
  const fs::path html = folders.reports / "output.html";
  double floor = 0;
  double together = 0;
  double oneByOne = 0;
  long n = 0;
  for ([[maybe_unused]] auto _ : state) {
    bool ok = true;
    const fs::path plain = folders.Result(++n);
    floor += MicrosecondsOf(
        [&] { return WriteAndSync(html, folders.html, O_TRUNC) && WriteAndSync(plain, folders.json, O_EXCL); }, ok);
    fs::path batched;
    const double batch = MicrosecondsOf(
        [&] {
          const kalvero::FileToWrite files[] = {{html, folders.html, true},
                                                {folders.Result(++n), folders.json, false, options}};
          const std::vector<kalvero::Published> written = kalvero::WriteFilesTogether(files);
          batched = written[1].path;
          return !written[0].error && !written[1].error;
        },
        ok);
    together += batch;
    fs::path single;
    oneByOne += MicrosecondsOf(
        [&] {
          const kalvero::Published replaced = kalvero::ReplaceFileAtomically(html, folders.html);
          const kalvero::Published result = kalvero::PublishNewFile(folders.Result(++n), folders.json, options);
          single = result.path;
          return !replaced.error && !result.error;
        },
        ok);
    for (const fs::path &made : {plain, batched, single}) ::unlink(made.c_str());
    if (!ok) {
      state.SkipWithError("a file was not written");
      break;
    }
    state.SetIterationTime(batch / 1e6);
  }
  const auto iterations = static_cast<double>(state.iterations());
  state.counters["floor_us"] = floor / iterations;
  state.counters["one_by_one_us"] = oneByOne / iterations;
  state.counters["ratio"] = together / floor;
  state.counters["ratio_one_by_one"] = oneByOne / floor;
}
BENCHMARK(BM_FinishFiles)->Unit(benchmark::kMicrosecond)->UseManualTime();

} // namespace
