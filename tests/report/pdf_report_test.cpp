// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "pdf_words.h"
#include "report.h"
#include "report_fixture.h"
#include "row_names.h"
#include "run_program.h"

namespace kalvero {
namespace {

using testing::ExpectPlaced;
using testing::Font;
using testing::kPointsPerMm;
using testing::kTolerance;
using testing::PlacedText;
using testing::Word;
using testing::WordsIn;
using testing::WordsOf;

using testing::ExampleInput;
using testing::ExampleQuiz;
using testing::RunProgram;
using testing::TemporaryDirectory;

// The PDF of a finished quiz, written to a file and read back by poppler.
class WrittenPdf {
public:
  // Builds the report for the example quiz and writes it out at once, so path(), bytes() and
  // Read() all work on the same finished file. The path is formed from directory_, which therefore
  // has to exist first.
  explicit WrittenPdf(const ReportInput &input) : path_(directory_.path() / "report.pdf") {
    testing::WriteFile(path_, BuildReports(ExampleQuiz(), input).pdfBytes);
  }
  const std::filesystem::path &path() const { return path_; }
  std::string bytes() const { return testing::ReadFile(path_); }

  // Pass flags only: PopplerOutput puts the tool's name in front of them and the file's path
  // behind. A tool that fails to start or exits non-zero is recorded as a test failure there, not
  // thrown.
  std::string Read(const std::string &tool, std::vector<std::string> options = {}) const {
    return testing::PopplerOutput(tool, std::move(options), path_);
  }

private:
  // Declared before path_ because members are initialised in declaration order and path_ is built
  // from this directory. Swapping the two would read a directory that is not yet constructed.
  TemporaryDirectory directory_;
  std::filesystem::path path_;
};

// Lets a table row give its answers in one expression: eleven texts for slots 0 to 10, and the
// three-part answer for slot 11.
TypedAnswers Typed(std::array<std::string, 11> single, SplitAnswer split) {
  TypedAnswers answers;
  answers.single = std::move(single);
  answers.split = std::move(split);
  return answers;
}

// ---- document information ----

struct InfoCase {
  const char *name;
  std::string title;
  LocalDateTime now;
  // The raw PDF date, with each part after the year padded to two digits: 7 March 2024 at 9:05:03
  // gives D:20240307090503.
  std::string creationDate;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// InfoCase. Without it a failing case would be shown as a dump of the struct's bytes.
void PrintTo(const InfoCase &c, std::ostream *os) { *os << c.name; }

class PdfInfo : public ::testing::TestWithParam<InfoCase> {};

TEST_P(PdfInfo, KeysAndPageSize) {
  const InfoCase &c = GetParam();
  ReportInput input = ExampleInput(TypedAnswers{});
  input.applicationTitle = c.title;
  input.now = c.now;
  const WrittenPdf pdf(input);
  std::map<std::string, std::string> info;
  // With -rawdates pdfinfo prints the date string as it stands in the file. Otherwise it would be
  // reformatted, and the comparison with "D:..." could not work.
  std::istringstream lines(pdf.Read("pdfinfo", {"-rawdates"}));
  for (std::string line; std::getline(lines, line);) {
    // Only the first colon separates key from value, so the date keeps its own: "CreationDate:
    // D:2024..." splits into "CreationDate" and "D:2024...".
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    info[line.substr(0, colon)] = line.substr(line.find_first_not_of(' ', colon + 1));
  }
  // A key that pdfinfo did not print reads as an empty string through operator[], so a missing
  // entry shows up as an ordinary mismatch.
  EXPECT_EQ(info["Title"], c.title);
  EXPECT_EQ(info["Creator"], c.title);
  EXPECT_EQ(info["Author"], "RV");
  EXPECT_EQ(info["Producer"], "fpGUI Toolkit 1.4.1");
  EXPECT_EQ(info["CreationDate"], c.creationDate);
  EXPECT_EQ(info["Pages"], "1");
  // The width comes first, so this is A4 lying on its side. Together with the rotation of 0 below
  // it shows that the page itself is landscape, not a turned portrait page.
  EXPECT_EQ(info["Page size"], "842 x 595 pts (A4)");
  EXPECT_EQ(info["Page rot"], "0");
}

INSTANTIATE_TEST_SUITE_P(
    Dates, PdfInfo,
    ::testing::Values(InfoCase{"Morning", "kalvero", {{2024, 3, 7}, 9, 5, 3}, "D:20240307090503"},
                      InfoCase{"LastSecondOfTheYear", "kalvero", {{2025, 12, 31}, 23, 59, 59}, "D:20251231235959"},
                      InfoCase{"Midnight", "kalvero-test", {{2026, 1, 1}, 0, 0, 0}, "D:20260101000000"},
                      // Beyond ASCII the title goes in as UTF-16, which readers decode.
                      InfoCase{"SlovenianTitle", "Kalvero učilnica", {{2026, 12, 20}, 8, 0, 0}, "D:20261220080000"},
                      InfoCase{"TitleBeyondTheBmp", "Kviz 🙂", {{2026, 12, 20}, 8, 0, 0}, "D:20261220080000"}),
    testing::RowName());

// ---- fonts and streams ----

TEST(PdfFile, FourStandardType1FontsNotEmbeddedAndNoFilters) {
  // The name brings in Ž and Č, so the font checks also cover a page with letters beyond ASCII.
  const WrittenPdf pdf(ExampleInput(TypedAnswers{}, "Žiga Čeh"));
  std::istringstream rows(pdf.Read("pdffonts"));
  std::string line;
  std::getline(rows, line); // header
  std::getline(rows, line); // rule
  std::vector<std::string> names;
  for (; std::getline(rows, line);) {
    std::istringstream columns(line);
    std::string name, type1, type2, encoding, embedded;
    // Columns are split at whitespace, which works because these font names hold no spaces. "Type
    // 1" fills two variables, the encoding one, and the fifth word is then the embedded column.
    columns >> name >> type1 >> type2 >> encoding >> embedded;
    names.push_back(name);
    std::string type = type1; // the type is two words, "Type 1"
    type.append(" ").append(type2);
    EXPECT_EQ(type, "Type 1") << name;
    EXPECT_EQ(embedded, "no") << name;
  }
  // Compares order and number as well as names: a fifth font, or the same four in another order,
  // fails.
  EXPECT_EQ(names, (std::vector<std::string>{"Helvetica-Bold", "Helvetica", "Courier", "Times-Italic"}));
  const std::string bytes = pdf.bytes();
  // The search runs over the raw file, so it covers every object in it and not just the page's
  // content.
  EXPECT_EQ(bytes.find("/Filter"), std::string::npos);
  EXPECT_EQ(bytes.find("/FontFile"), std::string::npos);
  // Shows that font dictionaries can be found in the raw bytes, which gives the two absences above
  // their meaning.
  EXPECT_NE(bytes.find("/BaseFont /Helvetica-Bold"), std::string::npos);
}

// ---- texts and their places ----

// The solution lines of the example quiz and where each slot's two lines go.
struct GridPlace {
  // Millimetres from the top-left corner to the start of the solution line's baseline. The answer
  // line has the same x and stands 7 mm lower.
  int x, y;
  const char *solution;
};
// Indexed by slot: 0 to 4 run down the left column, 5 to 9 down the right, and 10 and 11 share the
// last row. Rows are 21 mm apart, from 50 to 155.
const GridPlace kGrid[12] = {
    {20, 50, "15,8 km = 1580000 cm "},     {20, 71, "2,031 g = 0,2031 dag "},
    {20, 92, "2,031 c = 0,02031 EUR "},    {20, 113, "2,031 ml = 0,2031 cl "},
    {20, 134, "2,031 mm2 = 0,02031 cm2 "}, {140, 50, "15,81 mm = 0,00001581 km "},
    {140, 71, "2,031 g = 0,2031 dag "},    {140, 92, "2,031 c = 0,02031 EUR "},
    {140, 113, "2,031 ml = 0,2031 cl "},   {140, 134, "2,031 mm2 = 0,02031 cm2 "},
    {20, 155, "21 min = 1260 s "},         {140, 155, "45678 s = 12 h 41 min 18 s"},
};

struct PageCase {
  const char *name;
  TypedAnswers answers;
  std::string pupilName;
  std::array<const char *, 12> answerLines; // by slot
  std::string summary;
  std::string grade;
};
void PrintTo(const PageCase &c, std::ostream *os) { *os << c.name; }

// A full score is 11 single answers at 1 point and three split parts at 0.5, so 12.5. In "Mixed"
// seven singles are right and the split has two right parts, which gives 7 + 1 = 8 points or 64 %,
// yet the split counts among the five wrong answers. Its "2 EUR" prints as "2 EUR EUR" because the
// unit is added to whatever was typed.
const PageCase kPages[] = {
    {"AllRight",
     Typed({"1580000", "0,2031", "0,02031", "0,2031", "0,02031", "0,00001581", "0,2031", "0,02031", "0,2031", "0,02031",
            "1260"},
           {.high = "12", .mid = "41", .low = "18"}),
     "Ana Novak, 5.b",
     {"Odgovor: 1580000 cm Pravilno!", "Odgovor: 0,2031 dag Pravilno!", "Odgovor: 0,02031 EUR Pravilno!",
      "Odgovor: 0,2031 cl Pravilno!", "Odgovor: 0,02031 cm2 Pravilno!", "Odgovor: 0,00001581 km Pravilno!",
      "Odgovor: 0,2031 dag Pravilno!", "Odgovor: 0,02031 EUR Pravilno!", "Odgovor: 0,2031 cl Pravilno!",
      "Odgovor: 0,02031 cm2 Pravilno!", "Odgovor: 1260 s Pravilno!", "Odgovor: 12 h 41 min 18 s Pravilno! "},
     "Pravilnih: 12   Napacnih: 0   Tock: 12,5 t (100,00 %)",
     "Ocena: Odlicno(5)"},
    {"Mixed",
     Typed({"1580000.0", "0.2031", "0,02031", "0,2031", "0,02031", "0,0000158", "<b>2</b>", "2 EUR", "", "0,02031",
            "1260"},
           {.high = "12", .mid = "41", .low = "17"}),
     "Žiga Čeh Šuštar, 5.č",
     {"Odgovor: 1580000,0 cm Pravilno!", "Odgovor: 0,2031 dag Pravilno!", "Odgovor: 0,02031 EUR Pravilno!",
      "Odgovor: 0,2031 cl Pravilno!", "Odgovor: 0,02031 cm2 Pravilno!", "Odgovor: 0,0000158 km Napacno!",
      "Odgovor: <b>2</b> dag Napacno!", "Odgovor: 2 EUR EUR Napacno!", "Odgovor:  cl Napacno!",
      "Odgovor: 0,02031 cm2 Pravilno!", "Odgovor: 1260 s Pravilno!", "Odgovor: 12 h 41 min 17 s Napacno! "},
     "Pravilnih: 7   Napacnih: 5   Tock: 8,0 t (64,00 %)",
     "Ocena: Dobro(3)"},
    {"Empty",
     TypedAnswers{},
     "Ana",
     {"Odgovor:  cm Napacno!", "Odgovor:  dag Napacno!", "Odgovor:  EUR Napacno!", "Odgovor:  cl Napacno!",
      "Odgovor:  cm2 Napacno!", "Odgovor:  km Napacno!", "Odgovor:  dag Napacno!", "Odgovor:  EUR Napacno!",
      "Odgovor:  cl Napacno!", "Odgovor:  cm2 Napacno!", "Odgovor:  s Napacno!", "Odgovor:  h  min  s Napacno! "},
     "Pravilnih: 0   Napacnih: 12   Tock: 0,0 t (0,00 %)",
     "Ocena: Nezadostno(1)"},
};

class PdfPage : public ::testing::TestWithParam<PageCase> {};

TEST_P(PdfPage, EveryTextAtItsPlace) {
  const PageCase &c = GetParam();
  const WrittenPdf pdf(ExampleInput(c.answers, c.pupilName));
  std::vector<PlacedText> texts = {
      {Font::HelveticaBold, 23, 20, 20, "Pretvorbe merskih enot"},
      {Font::Helvetica, 20, 20, 30, c.pupilName},
  };
  // Two lines a slot. In the left column ExpectPlaced also picks up the right column's words on
  // that baseline, but it sorts by x and compares just as many words as the text has.
  for (int slot = 0; slot < 12; ++slot) {
    texts.push_back({Font::Courier, 14, kGrid[slot].x, kGrid[slot].y, kGrid[slot].solution});
    texts.push_back({Font::Courier, 14, kGrid[slot].x, kGrid[slot].y + 7, c.answerLines[slot]});
  }
  // The summary and the grade share a baseline, so each needs its own entry: the summary's check
  // ignores the words to its right, and the final word count would miss them.
  texts.push_back({Font::HelveticaBold, 14, 20, 183, c.summary});
  texts.push_back({Font::HelveticaBold, 16, 155, 183, c.grade});
  // Time and date come from ExampleInput. The day and the hour stand unpadded, while month,
  // minutes and seconds take two digits.
  texts.push_back({Font::Helvetica, 12, 20, 190, "Cas resevanja: 0:12:34   Datum: 7. 03. 2024 ob 9:05:03"});
  // The points are percentages of 12.5: 64 % is 8.00 and 78 % is 9.75. For 45 % the exact value is
  // 5.625, and the expected text is 5,62, not 5,63.
  texts.push_back({Font::TimesItalic, 12, 20, 197,
                   "Kriterij ocenjevanja: Zadostno(2) od 5,62 t (45 %); Dobro(3) od 8,00 t (64 %); "
                   "Pravdobro(4) od 9,75 t (78 %); Odlicno(5) od 11,25 t (90 %). "});
  ExpectPlaced(WordsOf(pdf.path()), texts);
}

INSTANTIATE_TEST_SUITE_P(Quizzes, PdfPage, ::testing::ValuesIn(kPages), testing::RowName());

// ---- the pupil's name ----

struct NameCase {
  const char *name;
  std::string typed;
  std::string extracted; // what a reader copies off the page
};
void PrintTo(const NameCase &c, std::ostream *os) { *os << c.name; }

class PdfName : public ::testing::TestWithParam<NameCase> {};

TEST_P(PdfName, ReadsBackAsTyped) {
  const NameCase &c = GetParam();
  const WrittenPdf pdf(ExampleInput(TypedAnswers{}, c.typed));
  std::vector<std::string> nameWords;
  const double baseline = 30 * kPointsPerMm;
  for (const Word &w : WordsOf(pdf.path())) {
    // Turns the bottom of the word's box into its baseline: Helvetica reaches 0.207 of its size
    // below it, 4.14 points at size 20. The tolerance is half a millimetre and the neighbouring
    // lines stand at 20 and 50 mm, so only the name's line matches.
    if (std::abs(w.yMax - 0.207 * 20 - baseline) <= kTolerance) nameWords.push_back(w.text);
  }
  // Compares word by word, so the width of the gaps between words is not checked.
  EXPECT_EQ(nameWords, WordsIn(c.extracted));
}

INSTANTIATE_TEST_SUITE_P(Names, PdfName,
                         ::testing::Values(NameCase{"SlovenianLetters", "Žiga Čeh Šuštar, 5.č", "Žiga Čeh Šuštar, 5.č"},
                                           NameCase{"SmallLetters", "žšč ćđ", "žšč ćđ"},
                                           NameCase{"StringDelimiters", "Ana (5.b) \\ x)", "Ana (5.b) \\ x)"},
                                           NameCase{"Markup", "<script>alert(1)</script>", "<script>alert(1)</script>"},
                                           NameCase{"LettersCp1250Lacks", "Åsa 日本", "?sa ??"},
                                           NameCase{"ControlCharacters", std::string("Ana\0Novak\tX", 11),
                                                    "Ana?Novak?X"}),
                         testing::RowName());

} // namespace
} // namespace kalvero
