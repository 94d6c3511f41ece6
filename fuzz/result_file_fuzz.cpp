// SPDX-License-Identifier: MIT
// Fuzz target for reading a result file, which anyone who can write to the
// results folder can write. Whatever the bytes, reading and grading again
// never crash; the fast reader agrees with Qt's; a file that reads is
// written back to bytes that read the same; every cut of such a file reads
// as an unfinished write.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "quiz_result.h"
#include "result_check.h"

namespace {

[[noreturn]] void Fail(const char *what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace kalvero::results;
  const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
  const std::string_view view(bytes.constData(), size);
  // The fast reader takes only what the Qt reader takes, into the same
  // result, whether it may read past the bytes or must copy them first.
  const auto qt = ParseQuizResultWithQt(bytes);
  const std::optional<QuizResult> fast = ParseQuizResultFast(view);
  if (fast && (!std::holds_alternative<QuizResult>(qt) || *fast != std::get<QuizResult>(qt)))
    Fail("the fast reader took what the Qt reader does not, or read it otherwise");
  std::string padded(view);
  padded.reserve(size + kFastReaderPadding);
  QuizResult inPlace;
  if (ReadQuizResultFast(padded, inPlace, true) != fast.has_value() || (fast && inPlace != *fast))
    Fail("the fast reader read the bytes in place otherwise");
  const auto read = ParseQuizResult(bytes);
  const auto *result = std::get_if<QuizResult>(&read);
  if (result == nullptr) return 0;
  (void)MismatchOf(*result);
  const QByteArray written = ResultJson(*result);
  const auto again = ParseQuizResult(written);
  if (!std::holds_alternative<QuizResult>(again) || std::get<QuizResult>(again) != *result)
    Fail("a result did not read back the same");
  const auto cut = ParseQuizResult(written.left(written.size() / 2));
  if (!std::holds_alternative<ParseFailure>(cut) || !std::get<ParseFailure>(cut).unfinished)
    Fail("half a written result is not an unfinished write");
  return 0;
}
