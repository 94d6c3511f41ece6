// SPDX-License-Identifier: MIT
#include <benchmark/benchmark.h>

#include "checking.h"
#include "prepare_tasks.h"

namespace {

const kalvero::NumberFormat kComma{",", "."};

// Both checking passes of one quiz answered right in full, as the finish
// command runs them.
void BM_GradeWholeQuiz(benchmark::State &state) {
  kalvero::QuizTasks tasks;
  kalvero::TickSeededDraws draws([] { return 2024u; });
  kalvero::PrepareTasks(tasks, draws, kComma);
  const kalvero::TypedAnswers answers = kalvero::CorrectAnswers(tasks, kComma);
  for ([[maybe_unused]] auto _ : state) {
    benchmark::DoNotOptimize(kalvero::RunHtmlPass(tasks, answers, kComma));
    benchmark::DoNotOptimize(kalvero::RunPdfPass(tasks, answers, kComma));
  }
}
BENCHMARK(BM_GradeWholeQuiz);

} // namespace
