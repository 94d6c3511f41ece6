// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "class_test_code.h"
#include "draws.h"
#include "number_formats.h"
#include "prepare_tasks.h"
#include "row_names.h"
#include "run_program.h"

namespace kalvero {
namespace {

using testing::kEnglish;
using testing::kSlovenian;
using testing::RunProgram;

// ---- making a code ----

struct MadeCase {
  // Names the row in the printed parameter, through PrintTo.
  const char *name;
  // Six values from 0 to 22, the most significant first: the seed reads them as the digits of a
  // base 23 number.
  std::array<int, kTestCodeBodyLength> values;
  // The six characters and the check character, with a dash after the third.
  const char *text;
  // For 1 to 6 the base 23 number is 6436343 + 2 * 279841 + 3 * 12167 + 4 * 529 + 5 * 23 + 6 =
  // 7034763. The check character adds nothing to it.
  std::uint32_t seed;
};
// GoogleTest finds this overload by the argument's namespace and prints the row's name instead of
// the bytes of the struct.
void PrintTo(const MadeCase &c, std::ostream *os) { *os << c.name; }

class MadeCodes : public ::testing::TestWithParam<MadeCase> {};

// 1*v1 + ... + 6*v6 + 7*check is a multiple of 23.
TEST_P(MadeCodes, TextAndSeed) {
  const TestCode code = TestCode::FromValues(GetParam().values);
  EXPECT_EQ(code.Text(), GetParam().text);
  EXPECT_EQ(code.Seed(), GetParam().seed);
  // The way back: the reader must accept the shown text and return an equal code, so making and
  // reading agree on alphabet, dash and check.
  const CodeReading back = ReadTestCode(GetParam().text);
  EXPECT_EQ(back.problem, CodeProblem::None);
  EXPECT_EQ(back.code, code);
}

// SeedOne's weighted sum is 6, and 6 + 7 * 9 = 69 = 3 * 23, so its check is 9, written "C".
INSTANTIATE_TEST_SUITE_P(Codes, MadeCodes,
                         ::testing::Values(
                             // sum 0, check 0
                             MadeCase{"AllFirst", {0, 0, 0, 0, 0, 0}, "222-2222", 0},
                             // sum 91 = 22 (mod 23), 7 * 10 = 70 = 1 (mod 23): check 10, "D"
                             MadeCase{"Ascending", {1, 2, 3, 4, 5, 6}, "345-678D", 7034763},
                             // sum 238 = 8, 7 * 12 = 84 = 15: check 12, "F"
                             MadeCase{"Letters", {8, 9, 10, 11, 12, 13}, "ACD-EFHF", 54137091},
                             // sum 462 = 2, 7 * 3 = 21: check 3, "5"; the seed 23^6 - 1
                             MadeCase{"AllLast", {22, 22, 22, 22, 22, 22}, "VVV-VVV5", 148035888},
                             MadeCase{"SeedOne", {0, 0, 0, 0, 0, 1}, "222-223C", 1}),
                         testing::RowName());

// The counter hands out 1, 2, 3, 4, 5, 6, the values of the Ascending row above, so the same text
// must come out. Drawing the values in another order would show as other characters.
TEST(NewTestCode, TakesSixValuesFromTheRandomSource) {
  int next = 0;
  const TestCode code = NewTestCode([&next](int bound) {
    // A character has 23 possible values, 0 to 22, so each request must ask for that many.
    EXPECT_EQ(bound, 23);
    return ++next;
  });
  EXPECT_EQ(code.Text(), "345-678D");
}

// These codes differ from run to run, so a failure prints its code; without that it could not be
// repeated.
TEST(NewTestCode, FromTheSystemIsAlwaysReadable) {
  for (int i = 0; i < 200; ++i) {
    const TestCode code = NewTestCode();
    EXPECT_EQ(ReadTestCode(code.Text()).code, code) << code.Text();
  }
}

// ---- reading a typed code ----

struct ReadCase {
  const char *name;
  // Raw bytes as entered, which may be UTF-8, control characters or no valid text at all.
  std::string typed;
  CodeProblem problem;
  // Left empty in the refused rows, where it is not compared.
  const char *code; // as made, when read
  // The whole message, word for word; empty for a code that is read.
  std::string message;
};
void PrintTo(const ReadCase &c, std::ostream *os) { *os << c.name; }

class TypedCodes : public ::testing::TestWithParam<ReadCase> {};

// The message is built from the reading and the raw text together, because it quotes what was
// typed but counts without dashes and blanks: "34-5" is quoted with its dash and reported as 3
// characters.
TEST_P(TypedCodes, ReadOrRefusedWithTheReason) {
  const ReadCase &c = GetParam();
  const CodeReading reading = ReadTestCode(c.typed);
  EXPECT_EQ(reading.problem, c.problem);
  if (c.problem == CodeProblem::None) {
    EXPECT_EQ(reading.code.Text(), c.code);
  }
  EXPECT_EQ(CodeProblemMessage(reading, c.typed), c.message);
}

// A foreign character is reported before a wrong length: the row with the escape sequence has 11
// characters, yet expects BadCharacter. LongTextCut types 27 characters, 3 of them dashes, so the
// message counts 24, while the quotation stops after the first 24 typed ones, dashes included.
// Literals are split after some \x escapes because an escape swallows every hexadecimal digit that
// follows it, such as the 6 of 678 or the D.
const ReadCase kTyped[] = {
    {"AsShown", "345-678D", CodeProblem::None, "345-678D", ""},
    {"SmallLetters", "acd-efhf", CodeProblem::None, "ACD-EFHF", ""},
    {"NoDash", "345678D", CodeProblem::None, "345-678D", ""},
    {"BlanksAndDashesAnywhere", "  3 4-5 -678 d\t", CodeProblem::None, "345-678D", ""},
    {"EnDashAndNoBreakSpace",
     "345\xE2\x80\x93"
     "678\xC2\xA0"
     "D",
     CodeProblem::None, "345-678D", ""},
    {"Empty", "", CodeProblem::Empty, "", "Koda preizkusa je prazna."},
    {"OnlyDashes", " - -", CodeProblem::Empty, "", "Koda preizkusa je prazna."},
    {"OneShort", "345-678", CodeProblem::WrongLength, "",
     "Koda preizkusa »345-678« ima 6 znakov, prava koda pa 7 (na primer ABC-DEF7)."},
    {"OneTooMany", "345-678DD", CodeProblem::WrongLength, "",
     "Koda preizkusa »345-678DD« ima 8 znakov, prava koda pa 7 (na primer ABC-DEF7)."},
    {"ThreeCharacters", "34-5", CodeProblem::WrongLength, "",
     "Koda preizkusa »34-5« ima 3 znake, prava koda pa 7 (na primer ABC-DEF7)."},
    {"LetterO", "345-67OD", CodeProblem::BadCharacter, "",
     "Koda preizkusa »345-67OD« vsebuje znak »O«, ki ga v kodah ni (kode nimajo znakov 0, 1, B, G, I, L, O, S in Z)."},
    {"DigitOne", "345-6781", CodeProblem::BadCharacter, "",
     "Koda preizkusa »345-6781« vsebuje znak »1«, ki ga v kodah ni (kode nimajo znakov 0, 1, B, G, I, L, O, S in Z)."},
    {"SlovenianLetter", "šAC-DEF7", CodeProblem::BadCharacter, "",
     "Koda preizkusa »šAC-DEF7« vsebuje znak »š«, ki ga v kodah ni (kode nimajo znakov 0, 1, B, G, I, L, O, S in Z)."},
    {"ControlCharacterShownAsQuestionMark", "345\x1b[2J678D", CodeProblem::BadCharacter, "",
     "Koda preizkusa »345?[2J678D« vsebuje znak »?«, ki ga v kodah ni (kode nimajo znakov 0, 1, B, G, I, L, O, S in "
     "Z)."},
    {"RightToLeftOverride",
     "\xE2\x80\xAE"
     "345678D",
     CodeProblem::BadCharacter, "",
     "Koda preizkusa »?345678D« vsebuje znak »?«, ki ga v kodah ni (kode nimajo znakov 0, 1, B, G, I, L, O, S in Z)."},
    {"ByteThatIsNoUtf8",
     "345\x9b"
     "678D",
     CodeProblem::BadCharacter, "",
     "Koda preizkusa »345?678D« vsebuje znak »?«, ki ga v kodah ni (kode nimajo znakov 0, 1, B, G, I, L, O, S in Z)."},
    {"LongTextCut", "345-678D345-678D345-678D345", CodeProblem::WrongLength, "",
     "Koda preizkusa »345-678D345-678D345-678D…« ima 24 znakov, prava koda pa 7 (na primer ABC-DEF7)."},
    {"MistypedCheck", "345-678E", CodeProblem::CheckMismatch, "",
     "Koda preizkusa »345-678E« ni pravilna: zadnji, kontrolni znak se ne ujema. Preverite, ali ste jo prav "
     "prepisali."},
    {"NeighboursSwapped", "354-678D", CodeProblem::CheckMismatch, "",
     "Koda preizkusa »354-678D« ni pravilna: zadnji, kontrolni znak se ne ujema. Preverite, ali ste jo prav "
     "prepisali."},
    {"CheckSwappedWithItsNeighbour", "345-67D8", CodeProblem::CheckMismatch, "",
     "Koda preizkusa »345-67D8« ni pravilna: zadnji, kontrolni znak se ne ujema. Preverite, ali ste jo prav "
     "prepisali."},
};

INSTANTIATE_TEST_SUITE_P(Typed, TypedCodes, ::testing::ValuesIn(kTyped), testing::RowName());

// Every single mistyped character and every swap of two different
// neighbours, check character included, of a spread of codes is refused.
TEST(CheckCharacter, CatchesEverySingleMistakeAndEverySwapOfNeighbours) {
  // A fixed start makes the same 300 codes on every run, so a failure can be repeated. The
  // unsigned arithmetic wraps at 2^32, which is well defined.
  std::uint32_t state = 12345;
  for (int n = 0; n < 300; ++n) {
    std::array<int, kTestCodeBodyLength> values{};
    for (int &value : values) {
      state = state * 1103515245u + 12345u;
      // The low bits of such a generator repeat after short periods, so the value comes from the
      // upper 16 bits.
      value = static_cast<int>((state >> 16) % 23);
    }
    // The form without a dash, so every index below is a character that counts and each neighbour
    // in the string is a neighbour in the weighted sum.
    const std::string good = TestCode::FromValues(values).Characters();
    for (std::size_t at = 0; at < good.size(); ++at) {
      // Only characters of the alphabet are tried, so the refusal has to come from the check. A
      // change of d at weight w moves the sum by w * d; with w from 1 to 7, d from 1 to 22 either
      // way and 23 prime, that is never a multiple of 23.
      for (const char other : kTestCodeAlphabet) {
        if (other == good[at]) continue;
        std::string typed = good;
        typed[at] = other;
        EXPECT_EQ(ReadTestCode(typed).problem, CodeProblem::CheckMismatch) << good << " as " << typed;
      }
      // Equal neighbours swapped give the same code, which is rightly accepted. Otherwise the
      // weights differ by 1, so the sum moves by the difference of the two values: 354-678D sums
      // to 90 where 345-678D sums to 91.
      if (at + 1 < good.size() && good[at] != good[at + 1]) {
        std::string typed = good;
        std::swap(typed[at], typed[at + 1]);
        EXPECT_EQ(ReadTestCode(typed).problem, CodeProblem::CheckMismatch) << good << " as " << typed;
      }
    }
  }
}

// ---- the quiz of a code ----

TEST(TestCodeDraws, EveryPreparationGivesTheSameQuiz) {
  // Both preparations share one draws object. The quizzes agree only because PrepareTasks reseeds
  // it first; otherwise the second would go on from where the first stopped.
  const auto draws = TestCodeDraws(ReadTestCode("345-678D").code);
  QuizTasks first;
  QuizTasks second;
  PrepareTasks(first, *draws, kSlovenian);
  PrepareTasks(second, *draws, kSlovenian);
  EXPECT_EQ(first.questionText, second.questionText);
  EXPECT_EQ(first.answerValue, second.answerValue);
}

// The same generator as the tick-seeded quiz: a code gives the quiz of the
// tick value equal to its seed.
TEST(TestCodeDraws, AreTheTickSeededGeneratorsDraws) {
  const TestCode code = ReadTestCode("ACD-EFHF").code;
  const auto fromCode = TestCodeDraws(code);
  // The number is the seed of the Letters row above, handed over as if it were the tick count.
  TickSeededDraws fromTicks([] { return 54137091u; });
  // PrepareTasks would do this; here the draws are taken directly, so both generators must be
  // seeded by hand.
  fromCode->Reseed();
  fromTicks.Reseed();
  // One quiz takes 55 draws: ten slots of five, then three for slot 10 and two for slot 11.
  for (int i = 0; i < 55; ++i) EXPECT_EQ(fromCode->Draw(), fromTicks.Draw()) << "draw " << i;
}

struct PinnedCase {
  const char *name;
  // As typed, not necessarily as shown: one row uses small letters and blanks.
  const char *code;
  bool point; // the numbers with a decimal point
  // Indexed by slot and without the slot number, which the test puts in front. The last line holds
  // an answer in three units.
  std::array<const char *, kSlotCount> lines;
};
void PrintTo(const PinnedCase &c, std::ostream *os) { *os << c.name; }

class PinnedQuizzes : public ::testing::TestWithParam<PinnedCase> {};

// Each code's quiz, slot by slot, as the question and its correct answer. A
// change to the generator, the draws or the seeding changes them.
TEST_P(PinnedQuizzes, CodeGivesTheseQuestionsAndAnswers) {
  // The first half runs the probe as a process of its own, so nothing left over in this one can
  // influence the quiz.
  const PinnedCase &c = GetParam();
  std::vector<std::string> arguments = {KALVERO_TEST_CODE_PROBE};
  if (c.point) arguments.emplace_back("--point");
  arguments.emplace_back(c.code);
  const auto run = RunProgram(arguments);
  // These two stop the test on failure, since the output means nothing unless the program started
  // and ended well.
  ASSERT_TRUE(run.started);
  ASSERT_EQ(run.exitCode, 0);
  std::ostringstream expected;
  // Must match the probe's output format exactly, down to the newline after the last slot.
  for (int slot = 0; slot < kSlotCount; ++slot) expected << slot << ": " << c.lines[slot] << "\n";
  EXPECT_EQ(run.output, expected.str());

  // The same in this process, from the question texts and answers.
  const auto draws = TestCodeDraws(ReadTestCode(c.code).code);
  QuizTasks tasks;
  PrepareTasks(tasks, *draws, c.point ? kEnglish : kSlovenian);
  for (int slot = 0; slot < kSlotCount; ++slot) {
    // The 3 is the length of " = ". For "54,29 dm" the first 8 + 3 characters are compared, so the
    // separator marks the question's end and a longer expected question cannot pass.
    EXPECT_EQ(std::string(c.lines[slot]).substr(0, tasks.questionText[slot].size() + 3),
              tasks.questionText[slot] + " = ")
        << "slot " << slot;
  }
}

// clang-format off
// One slot a row reads better than the formatter's packing.
const PinnedCase kPinned[] = {
    {"AllFirst", "222-2222", false, {
        "54,29 dm = 5,429 m",
        "140,8 q = 1408000 dag",
        "24,2 EUR = 2420 c",
        "115 ml = 0,115 l",
        "6,7 ha = 6700000 dm2",
        "31,45 km = 314500 dm",
        "10 g = 0,00001 t",
        "0,73 c = 0,0073 EUR",
        "354 hl = 35400 l",
        "3,2 m2 = 0,032 a",
        "20 dni = 480 h",
        "94466 min = 65 dni 14 h 26 min"}},
    {"Ascending", "345-678D", false, {
        "175 dm = 17500 mm",
        "7,53 g = 0,00753 kg",
        "334,02 c = 3,3402 EUR",
        "178,21 l = 1,7821 hl",
        "0,3 dm2 = 0,003 m2",
        "102 cm = 10,2 dm",
        "13,65 g = 1,365 dag",
        "4,81 EUR = 481 c",
        "488,66 l = 48866 cl",
        "39 mm2 = 0,0039 dm2",
        "88 h = 5280 min",
        "44184 s = 12 h 16 min 24 s"}},
    {"AscendingWithAPoint", "345-678D", true, {
        "175 dm = 17500 mm",
        "7.53 g = 0.00753 kg",
        "334.02 c = 3.3402 EUR",
        "178.21 l = 1.7821 hl",
        "0.3 dm2 = 0.003 m2",
        "102 cm = 10.2 dm",
        "13.65 g = 1.365 dag",
        "4.81 EUR = 481 c",
        "488.66 l = 48866 cl",
        "39 mm2 = 0.0039 dm2",
        "88 h = 5280 min",
        "44184 s = 12 h 16 min 24 s"}},
    {"Letters", "ACD-EFHF", false, {
        "72,28 dm = 7,228 m",
        "1 dag = 0,01 kg",
        "0,1 c = 0,001 EUR",
        "33 cl = 3,3 dl",
        "3 mm2 = 0,03 cm2",
        "114,11 mm = 0,00011411 km",
        "541,92 kg = 54192 dag",
        "558,66 EUR = 55866 c",
        "107,77 l = 1,0777 hl",
        "32 mm2 = 0,32 cm2",
        "94 dni = 135360 min",
        "29198 s = 8 h 6 min 38 s"}},
    // Slot 0 drew a number that truncates to 0: the fallback 2,031.
    {"AllLast", "VVV-VVV5", false, {
        "2,031 cm = 0,2031 dm",
        "8,06 q = 806000 g",
        "106 c = 1,06 EUR",
        "0,6 hl = 6000 cl",
        "2 a = 0,02 ha",
        "4 cm = 0,00004 km",
        "2,5 g = 0,000025 q",
        "123,37 EUR = 12337 c",
        "147 cl = 1470 ml",
        "7 ha = 7000000 dm2",
        "26 dni = 2246400 s",
        "92142 min = 63 dni 23 h 42 min"}},
    {"AllLastWithAPoint", "vvv vvv 5", true, {
        "2.031 cm = 0.2031 dm",
        "8.06 q = 806000 g",
        "106 c = 1.06 EUR",
        "0.6 hl = 6000 cl",
        "2 a = 0.02 ha",
        "4 cm = 0.00004 km",
        "2.5 g = 0.000025 q",
        "123.37 EUR = 12337 c",
        "147 cl = 1470 ml",
        "7 ha = 7000000 dm2",
        "26 dni = 2246400 s",
        "92142 min = 63 dni 23 h 42 min"}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Codes, PinnedQuizzes, ::testing::ValuesIn(kPinned), testing::RowName());

} // namespace
} // namespace kalvero
