// SPDX-License-Identifier: MIT
// Fuzz target for reading typed answers. Whatever the bytes, reading never
// crashes, a decimal read is finite, and every number that reads back is
// read again to the same value from the texts the program itself writes
// (the plain text that test mode types, the general text of a question).

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "answer_reading.h"
#include "number_text.h"

namespace {

[[noreturn]] void Fail(const char *what, std::string_view input) {
  std::fprintf(stderr, "%s for input of %zu bytes: \"%.*s\"\n", what, input.size(), static_cast<int>(input.size()),
               input.data());
  std::abort();
}

void CheckDecimal(std::string_view input, const kalvero::NumberFormat &format) {
  const double value = kalvero::ParseDecimal(kalvero::DecimalAnswerText(input, format), format);
  if (!std::isfinite(value)) Fail("non-finite decimal", input);
  // Next to the largest double the 15-digit text rounds past it and can no
  // longer be read; no quiz comes within hundreds of orders of magnitude.
  if (value == 0 || std::fabs(value) > 1e308) return;

  const std::string general = kalvero::GeneralNumberText(value, format);
  for (const std::string &written : {kalvero::PlainNumberText(value, format), general}) {
    const double again = kalvero::ParseDecimal(kalvero::DecimalAnswerText(written, format), format);
    if (kalvero::GeneralNumberText(again, format) != general) Fail("written number reads back differently", input);
  }
  (void)kalvero::FixedDecimalsText(value, 2, format);
}

void CheckWhole(std::string_view input) {
  const std::int32_t value = kalvero::ParseWhole(input);
  if (value == 0) return;
  if (kalvero::ParseWhole(std::to_string(value)) != value) Fail("whole number reads back differently", input);
  if (kalvero::ParseWhole(" \t" + std::string(input)) != value) Fail("leading blanks change the value", input);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char *>(data), size);
  CheckDecimal(input, {",", "."});
  CheckDecimal(input, {".", ","});
  CheckWhole(input);
  return 0;
}
