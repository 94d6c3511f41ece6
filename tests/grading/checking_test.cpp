#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "checking.h"
#include "example_quiz.h"
#include "prepare_tasks.h"

namespace kalvero {
namespace {

using testing::ExampleQuiz;

const NumberFormat kSlovenian{",", "."};
const NumberFormat kEnglish{".", ","};

TEST(CheckingLines, RightSingleAnswer) {
  const QuizTasks tasks = ExampleQuiz(kSlovenian);
  CheckingPass html(tasks, kSlovenian);
  std::vector<std::string> cell;
  html.CheckAnswerCell(0, "1580000", cell);
  EXPECT_EQ(cell, (std::vector<std::string>{"<td><p>15,8 km = 1580000 cm<br>",
                                            "Odgovor: &nbsp 1580000 cm &nbsp Pravilno!</p>", "<p></p></td>"}));

  CheckingPass pdf(tasks, kSlovenian);
  std::vector<PlacedLine> lines;
  pdf.CheckAnswerLines(0, "1580000", 0, GridLayout{}, lines);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].text, "15,8 km = 1580000 cm ");
  EXPECT_EQ(lines[1].text, "Odgovor: 1580000 cm Pravilno!");
  EXPECT_EQ(pdf.state().correctCount, 1);
  EXPECT_EQ(pdf.state().points, 1);
  EXPECT_EQ(pdf.state().maxPoints, 1);
}

TEST(CheckingLines, WrongSingleAnswerShowsTheTurnedText) {
  const QuizTasks tasks = ExampleQuiz(kSlovenian);
  CheckingPass pass(tasks, kSlovenian);
  std::vector<std::string> cell;
  pass.CheckAnswerCell(0, "1.234,5", cell);
  EXPECT_EQ(cell[0], "<td><p>15,8 km = 1,234,5 cm<br>");
  EXPECT_EQ(cell[1], "Odgovor: &nbsp 1580000 cm &nbsp  Napačno!</p>");
  std::vector<PlacedLine> lines;
  pass.CheckAnswerLines(0, "1.234,5", 0, GridLayout{}, lines);
  EXPECT_EQ(lines[1].text, "Odgovor: 1,234,5 cm Napacno!");
  EXPECT_EQ(pass.state().wrongCount, 2);
  EXPECT_EQ(pass.state().points, 0);
}

TEST(CheckingLines, MarkupTypedIntoAnAnswerStaysText) {
  const QuizTasks tasks = ExampleQuiz(kSlovenian);
  CheckingPass pass(tasks, kSlovenian);
  std::vector<std::string> cell;
  pass.CheckAnswerCell(0, "<b>5</b> & \"", cell);
  EXPECT_EQ(cell[0], "<td><p>15,8 km = &lt;b&gt;5&lt;/b&gt; &amp; &quot; cm<br>");
  pass.CheckSplitCell(11, SplitAnswer{.high = "2", .mid = "1", .low = "<i>"}, cell);
  EXPECT_EQ(cell[3], "<td><p>45678 s = 2 h 1 min &lt;i&gt; s<br>");
}

TEST(CheckingLines, TwoOfThreeSplitPartsRight) {
  const QuizTasks tasks = ExampleQuiz(kSlovenian);
  const SplitAnswer answer{.high = "12", .mid = "41", .low = "17"};
  CheckingPass html(tasks, kSlovenian);
  std::vector<std::string> cell;
  html.CheckSplitCell(11, answer, cell);
  EXPECT_EQ(cell, (std::vector<std::string>{"<td><p>45678 s = 12 h 41 min 17 s<br>",
                                            "Odgovor: &nbsp 12 h 41 min 18 s &nbsp Napačno!</p><p></p></td>"}));
  EXPECT_EQ(html.state().points, 1.0);
  EXPECT_EQ(html.state().wrongCount, 1);
  EXPECT_EQ(html.state().correctCount, 0);

  CheckingPass pdf(tasks, kSlovenian);
  std::vector<PlacedLine> lines;
  pdf.CheckSplitLines(11, answer, 1, GridLayout{}, lines);
  EXPECT_EQ(lines[0].text, "45678 s = 12 h 41 min 18 s");
  EXPECT_EQ(lines[1].text, "Odgovor: 12 h 41 min 17 s Napacno! ");
  EXPECT_EQ(pdf.state().maxPoints, 1.5);
}

