// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "checking.h"
#include "example_quiz.h"
#include "number_formats.h"
#include "prepare_tasks.h"
#include "row_names.h"

namespace kalvero {
namespace {

using testing::ExampleQuiz;
using testing::HandWrittenQuiz;
using testing::kEnglish;
using testing::kSlovenian;

// Checks grading from one answer up to a whole quiz. A CheckingPass judges one slot at a time,
// returns its record and adds to a state that lasts as long as the pass, so tests that look at
// totals start a new one. RunHtmlPass and RunPdfPass go through all twelve slots and add the
// grade; they must agree on points, but the PDF pass alone sums the maximum. A single answer is
// worth 1 point and each of the three split parts 0.5, which makes 11 + 1.5 = 12.5 in full.
// ExpectPart compares one part of a record.
void ExpectPart(const PartRecord &part, const char *typed, double correct, const char *unit, bool right) {
  EXPECT_EQ(part.typed, typed);
  EXPECT_EQ(part.correct, correct);
  EXPECT_EQ(part.unit, unit);
  EXPECT_EQ(part.right, right);
}

// The same right answer goes through both ways of checking. The cell and the lines must judge
// alike, and they differ in the maximum that is summed.
TEST(SlotRecords, RightSingleAnswer) {
  const QuizTasks tasks = ExampleQuiz(kSlovenian);
  CheckingPass html(tasks, kSlovenian);
  const SlotRecord record = html.CheckAnswerCell(0, "1580000");
  EXPECT_EQ(record.slot, 0);
  EXPECT_EQ(record.question, "15,8 km");
  EXPECT_EQ(record.partCount, 1);
  ExpectPart(record.parts[0], "1580000", 1580000, "cm", true);
  EXPECT_TRUE(record.right);
  EXPECT_EQ(record.points, 1);
  EXPECT_EQ(html.state().maxPoints, 0) << "the HTML pass sums no maximum";

  // A pass of its own, so the totals below come from one call and not from the HTML check as well.
  CheckingPass pdf(tasks, kSlovenian);
  EXPECT_TRUE(pdf.CheckAnswerLines(0, "1580000").right);
  EXPECT_EQ(pdf.state().correctCount, 1);
  EXPECT_EQ(pdf.state().points, 1);
  EXPECT_EQ(pdf.state().maxPoints, 1);
}

// The first point of "1.234,5" is turned, which leaves two commas and no number. The record keeps
// this turned text, so the reports show what was actually judged.
TEST(SlotRecords, WrongSingleAnswerKeepsTheTurnedText) {
  const QuizTasks tasks = ExampleQuiz(kSlovenian);
  CheckingPass pass(tasks, kSlovenian);
  const SlotRecord cell = pass.CheckAnswerCell(0, "1.234,5");
  ExpectPart(cell.parts[0], "1,234,5", 1580000, "cm", false);
  EXPECT_FALSE(cell.right);
  EXPECT_EQ(cell.points, 0);
  EXPECT_EQ(pass.CheckAnswerLines(0, "1.234,5").parts[0].typed, "1,234,5");
  // Cell and lines were both called on this pass, and each call counted the same answer as wrong
  // once.
  EXPECT_EQ(pass.state().wrongCount, 2);
  EXPECT_EQ(pass.state().points, 0);
}

// Records keep the typed text as it is; only the HTML report escapes it.
TEST(SlotRecords, MarkupTypedIntoAnAnswerStaysAsTyped) {
  const QuizTasks tasks = ExampleQuiz(kSlovenian);
  CheckingPass pass(tasks, kSlovenian);
  EXPECT_EQ(pass.CheckAnswerCell(0, "<b>5</b> & \"").parts[0].typed, "<b>5</b> & \"");
  // Index 2 is the low part: the parts of a split stand in the order high, mid, low.
  EXPECT_EQ(pass.CheckSplitCell(11, SplitAnswer{.high = "2", .mid = "1", .low = "<i>"}).parts[2].typed, "<i>");
}

// 45678 s is 12 × 3600 + 41 × 60 + 18, so 17 seconds is the one wrong part. Two parts at 0.5 give
// 1 point.
TEST(SlotRecords, TwoOfThreeSplitPartsRight) {
  const QuizTasks tasks = ExampleQuiz(kSlovenian);
  const SplitAnswer answer{.high = "12", .mid = "41", .low = "17"};
  CheckingPass html(tasks, kSlovenian);
  const SlotRecord record = html.CheckSplitCell(11, answer);
  EXPECT_EQ(record.question, "45678 s");
  EXPECT_EQ(record.partCount, 3);
  ExpectPart(record.parts[0], "12", 12, "h", true);
  ExpectPart(record.parts[1], "41", 41, "min", true);
  ExpectPart(record.parts[2], "17", 18, "s", false);
  EXPECT_FALSE(record.right);
  EXPECT_EQ(record.points, 1.0);
  EXPECT_EQ(html.state().points, 1.0);
  // A split with one wrong part counts as a wrong answer although it earned points. The counts and
  // the points therefore cannot be derived from each other.
  EXPECT_EQ(html.state().wrongCount, 1);
  EXPECT_EQ(html.state().correctCount, 0);

  CheckingPass pdf(tasks, kSlovenian);
  EXPECT_EQ(pdf.CheckSplitLines(11, answer).points, 1.0);
  // The maximum grows by the full 1.5 for the split, whatever was earned.
  EXPECT_EQ(pdf.state().maxPoints, 1.5);
}

TEST(SlotRecords, RightSplit) {
  const QuizTasks tasks = ExampleQuiz(kSlovenian);
  CheckingPass pass(tasks, kSlovenian);
  EXPECT_TRUE(pass.CheckSplitCell(11, SplitAnswer{.high = "12", .mid = "41", .low = "18"}).right);
  const SlotRecord record = pass.CheckSplitLines(11, {.high = "12", .mid = "41", .low = "18"});
  EXPECT_TRUE(record.right);
  EXPECT_EQ(record.points, 1.5);
  EXPECT_EQ(pass.state().correctCount, 2);
  // The two calls share one pass, so the 1.5 points are added twice.
  EXPECT_EQ(pass.state().points, 3.0);
}

// One typed text for a single answer. Slot 0 has the correct value 1580000 and slot 5 has
// 0,00001581, so both large and tiny numbers are judged.
struct JudgeCase {
  const char *name;
  int slot;
  const char *typed;
  bool right;
};

class JudgesSingleAnswer : public ::testing::TestWithParam<JudgeCase> {};

// Typed and correct value count as equal if they agree to 15 significant digits, so the way a
// number is written does not matter.
TEST_P(JudgesSingleAnswer, ByTheFifteenDigitText) {
  // Built once for all rows. It is const, and each row has its own pass, so no row can affect
  // another.
  static const QuizTasks tasks = ExampleQuiz(kSlovenian);
  const JudgeCase &c = GetParam();
  CheckingPass pass(tasks, kSlovenian);
  EXPECT_EQ(pass.CheckAnswerCell(c.slot, c.typed).right, c.right) << '"' << c.typed << '"';
  EXPECT_EQ(pass.state().correctCount, c.right ? 1 : 0) << '"' << c.typed << '"';
}

// 1580000 has 7 digits, so the 1 in "1580000,000000001" is the 16th digit and is ignored, while
// one place earlier it is the 15th and makes the answer wrong. As doubles even the first of these
// differs from 1580000, so a plain comparison would refuse it. "1.580.000" turns into "1,580.000",
// which is not a number.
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
    testing::RowName());

struct SplitJudgeCase {
  const char *name;
  // 5 × 777 is 3885, and 200 × 777 div 7 is 22200. The drawn number is not always the one in the
  // question.
  int drawn; // the split's number before the 777 and div 7 rules
  SplitAnswer typed;
  // Points are multiples of 0.5, which a double holds exactly, so they can be compared without a
  // tolerance.
  double points;
  bool right;
};

class JudgesSplitAnswer : public ::testing::TestWithParam<SplitJudgeCase> {};

// Each part is read as a whole number and judged alone. An empty part reads 0, so with 22200 s,
// which has 0 seconds, three empty fields still earn 0.5. A trailing blank also makes a part read
// 0 and lose its half point.
TEST_P(JudgesSplitAnswer, PartByPart) {
  const SplitJudgeCase &c = GetParam();
  // Built anew for every row, because the drawn number is part of the quiz.
  const QuizTasks tasks = ExampleQuiz(kSlovenian, c.drawn);
  CheckingPass pass(tasks, kSlovenian);
  const SlotRecord record = pass.CheckSplitCell(11, c.typed);
  EXPECT_EQ(record.points, c.points);
  EXPECT_EQ(record.right, c.right);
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
    testing::RowName());

struct GradeCase {
  const char *name;
  double percent;
  int grade;
};

class Grades : public ::testing::TestWithParam<GradeCase> {};

// Uses the default limits. A percentage equal to a bound already gets the higher grade.
TEST_P(Grades, ABoundBelongsToTheHigherGrade) { EXPECT_EQ(GradeOf(GetParam().percent), GetParam().grade); }

// The points rows go through the real sum: 8 of 12.5 is exactly 64 % and gives 3, 7.5 is 60 %, 11
// is 88 % and 11.5 is 92 %. std::nextafter gives the closest double on either side of a bound, so
// rounding the percentage or comparing with a tolerance would fail.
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
                         testing::RowName());

