// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "checking.h"
#include "example_quiz.h"
#include "number_formats.h"
#include "pdf_layout.h"
#include "report_texts.h"
#include "row_names.h"
#include "verdict_lines.h"

// A whole hand-written quiz through both passes and into the reports' texts.

namespace kalvero {
namespace {

using testing::HandWrittenQuiz;
using testing::kSlovenian;

// Seven single answers right, three of them typed unlike the plain text,
// four wrong, and the split right in two parts: 7 + 1 = 8 points.
TypedAnswers MixedAnswers() {
  TypedAnswers a;
  // Spaces around the number, an exponent and a trailing ",0" are accepted, because the value is
  // what counts. A unit typed along, as in "3776 c", or a second separator, as in "1.2.3", makes
  // the answer wrong, and so does an empty text.
  a.single = {"1580000", "5040000,0", "3776 c", "4.76e3", "",     " 0,00001581 ",
              "0.00125", "0,35",      "1.2.3",  "3,5E-6", "60480"};
  // The minutes are one short: 12345 min is 8 x 1440 + 13 x 60 + 45. The other two parts earn 0.5
  // each.
  a.split = {.high = "8", .mid = "13", .low = "44"};
  return a;
}

TEST(WholeQuiz, HtmlCellsLineByLine) {
  const QuizTasks tasks = HandWrittenQuiz();
  const GradedPass html = RunHtmlPass(tasks, MixedAnswers(), kSlovenian);
  // By slot, with the text as typed in the first line and the solution in the second. Just the
  // first dot becomes a comma, so "1.2.3" shows as "1,2.3", and the spaces around 0,00001581 are
  // kept.
  const std::vector<std::vector<std::string>> expected = {
      {"<td><p>15,8 km = 1580000 cm<br>", "Odgovor: &nbsp 1580000 cm &nbsp Pravilno!</p>", "<p></p></td>"},
      {"<td><p>50,4 q = 5040000,0 g<br>", "Odgovor: &nbsp 5040000 g &nbsp Pravilno!</p>", "<p></p></td>"},
      {"<td><p>37,76 EUR = 3776 c c<br>", "Odgovor: &nbsp 3776 c &nbsp  Napa\xC4\x8Dno!</p>", "<p></p></td>"},
      {"<td><p>4,76 hl = 4,76e3 dl<br>", "Odgovor: &nbsp 4760 dl &nbsp Pravilno!</p>", "<p></p></td>"},
      {"<td><p>23,8 ha =  mm2<br>", "Odgovor: &nbsp 238000000000 mm2 &nbsp  Napa\xC4\x8Dno!</p>", "<p></p></td>"},
      {"<td><p>15,81 mm =  0,00001581  km<br>", "Odgovor: &nbsp 0,00001581 km &nbsp Pravilno!</p>", "<p></p></td>"},
      {"<td><p>125 dag = 0,00125 t<br>", "Odgovor: &nbsp 0,00125 t &nbsp Pravilno!</p>", "<p></p></td>"},
      {"<td><p>3,5 c = 0,35 EUR<br>", "Odgovor: &nbsp 0,035 EUR &nbsp  Napa\xC4\x8Dno!</p>", "<p></p></td>"},
      {"<td><p>318 ml = 1,2.3 l<br>", "Odgovor: &nbsp 0,318 l &nbsp  Napa\xC4\x8Dno!</p>", "<p></p></td>"},
      {"<td><p>3,5 cm2 = 3,5E-6 a<br>", "Odgovor: &nbsp 0,0000035 a &nbsp Pravilno!</p>", "<p></p></td>"},
      {"<td><p>42 dni = 60480 min<br>", "Odgovor: &nbsp 60480 min &nbsp Pravilno!</p>", "<p></p></td>"},
      {"<td><p>12345 min = 8 dni 13 h 44 min<br>",
       "Odgovor: &nbsp 8 dni 13 h 45 min &nbsp Napa\xC4\x8Dno!</p><p></p></td>"},
  };
  for (int slot = 0; slot < kSlotCount; ++slot) {
    EXPECT_EQ(HtmlCellLines(html.records[slot], kSlovenian), expected[slot]) << "slot " << slot;
  }

  // The split counts as one answer, and as wrong, although it earns a point. That is why 7 right
  // answers go with 8 points.
  EXPECT_EQ(html.state.correctCount, 7);
  EXPECT_EQ(html.state.wrongCount, 5);
  // Exact comparison is fine for these doubles: sums of 1 and 0.5 have no rounding error in
  // binary.
  EXPECT_EQ(html.state.points, 8);
  EXPECT_EQ(html.state.percent, 64);
  // 64 % is exactly the limit for this grade, so reaching a limit is enough.
  EXPECT_EQ(html.grade, 3);
  EXPECT_EQ(HtmlGradeText(html.grade), "Ocena: Dobro(3)");
}

TEST(WholeQuiz, PdfLinesInCheckingOrder) {
  const QuizTasks tasks = HandWrittenQuiz();
  const GradedPass pdf = RunPdfPass(tasks, MixedAnswers(), kSlovenian);
  std::vector<std::string> texts;
  // Called without a grid, so the default layout applies. Only the texts are compared, and PdfGrid
  // checks how lines are placed.
  for (const PlacedLine &line : PlaceGridLines(pdf, kSlovenian)) texts.push_back(line.text);
  // Unformatted: a row a line, so each case reads across as in a table.
  // clang-format off
  const std::vector<std::string> expected = {
      "15,8 km = 1580000 cm ",        "Odgovor: 1580000 cm Pravilno!",
      "15,81 mm = 0,00001581 km ",    "Odgovor:  0,00001581  km Pravilno!",
      "50,4 q = 5040000 g ",          "Odgovor: 5040000,0 g Pravilno!",
      "125 dag = 0,00125 t ",         "Odgovor: 0,00125 t Pravilno!",
      "37,76 EUR = 3776 c ",          "Odgovor: 3776 c c Napacno!",
      "3,5 c = 0,035 EUR ",           "Odgovor: 0,35 EUR Napacno!",
      "4,76 hl = 4760 dl ",           "Odgovor: 4,76e3 dl Pravilno!",
      "318 ml = 0,318 l ",            "Odgovor: 1,2.3 l Napacno!",
      "23,8 ha = 238000000000 mm2 ",  "Odgovor:  mm2 Napacno!",
      "3,5 cm2 = 0,0000035 a ",       "Odgovor: 3,5E-6 a Pravilno!",
      "42 dni = 60480 min ",          "Odgovor: 60480 min Pravilno!",
      "12345 min = 8 dni 13 h 45 min", "Odgovor: 8 dni 13 h 44 min Napacno! ",
  };
  // clang-format on
  EXPECT_EQ(texts, expected);

  EXPECT_EQ(pdf.state.correctCount, 7);
  EXPECT_EQ(pdf.state.wrongCount, 5);
  EXPECT_EQ(pdf.state.points, 8);
  // Eleven single answers at 1 point and three split parts at 0.5.
  EXPECT_EQ(pdf.state.maxPoints, 12.5);
  EXPECT_EQ(pdf.state.percent, 64);
  EXPECT_EQ(pdf.grade, 3);
  EXPECT_EQ(PdfGradeText(pdf.grade), "Ocena: Dobro(3)");
  const SummaryTexts summary = SummaryTextsOf(pdf.state, kSlovenian);
  EXPECT_EQ(summary.correct, "7");
  EXPECT_EQ(summary.wrong, "5");
  // Whole points still get their decimal, as 8 becomes "8,0".
  EXPECT_EQ(summary.points, "8,0");
  EXPECT_EQ(summary.percent, "64,00");
}

// Totals by how many single answers (slots 0 up) and split parts (largest
// unit first) are right: each split part is worth 0.5, the percentage is
// 8 x points in both passes.
struct ScoreCase {
  const char *name;
  // From 0 to 11. The slots beyond it stay empty and count as wrong.
  int singlesRight;
  int splitPartsRight;
  // The singles, plus one for the split only if all three parts are right: 6 singles with 3 parts
  // give 7, but 7 singles with 2 parts stay at 7.
  int correct;
  int wrong;
  // One for each right single and 0.5 for each right part, so 8 singles and 3 parts make 9.5.
  double points;
  double percent;
  int grade;
  const char *pointsText;
  const char *percentText;
};

class Scores : public ::testing::TestWithParam<ScoreCase> {};

TEST_P(Scores, BothPassesReachTheSameTotals) {
  const ScoreCase &c = GetParam();
  const QuizTasks tasks = HandWrittenQuiz();
  // Only a source to copy from. The right texts are taken over one by one into an empty set of
  // answers.
  const TypedAnswers right = CorrectAnswers(tasks, kSlovenian);
  TypedAnswers typed;
  for (int slot = 0; slot < c.singlesRight; ++slot) typed.single[slot] = right.single[slot];
  // The three conditions build on each other, so a count of 2 fills the largest and the middle
  // unit and leaves the smallest empty.
  if (c.splitPartsRight > 0) typed.split.high = right.split.high;
  if (c.splitPartsRight > 1) typed.split.mid = right.split.mid;
  if (c.splitPartsRight > 2) typed.split.low = right.split.low;

  // Each pass checks the same answers on its own and keeps its own totals, so one could drift from
  // the other without this test.
  const GradedPass html = RunHtmlPass(tasks, typed, kSlovenian);
  const GradedPass pdf = RunPdfPass(tasks, typed, kSlovenian);
  // The list holds copies of the two states, which is enough since they are only read.
  for (const PassState &state : {html.state, pdf.state}) {
    EXPECT_EQ(state.correctCount, c.correct);
    EXPECT_EQ(state.wrongCount, c.wrong);
    EXPECT_EQ(state.points, c.points);
    EXPECT_EQ(state.percent, c.percent);
    const SummaryTexts texts = SummaryTextsOf(state, kSlovenian);
    EXPECT_EQ(texts.points, c.pointsText);
    EXPECT_EQ(texts.percent, c.percentText);
  }
  // The grade belongs to the GradedPass and not to its state, so it is compared outside the loop.
  EXPECT_EQ(html.grade, c.grade);
  EXPECT_EQ(pdf.grade, c.grade);
}

// The rows stand close to the default limits on either side. 11.5 points get a 5 and 11 a 4,
// around 11.25. 10 get a 4 and 9.5 a 3, around 9.75. 8 points meet their limit exactly and get a
// 3, while 7.5 get a 2. 6 get a 2 and 5.5 a 1, around 5.625. If a limit is moved, these are the
// rows to choose anew.
INSTANTIATE_TEST_SUITE_P(Totals, Scores,
                         ::testing::Values(ScoreCase{"AllRight", 11, 3, 12, 0, 12.5, 100, 5, "12,5", "100,00"},
                                           ScoreCase{"ElevenAndAHalf", 10, 3, 11, 1, 11.5, 92, 5, "11,5", "92,00"},
                                           ScoreCase{"Eleven", 11, 0, 11, 1, 11, 88, 4, "11,0", "88,00"},
                                           ScoreCase{"Ten", 10, 0, 10, 2, 10, 80, 4, "10,0", "80,00"},
                                           ScoreCase{"NineAndAHalf", 8, 3, 9, 3, 9.5, 76, 3, "9,5", "76,00"},
                                           ScoreCase{"Eight", 7, 2, 7, 5, 8, 64, 3, "8,0", "64,00"},
                                           ScoreCase{"SevenAndAHalf", 6, 3, 7, 5, 7.5, 60, 2, "7,5", "60,00"},
                                           ScoreCase{"Six", 6, 0, 6, 6, 6, 48, 2, "6,0", "48,00"},
                                           ScoreCase{"FiveAndAHalf", 5, 1, 5, 7, 5.5, 44, 1, "5,5", "44,00"},
                                           ScoreCase{"OneSplitPart", 0, 1, 0, 12, 0.5, 4, 1, "0,5", "4,00"},
                                           ScoreCase{"Nothing", 0, 0, 0, 12, 0, 0, 1, "0,0", "0,00"}),
                         testing::RowName());

} // namespace
} // namespace kalvero