TEST(CheckingLines, RightSplit) {
  const QuizTasks tasks = ExampleQuiz(kSlovenian);
  CheckingPass pass(tasks, kSlovenian);
  std::vector<std::string> cell;
  pass.CheckSplitCell(11, SplitAnswer{.high = "12", .mid = "41", .low = "18"}, cell);
  EXPECT_EQ(cell[1], "Odgovor: &nbsp 12 h 41 min 18 s &nbsp Pravilno!</p><p></p></td>");
  std::vector<PlacedLine> lines;
  pass.CheckSplitLines(11, {.high = "12", .mid = "41", .low = "18"}, 1, GridLayout{}, lines);
  EXPECT_EQ(lines[1].text, "Odgovor: 12 h 41 min 18 s Pravilno! ");
  EXPECT_EQ(pass.state().correctCount, 2);
  EXPECT_EQ(pass.state().points, 3.0);
}

struct JudgeCase {
  const char *name;
  int slot;
  const char *typed;
  bool right;
};

class JudgesSingleAnswer : public ::testing::TestWithParam<JudgeCase> {};

TEST_P(JudgesSingleAnswer, ByTheFifteenDigitText) {
  static const QuizTasks tasks = ExampleQuiz(kSlovenian);
  const JudgeCase &c = GetParam();
  CheckingPass pass(tasks, kSlovenian);
  std::vector<std::string> cell;
  pass.CheckAnswerCell(c.slot, c.typed, cell);
  EXPECT_EQ(pass.state().correctCount, c.right ? 1 : 0) << '"' << c.typed << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JudgesSingleAnswer,
    ::testing::Values(JudgeCase{"Exact", 0, "1580000", true}, JudgeCase{"TrailingZeros", 0, "1580000,00", true},
                      JudgeCase{"Exponent", 0, "1,58e6", true}, JudgeCase{"PointTurned", 0, "1580000.0", true},
                      JudgeCase{"BlanksAround", 0, " 1580000 ", true},
                      JudgeCase{"SixteenthDigitIgnored", 0, "1580000,000000001", true},
                      JudgeCase{"FifteenthDigitCounts", 0, "1580000,00000001", false},
                      JudgeCase{"EleventhDigitCounts", 0, "1580000,0001", false},
                      JudgeCase{"Grouped", 0, "1.580.000", false}, JudgeCase{"Empty", 0, "", false},
                      JudgeCase{"WithUnit", 0, "1580000 cm", false}, JudgeCase{"TinyExact", 5, "0,00001581", true},
                      JudgeCase{"TinyTrailingZeros", 5, "0,0000158100", true},
                      JudgeCase{"TinyWithPoint", 5, "0.00001581", true}, JudgeCase{"TinyExponent", 5, "1,581E-5", true},
                      JudgeCase{"TinyShort", 5, "0,0000158", false}),
    [](const auto &info) { return std::string(info.param.name); });

struct SplitJudgeCase {
  const char *name;
  int drawn; // the split's number before the 777 and div 7 rules
  SplitAnswer typed;
  double points;
  bool right;
};

class JudgesSplitAnswer : public ::testing::TestWithParam<SplitJudgeCase> {};

TEST_P(JudgesSplitAnswer, PartByPart) {
  const SplitJudgeCase &c = GetParam();
  const QuizTasks tasks = ExampleQuiz(kSlovenian, c.drawn);
  CheckingPass pass(tasks, kSlovenian);
  std::vector<std::string> cell;
  pass.CheckSplitCell(11, c.typed, cell);
  EXPECT_EQ(pass.state().points, c.points);
  EXPECT_EQ(pass.state().correctCount, c.right ? 1 : 0);
  EXPECT_EQ(pass.state().wrongCount, c.right ? 0 : 1);
}

// 45678 s is 12 h 41 min 18 s; a drawn 200 gives 22200 s, 6 h 10 min 0 s;
// a drawn 5 gives 3885 s, 1 h 4 min 45 s.
INSTANTIATE_TEST_SUITE_P(
    Cases, JudgesSplitAnswer,
    ::testing::Values(
        SplitJudgeCase{"AllRight", 45678, {.high = "12", .mid = "41", .low = "18"}, 1.5, true},
        SplitJudgeCase{"LeadingZeroAndBlank", 45678, {.high = " 12", .mid = "041", .low = "18"}, 1.5, true},
        SplitJudgeCase{"TrailingBlankReadsZero", 45678, {.high = "12", .mid = "41", .low = "18 "}, 1.0, false},
        SplitJudgeCase{"DecimalReadsZero", 45678, {.high = "12", .mid = "41", .low = "18,0"}, 1.0, false},
        SplitJudgeCase{"HexIsANumber", 45678, {.high = "$C", .mid = "$29", .low = "$12"}, 1.5, true},
        SplitJudgeCase{"EmptyMatchesAZeroPart", 200, {.high = "6", .mid = "10", .low = ""}, 1.5, true},
        SplitJudgeCase{"AllEmptyWithAZeroPart", 200, {.high = "", .mid = "", .low = ""}, 0.5, false},
        SplitJudgeCase{"OneOfThree", 5, {.high = "1", .mid = "1", .low = "1"}, 0.5, false},
        SplitJudgeCase{"AllEmpty", 45678, {.high = "", .mid = "", .low = ""}, 0, false}),
    [](const auto &info) { return std::string(info.param.name); });