// A class test's own limits: the same rule, a bound belongs to the higher
// grade, against other bounds.
struct LimitsCase {
  const char *name;
  // The lowest percentages for grades 2, 3, 4 and 5, in this order. Below the first one the grade
  // is 1.
  GradeLimits limits;
  double percent;
  int grade;
};

class OwnGradeLimits : public ::testing::TestWithParam<LimitsCase> {};

TEST_P(OwnGradeLimits, GiveTheGradeOfTheirBounds) {
  EXPECT_EQ(GradeOf(GetParam().percent, GetParam().limits), GetParam().grade);
}

// 48 % and 88 % would be 2 and 4 on the default scale. Here they are 1 and 5, so limits that were
// passed in and then ignored would show. A first limit of 0 leaves no percentage for grade 1, and
// a last limit of 100 keeps grade 5 for full marks.
INSTANTIATE_TEST_SUITE_P(Bounds, OwnGradeLimits,
                         ::testing::Values(LimitsCase{"Exactly50", {{50, 60, 70, 80}}, 50, 2},
                                           LimitsCase{"JustBelow50", {{50, 60, 70, 80}}, std::nextafter(50.0, 0.0), 1},
                                           LimitsCase{"FortyEightIsOneNotTwo", {{50, 60, 70, 80}}, 48, 1},
                                           LimitsCase{"Exactly80", {{50, 60, 70, 80}}, 80, 5},
                                           LimitsCase{"EightyEightIsFive", {{50, 60, 70, 80}}, 88, 5},
                                           LimitsCase{"SeventyIsFour", {{50, 60, 70, 80}}, 70, 4},
                                           LimitsCase{"ZeroLimitGivesTwoForNothing", {{0, 60, 70, 80}}, 0, 2},
                                           LimitsCase{"HundredOnlyForFull", {{45, 64, 78, 100}}, 96, 4},
                                           LimitsCase{"HundredReached", {{45, 64, 78, 100}}, 100, 5}),
                         testing::RowName());

