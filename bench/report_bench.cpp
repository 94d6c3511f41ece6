// SPDX-License-Identifier: MIT
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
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

// Each new result is taken away again untimed, so every run meets the same
// folder.
void RemoveUntimed(benchmark::State &state, const fs::path &path) {
  state.PauseTiming();
  ::unlink(path.c_str());
  state.ResumeTiming();
}

// output.html replaced and a result file published, as one finish does,
// with the guarantees: nothing torn, nothing replaced, durable on return.
// The two files in one batch, as the finish writes them.
void BM_FinishFiles(benchmark::State &state) {
  const FinishFolders folders;
  if (!folders.ready) {
    state.SkipWithError("no folders");
    return;
  }
  long n = 0;
  for ([[maybe_unused]] auto _ : state) {
    const kalvero::FileToWrite files[] = {
        {folders.reports / "output.html", folders.html, true},
        {folders.Result(++n), folders.json, false, {.numbered = true, .uniqueName = true, .mode = 0640}},
    };
    const std::vector<kalvero::Published> written = kalvero::WriteFilesTogether(files);
    if (written[0].error || written[1].error) {
      state.SkipWithError("a file was not written");
      break;
    }
    RemoveUntimed(state, written[1].path);
  }
}
BENCHMARK(BM_FinishFiles)->Unit(benchmark::kMicrosecond);

// The same two files one call after the other.
void BM_FinishFilesOneByOne(benchmark::State &state) {
  const FinishFolders folders;
  if (!folders.ready) {
    state.SkipWithError("no folders");
    return;
  }
  const kalvero::PublishOptions options{.numbered = true, .uniqueName = true, .mode = 0640};
  long n = 0;
  for ([[maybe_unused]] auto _ : state) {
    const kalvero::Published html = kalvero::ReplaceFileAtomically(folders.reports / "output.html", folders.html);
    const kalvero::Published result = kalvero::PublishNewFile(folders.Result(++n), folders.json, options);
    if (html.error || result.error) {
      state.SkipWithError("a file was not written");
      break;
    }
    RemoveUntimed(state, result.path);
  }
}
BENCHMARK(BM_FinishFilesOneByOne)->Unit(benchmark::kMicrosecond);

// One write and one fsync of each file's bytes in place: as fast as the
// disk takes them, without any of the guarantees.
bool WriteAndSync(const fs::path &path, std::string_view bytes, int flags) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | flags, 0644);
  if (fd < 0) return false;
  const bool written =
      ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) && ::fsync(fd) == 0;
  return ::close(fd) == 0 && written;
}

void BM_FinishFilesFloor(benchmark::State &state) {
  const FinishFolders folders;
  if (!folders.ready) {
    state.SkipWithError("no folders");
    return;
  }
  long n = 0;
  for ([[maybe_unused]] auto _ : state) {
    const fs::path result = folders.Result(++n);
    if (!WriteAndSync(folders.reports / "output.html", folders.html, O_TRUNC) ||
        !WriteAndSync(result, folders.json, O_EXCL)) {
      state.SkipWithError("a file was not written");
      break;
    }
    RemoveUntimed(state, result);
  }
}
BENCHMARK(BM_FinishFilesFloor)->Unit(benchmark::kMicrosecond);

} // namespace
