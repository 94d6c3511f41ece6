// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "report.h"
#include "report_fixture.h"
#include "row_names.h"
#include "text_encoding.h"

namespace kalvero {
namespace {

using testing::ExampleInput;
using testing::ExampleQuiz;

using Lines = std::vector<std::string>;

// Builds whole HTML reports from a fixed example quiz and compares them line by line, first as the
// UTF-8 text in htmlLines, then as the windows-1250 bytes in htmlBytes. The helpers make the typed
// answers and put the shared page head before each expected page; ExampleInput joins answers and
// name into the input of BuildReports. The rows of kHtmlCases run through two tests, one for the
// text and one for the line ends. A second table pins lines with other letters byte for byte, and
// the last suite tests Cp1250Text on its own, broken UTF-8 included.
TypedAnswers Typed(std::array<std::string, 11> single, SplitAnswer split) {
  TypedAnswers answers;
  // The eleven texts belong to slots 0 to 10, the split answer to slot 11. A shorter list leaves
  // the rest empty, so Typed({"č"}, {}) answers slot 0 alone.
  answers.single = std::move(single);
  answers.split = std::move(split);
  return answers;
}

// Every answer right, in the forms a pupil types.
TypedAnswers AllRight() {
  // In slot order, which is not the order on the page: slots 0 to 4 stand in the left column and 5
  // to 9 in the right, so the sixth text appears in the second cell. The split answer fits its
  // task: 12 · 3600 + 41 · 60 + 18 = 45678 seconds.
  return Typed({"1580000", "0,2031", "0,02031", "0,2031", "0,02031", "0,00001581", "0,2031", "0,02031", "0,2031",
                "0,02031", "1260"},
               {.high = "12", .mid = "41", .low = "18"});
}

// Slots 0-4, 9 and 10 right (slot 0 and 1 typed with a point), 5-8 wrong,
// two of three split parts right: 8 points, exactly 64 %.
TypedAnswers Mixed() {
  // Each wrong text fails in its own way: slot 5 lacks the last digit, slot 6 holds markup that
  // must come out escaped, slot 7 repeats the unit and slot 8 is empty. The seven right answers
  // give 7 points and the two right split parts 1 more, so 8 of 12,5 is 64 %. The split task still
  // counts as wrong, hence 7 right and 5 wrong on the page.
  return Typed(
      {"1580000.0", "0.2031", "0,02031", "0,2031", "0,02031", "0,0000158", "<b>2</b>", "2 EUR", "", "0,02031", "1260"},
      {.high = "12", .mid = "41", .low = "17"});
}

// The lines that are the same on each page. The declared charset has to agree with the encoding of
// htmlBytes, or a browser shows the wrong letters. This vector is filled at run time, in the order
// of definition, so it must stay above kHtmlCases, which copies it.
const Lines kHead = {
    "<html>",
    "<head>",
    R"(<META HTTP-EQUIV="Content-Type" CONTENT="text/html; charset=windows-1250">)",
    "<title>Pretvorbe merskih enot</title>",
    "</head>",
    "<body>",
    R"(<img src="http://localhost/Razno/_w/logo_ptica_home_gif.jpg" alt="KVLA" height="80" width="80">)",
    "&nbsp &nbsp Selvarin",
    "<h1> Pretvorbe merskih enot </h1>",
    "<hr>",
};

// Copies the parts one after another. The elements of an initializer list are const and cannot be
// moved from.
Lines Joined(std::initializer_list<Lines> parts) {
  Lines all;
  for (const Lines &part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// One complete page: the answers and the name go in, the lines come out. The name is given as
// typed, and the expected heading has it escaped.
struct HtmlCase {
  const char *name;
  TypedAnswers answers;
  std::string pupilName;
  // In UTF-8 and without line ends; those are checked on the file's bytes.
  Lines lines;
};

void PrintTo(const HtmlCase &c, std::ostream *os) { *os << c.name; }

// Each cell first repeats the question with what was typed, then gives the right answer after
// "Odgovor". An empty answer therefore leaves two blanks, as in "15,8 km =  cm", and a typed point
// comes out as a comma. Blanks count: a wrong single answer has two before "Napačno!", the split
// one has one, and the grade line of the top grade is spaced differently from the other two. The
// table goes row by row with slots 0 and 5, then 1 and 6, and ends with 10 and 11.
const HtmlCase kHtmlCases[] = {
    {"AllRight", AllRight(), "Ana Novak, 5.b",
     Joined({kHead,
             {
                 "<h3>Ana Novak, 5.b</h3>",
                 "<p></p>",
                 R"(<table border="1"  cellpadding="5">)",
                 "<tr>",
                 "<td><p>15,8 km = 1580000 cm<br>",
                 "Odgovor: &nbsp 1580000 cm &nbsp Pravilno!</p>",
                 "<p></p></td>",
                 "<p></p>",
                 "<td><p>15,81 mm = 0,00001581 km<br>",
                 "Odgovor: &nbsp 0,00001581 km &nbsp Pravilno!</p>",
                 "<p></p></td>",
                 "<p></p>",
                 "</tr><tr>",
                 "<td><p>2,031 g = 0,2031 dag<br>",
                 "Odgovor: &nbsp 0,2031 dag &nbsp Pravilno!</p>",
                 "<p></p></td>",
                 "<p></p>",
                 "<td><p>2,031 g = 0,2031 dag<br>",
                 "Odgovor: &nbsp 0,2031 dag &nbsp Pravilno!</p>",
                 "<p></p></td>",
                 "<p></p>",
                 "</tr><tr>",
                 "<td><p>2,031 c = 0,02031 EUR<br>",
                 "Odgovor: &nbsp 0,02031 EUR &nbsp Pravilno!</p>",
                 "<p></p></td>",
                 "<p></p>",
                 "<td><p>2,031 c = 0,02031 EUR<br>",
                 "Odgovor: &nbsp 0,02031 EUR &nbsp Pravilno!</p>",
                 "<p></p></td>",
                 "<p></p>",
                 "</tr><tr>",
                 "<td><p>2,031 ml = 0,2031 cl<br>",
                 "Odgovor: &nbsp 0,2031 cl &nbsp Pravilno!</p>",
                 "<p></p></td>",
                 "<p></p>",
                 "<td><p>2,031 ml = 0,2031 cl<br>",
                 "Odgovor: &nbsp 0,2031 cl &nbsp Pravilno!</p>",
                 "<p></p></td>",
                 "<p></p>",
                 "</tr><tr>",
                 "<td><p>2,031 mm2 = 0,02031 cm2<br>",
                 "Odgovor: &nbsp 0,02031 cm2 &nbsp Pravilno!</p>",
                 "<p></p></td>",
                 "<p></p>",
                 "<td><p>2,031 mm2 = 0,02031 cm2<br>",
                 "Odgovor: &nbsp 0,02031 cm2 &nbsp Pravilno!</p>",
                 "<p></p></td>",
                 "<p></p>",
                 "<tr>",
                 "<td><p>21 min = 1260 s<br>",
                 "Odgovor: &nbsp 1260 s &nbsp Pravilno!</p>",
                 "<p></p></td>",
                 "<p></p>",
                 "<td><p>45678 s = 12 h 41 min 18 s<br>",
                 "Odgovor: &nbsp 12 h 41 min 18 s &nbsp Pravilno!</p><p></p></td>",
                 "<p></p>",
                 "</tr></table>",
                 "<p></p>",
                 "<br>",
                 "<h3><PRE> Pravilnih: 12 &nbsp Napačnih:0 &nbsp Točk:12,5 &nbsp &nbsp 100,00 % <br>",
                 " Čas 0:12:34 &nbsp  Ocena: Odlično(5)</PRE></h3>",
                 "<hr>",
                 "9:05:03&nbsp &nbsp7. 03. 2024",
                 "</body>",
                 "</html>",
             }})},
    {"Empty", TypedAnswers{}, "Ana Novak, 5.b",
     Joined({kHead,
             {
                 "<h3>Ana Novak, 5.b</h3>",
                 "<p></p>",
                 R"(<table border="1"  cellpadding="5">)",
                 "<tr>",
                 "<td><p>15,8 km =  cm<br>",
                 "Odgovor: &nbsp 1580000 cm &nbsp  Napačno!</p>",
                 "<p></p></td>",
                 "<p></p>",
                 "<td><p>15,81 mm =  km<br>",
                 "Odgovor: &nbsp 0,00001581 km &nbsp  Napačno!</p>",
                 "<p></p></td>",
                 "<p></p>",
                 "</tr><tr>",
                 "<td><p>2,031 g =  dag<br>",
                 "Odgovor: &nbsp 0,2031 dag &nbsp  Napačno!</p>",
                 "<p></p></td>",
                 "<p></p>",
                 "<td><p>2,031 g =  dag<br>",
                 "Odgovor: &nbsp 0,2031 dag &nbsp  Napačno!</p>",
                 "<p></p></td>",
                 "<p></p>",
                 "</tr><tr>",
                 "<td><p>2,031 c =  EUR<br>",
                 "Odgovor: &nbsp 0,02031 EUR &nbsp  Napačno!</p>",
                 "<p></p></td>",
                 "<p></p>",
                 "<td><p>2,031 c =  EUR<br>",
                 "Odgovor: &nbsp 0,02031 EUR &nbsp  Napačno!</p>",
                 "<p></p></td>",
                 "<p></p>",
                 "</tr><tr>",
                 "<td><p>2,031 ml =  cl<br>",
                 "Odgovor: &nbsp 0,2031 cl &nbsp  Napačno!</p>",
                 "<p></p></td>",
                 "<p></p>",
                 "<td><p>2,031 ml =  cl<br>",
                 "Odgovor: &nbsp 0,2031 cl &nbsp  Napačno!</p>",
                 "<p></p></td>",
                 "<p></p>",
                 "</tr><tr>",
                 "<td><p>2,031 mm2 =  cm2<br>",
                 "Odgovor: &nbsp 0,02031 cm2 &nbsp  Napačno!</p>",
                 "<p></p></td>",
                 "<p></p>",
                 "<td><p>2,031 mm2 =  cm2<br>",
                 "Odgovor: &nbsp 0,02031 cm2 &nbsp  Napačno!</p>",
                 "<p></p></td>",
                 "<p></p>",
                 "<tr>",
                 "<td><p>21 min =  s<br>",
                 "Odgovor: &nbsp 1260 s &nbsp  Napačno!</p>",
                 "<p></p></td>",
                 "<p></p>",
                 "<td><p>45678 s =  h  min  s<br>",
                 "Odgovor: &nbsp 12 h 41 min 18 s &nbsp Napačno!</p><p></p></td>",
                 "<p></p>",
                 "</tr></table>",
                 "<p></p>",
                 "<br>",
                 "<h3><PRE> Pravilnih: 0 &nbsp Napačnih:12 &nbsp Točk:0,0 &nbsp &nbsp 0,00 % <br>",
                 " Čas 0:12:34 &nbspOcena: Nezadostno(1)</PRE></h3>",
                 "<hr>",
                 "9:05:03&nbsp &nbsp7. 03. 2024",
                 "</body>",
                 "</html>",
             }})},
    {"Mixed", Mixed(), "Žan Čebašek <3 & \"Ana\"",
     Joined({kHead,
             {
                 "<h3>Žan Čebašek &lt;3 &amp; &quot;Ana&quot;</h3>",
                 "<p></p>",
                 R"(<table border="1"  cellpadding="5">)",
                 "<tr>",
                 "<td><p>15,8 km = 1580000,0 cm<br>",
                 "Odgovor: &nbsp 1580000 cm &nbsp Pravilno!</p>",
                 "<p></p></td>",
                 "<p></p>",
                 "<td><p>15,81 mm = 0,0000158 km<br>",
                 "Odgovor: &nbsp 0,00001581 km &nbsp  Napačno!</p>",
                 "<p></p></td>",
                 "<p></p>",
                 "</tr><tr>",
                 "<td><p>2,031 g = 0,2031 dag<br>",
                 "Odgovor: &nbsp 0,2031 dag &nbsp Pravilno!</p>",
                 "<p></p></td>",
                 "<p></p>",
                 "<td><p>2,031 g = &lt;b&gt;2&lt;/b&gt; dag<br>",
                 "Odgovor: &nbsp 0,2031 dag &nbsp  Napačno!</p>",
                 "<p></p></td>",
                 "<p></p>",
                 "</tr><tr>",
                 "<td><p>2,031 c = 0,02031 EUR<br>",
                 "Odgovor: &nbsp 0,02031 EUR &nbsp Pravilno!</p>",
                 "<p></p></td>",
                 "<p></p>",
                 "<td><p>2,031 c = 2 EUR EUR<br>",
                 "Odgovor: &nbsp 0,02031 EUR &nbsp  Napačno!</p>",
                 "<p></p></td>",
                 "<p></p>",
                 "</tr><tr>",
                 "<td><p>2,031 ml = 0,2031 cl<br>",
                 "Odgovor: &nbsp 0,2031 cl &nbsp Pravilno!</p>",
                 "<p></p></td>",
                 "<p></p>",
                 "<td><p>2,031 ml =  cl<br>",
                 "Odgovor: &nbsp 0,2031 cl &nbsp  Napačno!</p>",
                 "<p></p></td>",
                 "<p></p>",
                 "</tr><tr>",
                 "<td><p>2,031 mm2 = 0,02031 cm2<br>",
                 "Odgovor: &nbsp 0,02031 cm2 &nbsp Pravilno!</p>",
                 "<p></p></td>",
                 "<p></p>",
                 "<td><p>2,031 mm2 = 0,02031 cm2<br>",
                 "Odgovor: &nbsp 0,02031 cm2 &nbsp Pravilno!</p>",
                 "<p></p></td>",
                 "<p></p>",
                 "<tr>",
                 "<td><p>21 min = 1260 s<br>",
                 "Odgovor: &nbsp 1260 s &nbsp Pravilno!</p>",
                 "<p></p></td>",
                 "<p></p>",
                 "<td><p>45678 s = 12 h 41 min 17 s<br>",
                 "Odgovor: &nbsp 12 h 41 min 18 s &nbsp Napačno!</p><p></p></td>",
                 "<p></p>",
                 "</tr></table>",
                 "<p></p>",
                 "<br>",
                 "<h3><PRE> Pravilnih: 7 &nbsp Napačnih:5 &nbsp Točk:8,0 &nbsp &nbsp 64,00 % <br>",
                 " Čas 0:12:34 &nbspOcena: Dobro(3)</PRE></h3>",
                 "<hr>",
                 "9:05:03&nbsp &nbsp7. 03. 2024",
                 "</body>",
                 "</html>",
             }})},
};

// Both tests below use this fixture, so a row added to kHtmlCases is checked as text and as file
// bytes.
class HtmlReport : public ::testing::TestWithParam<HtmlCase> {};

TEST_P(HtmlReport, EveryLineInOrder) {
  const HtmlCase &c = GetParam();
  const FinishedReports reports = BuildReports(ExampleQuiz(), ExampleInput(c.answers, c.pupilName));
  // Has to stop the test, because the loop uses one index for both lists and would read past the
  // end of a shorter report.
  ASSERT_EQ(reports.htmlLines.size(), c.lines.size());
  // Numbered from 1, as an editor counts lines. The loop goes on after a difference, so one run
  // shows all the lines that differ.
  for (std::size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(reports.htmlLines[i], c.lines[i]) << "line " << i + 1;
}

// The file as a reader gets it: each line in cp1250 and followed by CR LF,
// the last one too, with nothing else in between.
TEST_P(HtmlReport, FileHoldsTheLinesInCp1250WithCrLf) {
  const HtmlCase &c = GetParam();
  const FinishedReports reports = BuildReports(ExampleQuiz(), ExampleInput(c.answers, c.pupilName));
  const std::string &bytes = reports.htmlBytes;
  // "</html>" and CR LF are nine bytes. With fewer, the subtraction below would wrap round to a
  // huge position and substr would throw.
  ASSERT_GE(bytes.size(), 9u);
  EXPECT_EQ(bytes.substr(bytes.size() - 9), "</html>\r\n");
  Lines fileLines;
  // Cuts the bytes at each CR LF. The loop has no step of its own; it ends when the last pair
  // closes the file exactly.
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t end = bytes.find("\r\n", at);
    // Without this stop, bytes after the last CR LF would make the position npos, and adding 2
    // would wrap it round to 1, so the loop would start over and never end.
    ASSERT_NE(end, std::string::npos) << "bytes after the last CR LF";
    fileLines.push_back(bytes.substr(at, end - at));
    at = end + 2;
  }
  // Guards the index into the expected lines, and finds a line end too many or too few.
  ASSERT_EQ(fileLines.size(), c.lines.size());
  for (std::size_t i = 0; i < fileLines.size(); ++i) {
    // The cut above takes only the pair, so a lone CR or LF would still be inside a line and is
    // caught here.
    EXPECT_EQ(fileLines[i].find_first_of("\r\n"), std::string::npos) << "line " << i + 1;
    const bool ascii = std::all_of(c.lines[i].begin(), c.lines[i].end(), [](char ch) { return ch >= 0; });
    // ASCII text has the same bytes in UTF-8 and cp1250, so these lines can be compared directly.
    // The expected lines with other letters are in UTF-8 and would differ from a correct file;
    // kCp1250Lines covers samples of them.
    if (ascii) {
      EXPECT_EQ(fileLines[i], c.lines[i]) << "line " << i + 1;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Quizzes, HtmlReport, ::testing::ValuesIn(kHtmlCases), testing::RowName());

// The lines with Slovenian letters, byte for byte as windows-1250 has them.
struct Cp1250LineCase {
  const char *name;
  TypedAnswers answers;
  std::string pupilName;
  Lines fileLines; // each must stand in the file as a whole line
};

void PrintTo(const Cp1250LineCase &c, std::ostream *os) { *os << c.name; }

// In cp1250 č is E8 and Č is C8, one byte each. " \xc8" is split from "as" because the a would be
// read as another hex digit. Å is not in the code page and becomes one question mark, as does the
// four-byte emoji, while ü stays as FC. The name with control characters is built with its length,
// 23, because it holds a NUL that would otherwise end it. Each control character turns into one
// question mark, so neither a name nor an answer can break a line in two.
const Cp1250LineCase kCp1250Lines[] = {
    {"AllRight",
     AllRight(),
     "Ana Novak, 5.b",
     {"<h3><PRE> Pravilnih: 12 &nbsp Napa\xe8nih:0 &nbsp To\xe8k:12,5 &nbsp &nbsp 100,00 % <br>",
      " \xc8"
      "as 0:12:34 &nbsp  Ocena: Odli\xe8no(5)</PRE></h3>"}},
    {"Empty",
     TypedAnswers{},
     "Ana Novak, 5.b",
     {"Odgovor: &nbsp 1580000 cm &nbsp  Napa\xe8no!</p>",
      "Odgovor: &nbsp 12 h 41 min 18 s &nbsp Napa\xe8no!</p><p></p></td>",
      "<h3><PRE> Pravilnih: 0 &nbsp Napa\xe8nih:12 &nbsp To\xe8k:0,0 &nbsp &nbsp 0,00 % <br>",
      " \xc8"
      "as 0:12:34 &nbspOcena: Nezadostno(1)</PRE></h3>"}},
    {"SlovenianName",
     TypedAnswers{},
     "Žiga Čeh Šuštar, 5.č",
     {"<h3>\x8eiga \xc8"
      "eh \x8au\x9atar, 5.\xe8</h3>"}},
    {"LettersCp1250Lacks", TypedAnswers{}, "Åsa Müller 日本 😀", {"<h3>?sa M\xfcller ?? ?</h3>"}},
    {"TypedAnswerWithLetters", Typed({"č"}, {}), "Ana", {"<td><p>15,8 km = \xe8 cm<br>"}},
    // Pasted control characters: a NUL, CR LF, an ESC sequence, DEL, a tab.
    {"ControlCharacters",
     Typed({"1\n5"}, {}),
     std::string("Ja\0nez\r\nNovak\x1b[31m\x7f\t7.a", 23),
     {"<h3>Ja?nez??Novak?[31m??7.a</h3>", "<td><p>15,8 km = 1?5 cm<br>"}},
};

class HtmlFileBytes : public ::testing::TestWithParam<Cp1250LineCase> {};

TEST_P(HtmlFileBytes, SlovenianLettersInCp1250) {
  const Cp1250LineCase &c = GetParam();
  // The CR LF in front lets the first line of the file match as well, since the search below wants
  // a line end on both sides.
  const std::string bytes = "\r\n" + BuildReports(ExampleQuiz(), ExampleInput(c.answers, c.pupilName)).htmlBytes;
  for (const std::string &line : c.fileLines) {
    // With CR LF on both sides only a whole line matches; a longer line that merely contains the
    // expected text does not.
    EXPECT_NE(bytes.find("\r\n" + line + "\r\n"), std::string::npos) << line;
  }
}

INSTANTIATE_TEST_SUITE_P(Quizzes, HtmlFileBytes, ::testing::ValuesIn(kCp1250Lines), testing::RowName());

// The result has one byte for each character of the input and one for each bad byte, so the two
// strings often differ in length: "日本" has six bytes and gives two.
struct EncodingCase {
  const char *name;
  std::string utf8;
  std::string cp1250;
};

void PrintTo(const EncodingCase &c, std::ostream *os) { *os << c.name; }

class Cp1250 : public ::testing::TestWithParam<EncodingCase> {};

// Two things lead to a question mark: a valid character that the code page lacks gives one in all,
// whatever its length, and broken UTF-8 gives one for each byte.
TEST_P(Cp1250, OneQuestionMarkPerCharacterItCannotHold) { EXPECT_EQ(Cp1250Text(GetParam().utf8), GetParam().cp1250); }

// The row with bad bytes among letters shows that reading picks up again after an error: C4 8D is
// č and gives E8, the stray 80 gives a question mark, C5 A1 is š and gives 9A, and E2 82 AC is €
// and gives 80. So the byte 80 is right in the result as the euro sign and wrong in the input when
// it stands alone. A lead byte without its continuation must not swallow the letter after it,
// which is why "b" survives in those rows.
INSTANTIATE_TEST_SUITE_P(
    Cases, Cp1250,
    ::testing::Values(EncodingCase{"Ascii", "Pravilno! <br> &nbsp", "Pravilno! <br> &nbsp"},
                      EncodingCase{"Slovenian", "čšžČŠŽ", "\xe8\x9a\x9e\xc8\x8a\x8e"},
                      EncodingCase{"CentralEuropean", "ćđĆĐäöüßął", "\xe6\xf0\xc6\xd0\xe4\xf6\xfc\xdf\xb9\xb3"},
                      EncodingCase{"EuroSign", "5 €", "5 \x80"}, EncodingCase{"Missing", "ñ Å 日本", "? ? ??"},
                      EncodingCase{"FourByteCharacter", "a😀b", "a?b"},
                      EncodingCase{"StrayContinuationByte",
                                   "a\x80"
                                   "b",
                                   "a?b"},
                      EncodingCase{"LeadWithoutContinuation",
                                   "a\xc4"
                                   "b",
                                   "a?b"},
                      EncodingCase{"CutOffAtTheEnd", "ab\xc4", "ab?"}, EncodingCase{"InvalidByte", "\xff\xfe", "??"},
                      EncodingCase{"CutThreeByteSequence",
                                   "a\xe2\x82"
                                   "b",
                                   "a??b"},
                      EncodingCase{"OverlongSlash", "\xc0\xaf", "??"},
                      EncodingCase{"EncodedSurrogate", "\xed\xa0\x80", "???"},
                      EncodingCase{"BeyondTheLastCodePoint", "\xf4\x90\x80\x80", "????"},
                      EncodingCase{"BadBytesAmongLetters", "\xc4\x8d\x80\xc5\xa1\xe2\x82\xac", "\xe8?\x9a\x80"},
                      EncodingCase{"Empty", "", ""}),
    testing::RowName());

} // namespace
} // namespace kalvero