struct ValidityCase {
  const char *name;
  GradeLimits limits;
  bool valid;
};

class GradeLimitsValidity : public ::testing::TestWithParam<ValidityCase> {};

// The limits must rise strictly, and both 0 and 100 are allowed. With two equal limits one grade
// could never be given.
TEST_P(GradeLimitsValidity, IncreasingWithinZeroToHundred) {
  EXPECT_EQ(AreValidGradeLimits(GetParam().limits), GetParam().valid);
}

// Each refused row breaks a single rule, so it shows which check is missing. The empty braces in
// the first row leave the default limits in place.
INSTANTIATE_TEST_SUITE_P(Limits, GradeLimitsValidity,
                         ::testing::Values(ValidityCase{"Default", {}, true},
                                           ValidityCase{"FromZeroToHundred", {{0, 1, 99, 100}}, true},
                                           ValidityCase{"Equal", {{45, 64, 64, 90}}, false},
                                           ValidityCase{"Decreasing", {{45, 78, 64, 90}}, false},
                                           ValidityCase{"Negative", {{-1, 64, 78, 90}}, false},
                                           ValidityCase{"AboveHundred", {{45, 64, 78, 101}}, false}),
                         testing::RowName());

TEST(GradeLimits, DefaultIsTheSchoolsScale) { EXPECT_EQ(GradeLimits{}.percent, (std::array<int, 4>{45, 64, 78, 90})); }

