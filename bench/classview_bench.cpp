// SPDX-License-Identifier: MIT
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "class_results.h"
#include "result_check.h"
#include "result_file.h"
#include "results_model.h"
#include "sample_class.h"
#include "sample_result.h"

namespace {

namespace fs = std::filesystem;
constexpr int kClassFiles = 10000;

fs::path NewTemporaryFolder() {
  std::string folder = (fs::temp_directory_path() / "kalvero-bench-XXXXXX").string();
  if (::mkdtemp(folder.data()) == nullptr) return {};
  return folder;
}

// Ten thousand result files, written once for every benchmark that reads them.
const QString &ClassFolder() {
  static const QString folder = [] {
    const fs::path path = NewTemporaryFolder();
    kalvero::testing::WriteSampleClass(path.string(), kClassFiles);
    std::atexit([] { fs::remove_all(ClassFolder().toStdString()); });
    return QString::fromStdString(path.string());
  }();
  return folder;
}

// The floor: list the folder and read every file's bytes, nothing more.
void BM_ReadClassFolderBaseline(benchmark::State &state) {
  const QString &folder = ClassFolder();
  for ([[maybe_unused]] auto _ : state) {
    qint64 bytes = 0;
    for (const QFileInfo &info : QDir(folder).entryInfoList({"*.json"}, QDir::Files, QDir::Name)) {
      QFile file(info.absoluteFilePath());
      if (file.open(QIODevice::ReadOnly)) bytes += file.readAll().size();
    }
    benchmark::DoNotOptimize(bytes);
  }
}
BENCHMARK(BM_ReadClassFolderBaseline)->Unit(benchmark::kMillisecond)->Iterations(2);

// What the overview does on opening a folder: read and check every file,
// build the rows with repeated names marked, fill the table's model.
void BM_LoadClassFolder(benchmark::State &state) {
  const QString &folder = ClassFolder();
  for ([[maybe_unused]] auto _ : state) {
    kalvero::classview::FolderReader reader(folder);
    reader.Refresh();
    kalvero::classview::ResultsTableModel model;
    model.SetRows(reader.Rows());
    if (model.rowCount() != kClassFiles) {
      state.SkipWithError("not every file became a row");
      break;
    }
  }
}
BENCHMARK(BM_LoadClassFolder)->Unit(benchmark::kMillisecond)->Iterations(2);

// Grading one result again, as the overview does for every file it reads.
void BM_CheckResult(benchmark::State &state) {
  const kalvero::results::QuizResult result = kalvero::testing::SampleResult();
  for ([[maybe_unused]] auto _ : state) benchmark::DoNotOptimize(kalvero::results::MismatchOf(result));
}
BENCHMARK(BM_CheckResult)->Unit(benchmark::kMicrosecond);

// One press of Finish with a results folder set: JSON, temporary file,
// fsync, link, folder fsync.
void BM_WriteResultFile(benchmark::State &state) {
  const fs::path folder = NewTemporaryFolder();
  const kalvero::results::QuizResult result = kalvero::testing::SampleResult();
  long process = 0;
  for ([[maybe_unused]] auto _ : state) {
    if (kalvero::results::WriteResultFile(result, folder, {"pc", ++process}).error) {
      state.SkipWithError("result file not written");
      break;
    }
  }
  fs::remove_all(folder);
}
BENCHMARK(BM_WriteResultFile)->Unit(benchmark::kMicrosecond);

} // namespace
