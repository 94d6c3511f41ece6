// SPDX-License-Identifier: MIT
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <vector>

#include "prepare_tasks.h"

namespace {

// Times task preparation and number formatting, each beside a baseline that does the bare random
// draws or snprintf conversions. The two formatting benchmarks share one list of answers, built on
// first use from 100 preparations, so they walk the same values in the same order.
const kalvero::NumberFormat kComma{",", "."};

void BM_PrepareTasks(benchmark::State &state) {
  kalvero::QuizTasks tasks;
  kalvero::TickSeededDraws draws;
  for ([[maybe_unused]] auto _ : state) {
    kalvero::PrepareTasks(tasks, draws, kComma);
    benchmark::DoNotOptimize(tasks);
  }
}
BENCHMARK(BM_PrepareTasks);

// The raw work of a preparation: one seeding from the tick counter, 55
// draws and twelve 15-digit conversions.
void BM_PrepareTasksBaseline(benchmark::State &state) {
  std::mt19937 generator;
  char text[40];
  for ([[maybe_unused]] auto _ : state) {
    generator.seed(kalvero::MillisecondTicks());
    double draws[55];
    // Dividing by 2 to the 32nd maps the generator's range onto 0 up to but not including 1.
    for (double &draw : draws) draw = static_cast<double>(generator()) / 4294967296.0;
    for (int i = 0; i < 12; ++i) {
      // The last index used is 11 * 4 = 44, inside the 55 draws.
      std::snprintf(text, sizeof text, "%.14e", draws[i * 4] * 1000);
      benchmark::DoNotOptimize(text);
    }
    benchmark::DoNotOptimize(draws);
  }
}
BENCHMARK(BM_PrepareTasksBaseline);

// Correct answers of real quizzes: every magnitude the program formats.
const std::vector<double> &SampleValues() {
  static const std::vector<double> values = [] {
    std::vector<double> out;
    std::uint32_t tick = 0;
    // The lambda holds tick by reference, so the loop below changes what the draws read; tick must
    // outlive draws.
    kalvero::TickSeededDraws draws([&tick] { return tick; });
    kalvero::QuizTasks tasks;
    for (tick = 0; tick < 100; ++tick) {
      kalvero::PrepareTasks(tasks, draws, kComma);
      for (int slot = 0; slot < kalvero::kSlotCount; ++slot) out.push_back(tasks.answerValue[slot]);
    }
    return out;
  }();
  return values;
}

void BM_GeneralNumberText(benchmark::State &state) {
  const auto &values = SampleValues();
  std::size_t i = 0;
  for ([[maybe_unused]] auto _ : state) {
    benchmark::DoNotOptimize(kalvero::GeneralNumberText(values[i], kComma));
    // Starting again at the first value keeps the index in range however many iterations the
    // library runs.
    if (++i == values.size()) i = 0;
  }
}
BENCHMARK(BM_GeneralNumberText);

void BM_GeneralNumberTextBaseline(benchmark::State &state) {
  const auto &values = SampleValues();
  std::size_t i = 0;
  char text[40];
  for ([[maybe_unused]] auto _ : state) {
    std::snprintf(text, sizeof text, "%.14e", values[i]);
    benchmark::DoNotOptimize(text);
    if (++i == values.size()) i = 0;
  }
}
BENCHMARK(BM_GeneralNumberTextBaseline);

} // namespace