// Each limit is turned into points as maximum × percent / 100: 50 % of 12.5 is 6.25 and 80 % is
// 10. A limit of 0 gives 0 points, and 100 gives the full 12.5.
TEST(GradeLimits, CriteriaPointsFollowTheLimits) {
  EXPECT_EQ(CriteriaPoints(12.5, {{50, 60, 70, 80}}), (std::array<double, 4>{6.25, 7.5, 8.75, 10}));
  EXPECT_EQ(CriteriaPoints(12.5, {{0, 20, 40, 100}}), (std::array<double, 4>{0, 2.5, 5, 12.5}));
}

// Eight points are 64 %: grade 3 by default, 2 where grade 3 starts at 65.
TEST(GradeLimits, BothPassesGradeByTheLimitsHandedIn) {
  const QuizTasks tasks = ExampleQuiz(kSlovenian);
  TypedAnswers answers = CorrectAnswers(tasks, kSlovenian);
  // Starts from a perfect quiz and empties three single answers, which leaves 11 - 3 = 8 points
  // once the split is cleared as well.
  for (const int slot : {0, 1, 2}) answers.single[static_cast<std::size_t>(slot)] = "";
  answers.split = {}; // no part of it is 0
  // Differs from the default scale in one number. 64 % lies exactly on the default bound and one
  // below this one, so the grade depends on nothing but the limits.
  const GradeLimits strict{{45, 65, 78, 90}};
  EXPECT_EQ(RunHtmlPass(tasks, answers, kSlovenian).state.percent, 64);
  EXPECT_EQ(RunHtmlPass(tasks, answers, kSlovenian).grade, 3);
  EXPECT_EQ(RunPdfPass(tasks, answers, kSlovenian).grade, 3);
  EXPECT_EQ(RunHtmlPass(tasks, answers, kSlovenian, strict).grade, 2);
  EXPECT_EQ(RunPdfPass(tasks, answers, kSlovenian, strict).grade, 2);
}

// Empty answers read 0, and no correct value in this quiz is 0, so nothing is earned by chance. A
// split with a zero part would give 0.5 here.
TEST(Passes, EmptyQuiz) {
  const QuizTasks tasks = ExampleQuiz(kSlovenian);
  const GradedPass html = RunHtmlPass(tasks, TypedAnswers{}, kSlovenian);
  EXPECT_EQ(html.state.correctCount, 0);
  EXPECT_EQ(html.state.wrongCount, 12);
  EXPECT_EQ(html.state.points, 0);
  EXPECT_EQ(html.state.percent, 0);
  EXPECT_EQ(html.grade, 1);
  EXPECT_EQ(RunPdfPass(tasks, TypedAnswers{}, kSlovenian).grade, 1);
}

// The maximum is summed even where no point is earned. The HTML pass keeps 0 and still reports a
// right percentage in other tests, so that percentage cannot come from maxPoints.
TEST(Passes, PdfPassSumsTheFullPoints) {
  const QuizTasks tasks = ExampleQuiz(kSlovenian);
  EXPECT_EQ(RunPdfPass(tasks, TypedAnswers{}, kSlovenian).state.maxPoints, 12.5);
  EXPECT_EQ(RunHtmlPass(tasks, TypedAnswers{}, kSlovenian).state.maxPoints, 0) << "the HTML pass keeps none";
}

