// SPDX-License-Identifier: MIT
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "checking.h"
#include "prepare_tasks.h"
#include "report.h"
#include "safe_files.h"

namespace {

// The finish command without its dialog: both passes, output.html written
// and replaced, the PDF built in memory.
void BM_FinishReports(benchmark::State &state) {
  kalvero::ReportInput input;
  input.settings.number = {",", "."};
  input.settings.shortDatePattern = "d. MM. yyyy";
  kalvero::QuizTasks tasks;
  kalvero::TickSeededDraws draws([] { return 2024u; });
  kalvero::PrepareTasks(tasks, draws, input.settings.number);
  input.answers = kalvero::CorrectAnswers(tasks, input.settings.number);
  input.pupilName = "Žiga Čeh Šuštar, 5.č";
  input.elapsedText = "0:12:34";
  input.now = {{2024, 3, 7}, 9, 5, 3};
  input.applicationTitle = "kalvero";
  input.logoHost = "localhost";

  std::string directory = (std::filesystem::temp_directory_path() / "kalvero-bench-XXXXXX").string();
  if (::mkdtemp(directory.data()) == nullptr) {
    state.SkipWithError("no temporary directory");
    return;
  }
  const std::filesystem::path output = std::filesystem::path(directory) / "output.html";
  for ([[maybe_unused]] auto _ : state) {
    const kalvero::FinishedReports reports = kalvero::BuildReports(tasks, input);
    if (kalvero::ReplaceFileAtomically(output, reports.htmlBytes).error) {
      state.SkipWithError("output.html not written");
      break;
    }
    benchmark::DoNotOptimize(reports.pdfBytes.data());
  }
  std::filesystem::remove_all(directory);
}
BENCHMARK(BM_FinishReports)->Unit(benchmark::kMicrosecond);

} // namespace