struct GradeCase {
  const char *name;
  double percent;
  int grade;
};

class Grades : public ::testing::TestWithParam<GradeCase> {};

TEST_P(Grades, ABoundBelongsToTheHigherGrade) { EXPECT_EQ(GradeOf(GetParam().percent), GetParam().grade); }

INSTANTIATE_TEST_SUITE_P(Bounds, Grades,
                         ::testing::Values(GradeCase{"Full", 100, 5}, GradeCase{"Exactly90", 90, 5},
                                           GradeCase{"Below90", 89.99999999, 4}, GradeCase{"Exactly78", 78, 4},
                                           GradeCase{"Below78", 77.99999999, 3}, GradeCase{"Exactly64", 64, 3},
                                           GradeCase{"Below64", 63.99999999, 2}, GradeCase{"Exactly45", 45, 2},
                                           GradeCase{"Below45", 44.99999999, 1}, GradeCase{"Nothing", 0, 1},
                                           GradeCase{"EightPoints", 8 * 100 / 12.5, 3},
                                           GradeCase{"SevenAndAHalfPoints", 7.5 * 100 / 12.5, 2},
                                           GradeCase{"ElevenPoints", 11 * 100 / 12.5, 4},
                                           GradeCase{"ElevenAndAHalfPoints", 11.5 * 100 / 12.5, 5},
                                           GradeCase{"JustBelow90", std::nextafter(90.0, 0.0), 4},
                                           GradeCase{"JustAbove90", std::nextafter(90.0, 100.0), 5},
                                           GradeCase{"JustBelow78", std::nextafter(78.0, 0.0), 3},
                                           GradeCase{"JustAbove78", std::nextafter(78.0, 100.0), 4},
                                           GradeCase{"JustBelow64", std::nextafter(64.0, 0.0), 2},
                                           GradeCase{"JustAbove64", std::nextafter(64.0, 100.0), 3},
                                           GradeCase{"JustBelow45", std::nextafter(45.0, 0.0), 1},
                                           GradeCase{"JustAbove45", std::nextafter(45.0, 100.0), 2}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(GradeTexts, DifferOnlyInTheHtmlFive) {
  EXPECT_EQ(HtmlGradeText(5), "  Ocena: Odli\xC4\x8Dno(5)");
  EXPECT_EQ(PdfGradeText(5), "Ocena: Odlicno(5)");
  for (const auto &[grade, text] : {std::pair{4, "Ocena: Pravdobro(4)"}, std::pair{3, "Ocena: Dobro(3)"},
                                    std::pair{2, "Ocena: Zadostno(2)"}, std::pair{1, "Ocena: Nezadostno(1)"}}) {
    EXPECT_EQ(HtmlGradeText(grade), text);
    EXPECT_EQ(PdfGradeText(grade), text);
  }
}

TEST(Passes, EmptyQuiz) {
  const QuizTasks tasks = ExampleQuiz(kSlovenian);
  const HtmlPassResult html = RunHtmlPass(tasks, TypedAnswers{}, kSlovenian);
  EXPECT_EQ(html.state.correctCount, 0);
  EXPECT_EQ(html.state.wrongCount, 12);
  EXPECT_EQ(html.state.points, 0);
  EXPECT_EQ(html.grade, 1);
  const SummaryTexts texts = SummaryTextsOf(html.state, kSlovenian);
  EXPECT_EQ(texts.points, "0,0");
  EXPECT_EQ(texts.percent, "0,00");
  EXPECT_EQ(PdfGradeText(RunPdfPass(tasks, TypedAnswers{}, kSlovenian).grade), "Ocena: Nezadostno(1)");
}

// Where each slot's two lines land, written out for a grid starting at
// x 11, y 13 with lines 5 apart and columns 100 apart: row r puts the first
// line at 13 + 5 x 3r and the second 5 below it. The pass yields the lines
// in checking order, so `position` is the slot's place in that order.
struct GridCase {
  int slot;
  int position;
  int column;
  int row;
  int x;
  int y;
};

const GridCase kGridCases[] = {
    {0, 0, 0, 0, 11, 13}, {5, 1, 1, 0, 111, 13}, {1, 2, 0, 1, 11, 28},   {6, 3, 1, 1, 111, 28},
    {2, 4, 0, 2, 11, 43}, {7, 5, 1, 2, 111, 43}, {3, 6, 0, 3, 11, 58},   {8, 7, 1, 3, 111, 58},
    {4, 8, 0, 4, 11, 73}, {9, 9, 1, 4, 111, 73}, {10, 10, 0, 5, 11, 88}, {11, 11, 1, 5, 111, 88},
};

class PdfGrid : public ::testing::TestWithParam<GridCase> {};

TEST_P(PdfGrid, PlacesBothLinesOfASlot) {
  static const QuizTasks tasks = ExampleQuiz(kSlovenian);
  const GridCase &c = GetParam();
  const GridLayout grid{.textX = 11, .textY = 13, .lineHeight = 5, .columnWidth = 100};
  const PdfPassResult pdf = RunPdfPass(tasks, TypedAnswers{}, kSlovenian, grid);
  ASSERT_EQ(pdf.lines.size(), 24u);
  EXPECT_EQ(GridColumnOf(c.slot), c.column);
  const PlacedLine &first = pdf.lines[2 * static_cast<std::size_t>(c.position)];
  const PlacedLine &second = pdf.lines[2 * static_cast<std::size_t>(c.position) + 1];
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

INSTANTIATE_TEST_SUITE_P(Slots, PdfGrid, ::testing::ValuesIn(kGridCases),
                         [](const auto &info) { return "Slot" + std::to_string(info.param.slot); });

TEST(Passes, PdfPassSumsTheFullPoints) {
  const QuizTasks tasks = ExampleQuiz(kSlovenian);
  EXPECT_EQ(RunPdfPass(tasks, TypedAnswers{}, kSlovenian).state.maxPoints, 12.5);
  EXPECT_EQ(RunHtmlPass(tasks, TypedAnswers{}, kSlovenian).state.maxPoints, 0) << "the HTML pass keeps none";
}

// Whatever the quiz, the correct answers in their plain text, as test mode
// types them, earn every point in both passes and on either locale.
TEST(Passes, PlainTextOfEveryCorrectAnswerEarnsFullMarks) {
  for (const NumberFormat &format : {kSlovenian, kEnglish}) {
    std::uint32_t tick = 0;
    TickSeededDraws draws([&tick] { return tick; });
    QuizTasks tasks;
    for (tick = 0; tick < 20000; ++tick) {
      PrepareTasks(tasks, draws, format);
      const TypedAnswers answers = CorrectAnswers(tasks, format);
      const HtmlPassResult html = RunHtmlPass(tasks, answers, format);
      const PdfPassResult pdf = RunPdfPass(tasks, answers, format);
      ASSERT_EQ(html.state.correctCount, 12) << "tick " << tick << " " << format.decimalSeparator;
      ASSERT_EQ(pdf.state.correctCount, 12) << "tick " << tick;
      ASSERT_EQ(html.state.points, 12.5);
      ASSERT_EQ(pdf.state.percent, 100);
      ASSERT_EQ(html.grade, 5);
      ASSERT_EQ(pdf.grade, 5);
    }
  }
}

TEST(Passes, FullQuizTextsAndCriteria) {
  const QuizTasks tasks = ExampleQuiz(kSlovenian);
  const PdfPassResult pdf = RunPdfPass(tasks, CorrectAnswers(tasks, kSlovenian), kSlovenian);
  const SummaryTexts texts = SummaryTextsOf(pdf.state, kSlovenian);
  EXPECT_EQ(texts.correct, "12");
  EXPECT_EQ(texts.wrong, "0");
  EXPECT_EQ(texts.points, "12,5");
  EXPECT_EQ(texts.percent, "100,00");
  std::vector<std::string> criteria;
  for (const double amount : CriteriaPoints(pdf.state.maxPoints))
    criteria.push_back(FixedDecimalsText(amount, 2, kSlovenian));
  EXPECT_EQ(criteria, (std::vector<std::string>{"5,62", "8,00", "9,75", "11,25"}));
}

TEST(Passes, HtmlCellsFollowTheirSlots) {
  const QuizTasks tasks = ExampleQuiz(kSlovenian);
  const HtmlPassResult html = RunHtmlPass(tasks, TypedAnswers{}, kSlovenian);
  for (int slot = 0; slot < kSlotCount; ++slot) {
    SCOPED_TRACE(slot);
    ASSERT_EQ(html.cells[slot].size(), slot == kSplitSlot ? 2u : 3u);
    EXPECT_EQ(html.cells[slot][0].rfind("<td><p>" + tasks.questionText[slot] + " = ", 0), 0u);
  }
}

} // namespace
} // namespace kalvero
