// SPDX-License-Identifier: MIT
// Fuzz target for the whole report build: a hostile name and every answer
// field, from the fuzzer's bytes, through both reports. Whatever is typed,
// output.html keeps CR LF after every line and gains no markup (the same
// count of "<" and ">" as a quiz with nothing typed), and the PDF keeps its
// text operators (one ") Tj" for every text, as with nothing typed).
//
// The bytes are cut at each 0xFF into the name, the eleven answers and the
// three parts of the time split; 0xFF is no UTF-8, so no text loses by it.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "draws.h"
#include "prepare_tasks.h"
#include "report.h"

namespace {

using namespace kalvero;

class HalfDraws final : public DrawSource {
public:
  void Reseed() override {}
  double Draw() override { return 0.5; }
};

const QuizTasks &Quiz() {
  static const QuizTasks tasks = [] {
    QuizTasks prepared;
    HalfDraws draws;
    PrepareTasks(prepared, draws, {",", "."});
    return prepared;
  }();
  return tasks;
}

ReportInput Input(std::string name, TypedAnswers answers) {
  ReportInput input;
  input.answers = std::move(answers);
  input.pupilName = std::move(name);
  input.elapsedText = "0:12:34";
  input.now = {{2026, 12, 20}, 9, 5, 3};
  input.settings.number = {",", "."};
  input.settings.shortDatePattern = "dd. MM. yyyy";
  input.applicationTitle = "kalvero";
  input.logoHost = "localhost";
  return input;
}

std::size_t Count(std::string_view text, std::string_view piece) {
  std::size_t count = 0;
  for (std::size_t at = text.find(piece); at != std::string_view::npos; at = text.find(piece, at + piece.size()))
    ++count;
  return count;
}

struct Shape {
  std::size_t lines, opens, closes, texts;
};

Shape ShapeOf(const FinishedReports &reports) {
  return {Count(reports.htmlBytes, "\r\n"), Count(reports.htmlBytes, "<"), Count(reports.htmlBytes, ">"),
          Count(reports.pdfBytes, ") Tj")};
}

[[noreturn]] void Fail(const char *what) {
  std::fprintf(stderr, "report build: %s\n", what);
  std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char *>(data), size);
  std::array<std::string, 15> fields; // name, txtP0-txtP10, txtP14, txtP13, txtP12
  std::size_t field = 0;
  for (const char c : bytes) {
    if (static_cast<unsigned char>(c) == 0xFF) {
      if (++field == fields.size()) break;
    } else {
      fields[field] += c;
    }
  }
  TypedAnswers answers;
  std::copy(fields.begin() + 1, fields.begin() + 12, answers.single.begin());
  answers.split = {.high = fields[12], .mid = fields[13], .low = fields[14]};

  static const Shape kEmpty = ShapeOf(BuildReports(Quiz(), Input("x", {})));
  const FinishedReports reports = BuildReports(Quiz(), Input(fields[0], answers));
  const Shape shape = ShapeOf(reports);
  const std::string &html = reports.htmlBytes;
  if (html.size() < 2 || html.compare(html.size() - 2, 2, "\r\n") != 0) Fail("output.html does not end in CR LF");
  if (Count(html, "\n") != shape.lines || Count(html, "\r") != shape.lines) Fail("a lone CR or LF in output.html");
  if (shape.lines != kEmpty.lines) Fail("typed text changed the count of lines");
  if (shape.opens != kEmpty.opens || shape.closes != kEmpty.closes) Fail("typed text added markup");
  // libharu writes no operator for an empty text: only the name can be one.
  if (shape.texts + (fields[0].empty() ? 1 : 0) != kEmpty.texts) Fail("typed text broke a PDF text operator");
  if (reports.pdfBytes.find("%%EOF") == std::string::npos) Fail("the PDF is not complete");
  return 0;
}
