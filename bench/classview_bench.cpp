// SPDX-License-Identifier: MIT
#include <benchmark/benchmark.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTimeZone>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "answer_mistakes.h"
#include "checking.h"
#include "class_csv.h"
#include "class_results.h"
#include "class_xlsx.h"
#include "draws.h"
#include "folder_notices.h"
#include "genuine_result.h"
#include "mistake_kinds.h"
#include "number_formats.h"
#include "number_text.h"
#include "prepare_tasks.h"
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

// The true floor, as a C program reads the folder: readdir, then open,
// read and close each file. Returns the bytes read.
long long PlainRead(const std::string &folder) {
  long long bytes = 0;
  DIR *dir = ::opendir(folder.c_str());
  if (dir == nullptr) return -1;
  std::vector<char> buffer(1 << 20);
  while (const dirent *entry = ::readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    const int fd = ::openat(::dirfd(dir), entry->d_name, O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    for (ssize_t got = 0; (got = ::read(fd, buffer.data(), buffer.size())) > 0;) bytes += got;
    ::close(fd);
  }
  ::closedir(dir);
  return bytes;
}

double Seconds(auto &&work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// This process's CPU time (user and system) as /proc counts it.
double ProcessCpuSeconds() {
  std::ifstream stat("/proc/self/stat");
  const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // Fields after the command's closing parenthesis: state is field 3, utime 14, stime 15.
  std::istringstream rest(text.substr(text.rfind(')') + 2));
  std::string field;
  double ticks = 0;
  for (int number = 3; number <= 15 && rest >> field; ++number)
    if (number >= 14) ticks += std::stod(field);
  return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// This process's CPU time in all its threads, to the nanosecond: an arrival
// costs less than one tick of /proc's count.
double PreciseCpuSeconds() {
  timespec now{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

void BM_ReadClassFolderPlainPosix(benchmark::State &state) {
  const std::string folder = ClassFolder().toStdString();
  for ([[maybe_unused]] auto _ : state) benchmark::DoNotOptimize(PlainRead(folder));
}
BENCHMARK(BM_ReadClassFolderPlainPosix)->Unit(benchmark::kMillisecond)->Iterations(3);

// Every file of the folder read and parsed as the overview's reading
// threads do it, on this one thread, against PlainRead in the same
// iterations (ratio_to_plain_read). Timed without a target.
void BM_ReadResultFiles(benchmark::State &state) {
  const std::string folder = ClassFolder().toStdString();
  double reading = 0;
  double plain = 0;
  int results = 0;
  for ([[maybe_unused]] auto _ : state) {
    plain += Seconds([&] { benchmark::DoNotOptimize(PlainRead(folder)); });
    reading += Seconds([&] {
      DIR *dir = ::opendir(folder.c_str());
      std::string buffer;
      results = 0;
      while (const dirent *entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        const auto read = kalvero::results::ReadResultFileAt(::dirfd(dir), entry->d_name, buffer);
        results += std::holds_alternative<kalvero::results::QuizResult>(read.content) ? 1 : 0;
      }
      ::closedir(dir);
    });
  }
  if (results != kClassFiles) state.SkipWithError("not every file was read as a result");
  state.counters["ratio_to_plain_read"] = reading / plain;
  state.counters["plain_read_ms"] = 1000 * plain / static_cast<double>(state.iterations());
  state.counters["read_ms"] = 1000 * reading / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ReadResultFiles)->Unit(benchmark::kMillisecond)->Iterations(3);

// What the overview does on opening a folder: read and check every file,
// build the rows with repeated names marked, fill the table's model.
// ratio_to_plain_read is measured against PlainRead in the same run, warm;
// the goal is at most 1.5.
void BM_LoadClassFolder(benchmark::State &state) {
  kalvero::classview::TuneAllocatorForReading(); // as the program's start
  const QString &folder = ClassFolder();
  double loading = 0;
  double reading = 0;
  double building = 0;
  double plain = 0;
  for ([[maybe_unused]] auto _ : state) {
    plain += Seconds([&] { benchmark::DoNotOptimize(PlainRead(folder.toStdString())); });
    kalvero::classview::ResultsTableModel model;
    // As the window reads: the rows as they were found, marked and sorted by the model.
    kalvero::classview::FolderReader reader(folder);
    reader.TrackChanges();
    const double read = Seconds([&] { reader.Refresh(); });
    const double built = Seconds([&] { model.SetRows(reader.TakeChanges().arrivedRows); });
    reading += read;
    building += built;
    loading += read + built;
    if (model.rowCount() != kClassFiles) {
      state.SkipWithError("not every file became a row");
      break;
    }
  }
  state.counters["ratio_to_plain_read"] = loading / plain;
  state.counters["plain_read_ms"] = 1000 * plain / static_cast<double>(state.iterations());
  // Where the time goes: reading and checking the files, then the rows.
  state.counters["read_ms"] = 1000 * reading / static_cast<double>(state.iterations());
  state.counters["rows_ms"] = 1000 * building / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LoadClassFolder)->Unit(benchmark::kMillisecond)->Iterations(2);

// Ten thousand results whose wrong answers are the ones a class makes, not
// only "0": the number copied, the point a place off, a digit changed, a
// word, a blank, one no kind explains. As many right as in the sample class
// (45 to 95 % from pupil to pupil); a wrong answer costs the kinds more than
// a right one, which is found first.
const QString &MistakesFolder() {
  static const QString folder = [] {
    const fs::path path = NewTemporaryFolder();
    const kalvero::NumberFormat format = kalvero::testing::SlovenianSettings().number;
    std::mt19937 random(20270103);
    for (int i = 0; i < kClassFiles; ++i) {
      kalvero::TickSeededDraws draws([seed = random()] { return seed; });
      kalvero::QuizTasks tasks;
      kalvero::PrepareTasks(tasks, draws, format);
      const kalvero::TypedAnswers correct = kalvero::CorrectAnswers(tasks, format);
      std::bernoulli_distribution isRight(0.45 + 0.5 * ((i * 37) % 11) / 10.0);
      const auto answer = [&](int slot, double value, const std::string &right) -> std::string {
        if (isRight(random)) return right;
        switch (random() % 7) {
        case 0: return kalvero::PlainNumberText(tasks.givenValue.at(slot), format);
        case 1: return kalvero::PlainNumberText(value * 10, format);
        case 2: return kalvero::PlainNumberText(value / 10, format);
        case 3: return kalvero::PlainNumberText(value * 1.003, format);
        case 4: return "ne vem";
        case 5: return "";
        default: return kalvero::PlainNumberText(value + 7, format);
        }
      };
      kalvero::TypedAnswers typed = correct;
      for (int slot = 0; slot < kalvero::kSplitSlot; ++slot)
        typed.single.at(slot) = answer(slot, tasks.answerValue.at(slot), correct.single.at(slot));
      const int split = kalvero::kSplitSlot;
      typed.split = {.high = answer(split, tasks.answerHigh.at(split), correct.split.high),
                     .mid = answer(split, tasks.answerMid.at(split), correct.split.mid),
                     .low = answer(split, tasks.answerValue.at(split), correct.split.low)};
      kalvero::testing::Finish finish;
      finish.htmlPassOnly = true;
      finish.name = "Učenec " + std::to_string(i) + " 7.a";
      finish.started = QDateTime(QDate(2027, 1, 3), QTime(10, 0, 0), QTimeZone(3600));
      finish.runId = QString::number(i, 16).rightJustified(32, '0').toStdString();
      kalvero::results::WriteResultFile(kalvero::testing::GenuineResult(tasks, typed, finish), path,
                                        {"ucilnica", 1000 + i});
    }
    std::atexit([] { fs::remove_all(MistakesFolder().toStdString()); });
    return QString::fromStdString(path.string());
  }();
  return folder;
}

// One pass of what the reader does with each file on one of its threads:
// read and parse it, grade it again, make its row; with `classify` also
// the kind of every answer (MistakesOf), timed on its own into `classifying`.
// Returns the rows made.
int ReadRows(const std::string &folder, bool classify, double &classifying) {
  DIR *dir = ::opendir(folder.c_str());
  if (dir == nullptr) return 0;
  std::string buffer;
  int rows = 0;
  while (const dirent *entry = ::readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    auto read = kalvero::results::ReadResultFileAt(::dirfd(dir), entry->d_name, buffer);
    auto *result = std::get_if<kalvero::results::QuizResult>(&read.content);
    if (result == nullptr) continue;
    kalvero::classview::ClassRow row;
    row.mismatch = QString::fromStdString(kalvero::results::MismatchOf(*result));
    if (row.mismatch.isEmpty()) row.mismatch = QString::fromStdString(kalvero::results::TestMismatchOf(*result));
    row.finished = kalvero::results::IsoDateTimeWithZone(result->finished);
    row.fileName = QString::fromUtf8(entry->d_name);
    if (classify) classifying += Seconds([&] { row.mistakes = kalvero::classview::MistakesOf(*result); });
    row.sharedResult = std::make_shared<const kalvero::results::QuizResult>(std::move(*result));
    kalvero::classview::NameRow(row);
    benchmark::DoNotOptimize(row);
    ++rows;
  }
  ::closedir(dir);
  return rows;
}

// Loading ten thousand results with the kind of every answer worked out,
// against the same load without it, in the same iterations, warm and in
// turns (which goes first changes each time). added_percent is what the
// kinds add to the load (goal: under 10); classifying_ms the kinds alone.
void BM_ClassifyAnswersOnLoad(benchmark::State &state) {
  const std::string folder = MistakesFolder().toStdString();
  double unused = 0;
  ReadRows(folder, true, unused); // warm
  double without = 0;
  double with = 0;
  double classifying = 0;
  int turn = 0;
  for ([[maybe_unused]] auto _ : state) {
    int plainRows = 0;
    int classifiedRows = 0;
    const auto plain = [&] { without += Seconds([&] { plainRows = ReadRows(folder, false, unused); }); };
    const auto classified = [&] { with += Seconds([&] { classifiedRows = ReadRows(folder, true, classifying); }); };
    if (turn++ % 2 == 0) {
      plain();
      classified();
    } else {
      classified();
      plain();
    }
    if (plainRows != kClassFiles || classifiedRows != kClassFiles) {
      state.SkipWithError("not every file became a row");
      break;
    }
  }
  const auto iterations = static_cast<double>(state.iterations());
  state.counters["load_ms"] = 1000 * without / iterations;
  state.counters["with_kinds_ms"] = 1000 * with / iterations;
  state.counters["classifying_ms"] = 1000 * classifying / iterations;
  state.counters["added_percent"] = 100 * (with - without) / without;
}
BENCHMARK(BM_ClassifyAnswersOnLoad)->Unit(benchmark::kMillisecond)->Iterations(2);

// One answer's kind, as MistakesOf asks for each part: a right answer, a
// wrong one the kinds explain (the decimal point a place off) and one none
// does, which tries them all. Timed without a target.
void BM_ClassifyAnswer(benchmark::State &state) {
  const kalvero::QuestionNumbers question{0, 15.8, "km", {"cm"}, {1580000}};
  static const char *const kTyped[] = {"1580000", "158000", "12345"};
  const std::vector<std::string> typed{kTyped[state.range(0)]};
  const kalvero::NumberFormat format{",", "."};
  for ([[maybe_unused]] auto _ : state) benchmark::DoNotOptimize(kalvero::ClassifyAnswer(question, typed, format));
}
BENCHMARK(BM_ClassifyAnswer)->DenseRange(0, 2)->Unit(benchmark::kNanosecond);

// A hundred thousand results, as a school's years: the ten thousand copied
// under new names, each with a run of its own, so that each is a row.
const QString &ManyFolder() {
  static const QString folder = [] {
    const fs::path path = NewTemporaryFolder();
    int copy = 0;
    for (int round = 0; copy < 10 * kClassFiles; ++round)
      for (const auto &entry : fs::directory_iterator(ClassFolder().toStdString())) {
        if (entry.path().extension() != ".json" || copy >= 10 * kClassFiles) continue;
        std::ifstream in(entry.path());
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const size_t at = text.find("\"runId\": \"");
        if (at == std::string::npos) continue;
        char id[9];
        std::snprintf(id, sizeof id, "%08x", copy++);
        text.replace(at + 10, 8, id);
        std::ofstream(path / (entry.path().stem().string() + "_" + std::to_string(round) + ".json")) << text;
      }
    std::atexit([] { fs::remove_all(ManyFolder().toStdString()); });
    return QString::fromStdString(path.string());
  }();
  return folder;
}

enum class Export { Csv, Xlsx };

// What `kalvero-razred --csv` or `--xlsx` does after its start: read the
// folder as its export reads it (rows marked and sorted, taken from the
// reader), then write the file's bytes; the program never frees either, so
// neither is timed freeing. ratio_to_plain_read is against PlainRead in the
// same iterations, warm; the goal is at most 1.5.
void ExportFolder(benchmark::State &state, const QString &folder, int files, Export kind) {
  kalvero::classview::TuneAllocatorForReading(); // as the program's start
  const QLocale slovenian(QLocale::Slovenian, QLocale::Slovenia);
  PlainRead(folder.toStdString()); // warm
  double plain = 0;
  double reading = 0;
  double writing = 0;
  for ([[maybe_unused]] auto _ : state) {
    plain += Seconds([&] { benchmark::DoNotOptimize(PlainRead(folder.toStdString())); });
    std::vector<kalvero::classview::ClassRow> rows;
    kalvero::classview::FolderSetReader reader({folder});
    reading += Seconds([&] {
      reader.Refresh();
      benchmark::DoNotOptimize(reader.Refused());
      rows = reader.TakeRows();
    });
    QByteArray bytes;
    writing += Seconds([&] {
      bytes = kind == Export::Csv ? kalvero::classview::ClassCsv(rows, slovenian)
                                  : kalvero::classview::ClassXlsx(rows, QDateTime::currentDateTime());
    });
    if (static_cast<int>(rows.size()) != files || bytes.isEmpty()) {
      state.SkipWithError("not every file became a row");
      break;
    }
  }
  const auto iterations = static_cast<double>(state.iterations());
  state.counters["ratio_to_plain_read"] = (reading + writing) / plain;
  state.counters["plain_read_ms"] = 1000 * plain / iterations;
  state.counters["read_ms"] = 1000 * reading / iterations;
  state.counters["write_ms"] = 1000 * writing / iterations;
}

void BM_ExportCsvOf10k(benchmark::State &state) { ExportFolder(state, ClassFolder(), kClassFiles, Export::Csv); }
void BM_ExportXlsxOf10k(benchmark::State &state) { ExportFolder(state, ClassFolder(), kClassFiles, Export::Xlsx); }
void BM_ExportCsvOf100k(benchmark::State &state) { ExportFolder(state, ManyFolder(), 10 * kClassFiles, Export::Csv); }
void BM_ExportXlsxOf100k(benchmark::State &state) { ExportFolder(state, ManyFolder(), 10 * kClassFiles, Export::Xlsx); }
BENCHMARK(BM_ExportCsvOf10k)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ExportXlsxOf10k)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ExportCsvOf100k)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ExportXlsxOf100k)->Unit(benchmark::kMillisecond)->Iterations(1);

// A folder looked at again with nothing new, once a second as the window
// does: the share of one core it takes (goal: under 1 %).
void BM_WatchIdleClassFolder(benchmark::State &state) {
  kalvero::classview::FolderReader reader(ClassFolder());
  reader.Refresh();
  constexpr int kLooks = 30; // half a minute
  double cpu = 0;
  for ([[maybe_unused]] auto _ : state) {
    const double before = ProcessCpuSeconds();
    for (int look = 0; look < kLooks; ++look) benchmark::DoNotOptimize(reader.Refresh());
    cpu += ProcessCpuSeconds() - before;
  }
  state.counters["core_percent_at_one_look_a_second"] = 100 * cpu / (kLooks * static_cast<double>(state.iterations()));
}
BENCHMARK(BM_WatchIdleClassFolder)->Unit(benchmark::kMillisecond)->Iterations(2);

// One pupil hands in while the table holds ten thousand results: the
// folder's notice, the one file read, the rows changed in place in the
// model under its sorting view, as the window does (goal: under 5 ms of
// CPU). The window itself is measured by classview_probe.
void BM_ArrivingResult(benchmark::State &state) {
  const QString &folder = ClassFolder();
  kalvero::classview::FolderReader reader(folder);
  reader.TrackChanges();
  reader.Refresh();
  kalvero::classview::ResultsTableModel model;
  model.SetRows(reader.TakeChanges().arrivedRows);
  kalvero::classview::ResultsFilterModel sorted;
  sorted.setSourceModel(&model);
  sorted.sort(kalvero::classview::ResultsTableModel::Name);
  kalvero::classview::FolderNotices notices;
  if (!notices.Watch(folder)) {
    state.SkipWithError("the folder cannot be watched");
    return;
  }
  kalvero::results::QuizResult result = kalvero::testing::SampleResult();
  std::vector<fs::path> written;
  double cpu = 0;
  long process = 0;
  for ([[maybe_unused]] auto _ : state) {
    state.PauseTiming();
    // A run of its own: a new row, as a pupil's first hand-in.
    result.runId = std::string(24, 'f') + QString::number(process, 16).rightJustified(8, '0').toStdString();
    const auto outcome = kalvero::results::WriteResultFile(result, folder.toStdString(), {"arriving", ++process});
    state.ResumeTiming();
    if (outcome.error) {
      state.SkipWithError("result file not written");
      break;
    }
    written.push_back(outcome.path);
    const double before = PreciseCpuSeconds();
    const auto noticed = notices.Take();
    const auto names = noticed.names.find(folder);
    if (names != noticed.names.end()) reader.RefreshNames({names->second.begin(), names->second.end()});
    kalvero::classview::FolderChanges changes = reader.TakeChanges();
    model.Update(std::move(changes.arrivedRows), changes.goneRows);
    cpu += PreciseCpuSeconds() - before;
    if (sorted.rowCount() != kClassFiles + static_cast<int>(written.size())) {
      state.SkipWithError("the arriving result is not in the table");
      break;
    }
  }
  for (const auto &path : written) fs::remove(path);
  state.counters["cpu_ms_per_arrival"] = 1000 * cpu / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ArrivingResult)->Unit(benchmark::kMillisecond)->Iterations(20);

// A click on a column's header in a table of ten thousand: the sorting
// view orders the rows by that column (by name, by time, by percentage).
void BM_SortTableByColumn(benchmark::State &state) {
  kalvero::classview::FolderReader reader(ClassFolder());
  reader.TrackChanges();
  reader.Refresh();
  kalvero::classview::ResultsTableModel model;
  model.SetRows(reader.TakeChanges().arrivedRows);
  kalvero::classview::ResultsFilterModel sorted;
  sorted.setSortRole(kalvero::classview::SortRole);
  sorted.setSourceModel(&model);
  const auto column = static_cast<int>(state.range(0));
  for ([[maybe_unused]] auto _ : state) {
    sorted.sort(column, Qt::AscendingOrder);
    sorted.sort(column, Qt::DescendingOrder);
    benchmark::DoNotOptimize(sorted.index(0, 0));
  }
}
BENCHMARK(BM_SortTableByColumn)
    ->Arg(kalvero::classview::ResultsTableModel::Name)
    ->Arg(kalvero::classview::ResultsTableModel::Finished)
    ->Arg(kalvero::classview::ResultsTableModel::Percent)
    ->Unit(benchmark::kMillisecond);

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
