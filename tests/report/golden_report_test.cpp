// SPDX-License-Identifier: MIT
// Both reports byte for byte as the program has always written them: the
// files in golden/ were written by the program before its layers were
// split, for the quizzes below, and every change since must keep them.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "checking.h"
#include "number_formats.h"
#include "prepare_tasks.h"
#include "report.h"
#include "row_names.h"
#include "run_program.h"

namespace kalvero {
namespace {

// Right takes the computed answers, Empty leaves all fields blank, and Mixed starts from the right
// ones and spoils some.
enum class Answers { Right, Empty, Mixed };

struct GoldenCase {
  // Serves as both the test name and, through Golden, the stem of the golden files.
  const char *name;
  bool slovenian;
  std::uint32_t tick;
  Answers answers;
};
void PrintTo(const GoldenCase &c, std::ostream *os) { *os << c.name; }

const GoldenCase kGoldenCases[] = {
    {"sl_tick0_right", true, 0, Answers::Right},
    {"sl_tick0_empty", true, 0, Answers::Empty},
    {"sl_tick1_mixed", true, 1, Answers::Mixed},
    {"en_tick0_mixed", false, 0, Answers::Mixed},
};

// Fills tasks as well as the returned input; both must go to BuildReports together.
ReportInput InputFor(const GoldenCase &c, QuizTasks &tasks) {
  ReportInput input;
  if (c.slovenian) {
    input.settings = testing::SlovenianSettings();
  } else {
    input.settings.number = testing::kEnglish;
    input.settings.time = {":", true};
    input.settings.shortDatePattern = "yyyy-MM-dd";
  }
  // The seed depends only on the tick, 0 for tick 0 and 7919 for tick 1, so each run draws the
  // same quiz.
  TickSeededDraws draws([&c] { return c.tick * 7919u; });
  PrepareTasks(tasks, draws, input.settings.number);
  // Needs the tasks prepared above, since the answers are worked out from them.
  if (c.answers != Answers::Empty) input.answers = CorrectAnswers(tasks, input.settings.number);
  if (c.answers == Answers::Mixed) {
    // Appends a digit in slots 0, 2, 4, 6, 8 and 10, so "1580000" would become "15800001".
    for (int slot = 0; slot < 11; slot += 2) input.answers.single[slot] += "1";
    // Markup characters in an answer bring HTML escaping into the compared bytes.
    input.answers.single[3] = "<b>x</b> & \"";
    input.answers.split.mid = "7";
  }
  input.pupilName = c.answers == Answers::Empty ? "Žiga Čeh <b>Šuštar</b>, 5.č" : "Ana Novak, 5.b";
  input.elapsedText = "0:12:3" + std::to_string(c.tick % 10);
  input.now = {{2024, 3, 7}, 9, 5, static_cast<int>(c.tick % 60)};
  input.applicationTitle = "kalvero";
  input.logoHost = "localhost";
  return input;
}

std::string Golden(const GoldenCase &c, const char *extension) {
  std::string file = c.name;
  // Test names may not contain hyphens but the files do: "sl_tick0_right" reads
  // "sl-tick0-right.html".
  for (char &ch : file) {
    if (ch == '_') ch = '-';
  }
  return testing::ReadFile(std::string(KALVERO_GOLDEN_DIR) + "/" + file + extension);
}

class GoldenReports : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenReports, HtmlAndPdfByteForByte) {
  QuizTasks tasks;
  const ReportInput input = InputFor(GetParam(), tasks);
  const FinishedReports reports = BuildReports(tasks, input);
  ASSERT_FALSE(reports.error);
  const std::string html = Golden(GetParam(), ".html");
  const std::string pdf = Golden(GetParam(), ".pdf");
  // Otherwise an empty golden file would match an empty report.
  ASSERT_FALSE(html.empty());
  ASSERT_FALSE(pdf.empty());
  // Comparing inside EXPECT_TRUE keeps a mismatch from printing both whole reports.
  EXPECT_TRUE(reports.htmlBytes == html) << "output.html differs from its golden file";
  EXPECT_TRUE(reports.pdfBytes == pdf) << "the PDF differs from its golden file";
}

INSTANTIATE_TEST_SUITE_P(Quizzes, GoldenReports, ::testing::ValuesIn(kGoldenCases), testing::RowName());

} // namespace
} // namespace kalvero
