// SPDX-License-Identifier: MIT
// Runs every benchmark with repetitions and then checks the targets on the
// medians: a ratio against a baseline measured in the same binary, or an
// absolute time. Exits non-zero when a target is missed.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

struct RatioTarget {
  const char *name;
  const char *baseline;
  double maxRatio;
};

struct TimeTarget {
  const char *name;
  double maxNanoseconds;
};

const RatioTarget kRatioTargets[] = {
    {"BM_PrepareTasks", "BM_PrepareTasksBaseline", 2.0},
    {"BM_GeneralNumberText", "BM_GeneralNumberTextBaseline", 1.5},
    // 10 000 result files: first measured at 6.3 times the plain read, 3.5 once
    // the dates were read by hand and the rows sorted by collation keys.
    {"BM_LoadClassFolder", "BM_ReadClassFolderBaseline", 5.0},
};

// A ratio a benchmark measures itself, against a floor timed in the same
// iterations, reported as a counter.
struct CounterTarget {
  const char *name;
  const char *counter;
  double maxValue;
};

const CounterTarget kCounterTargets[] = {
    // output.html and the result file, safely, against one write and one fsync each.
    {"BM_FinishFiles", "ratio", 2.0},
    // 10 000 result files to finished rows against open, read and close of
    // each: 19 times at first, 6.6 with simdjson and several cores.
    {"BM_LoadClassFolder", "ratio_to_plain_read", 1.5},
    // --csv of 10 000 results (read, rows, CSV) against the plain read: 1.66
    // with a QString per cell, 1.31 with the bytes written straight.
    {"BM_ExportCsvOf10k", "ratio_to_plain_read", 1.5},
    // Half a minute of looks at an unchanged folder of 10 000 files.
    {"BM_WatchIdleClassFolder", "core_percent_at_one_look_a_second", 1.0},
    // One file arriving into a table of 10 000: 0.38 s of CPU today.
    {"BM_ArrivingResult", "cpu_ms_per_arrival", 5.0},
    // The kind of every answer of 10 000 results, against loading them without.
    {"BM_ClassifyAnswersOnLoad", "added_percent", 10.0},
};

const TimeTarget kTimeTargets[] = {
    {"BM_GradeWholeQuiz", 20000},
    {"BM_FinishReports", 2000000},
    {"BM_LoadClassFolder", 1e9},  // a class of 10 000 files opens in under a second
    {"BM_WriteResultFile", 20e6}, // fsync-bound: first measured at 2.6 ms on this machine's disk
};

// Keeps the median real time of each benchmark, in nanoseconds.
class MedianReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run> &runs) override {
    for (const Run &run : runs) {
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        medians[run.run_name.function_name] = run.GetAdjustedRealTime() * NanosecondsPer(run.time_unit);
        for (const auto &[counter, value] : run.counters) counterMedians[run.run_name.function_name][counter] = value;
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  std::map<std::string, double> medians;
  std::map<std::string, std::map<std::string, double>> counterMedians;

private:
  static double NanosecondsPer(benchmark::TimeUnit unit) {
    switch (unit) {
    case benchmark::kNanosecond: return 1;
    case benchmark::kMicrosecond: return 1e3;
    case benchmark::kMillisecond: return 1e6;
    case benchmark::kSecond: return 1e9;
    }
    return 1;
  }
};

} // namespace

int main(int argc, char **argv) {
  std::vector<char *> args(argv, argv + argc);
  std::string repetitions = "--benchmark_repetitions=15";
  args.push_back(repetitions.data());
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  bool allMet = true;
  std::printf("\nTargets (medians):\n");
  const auto median = [&reporter](const char *name) {
    const auto found = reporter.medians.find(name);
    return found == reporter.medians.end() ? 0.0 : found->second;
  };
  for (const auto &target : kRatioTargets) {
    const double time = median(target.name);
    const double baseline = median(target.baseline);
    if (time == 0 || baseline == 0) continue; // filtered out on the command line
    const bool met = time / baseline <= target.maxRatio;
    allMet = allMet && met;
    std::printf("  %-24s %9.1f ns vs baseline %9.1f ns: ratio %.2f (at most %.1f) %s\n", target.name, time, baseline,
                time / baseline, target.maxRatio, met ? "met" : "MISSED");
  }
  for (const auto &target : kCounterTargets) {
    const auto found = reporter.counterMedians.find(target.name);
    if (found == reporter.counterMedians.end() || !found->second.contains(target.counter)) continue;
    const double value = found->second.at(target.counter);
    const bool met = value <= target.maxValue;
    allMet = allMet && met;
    std::printf("  %-24s %s %.2f (at most %.1f) %s\n", target.name, target.counter, value, target.maxValue,
                met ? "met" : "MISSED");
  }
  for (const auto &target : kTimeTargets) {
    const double time = median(target.name);
    if (time == 0) continue;
    const bool met = time <= target.maxNanoseconds;
    allMet = allMet && met;
    std::printf("  %-24s %9.1f ns (at most %.0f ns) %s\n", target.name, time, target.maxNanoseconds,
                met ? "met" : "MISSED");
  }
  benchmark::Shutdown();
  return allMet ? 0 : 1;
}
