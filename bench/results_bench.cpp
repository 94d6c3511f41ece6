// SPDX-License-Identifier: MIT
// Reading one result file's bytes: the fast reader, Qt's, and the two
// together as the overview calls them, on a genuine file with and without
// a class test. Timed without a target.

#include <benchmark/benchmark.h>

#include <string_view>

#include "quiz_result.h"
#include "sample_result.h"

namespace {

using namespace kalvero::results;

QByteArray SampleBytes(bool withTest) {
  return ResultJson(withTest ? kalvero::testing::SampleResultWithTest() : kalvero::testing::SampleResult());
}

void BM_ParseResultFast(benchmark::State &state) {
  const QByteArray bytes = SampleBytes(state.range(0) != 0);
  const std::string_view view(bytes.constData(), static_cast<size_t>(bytes.size()));
  for ([[maybe_unused]] auto _ : state) {
    auto result = ParseQuizResultFast(view);
    if (!result) {
      state.SkipWithError("the fast reader refused a genuine file");
      break;
    }
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_ParseResultFast)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_ParseResultWithQt(benchmark::State &state) {
  const QByteArray bytes = SampleBytes(state.range(0) != 0);
  for ([[maybe_unused]] auto _ : state) benchmark::DoNotOptimize(ParseQuizResultWithQt(bytes));
}
BENCHMARK(BM_ParseResultWithQt)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
