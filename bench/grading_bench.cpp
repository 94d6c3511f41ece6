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
  kalvero::TypedAnswers answers;
  for (int slot = 0; slot < kalvero::kSplitSlot; ++slot)
    answers.single[slot] = kalvero::PlainNumberText(tasks.answerValue[slot], kComma);
  answers.split = {kalvero::PlainNumberText(tasks.answerValue[11], kComma),
                   kalvero::PlainNumberText(tasks.answerMid[11], kComma),
                   kalvero::PlainNumberText(tasks.answerHigh[11], kComma)};
  for (auto _ : state) {
    benchmark::DoNotOptimize(kalvero::RunHtmlPass(tasks, answers, kComma));
    benchmark::DoNotOptimize(kalvero::RunPdfPass(tasks, answers, kComma));
  }
}
BENCHMARK(BM_GradeWholeQuiz);

} // namespace
