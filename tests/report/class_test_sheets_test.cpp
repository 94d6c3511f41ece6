// SPDX-License-Identifier: MIT
// The answer key and the paper version of a class test, read back by
// poppler: every text at its place, in its font, with its Slovenian letters.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "class_test_sheets.h"
#include "number_formats.h"
#include "pdf_words.h"
#include "prepare_tasks.h"
#include "row_names.h"
#include "run_program.h"

namespace kalvero {
namespace {

using testing::ExpectPlaced;
using testing::Font;
using testing::PlacedText;
using testing::TemporaryDirectory;
using testing::WordsOf;

// The test 345-678D with 30 minutes and its own grade limits.
TestSheetInput SampleTest() {
  TestSheetInput input;
  // The code decides the twelve tasks, so the questions and solutions written out in the tests
  // below hold for this code only.
  input.test.code = ReadTestCode("345-678D").code;
  input.number = testing::kSlovenian;
  // Percentages for the grades 2 to 5, in rising order. kCriteria repeats them in print and has to
  // change with them.
  input.test.gradeLimits = {{50, 62, 76, 88}};
  input.test.minutes = 30;
  // A fixed moment instead of the clock, so each run builds the sheets from the same input.
  input.now = {{2026, 12, 20}, 8, 0, 0};
  return input;
}

// Millimetres, with x from the left and y downwards. The rows are 21 apart, from 50 to 134, and
// the last row follows at 155.
struct SlotPlace {
  int x, y; // the slot's solution line
};
// Slots 0-4 left, 5-9 right, 10 and 11 side by side in the last row.
constexpr std::array<SlotPlace, 12> kPlaces = {{{20, 50},
                                                {20, 71},
                                                {20, 92},
                                                {20, 113},
                                                {20, 134},
                                                {140, 50},
                                                {140, 71},
                                                {140, 92},
                                                {140, 113},
                                                {140, 134},
                                                {20, 155},
                                                {140, 155}}};

// The points are the sample's percentages of the 12,5 points a test can bring: 50 % is 6,25, 62 %
// is 7,75, 76 % is 9,50 and 88 % is 11,00. Both sheets must print the same line.
const std::string kCriteria = "Kriterij ocenjevanja: Zadostno(2) od 6,25 t (50 %); Dobro(3) od 7,75 t (62 %); "
                              "Pravdobro(4) od 9,50 t (76 %); Odlicno(5) od 11,00 t (88 %). ";

// WordsOf reads from a path, so the bytes go through a file first. The directory object has to
// live until the words are read; the result is complete before it is destroyed.
std::vector<testing::Word> WordsOfSheet(const std::string &bytes) {
  const TemporaryDirectory directory;
  const auto path = directory.path() / "list.pdf";
  testing::WriteFile(path, bytes);
  return WordsOf(path);
}

TEST(AnswerKey, EveryQuestionWithItsAnswerAtItsPlace) {
  const TestSheetInput input = SampleTest();
  // In slot order, like kPlaces, because one index picks both. The last solution splits the
  // seconds: 12 · 3600 + 16 · 60 + 24 = 44184.
  const std::array<const char *, 12> solutions = {
      "175 dm = 17500 mm",   "7,53 g = 0,00753 kg", "334,02 c = 3,3402 EUR", "178,21 l = 1,7821 hl",
      "0,3 dm2 = 0,003 m2",  "102 cm = 10,2 dm",    "13,65 g = 1,365 dag",   "4,81 EUR = 481 c",
      "488,66 l = 48866 cl", "39 mm2 = 0,0039 dm2", "88 h = 5280 min",       "44184 s = 12 h 16 min 24 s"};
  std::vector<PlacedText> texts = {
      {Font::HelveticaBold, 23, 20, 20, "Pretvorbe merskih enot: rešitve"},
      {Font::Helvetica, 20, 20, 30, "Preizkus 345-678D"},
  };
  for (int slot = 0; slot < 12; ++slot) {
    texts.push_back({Font::Courier, 14, kPlaces[slot].x, kPlaces[slot].y, solutions[slot]});
  }
  // The line with the top score is expected on the answer key only; the list for the paper version
  // has nothing at 183.
  texts.push_back({Font::HelveticaBold, 14, 20, 183, "Točk največ: 12,5 t"});
  texts.push_back({Font::Helvetica, 12, 20, 190, "Čas reševanja: 30 min"});
  texts.push_back({Font::TimesItalic, 12, 20, 197, kCriteria});
  ExpectPlaced(WordsOfSheet(AnswerKeyBytes(QuizOfTestCode(input.test.code, input.number), input)), texts);
}

TEST(PaperTest, QuestionsWithEmptyAnswerLinesANameLineAndTheCode) {
  const TestSheetInput input = SampleTest();
  // The same tasks as in the answer key with the result left blank: twelve underscores for a
  // single answer, four for each part of the time in hours, minutes and seconds.
  const std::array<const char *, 12> questions = {
      "175 dm = ____________ mm",   "7,53 g = ____________ kg",  "334,02 c = ____________ EUR",
      "178,21 l = ____________ hl", "0,3 dm2 = ____________ m2", "102 cm = ____________ dm",
      "13,65 g = ____________ dag", "4,81 EUR = ____________ c", "488,66 l = ____________ cl",
      "39 mm2 = ____________ dm2",  "88 h = ____________ min",   "44184 s = ____ h ____ min ____ s"};
  std::vector<PlacedText> texts = {
      {Font::HelveticaBold, 23, 20, 20, "Pretvorbe merskih enot"},
      {Font::HelveticaBold, 16, 215, 20, "Preizkus 345-678D"},
      {Font::Helvetica, 20, 20, 30, "Ime, priimek in razred: ______________________________"},
  };
  for (int slot = 0; slot < 12; ++slot) {
    texts.push_back({Font::Courier, 14, kPlaces[slot].x, kPlaces[slot].y, questions[slot]});
  }
  texts.push_back({Font::Helvetica, 12, 20, 190, "Čas reševanja: 30 min"});
  texts.push_back({Font::TimesItalic, 12, 20, 197, kCriteria});
  ExpectPlaced(WordsOfSheet(PaperTestBytes(QuizOfTestCode(input.test.code, input.number), input)), texts);
}

// Without a time limit there is no time line; the default limits are those
// of every quiz.
TEST(PaperTest, WithoutALimitAndWithTheDefaultGrades) {
  TestSheetInput input = SampleTest();
  // The minutes are optional, and an empty value means no limit, which is different from a limit
  // of zero.
  input.test.minutes.reset();
  input.test.gradeLimits = {};
  // The English format puts a decimal point in the task and in the criteria, while the words stay
  // Slovenian.
  input.number = testing::kEnglish;
  const auto words = WordsOfSheet(PaperTestBytes(QuizOfTestCode(input.test.code, input.number), input));
  std::string page;
  // The words come one by one, so they are joined with single spaces to let a search match a
  // phrase that spans several of them.
  for (const auto &word : words) page += word.text + " ";
  EXPECT_EQ(page.find("Čas"), std::string::npos) << page;
  EXPECT_NE(page.find("7.53 g = ____________ kg"), std::string::npos) << page;
  // 45 % of 12.5 points is 5.625, which the sheet prints with two decimals as 5.62.
  EXPECT_NE(page.find("Zadostno(2) od 5.62 t (45 %);"), std::string::npos) << page;
}

// The group's extra time is printed beside the limit, counted as the quiz
// counts it: rounded up to the second.
struct TimeLineCase {
  const char *name;
  int minutes;
  double factor;
  std::string line;
};
void PrintTo(const TimeLineCase &c, std::ostream *os) { *os << c.name; }

// 25 minutes times 1,5 are 37,5, printed as 37 min 30 s. One minute times 1,01 is 60,6 seconds,
// which goes up to 61 and is printed as 1 min 1 s. Whole minutes are printed without seconds.
const TimeLineCase kTimeLines[] = {
    {"WholeMinutes", 30, 1.5, "Čas reševanja: 30 min; skupina dodatni-cas ima 1,5-krat toliko časa (45 min)"},
    {"HalfAMinute", 25, 1.5, "Čas reševanja: 25 min; skupina dodatni-cas ima 1,5-krat toliko časa (37 min 30 s)"},
    {"ASecondRoundedUp", 1, 1.01, "Čas reševanja: 1 min; skupina dodatni-cas ima 1,01-krat toliko časa (1 min 1 s)"},
};

class TimeLines : public ::testing::TestWithParam<TimeLineCase> {};

TEST_P(TimeLines, BothSheetsTellTheGroupsTime) {
  TestSheetInput input = SampleTest();
  input.test.minutes = GetParam().minutes;
  input.test.extraTime = ExtraTime{"dodatni-cas", GetParam().factor};
  const QuizTasks tasks = QuizOfTestCode(input.test.code, input.number);
  // Both sheets are built from one set of tasks and have to print the same line at the same place.
  for (const std::string &bytes : {AnswerKeyBytes(tasks, input), PaperTestBytes(tasks, input)}) {
    // The time line alone, between the summary's line (183 mm) and the criteria's (197 mm).
    std::vector<testing::Word> line;
    for (const testing::Word &word : WordsOfSheet(bytes)) {
      // The word boxes are measured in points, the places in millimetres. The middle of the box is
      // used so that tall and low letters of one line fall into the same band.
      const double middle = (word.yMin + word.yMax) / 2 / testing::kPointsPerMm;
      if (middle > 186 && middle < 192) line.push_back(word);
    }
    ExpectPlaced(line, {{Font::Helvetica, 12, 20, 190, GetParam().line}});
  }
}

INSTANTIATE_TEST_SUITE_P(Sheets, TimeLines, ::testing::ValuesIn(kTimeLines), testing::RowName());

} // namespace
} // namespace kalvero
