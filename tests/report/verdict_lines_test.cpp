// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "checking.h"
#include "example_quiz.h"
#include "number_formats.h"
#include "pdf_layout.h"
#include "report_texts.h"
#include "verdict_lines.h"

namespace kalvero {
namespace {

using testing::ExampleQuiz;
using testing::kEnglish;
using testing::kSlovenian;

using Lines = std::vector<std::string>;

// Copies the line texts into a vector, so that they compare with a Lines literal and a mismatch
// prints both lists in full.
Lines PdfTexts(const SlotRecord &record) {
  const auto texts = PdfLineTexts(record, kSlovenian);
  return {texts.begin(), texts.end()};
}

TEST(VerdictLines, RightSingleAnswer) {
  const QuizTasks tasks = ExampleQuiz(kSlovenian);
  CheckingPass html(tasks, kSlovenian);
  // The HTML cell puts the typed text behind the equals sign and the solution after "Odgovor". The
  // PDF lines do the reverse. Here both texts are the same, so the swap shows only in the tests
  // with wrong answers.
  EXPECT_EQ(
      HtmlCellLines(html.CheckAnswerCell(0, "1580000"), kSlovenian),
      (Lines{"<td><p>15,8 km = 1580000 cm<br>", "Odgovor: &nbsp 1580000 cm &nbsp Pravilno!</p>", "<p></p></td>"}));

  CheckingPass pdf(tasks, kSlovenian);
  // The first line ends in a space and the second does not. The strings are compared exactly, so
  // such spaces count here, while the tests that read words back from a page cannot see them.
  EXPECT_EQ(PdfTexts(pdf.CheckAnswerLines(0, "1580000")),
            (Lines{"15,8 km = 1580000 cm ", "Odgovor: 1580000 cm Pravilno!"}));
}

TEST(VerdictLines, WrongSingleAnswerShowsTheTurnedText) {
  const QuizTasks tasks = ExampleQuiz(kSlovenian);
  CheckingPass pass(tasks, kSlovenian);
  // The first dot is turned into a comma, so "1.234,5" becomes "1,234,5". With two commas it is no
  // number, and the answer is wrong. The same pass serves both checks, since only texts are
  // compared and no totals.
  const Lines cell = HtmlCellLines(pass.CheckAnswerCell(0, "1.234,5"), kSlovenian);
  EXPECT_EQ(cell[0], "<td><p>15,8 km = 1,234,5 cm<br>");
  // Two spaces stand before the verdict of a wrong single answer, but one before that of a right
  // answer or of a split.
  EXPECT_EQ(cell[1], "Odgovor: &nbsp 1580000 cm &nbsp  Napačno!</p>");
  // The PDF verdict is spelled with a plain c, the HTML one with č.
  EXPECT_EQ(PdfTexts(pass.CheckAnswerLines(0, "1.234,5"))[1], "Odgovor: 1,234,5 cm Napacno!");
}

TEST(VerdictLines, MarkupTypedIntoAnAnswerStaysText) {
  const QuizTasks tasks = ExampleQuiz(kSlovenian);
  CheckingPass pass(tasks, kSlovenian);
  // Just the typed characters are escaped, each once, while the cell's own tags stay markup. An
  // ampersand replaced after the angle brackets would turn "&lt;" into "&amp;lt;".
  EXPECT_EQ(HtmlCellLines(pass.CheckAnswerCell(0, "<b>5</b> & \""), kSlovenian)[0],
            "<td><p>15,8 km = &lt;b&gt;5&lt;/b&gt; &amp; &quot; cm<br>");
  // The parts of a split are typed separately, so they need the same treatment. Here the markup
  // sits in the smallest unit.
  EXPECT_EQ(HtmlCellLines(pass.CheckSplitCell(11, SplitAnswer{.high = "2", .mid = "1", .low = "<i>"}), kSlovenian)[0],
            "<td><p>45678 s = 2 h 1 min &lt;i&gt; s<br>");
}

TEST(VerdictLines, TwoOfThreeSplitPartsRight) {
  const QuizTasks tasks = ExampleQuiz(kSlovenian);
  // Only the seconds are wrong, 17 for 18. One wrong part is enough for the verdict on the whole
  // answer, even though the other two earn points.
  const SplitAnswer answer{.high = "12", .mid = "41", .low = "17"};
  CheckingPass html(tasks, kSlovenian);
  // A split cell has two lines where a single answer has three, because the empty paragraph and
  // the closing tag are joined to the second.
  EXPECT_EQ(HtmlCellLines(html.CheckSplitCell(11, answer), kSlovenian),
            (Lines{"<td><p>45678 s = 12 h 41 min 17 s<br>",
                   "Odgovor: &nbsp 12 h 41 min 18 s &nbsp Napačno!</p><p></p></td>"}));
  CheckingPass pdf(tasks, kSlovenian);
  // The trailing space is the other way round from a single answer: none after the solution, one
  // after the verdict.
  EXPECT_EQ(PdfTexts(pdf.CheckSplitLines(11, answer)),
            (Lines{"45678 s = 12 h 41 min 18 s", "Odgovor: 12 h 41 min 17 s Napacno! "}));
}

TEST(VerdictLines, RightSplit) {
  const QuizTasks tasks = ExampleQuiz(kSlovenian);
  CheckingPass pass(tasks, kSlovenian);
  EXPECT_EQ(HtmlCellLines(pass.CheckSplitCell(11, SplitAnswer{.high = "12", .mid = "41", .low = "18"}), kSlovenian)[1],
            "Odgovor: &nbsp 12 h 41 min 18 s &nbsp Pravilno!</p><p></p></td>");
  EXPECT_EQ(PdfTexts(pass.CheckSplitLines(11, {.high = "12", .mid = "41", .low = "18"}))[1],
            "Odgovor: 12 h 41 min 18 s Pravilno! ");
}

TEST(GradeTexts, DifferOnlyInTheHtmlFive) {
  // The two bytes are č in UTF-8. A hex escape takes in every hex digit that follows, and here the
  // letter n ends it. Of the five grades, this is the one whose HTML text begins with two spaces.
  EXPECT_EQ(HtmlGradeText(5), "  Ocena: Odli\xC4\x8Dno(5)");
  EXPECT_EQ(PdfGradeText(5), "Ocena: Odlicno(5)");
  // Class template deduction turns each literal into a plain pointer, so all four pairs have one
  // type and can form the list.
  for (const auto &[grade, text] : {std::pair{4, "Ocena: Pravdobro(4)"}, std::pair{3, "Ocena: Dobro(3)"},
                                    std::pair{2, "Ocena: Zadostno(2)"}, std::pair{1, "Ocena: Nezadostno(1)"}}) {
    EXPECT_EQ(HtmlGradeText(grade), text);
    EXPECT_EQ(PdfGradeText(grade), text);
  }
}

TEST(SummaryTexts, EmptyQuiz) {
  const QuizTasks tasks = ExampleQuiz(kSlovenian);
  // Default answers are empty in every slot and part, and an empty answer counts as wrong, so all
  // totals stay at zero.
  const GradedPass html = RunHtmlPass(tasks, TypedAnswers{}, kSlovenian);
  const SummaryTexts texts = SummaryTextsOf(html.state, kSlovenian);
  // Points are shown with one decimal, percentages with two, zero included.
  EXPECT_EQ(texts.points, "0,0");
  EXPECT_EQ(texts.percent, "0,00");
  EXPECT_EQ(PdfGradeText(RunPdfPass(tasks, TypedAnswers{}, kSlovenian).grade), "Ocena: Nezadostno(1)");
}

TEST(SummaryTexts, FullQuizTextsAndCriteria) {
  const QuizTasks tasks = ExampleQuiz(kSlovenian);
  // The answers are derived from the tasks, so this full score also shows that CorrectAnswers and
  // the checking agree on number texts.
  const GradedPass pdf = RunPdfPass(tasks, CorrectAnswers(tasks, kSlovenian), kSlovenian);
  const SummaryTexts texts = SummaryTextsOf(pdf.state, kSlovenian);
  EXPECT_EQ(texts.correct, "12");
  EXPECT_EQ(texts.wrong, "0");
  EXPECT_EQ(texts.points, "12,5");
  EXPECT_EQ(texts.percent, "100,00");
  std::vector<std::string> criteria;
  // Without limits of their own the criteria use 45, 64, 78 and 90 %. Of 12.5 points the first is
  // 5.625 and is expected as 5,62.
  for (const double amount : CriteriaPoints(pdf.state.maxPoints))
    criteria.push_back(FixedDecimalsText(amount, 2, kSlovenian));
  EXPECT_EQ(criteria, (std::vector<std::string>{"5,62", "8,00", "9,75", "11,25"}));
}

TEST(CriteriaLine, DefaultLimits) {
  EXPECT_EQ(PdfCriteriaText(12.5, {}, kSlovenian),
            "Kriterij ocenjevanja: Zadostno(2) od 5,62 t (45 %); Dobro(3) od 8,00 t (64 %); "
            "Pravdobro(4) od 9,75 t (78 %); Odlicno(5) od 11,25 t (90 %). ");
}

TEST(CriteriaLine, ATestsOwnLimitsInPointsAndPercent) {
  // The number format changes the decimal sign but not the words: 70 % of 12.5 is 8.75, written
  // with a point beside the Slovenian grade names.
  EXPECT_EQ(PdfCriteriaText(12.5, {{50, 60, 70, 80}}, kEnglish),
            "Kriterij ocenjevanja: Zadostno(2) od 6.25 t (50 %); Dobro(3) od 7.50 t (60 %); "
            "Pravdobro(4) od 8.75 t (70 %); Odlicno(5) od 10.00 t (80 %). ");
}

TEST(VerdictLines, HtmlCellsFollowTheirSlots) {
  const QuizTasks tasks = ExampleQuiz(kSlovenian);
  const GradedPass html = RunHtmlPass(tasks, TypedAnswers{}, kSlovenian);
  for (int slot = 0; slot < kSlotCount; ++slot) {
    SCOPED_TRACE(slot);
    const Lines cell = HtmlCellLines(html.records[slot], kSlovenian);
    // Asserted, not just expected, because the next line reads the first element.
    ASSERT_EQ(cell.size(), slot == kSplitSlot ? 2u : 3u);
    // Searching backwards from position 0 can only match at the start, so this tests for a prefix.
    // The question's text ties the record to its slot.
    EXPECT_EQ(cell[0].rfind("<td><p>" + tasks.questionText[slot] + " = ", 0), 0u);
  }
}

// Where each slot's two lines land, written out for a grid starting at
// x 11, y 13 with lines 5 apart and columns 100 apart: row r puts the first
// line at 13 + 5 x 3r and the second 5 below it. The pass yields the lines
// in checking order, so `position` is the slot's place in that order.
struct GridCase {
  int slot;
  // The two columns alternate in checking order, so this equals 2 x row + column. It selects the
  // pair of lines at indexes 2 x position and 2 x position + 1.
  int position;
  int column;
  int row;
  int x;
  int y;
};

// Slot 6 as an example: row 1 and column 1 give position 3, x = 11 + 100 = 111 and y = 13 + 5 x 3
// = 28.
const GridCase kGridCases[] = {
    {0, 0, 0, 0, 11, 13}, {5, 1, 1, 0, 111, 13}, {1, 2, 0, 1, 11, 28},   {6, 3, 1, 1, 111, 28},
    {2, 4, 0, 2, 11, 43}, {7, 5, 1, 2, 111, 43}, {3, 6, 0, 3, 11, 58},   {8, 7, 1, 3, 111, 58},
    {4, 8, 0, 4, 11, 73}, {9, 9, 1, 4, 111, 73}, {10, 10, 0, 5, 11, 88}, {11, 11, 1, 5, 111, 88},
};

class PdfGrid : public ::testing::TestWithParam<GridCase> {};

TEST_P(PdfGrid, PlacesBothLinesOfASlot) {
  // Built when the first case runs and shared by the later ones. It is const, so no case can
  // affect another.
  static const QuizTasks tasks = ExampleQuiz(kSlovenian);
  const GridCase &c = GetParam();
  const GridLayout grid{.textX = 11, .textY = 13, .lineHeight = 5, .columnWidth = 100};
  const std::vector<PlacedLine> lines = PlaceGridLines(RunPdfPass(tasks, TypedAnswers{}, kSlovenian), kSlovenian, grid);
  // Twelve slots with two lines each. It has to stop the case on failure, since the lines are
  // indexed by position below.
  ASSERT_EQ(lines.size(), 24u);
  EXPECT_EQ(GridColumnOf(c.slot), c.column);
  EXPECT_EQ(GridRowOf(c.slot), c.row);
  const PlacedLine &first = lines[2 * static_cast<std::size_t>(c.position)];
  const PlacedLine &second = lines[2 * static_cast<std::size_t>(c.position) + 1];
  // Proves that the pair found at this position belongs to the slot. The coordinates alone could
  // be right with another slot's text in them.
  EXPECT_EQ(first.text.rfind(tasks.questionText[c.slot] + " = ", 0), 0u) << first.text;
  EXPECT_EQ(first.column, c.column);
  EXPECT_EQ(first.row, c.row);
  EXPECT_EQ(first.x, c.x);
  EXPECT_EQ(first.y, c.y);
  EXPECT_EQ(second.column, c.column);
  EXPECT_EQ(second.row, c.row);
  EXPECT_EQ(second.x, c.x);
  EXPECT_EQ(second.y, c.y + 5);
}

// GoogleTest wants distinct names of letters, digits and underscores. The slot numbers are unique
// in the table, so Slot0 to Slot11 meet that.
INSTANTIATE_TEST_SUITE_P(Slots, PdfGrid, ::testing::ValuesIn(kGridCases),
                         [](const auto &info) { return "Slot" + std::to_string(info.param.slot); });

} // namespace
} // namespace kalvero
