// SPDX-License-Identifier: MIT
// One pupil's attempt on its PDF page, read back with poppler: one page,
// every text where it belongs with its Slovenian letters, long texts broken
// or cut within their columns, nothing over another or off the page.

#include <gtest/gtest.h>

#include <QLocale>
#include <QTimeZone>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "attempt_pdf.h"
#include "run_program.h"
#include "sample_result.h"

namespace kalvero::classview {
namespace {

namespace fs = std::filesystem;
using kalvero::testing::RunProgram;
using kalvero::testing::TemporaryDirectory;

// Checks the printed page by its text and geometry rather than by the PDF's bytes. Each test
// changes a sample attempt, renders it with a fixed export time and has pdftotext give back the
// words with their boxes. Those words are used twice: pairwise, to show that nothing overlaps or
// leaves the margins, and joined by baseline into lines that are compared with the expected text.
// Because a line is everything at one height, the wrapped parts of neighbouring columns appear in
// the same string.
constexpr double kPointsPerMm = 72 / 25.4;

struct Word {
  double xMin, yMin, xMax, yMax;
  QString text;
};
struct Page {
  double width = 0, height = 0;
  std::vector<Word> words;
  std::vector<std::string> lines; // the words of each baseline, top to bottom
};

// pdftotext -bbox: each page's words with their boxes, in points from the top-left corner.
std::vector<Page> ReadPages(const QByteArray &pdf) {
  TemporaryDirectory folder;
  const fs::path file = folder.path() / "resevanje.pdf";
  kalvero::testing::WriteFile(file, pdf.toStdString());
  // The final "-" sends pdftotext's result to standard output, which is where run.output takes it
  // from.
  const auto run = RunProgram({"pdftotext", "-bbox", file.string(), "-"});
  // An ASSERT cannot be used in a function that returns a value, so a missing tool is only
  // recorded here and reading goes on. Empty output then yields no pages, and the callers' ASSERT
  // on the page count stops the test.
  EXPECT_TRUE(run.started) << "pdftotext (poppler-utils) is missing";
  std::vector<Page> pages;
  QXmlStreamReader xml(QByteArray::fromStdString(run.output));
  while (!xml.atEnd()) {
    xml.readNext();
    if (!xml.isStartElement()) continue;
    const auto at = xml.attributes();
    if (xml.name() == QLatin1String("page"))
      pages.push_back({at.value("width").toDouble(), at.value("height").toDouble(), {}, {}});
    if (xml.name() != QLatin1String("word")) continue;
    Word word{at.value("xMin").toDouble(),
              at.value("yMin").toDouble(),
              at.value("xMax").toDouble(),
              at.value("yMax").toDouble(),
              {}};
    // readElementText moves the reader on to the word's end tag, so the box is taken from the
    // attributes first. The word goes to the page opened last, which relies on each word element
    // standing inside a page element.
    word.text = xml.readElementText();
    pages.back().words.push_back(word);
  }
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  for (Page &page : pages) {
    std::map<long, std::vector<Word>> byBaseline;
    // The key is the bottom edge in tenths of a point, rounded: 98.34 and 98.31 both give 983 and
    // share a line, while 98.36 gives 984 and starts another. The map is ordered by this key, and
    // y grows downwards, so the lines come out from top to bottom.
    for (const Word &word : page.words) byBaseline[std::lround(word.yMax * 10)].push_back(word);
    for (auto &[baseline, line] : byBaseline) {
      // Puts each line in reading order by position, whatever order the words had in the tool's
      // output.
      std::sort(line.begin(), line.end(), [](const Word &a, const Word &b) { return a.xMin < b.xMin; });
      QStringList texts;
      for (const Word &word : line) texts << word.text;
      page.lines.push_back(texts.join(QLatin1Char(' ')).toStdString());
    }
  }
  return pages;
}

// No word over another, each within the margins of 15 mm left and right
// and on the page.
void ExpectLaidOut(const Page &page) {
  for (size_t i = 0; i < page.words.size(); ++i) {
    const Word &a = page.words[i];
    // 15 mm are about 42.5 points. The half point allows for boxes that reach slightly past the
    // place where the text was set.
    EXPECT_GE(a.xMin, 15 * kPointsPerMm - 0.5) << a.text.toStdString();
    EXPECT_LE(a.xMax, page.width - 15 * kPointsPerMm + 0.5) << a.text.toStdString();
    EXPECT_GE(a.yMin, 0) << a.text.toStdString();
    // The bottom limit is 5 mm, about 14 points, above the page's edge, as the footer stands lower
    // than the table.
    EXPECT_LE(a.yMax, page.height - 5 * kPointsPerMm) << a.text.toStdString();
    for (size_t j = i + 1; j < page.words.size(); ++j) {
      const Word &b = page.words[j];
      // Two boxes overlap only if they do so both across and down. The comparisons are strict, so
      // boxes that merely share an edge pass.
      EXPECT_FALSE(a.xMin < b.xMax && b.xMin < a.xMax && a.yMin < b.yMax && b.yMin < a.yMax)
          << "\"" << a.text.toStdString() << "\" and \"" << b.text.toStdString() << "\" overlap";
    }
  }
}

// A fixed offset of 3600 seconds, one hour ahead of UTC, keeps the expected "12:00:00" independent
// of the time zone of the machine running the test.
const QDateTime kNow(QDate(2026, 12, 20), QTime(12, 0, 0), QTimeZone(3600));

ClassRow SampleRow() {
  ClassRow row;
  auto result = kalvero::testing::SampleResultWithTest();
  // The finishing time is read before the result is moved into the shared pointer on the next
  // line; afterwards `result` can no longer be relied on.
  row.finished = QDateTime::fromString(QString::fromStdString(result.finished), Qt::ISODate);
  row.sharedResult = std::make_shared<const results::QuizResult>(std::move(result));
  NameRow(row);
  return row;
}

// The sample's attempt, its wrong answers' kinds written in by hand: the
// page prints what it is given.
PupilAttempt SampleAttempt() {
  PupilAttempt attempt = AttemptOf(SampleRow(), QLocale(QLocale::Slovenian));
  // Slots count from 0 and the printed numbers from 1, so slots 3, 9 and 11 are the rows 4, 10 and
  // 12.
  attempt.questions[3].mistake = QStringLiteral("ni število"); // "1.234,5": grouped, no number the quiz reads
  attempt.questions[9].mistake = QStringLiteral("brez odgovora");
  attempt.questions[11].mistake = QStringLiteral("min: zatipkana števka");
  return attempt;
}

TEST(PupilAttemptPdf, OneLandscapePageWithTheFactsAndEveryQuestion) {
  const auto pages = ReadPages(PupilAttemptPdf(SampleAttempt(), kNow));
  ASSERT_EQ(pages.size(), 1U);
  // A4 on its side: 297 mm by 210 mm is about 841.9 by 595.3 points, hence the tolerance of one
  // point.
  EXPECT_NEAR(pages[0].width, 842, 1);
  EXPECT_NEAR(pages[0].height, 595, 1);
  ExpectLaidOut(pages[0]);
  // Five lines of facts, the column titles, twelve questions and the footer. The points add up:
  // nine right answers give 9, and question 12, though marked wrong, gives 1, which makes the 10,0
  // above the table.
  const std::vector<std::string> expected = {
      "Pretvorbe merskih enot – reševanje",
      "Žiga Čebašek 7.a",
      "Zaključeno: 20. 12. 2026 11:30:05 · čas reševanja: 0:20:00",
      "Preizkus: 345-678D · časovna omejitev: 45 min (z dodatnim časom, sicer 30 min) · oddano pred iztekom časa",
      "Točke: 10,0 od 12,5 · 80,00 % · ocena: prav dobro (4)",
      "Naloga Vprašanje Vpisano Pravilni odgovor Ocena Točke Vrsta napake",
      "1 15,8 km = ? cm 1580000 cm 1580000 cm pravilno 1",
      "2 50,4 q = ? g 5040000 g 5040000 g pravilno 1",
      "3 37,76 EUR = ? c 3776 c 3776 c pravilno 1",
      "4 4,76 hl = ? dl 1.234,5 dl 4760 dl napačno 0 ni število",
      "5 23,8 ha = ? mm2 238000000000 mm2 238000000000 mm2 pravilno 1",
      "6 15,81 mm = ? km 0,00001581 km 0,00001581 km pravilno 1",
      "7 125 dag = ? t 0,00125 t 0,00125 t pravilno 1",
      "8 3,5 c = ? EUR 0,035 EUR 0,035 EUR pravilno 1",
      "9 318 ml = ? l 0,318 l 0,318 l pravilno 1",
      "10 3,5 cm2 = ? a (prazno) 0,0000035 a napačno 0 brez odgovora",
      "11 42 dni = ? min 60480 min 60480 min pravilno 1",
      "12 12345 min = ? dni ? h ? min 8 dni 13 h 44 min 8 dni 13 h 45 min napačno 1 min: zatipkana števka",
      "Izvoženo: 20. 12. 2026 12:00:00 Stran 1 od 1",
  };
  EXPECT_EQ(pages[0].lines, expected);
}

// Used for both ways of fitting a text: it wraps to three lines when few rows have it, and is cut
// to one line when all twelve do.
const char *const kLongMistake = "dni: napačna smer; h: celota namesto ostanka; min: premaknjena decimalna vejica "
                                 "(2 mesti preveč v desno)";

// A few long texts, as a split's kinds of mistake: broken between words
// over up to three lines within their columns, every word printed.
TEST(PupilAttemptPdf, LongTextsBreakWithinTheirColumns) {
  PupilAttempt attempt = SampleAttempt();
  // The first and the last row and one between them. Row 4 also gets a long typed answer, so two
  // of its columns wrap side by side.
  for (const size_t slot : {0, 3, 11}) attempt.questions[slot].mistake = QString::fromUtf8(kLongMistake);
  attempt.questions[3].typed = QStringLiteral("ena dva tri štiri pet šest sedem osem devet deset enajst");
  const auto pages = ReadPages(PupilAttemptPdf(attempt, kNow));
  ASSERT_EQ(pages.size(), 1U);
  ExpectLaidOut(pages[0]);
  // Skips the title, the name, the three facts and the column titles, which the first test already
  // compares.
  const std::vector<std::string> rows(pages[0].lines.begin() + 6, pages[0].lines.end());
  // A continuation line holds whatever the wrapped columns have at that height. In row 4, "sedem
  // osem devet" belongs to the typed answer and "ostanka; min: premaknjena decimalna" to the
  // mistake.
  const std::vector<std::string> expected = {
      "1 15,8 km = ? cm 1580000 cm 1580000 cm pravilno 1 dni: napačna smer; h: celota namesto",
      "ostanka; min: premaknjena decimalna",
      "vejica (2 mesti preveč v desno)",
      "2 50,4 q = ? g 5040000 g 5040000 g pravilno 1",
      "3 37,76 EUR = ? c 3776 c 3776 c pravilno 1",
      "4 4,76 hl = ? dl ena dva tri štiri pet šest 4760 dl napačno 0 dni: napačna smer; h: celota namesto",
      "sedem osem devet ostanka; min: premaknjena decimalna",
      "deset enajst vejica (2 mesti preveč v desno)",
      "5 23,8 ha = ? mm2 238000000000 mm2 238000000000 mm2 pravilno 1",
      "6 15,81 mm = ? km 0,00001581 km 0,00001581 km pravilno 1",
      "7 125 dag = ? t 0,00125 t 0,00125 t pravilno 1",
      "8 3,5 c = ? EUR 0,035 EUR 0,035 EUR pravilno 1",
      "9 318 ml = ? l 0,318 l 0,318 l pravilno 1",
      "10 3,5 cm2 = ? a (prazno) 0,0000035 a napačno 0 brez odgovora",
      "11 42 dni = ? min 60480 min 60480 min pravilno 1",
      std::string("12 12345 min = ? dni ? h ? min 8 dni 13 h 44 min 8 dni 13 h 45 min napačno 1 ") +
          "dni: napačna smer; h: celota namesto",
      "ostanka; min: premaknjena decimalna",
      "vejica (2 mesti preveč v desno)",
      "Izvoženo: 20. 12. 2026 12:00:00 Stran 1 od 1",
  };
  EXPECT_EQ(rows, expected);
}

// Texts too long for any page: each row on one line, its long texts cut
// with "…"; the name cut on its line, a long note on its second. Still one
// page, nothing over another.
TEST(PupilAttemptPdf, TextsTooLongForThePageAreCutOnOnePage) {
  PupilAttempt attempt = SampleAttempt();
  attempt.name = QStringLiteral("Александра Константиновна Петропавловская-Вознесенская ") + QString(80, 'W');
  // Adds a fourth fact, long enough to overflow even the two lines it may take.
  attempt.facts << QStringLiteral("Opomba: ") + QStringLiteral("drug račun kot pri prejšnjih rezultatih tega imena "
                                                               "(ni v štetju); ")
                                                    .repeated(6);
  for (AttemptQuestion &question : attempt.questions) {
    question.mistake = QString::fromUtf8(kLongMistake);
    // Forty digits without a space leave no place to break between words, so this text can only be
    // cut.
    question.typed = QStringLiteral("1234567890123456789012345678901234567890");
  }
  const auto pages = ReadPages(PupilAttemptPdf(attempt, kNow));
  ASSERT_EQ(pages.size(), 1U);
  ExpectLaidOut(pages[0]);
  const std::vector<std::string> &lines = pages[0].lines;
  // Title, name and three facts make 5 lines, the note 2, the column titles 1, the questions 12
  // and the footer 1, together 21. A row that wrapped would raise the count.
  ASSERT_EQ(lines.size(), 21U);
  EXPECT_EQ(lines[1], "Александра Константиновна Петропавловская-Вознесенская WWWWWWWWWWWWWWWWWWWWWWW…");
  EXPECT_TRUE(lines[6].starts_with("pri prejšnjih rezultatih tega imena (ni v štetju); drug račun")) << lines[6];
  EXPECT_TRUE(lines[6].ends_with("…")) << lines[6];
  EXPECT_EQ(lines[7], "Naloga Vprašanje Vpisano Pravilni odgovor Ocena Točke Vrsta napake");
  for (size_t i = 0; i < attempt.questions.size(); ++i) {
    const AttemptQuestion &question = attempt.questions[i];
    // The first question stands at index 8, after the column titles at 7. The typed answer keeps
    // 18 of its 40 digits before the "…", while the question, the correct answer, the verdict and
    // the points must be printed whole.
    EXPECT_EQ(lines[8 + i], std::to_string(i + 1) + " " + question.question.toStdString() + " 123456789012345678… " +
                                question.correct.toStdString() + " " + question.verdict.toStdString() + " " +
                                question.points.toStdString() + " dni: napačna smer; h: celota names…");
  }
  EXPECT_EQ(lines.back(), "Izvoženo: 20. 12. 2026 12:00:00 Stran 1 od 1");
}

} // namespace
} // namespace kalvero::classview