// Whatever the quiz, the correct answers in their plain text, as test mode
// types them, earn every point in both passes and on either locale.
TEST(Passes, PlainTextOfEveryCorrectAnswerEarnsFullMarks) {
  // Both locales are tried because the answers are written and read with the same separators. An
  // answer text with the wrong one would fail here.
  for (const NumberFormat &format : {kSlovenian, kEnglish}) {
    std::uint32_t tick = 0;
    // The lambda holds `tick` by reference, so this one object sees the current value of the loop
    // whenever it asks.
    TickSeededDraws draws([&tick] { return tick; });
    // Reused for every quiz, so PrepareTasks has to replace all that the previous draw left
    // behind.
    QuizTasks tasks;
    for (tick = 0; tick < 20000; ++tick) {
      PrepareTasks(tasks, draws, format);
      const TypedAnswers answers = CorrectAnswers(tasks, format);
      const GradedPass html = RunHtmlPass(tasks, answers, format);
      const GradedPass pdf = RunPdfPass(tasks, answers, format);
      // An assertion that ends the test, since 40000 quizzes could otherwise repeat the same
      // failure. The tick in the message is what is needed to draw the failing quiz again.
      ASSERT_EQ(html.state.correctCount, 12) << "tick " << tick << " " << format.decimalSeparator;
      ASSERT_EQ(pdf.state.correctCount, 12) << "tick " << tick;
      ASSERT_EQ(html.state.points, 12.5);
      ASSERT_EQ(pdf.state.percent, 100);
      ASSERT_EQ(html.grade, 5);
      ASSERT_EQ(pdf.grade, 5);
    }
  }
}

TEST(Passes, RecordsFollowTheirSlots) {
  const QuizTasks tasks = ExampleQuiz(kSlovenian);
  // The list keeps both finished passes alive for the whole loop, so the same checks run on each
  // of them.
  for (const GradedPass &pass :
       {RunHtmlPass(tasks, TypedAnswers{}, kSlovenian), RunPdfPass(tasks, TypedAnswers{}, kSlovenian)}) {
    for (int slot = 0; slot < kSlotCount; ++slot) {
      SCOPED_TRACE(slot);
      EXPECT_EQ(pass.records[slot].slot, slot);
      EXPECT_EQ(pass.records[slot].question, tasks.questionText[slot]);
      // The split slot alone has three parts, and every other slot has one.
      EXPECT_EQ(pass.records[slot].partCount, slot == kSplitSlot ? 3 : 1);
    }
  }
}

// Seven single answers right, three of them typed unlike the plain text,
// four wrong, and the split right in two parts: 7 + 1 = 8 points.
TEST(Passes, WholeQuizSlotBySlot) {
  TypedAnswers typed;
  typed.single = {"1580000", "5040000,0", "3776 c", "4.76e3", "",     " 0,00001581 ",
                  "0.00125", "0,35",      "1.2.3",  "3,5E-6", "60480"};
  typed.split = {.high = "8", .mid = "13", .low = "44"};
  const GradedPass pass = RunHtmlPass(HandWrittenQuiz(), typed, kSlovenian);
  // The last slot is the split: it is not right as a whole, yet the row below gives it 1 point for
  // hours and minutes.
  const std::array<bool, 12> right = {true, true, false, true, false, true, true, false, false, true, true, false};
  const std::array<double, 12> points = {1, 1, 0, 1, 0, 1, 1, 0, 0, 1, 1, 1};
  for (int slot = 0; slot < kSlotCount; ++slot) {
    EXPECT_EQ(pass.records[slot].right, right[slot]) << "slot " << slot;
    EXPECT_EQ(pass.records[slot].points, points[slot]) << "slot " << slot;
  }
  EXPECT_EQ(pass.records[3].parts[0].typed, "4,76e3");
  // The blanks are ignored when judging but stay in the record. Trimming must not change the
  // stored text.
  EXPECT_EQ(pass.records[5].parts[0].typed, " 0,00001581 ");
  EXPECT_EQ(pass.state.points, 8);
  // 8 of 12.5 points is exactly 64 %, the default bound for grade 3.
  EXPECT_EQ(pass.state.percent, 64);
  EXPECT_EQ(pass.grade, 3);
}

// The plain text has no exponent and no grouping, however large or small the number is:
// 238000000000 and 0,0000035 are written out in full. It uses the separator of the format handed
// in. The split parts carry no leading zeros.
TEST(Passes, CorrectAnswersInThePlainText) {
  const TypedAnswers answers = CorrectAnswers(HandWrittenQuiz(), kSlovenian);
  EXPECT_EQ(answers.single,
            (std::array<std::string, 11>{"1580000", "5040000", "3776", "4760", "238000000000", "0,00001581", "0,00125",
                                         "0,035", "0,318", "0,0000035", "60480"}));
  EXPECT_EQ(answers.split.high, "8");
  EXPECT_EQ(answers.split.mid, "13");
  EXPECT_EQ(answers.split.low, "45");
}

} // namespace
} // namespace kalvero
