// SPDX-License-Identifier: MIT
// The class summary PDF read back with poppler: every row on some page in
// order, the header on each page, no two words on top of each other, cells
// apart from their neighbours, numbers right-aligned, long names cut by
// their printed width, Cyrillic and Greek printed through embedded fonts.

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QString>
#include <QTimeZone>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "class_pdf.h"
#include "export_fixture.h"
#include "question_fixture.h"
#include "run_program.h"

namespace kalvero::classview {
namespace {

namespace fs = std::filesystem;
using kalvero::testing::RunProgram;
using kalvero::testing::TemporaryDirectory;
using testing::MadeRow;

struct Word {
  double xMin, yMin, xMax, yMax;
  QString text;
};
using Line = std::vector<Word>; // left to right

struct PageWords {
  std::vector<Word> words;
  std::vector<Line> lines; // top to bottom
};

QString LineText(const Line &line) {
  QStringList texts;
  for (const auto &word : line) texts << word.text;
  return texts.join(QLatin1Char(' '));
}

// pdftotext -bbox: the words of each page with their boxes, in points
// from the top-left corner; words on one baseline make a line.
std::vector<PageWords> ReadWords(const fs::path &pdf) {
  const auto run = RunProgram({"pdftotext", "-bbox", pdf.string(), "-"});
  EXPECT_TRUE(run.started) << "pdftotext (poppler-utils) is missing";
  std::vector<PageWords> pages;
  QXmlStreamReader xml(QByteArray::fromStdString(run.output));
  while (!xml.atEnd()) {
    xml.readNext();
    if (!xml.isStartElement()) continue;
    if (xml.name() == QLatin1String("page")) pages.emplace_back();
    if (xml.name() != QLatin1String("word")) continue;
    const auto at = xml.attributes();
    Word word{at.value("xMin").toDouble(),
              at.value("yMin").toDouble(),
              at.value("xMax").toDouble(),
              at.value("yMax").toDouble(),
              {}};
    word.text = xml.readElementText();
    pages.back().words.push_back(word);
  }
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  for (auto &page : pages) {
    std::map<long, Line> byBaseline;
    for (const auto &word : page.words) byBaseline[std::lround(word.yMax * 10)].push_back(word);
    for (auto &[baseline, line] : byBaseline) {
      std::sort(line.begin(), line.end(), [](const Word &a, const Word &b) { return a.xMin < b.xMin; });
      page.lines.push_back(line);
    }
  }
  return pages;
}

bool Intersect(const Word &a, const Word &b) {
  return a.xMin < b.xMax && b.xMin < a.xMax && a.yMin < b.yMax && b.yMin < a.yMax;
}

struct Cell {
  QString text;
  double xMin, xMax;
};

// A table row's words as its eight cells: the name (any words), the date
// (four), then one word each for the time, right, wrong, points, percent
// and grade. Empty when the words do not split so.
std::vector<Cell> Cells(const Line &line) {
  if (line.size() < 11) return {};
  const size_t nameWords = line.size() - 10;
  std::vector<size_t> sizes = {nameWords, 4, 1, 1, 1, 1, 1, 1};
  std::vector<Cell> cells;
  size_t next = 0;
  for (const size_t size : sizes) {
    Line part(line.begin() + static_cast<long>(next), line.begin() + static_cast<long>(next + size));
    cells.push_back({LineText(part), part.front().xMin, part.back().xMax});
    next += size;
  }
  return cells;
}

const QString kHeader = QStringLiteral("Ime Datum in čas Čas Prav. Nap. Točke % Ocena");
const QRegularExpression kRowStart(QStringLiteral("^\\d{3}$"));

struct Checked {
  std::vector<std::vector<Cell>> rows; // in print order, all pages
  std::vector<QString> closing;        // the lines after the last row
};

const QString kQuestionsTitle = QStringLiteral("Pretvorbe merskih enot – po nalogah");

// What every summary must hold, whatever its rows: a header line above the
// rows of each page that has rows, words that never overlap, cells with
// room between them, a page number on each page, and the closing lines.
// The last page is the questions' own, checked on its own.
Checked CheckLayout(const std::vector<PageWords> &pages) {
  Checked checked;
  EXPECT_EQ(LineText(pages.back().lines.front()), kQuestionsTitle);
  for (size_t p = 0; p + 1 < pages.size(); ++p) {
    const PageWords &page = pages[p];
    for (size_t i = 0; i < page.words.size(); ++i)
      for (size_t j = i + 1; j < page.words.size(); ++j)
        EXPECT_FALSE(Intersect(page.words[i], page.words[j]))
            << "page " << p + 1 << ": \"" << page.words[i].text.toStdString() << "\" and \""
            << page.words[j].text.toStdString() << "\" overlap";
    EXPECT_EQ(LineText(page.lines.back()), QStringLiteral("Stran %1 od %2").arg(p + 1).arg(pages.size()));
    bool header = false;
    for (const Line &line : page.lines) {
      if (LineText(line) == kHeader) {
        EXPECT_FALSE(header) << "two headers on page " << p + 1;
        header = true;
        continue;
      }
      if (!kRowStart.match(line.front().text).hasMatch()) {
        if (&line != &page.lines.back() && !checked.rows.empty()) checked.closing.push_back(LineText(line));
        continue;
      }
      EXPECT_TRUE(header) << "a row above the header on page " << p + 1 << ": " << LineText(line).toStdString();
      EXPECT_TRUE(checked.closing.empty()) << "a row after the closing lines";
      const auto cells = Cells(line);
      EXPECT_FALSE(cells.empty()) << LineText(line).toStdString();
      for (size_t c = 1; c < cells.size(); ++c)
        EXPECT_GE(cells[c].xMin - cells[c - 1].xMax, 4.0) // points: over a millimetre
            << "columns " << c << " and " << c + 1 << " touch: " << LineText(line).toStdString();
      checked.rows.push_back(cells);
    }
  }
  return checked;
}

fs::path WritePdf(const TemporaryDirectory &folder, const std::vector<ClassRow> &rows, int refused, int notMatching,
                  const QString &resultsFolder = QStringLiteral("/srv/rezultati/2026-27/7.a")) {
  const QByteArray pdf = ClassSummaryPdf(
      rows, resultsFolder, QDateTime(QDate(2026, 12, 20), QTime(12, 0, 0), QTimeZone(3600)), refused, notMatching);
  fs::path file = folder.path() / "razred.pdf";
  kalvero::testing::WriteFile(file, pdf.toStdString());
  return file;
}

// The names of the big class, in turn: wide ones are cut, a long one of
// narrow letters is not (it is the width that counts, not the length).
struct NameCase {
  const char *name;
  bool cut;
  const char *printed = nullptr; // where it differs from the name
};
const NameCase kNames[] = {
    {"Ana Novak", false},
    {"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", true},
    {"Iiiiiiiiii Lllllllll Iiiiiiiiiii Jjjjjjjjj Illi", false},
    {"Александра Константиновна Петропавловская-Вознесенская", true},
    {"Σωκράτης Παπαδόπουλος", false},
    {"Đorđe Ćosić Žagar", false},
    {"Маја Јовановић", false},
    {"Μαρία-Ελένη Χατζηκωνσταντίνου-Παπαγεωργίου Δημητρακοπούλου", true},
    // Beyond what the font's encoding maps, and a control character: a
    // visible mark, not a gap.
    {"Luka 😀 Horvat\x01", false, "Luka \uFFFD Horvat\uFFFD"},
};

TEST(ClassSummaryPdf, TwoHundredResultsOnAsManyPagesAsTheyNeed) {
  std::vector<ClassRow> rows;
  for (int i = 1; i <= 200; ++i) {
    const NameCase &name = kNames[(i - 1) % std::size(kNames)];
    const int grade = 1 + i % 5; // 40 of each
    char id[8];
    std::snprintf(id, sizeof id, "%03d ", i);
    rows.push_back(MadeRow({id + std::string(name.name), "2026-12-20T11:30:05+01:00", 1205, "0:20:05", 2 + grade * 2,
                            grade * 2.5, grade * 20.0, grade},
                           i % 50 == 0 ? 2 : 1, i % 50 == 0 ? 2 : 1));
  }
  TemporaryDirectory folder;
  const fs::path file = WritePdf(folder, rows, 3, 2);
  const auto pages = ReadWords(file);
  ASSERT_GT(pages.size(), 3U);
  const Checked checked = CheckLayout(pages);

  ASSERT_EQ(checked.rows.size(), 200U);
  std::map<int, double> rightEdges; // column -> the right end of its cells
  for (int i = 1; i <= 200; ++i) {
    const auto &cells = checked.rows[static_cast<size_t>(i - 1)];
    ASSERT_EQ(cells.size(), 8U);
    const NameCase &name = kNames[(i - 1) % std::size(kNames)];
    const QString full = QStringLiteral("%1 ").arg(i, 3, 10, QLatin1Char('0')) +
                         QString::fromUtf8(name.printed != nullptr ? name.printed : name.name);
    QString printed = cells[0].text;
    if (i % 50 == 0) {
      EXPECT_TRUE(printed.endsWith(QStringLiteral(" (2/2)"))) << printed.toStdString();
      printed.chop(6);
    }
    if (name.cut) {
      ASSERT_TRUE(printed.endsWith(QStringLiteral("…"))) << printed.toStdString();
      printed.chop(1);
      EXPECT_TRUE(full.startsWith(printed) && printed.size() > 10) << printed.toStdString();
    } else {
      EXPECT_EQ(printed, full);
    }
    const int grade = 1 + i % 5;
    const QStringList expected = {QStringLiteral("20. 12. 2026 11:30"),
                                  QStringLiteral("0:20:05"),
                                  QString::number(2 + grade * 2),
                                  QString::number(10 - grade * 2),
                                  QStringList{"2,5", "5,0", "7,5", "10,0", "12,5"}[grade - 1],
                                  QStringList{"20,00", "40,00", "60,00", "80,00", "100,00"}[grade - 1],
                                  QString::number(grade)};
    for (size_t c = 1; c < 8; ++c) {
      EXPECT_EQ(cells[c].text, expected[static_cast<qsizetype>(c - 1)]) << "row " << i << " column " << c + 1;
      if (c < 2) continue;
      const auto edge = rightEdges.try_emplace(static_cast<int>(c), cells[c].xMax).first->second;
      EXPECT_NEAR(cells[c].xMax, edge, 0.05) << "row " << i << " column " << c + 1 << " is not right-aligned";
    }
  }
  EXPECT_EQ(checked.closing, (std::vector<QString>{
                                 "Ocene (zadnji rezultat vsakega učenca, 200 učencev):",
                                 "nezadostno (1): 40 zadostno (2): 40 dobro (3): 40 prav dobro (4): 40 odlično (5): 40",
                                 "Neberljive datoteke (niso v pregledu): 3 · neujemajoči se rezultati: 2"}));

  // The column titles stand where their numbers end.
  const Line &header = pages[0].lines[3];
  ASSERT_EQ(LineText(header), kHeader);
  for (size_t c = 2; c < 8; ++c)
    EXPECT_NEAR(header[c + 2].xMax, rightEdges[static_cast<int>(c)], 0.05) << header[c + 2].text.toStdString();

  EXPECT_EQ(LineText(pages[0].lines[0]), "Pretvorbe merskih enot – pregled razreda");
  EXPECT_EQ(LineText(pages[0].lines[1]), "Mapa z rezultati: /srv/rezultati/2026-27/7.a");
  EXPECT_EQ(LineText(pages[0].lines[2]), "Izvoženo: 20. 12. 2026 12:00:00, 200 rezultatov");

  // Their maps and the file as readers take them, without a warning.
  EXPECT_EQ(kalvero::testing::PdfReadersProblems(file), "");
  // Two embedded TrueType fonts, subset, and nothing else.
  const auto fonts = RunProgram({"pdffonts", file.string()});
  std::vector<std::string> fontLines;
  std::istringstream listing(fonts.output);
  for (std::string line; std::getline(listing, line);) fontLines.push_back(line);
  ASSERT_EQ(fontLines.size(), 4U) << fonts.output;
  for (size_t i = 2; i < fontLines.size(); ++i) {
    EXPECT_NE(fontLines[i].find("CID TrueType      Identity-H       yes yes"), std::string::npos) << fontLines[i];
    EXPECT_NE(fontLines[i].find("+DejaVuSans"), std::string::npos) << fontLines[i];
  }
}

// Where the pages break, with few and with no rows: each row once, the
// closing lines whole, on a page of their own when the last one is full.
TEST(ClassSummaryPdf, EveryCountOfRowsBreaksIntoPagesCleanly) {
  for (const int count : {0, 1, 40, 44, 45, 46, 47, 48, 90, 95, 96, 97, 98, 99, 100}) {
    SCOPED_TRACE(count);
    std::vector<ClassRow> rows;
    for (int i = 1; i <= count; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "%03d Ana", i);
      rows.push_back(MadeRow({name, "2026-12-20T09:05:00+01:00", 300, "0:05:00", 12, 12.5, 100, 5}));
    }
    TemporaryDirectory folder;
    // A folder name far too long for its line loses its beginning, not its end.
    const QString deep = QStringLiteral("/srv/") + QStringLiteral("šolsko-leto-2026-27/").repeated(12) + "7.a";
    const auto pages = ReadWords(WritePdf(folder, rows, 0, 0, deep));
    const QString folderLine = LineText(pages[0].lines[1]);
    EXPECT_TRUE(folderLine.startsWith("Mapa z rezultati: …") && folderLine.endsWith("šolsko-leto-2026-27/7.a"))
        << folderLine.toStdString();
    const Checked checked = CheckLayout(pages);
    ASSERT_EQ(checked.rows.size(), static_cast<size_t>(count));
    for (int i = 1; i <= count; ++i)
      EXPECT_EQ(checked.rows[static_cast<size_t>(i - 1)][0].text,
                QStringLiteral("%1 Ana").arg(i, 3, 10, QLatin1Char('0')));
    const QString pupils = count == 0 ? "0 učencev" : count == 1 ? "1 učenec" : QStringLiteral("%1 učencev").arg(count);
    if (count == 0) {
      EXPECT_EQ(LineText(pages[0].lines[3]), kHeader);
      EXPECT_EQ(LineText(pages[0].lines[4]), "Ocene (zadnji rezultat vsakega učenca, 0 učencev):");
      continue;
    }
    ASSERT_EQ(checked.closing.size(), 3U);
    EXPECT_EQ(checked.closing[0], QStringLiteral("Ocene (zadnji rezultat vsakega učenca, %1):").arg(pupils));
    EXPECT_EQ(checked.closing[2], "Neberljive datoteke (niso v pregledu): 0");
  }
}

// Where some row was a class test, the pages lie on their side and the
// table has the test's three columns, each row's texts as the case says;
// the folders that could not be read are named under the counts. A summary
// of no test stays portrait, with its eight columns.
TEST(ClassSummaryPdf, TheTestsColumnsOnALandscapePageOnlyWhereSomeRowWasATest) {
  const auto cases = testing::TestColumnsCases();
  const std::vector<ClassRow> rows = testing::RowsOf(cases);
  TemporaryDirectory folder;
  const fs::path file = folder.path() / "razred.pdf";
  kalvero::testing::WriteFile(file, ClassSummaryPdf(rows, QStringLiteral("/srv/rezultati/2026-27"),
                                                    QDateTime(QDate(2026, 12, 20), QTime(12, 0, 0), QTimeZone(3600)), 1,
                                                    0, {QStringLiteral("7b/zaklenjena"), QStringLiteral("8a")})
                                        .toStdString());
  const auto info = RunProgram({"pdfinfo", file.string()});
  ASSERT_TRUE(info.started) << "pdfinfo (poppler-utils) is missing";
  EXPECT_EQ(kalvero::testing::PdfReadersProblems(file), "");
  EXPECT_NE(info.output.find("Page size:       842 x 595 pts (A4)"), std::string::npos) << info.output;
  const auto pages = ReadWords(file);
  ASSERT_EQ(pages.size(), 2U); // the summary, then the questions' page
  const PageWords &page = pages[0];
  for (size_t i = 0; i < page.words.size(); ++i)
    for (size_t j = i + 1; j < page.words.size(); ++j)
      EXPECT_FALSE(Intersect(page.words[i], page.words[j]))
          << page.words[i].text.toStdString() << " and " << page.words[j].text.toStdString() << " overlap";
  QStringList lines;
  for (const Line &line : page.lines) lines << LineText(line);
  EXPECT_EQ(lines[3].toStdString(), "Ime Datum in čas Čas Prav. Nap. Točke % Ocena Preizkus Ob izteku Dodatni čas");
  for (size_t i = 0; i < cases.size(); ++i) {
    QString end = QStringLiteral(" 10,0 80,00 4");
    for (const char *shown : cases[i].shown)
      if (*shown != '\0') end += QLatin1Char(' ') + QString::fromUtf8(shown);
    EXPECT_TRUE(lines[4 + static_cast<qsizetype>(i)].endsWith(end))
        << lines[4 + static_cast<qsizetype>(i)].toStdString() << "\n"
        << end.toStdString();
  }
  EXPECT_TRUE(lines.contains("Neberljive mape (niso v pregledu): 7b/zaklenjena; 8a")) << lines.join("\n").toStdString();

  const fs::path plain = folder.path() / "brez.pdf";
  kalvero::testing::WriteFile(plain, ClassSummaryPdf({rows[4]}, QStringLiteral("/srv/rezultati/7.a"),
                                                     QDateTime(QDate(2026, 12, 20), QTime(12, 0, 0), QTimeZone(3600)))
                                         .toStdString());
  EXPECT_NE(RunProgram({"pdfinfo", plain.string()}).output.find("Page size:       595 x 842 pts (A4)"),
            std::string::npos);
  EXPECT_EQ(kalvero::testing::PdfReadersProblems(plain), "");
  const auto plainPages = ReadWords(plain);
  ASSERT_EQ(plainPages.size(), 2U);
  EXPECT_EQ(LineText(plainPages[0].lines[3]), kHeader);
  for (const Line &line : plainPages[0].lines)
    EXPECT_FALSE(LineText(line).startsWith("Neberljive mape")) << LineText(line).toStdString();
}

// The landscape pages break as the portrait ones do: each row once, below
// a header, never on the footer, the closing lines whole.
TEST(ClassSummaryPdf, LandscapePagesBreakCleanly) {
  for (const int count : {1, 30, 31, 32, 33, 60, 70}) {
    SCOPED_TRACE(count);
    std::vector<ClassRow> rows;
    for (int i = 1; i <= count; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "%03d Ana", i);
      rows.push_back(testing::WithTest(MadeRow({name, "2026-12-20T09:05:00+01:00", 300, "0:05:00", 12, 12.5, 100, 5}),
                                       "345-678D", 20, 1800, true, true));
    }
    TemporaryDirectory folder;
    const fs::path file = folder.path() / "razred.pdf";
    kalvero::testing::WriteFile(file, ClassSummaryPdf(rows, QStringLiteral("/srv/rezultati"),
                                                      QDateTime(QDate(2026, 12, 20), QTime(12, 0, 0), QTimeZone(3600)))
                                          .toStdString());
    const auto pages = ReadWords(file);
    std::vector<QString> printed;
    std::vector<QString> closing;
    EXPECT_EQ(LineText(pages.back().lines.front()), kQuestionsTitle);
    for (size_t p = 0; p + 1 < pages.size(); ++p) {
      const PageWords &page = pages[p];
      for (size_t i = 0; i < page.words.size(); ++i)
        for (size_t j = i + 1; j < page.words.size(); ++j)
          EXPECT_FALSE(Intersect(page.words[i], page.words[j])) << "page " << p + 1;
      EXPECT_EQ(LineText(page.lines.back()), QStringLiteral("Stran %1 od %2").arg(p + 1).arg(pages.size()));
      for (const Line &line : page.lines) {
        const QString text = LineText(line);
        if (kRowStart.match(line.front().text).hasMatch()) {
          EXPECT_TRUE(closing.empty()) << "a row after the closing lines";
          EXPECT_TRUE(text.endsWith(" 345-678D da da, 30 min namesto 20 min")) << text.toStdString();
          printed.push_back(line.front().text);
        } else if (text.startsWith("Ime Datum in čas")) {
          EXPECT_TRUE(closing.empty()) << "a header after the closing lines";
        } else if (&line != &page.lines.back() && !printed.empty()) {
          closing.push_back(text);
        }
      }
    }
    ASSERT_EQ(printed.size(), static_cast<size_t>(count));
    for (int i = 1; i <= count; ++i)
      EXPECT_EQ(printed[static_cast<size_t>(i - 1)], QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')));
    ASSERT_EQ(closing.size(), 3U);
    EXPECT_EQ(closing[2], "Neberljive datoteke (niso v pregledu): 0");
  }
}

// The questions' page of a summary, its words on their lines.
const PageWords &QuestionsPage(const std::vector<PageWords> &pages) {
  EXPECT_EQ(LineText(pages.back().lines.front()), kQuestionsTitle);
  return pages.back();
}

// Nothing on the page on top of anything else, nothing past its margins.
void ExpectWithinTheLandscapePage(const PageWords &page) {
  for (size_t i = 0; i < page.words.size(); ++i) {
    EXPECT_GE(page.words[i].xMin, 15 * 72 / 25.4 - 0.5) << page.words[i].text.toStdString();
    EXPECT_LE(page.words[i].xMax, 282 * 72 / 25.4 + 0.5) << page.words[i].text.toStdString();
    for (size_t j = i + 1; j < page.words.size(); ++j)
      EXPECT_FALSE(Intersect(page.words[i], page.words[j])) << "\"" << page.words[i].text.toStdString() << "\" and \""
                                                            << page.words[j].text.toStdString() << "\" overlap";
  }
}

// The counts of one line of the kinds' table by the column whose title's
// right edge each stands under: "brez odgovora" -> {dolžina: 2, ...}.
std::map<std::string, std::string> CountsByColumn(const Line &header, const Line &line) {
  std::map<std::string, std::string> counts;
  for (const Word &word : line) {
    if (word.xMin < 80 * 72 / 25.4) continue; // the kind's name
    for (const Word &title : header)
      if (std::abs(title.xMax - word.xMax) < 0.5) counts[title.text.toStdString()] = word.text.toStdString();
  }
  return counts;
}

// A page of its own after the summary, on its side, with each question as
// the class test asked it, the kinds of mistake by family under it.
TEST(ClassSummaryPdf, ThePerQuestionTableAndTheKindsOfMistakeOnALandscapePage) {
  TemporaryDirectory folder;
  const fs::path file = folder.path() / "razred.pdf";
  kalvero::testing::WriteFile(
      file, ClassSummaryPdf({MadeRow({"Ana", "2026-12-20T11:30:05+01:00", 1205, "0:20:05", 9, 10, 80, 4})},
                            testing::HandMadeQuestions(), QStringLiteral("/srv/rezultati"),
                            QDateTime(QDate(2026, 12, 20), QTime(12, 0, 0), QTimeZone(3600)))
                .toStdString());
  const auto info = RunProgram({"pdfinfo", "-f", "1", "-l", "2", file.string()});
  ASSERT_TRUE(info.started) << "pdfinfo (poppler-utils) is missing";
  EXPECT_NE(info.output.find("Page    1 size:  595 x 842 pts (A4)"), std::string::npos) << info.output;
  EXPECT_NE(info.output.find("Page    2 size:  842 x 595 pts (A4)"), std::string::npos) << info.output;
  const auto pages = ReadWords(file);
  ASSERT_EQ(pages.size(), 2U);
  EXPECT_EQ(LineText(pages[0].lines.back()), "Stran 1 od 2");
  const PageWords &page = QuestionsPage(pages);
  ExpectWithinTheLandscapePage(page);

  std::vector<QString> lines;
  for (const Line &line : page.lines) lines.push_back(LineText(line));
  ASSERT_EQ(lines.size(), 28U) << QStringList(lines.begin(), lines.end()).join("\n").toStdString();
  const std::vector<QString> table = {
      "Šteto: 12 rezultatov (zadnji rezultat vsakega učenca)",
      "Naloga Vrsta Vprašanje Pravilni odgovor Pravilno Delež Brez odgovora Najpogostejša napaka Razločevanje",
      "1 dolžina 15,8 km = ? m 15800 m 9 od 12 75 % 1 napačna smer: 1× 0,41",
      "2 masa 4 g = ? dag 0,4 dag 5 od 12 42 % 0 napačna smer: 4× -0,23",
      "3 denar 3,5 EUR = ? cent 350 cent 12 od 12 100 % 0",
      "4 prostornina 2,5 l = ? dl 25 dl 12 od 12 100 % 0",
      "5 ploščina 3 m² = ? dm² 300 dm² 10 od 12 83 % 0 faktor dolžine pri ploščini: 2× 0,35",
      "6 dolžina 420 cm = ? m 4,2 m 11 od 12 92 % 1",
      "7 masa 13,8 t = ? kg 13800 kg 12 od 12 100 % 0",
      "8 denar 250 cent = ? EUR 2,5 EUR 12 od 12 100 % 0",
      "9 prostornina 7 hl = ? l 700 l 12 od 12 100 % 0",
      "10 ploščina 5 a = ? m² 500 m² 12 od 12 100 % 0",
  };
  EXPECT_EQ(std::vector<QString>(lines.begin() + 1, lines.begin() + 13), table);
  // Too long for its column, the kind gives way, never its count.
  EXPECT_TRUE(lines[13].startsWith("11 čas 64 min = ? s 3840 s 6 od 12 50 % 2 premaknjena decimalna vejica") &&
              lines[13].endsWith("…: 3× 0,50"))
      << lines[13].toStdString();
  EXPECT_EQ(lines[14], "12 razčlenitev časa 4000 s = ? h ? min ? s 1 h 6 min 40 s 7 od 12 58 % 2 celota namesto "
                       "ostanka: 2× 0,12");
  // The note of the question the stronger pupils got wrong more often.
  EXPECT_EQ(lines[15], "Naloga 2: dobri učenci so pri tem vprašanju pogosteje grešili");
  EXPECT_EQ(lines[16], "Vrste napak po družinah nalog");
  EXPECT_EQ(lines[17], "Vrsta napake dolžina masa denar prostornina ploščina čas razčlenitev časa Skupaj");
  EXPECT_EQ(lines[27], "Stran 2 od 2");

  // Each count under its family, a zero left out.
  using Counts = std::map<std::string, std::string>;
  const std::vector<std::pair<QString, Counts>> kinds = {
      {"brez odgovora", {{"dolžina", "2"}, {"čas", "2"}, {"časa", "6"}, {"Skupaj", "10"}}},
      {"prepisano število", {{"časa", "1"}, {"Skupaj", "1"}}},
      {"napačna smer", {{"dolžina", "1"}, {"masa", "4"}, {"Skupaj", "5"}}},
      {"faktor dolžine pri ploščini", {{"ploščina", "2"}, {"Skupaj", "2"}}},
      {"100 namesto 60", {{"čas", "1"}, {"Skupaj", "1"}}},
      {"celota namesto ostanka", {{"časa", "2"}, {"Skupaj", "2"}}},
      {"premaknjena decimalna vejica", {{"dolžina", "1"}, {"masa", "2"}, {"čas", "3"}, {"Skupaj", "6"}}},
      {"drugo", {{"masa", "1"}, {"Skupaj", "1"}}},
      {"Skupaj", {{"dolžina", "4"}, {"masa", "7"}, {"ploščina", "2"}, {"čas", "6"}, {"časa", "9"}, {"Skupaj", "28"}}},
  };
  const Line &header = page.lines[17];
  for (size_t k = 0; k < kinds.size(); ++k) {
    const Line &line = page.lines[18 + k];
    EXPECT_TRUE(LineText(line).startsWith(kinds[k].first + " ")) << LineText(line).toStdString();
    EXPECT_EQ(CountsByColumn(header, line), kinds[k].second) << kinds[k].first.toStdString();
  }
}

// Every kind in every family, three questions with a negative index, and
// no result at all: the page holds the longest table of kinds above its
// footer, one note for the three, and says when there is no mistake.
TEST(ClassSummaryPdf, TheQuestionsPageHoldsEveryKindAndSaysWhenThereIsNone) {
  QuestionExport every = testing::HandMadeQuestions();
  for (auto &families : every.mistakes.byKindAndFamily) families.fill(1);
  every.mistakes.byKindAndFamily.front().fill(0); // right is no mistake
  every.questions[4].discrimination = -0.05;
  every.questions[10].discrimination = -0.4;
  TemporaryDirectory folder;
  const fs::path file = folder.path() / "razred.pdf";
  const QDateTime now(QDate(2026, 12, 20), QTime(12, 0, 0), QTimeZone(3600));
  kalvero::testing::WriteFile(file, ClassSummaryPdf({}, every, QStringLiteral("/srv"), now).toStdString());
  const auto pages = ReadWords(file);
  const PageWords &page = QuestionsPage(pages);
  ExpectWithinTheLandscapePage(page);
  ASSERT_GE(page.lines.size(), 3U);
  const Line &total = page.lines[page.lines.size() - 2];
  EXPECT_EQ(LineText(total), "Skupaj 13 13 13 13 13 13 13 91");
  EXPECT_LT(total.front().yMax + 10, page.lines.back().front().yMin) << "the kinds run into the footer";
  EXPECT_TRUE(LineText(page.lines[page.lines.size() - 3]).startsWith("ni podatka 1 1 1 1 1 1 1 7"));
  EXPECT_EQ(LineText(page.lines[15]).toStdString(),
            "Naloge 2, 5 in 11: dobri učenci so pri tem vprašanju pogosteje grešili");
  EXPECT_EQ(LineText(page.lines[16]).toStdString(), "Vrste napak po družinah nalog");

  kalvero::testing::WriteFile(file, ClassSummaryPdf({}, QuestionExport{}, QStringLiteral("/srv"), now).toStdString());
  const auto empty = ReadWords(file);
  const PageWords &nothing = QuestionsPage(empty);
  std::vector<QString> lines;
  for (const Line &line : nothing.lines) lines.push_back(LineText(line));
  ASSERT_EQ(lines.size(), 18U);
  EXPECT_EQ(lines[1], "Šteto: 0 rezultatov (zadnji rezultat vsakega učenca)");
  EXPECT_EQ(lines[3], "1 0 od 0 0");
  EXPECT_EQ(lines[14], "12 0 od 0 0");
  EXPECT_EQ(lines[15], "Vrste napak po družinah nalog");
  EXPECT_EQ(lines[16], "Ni napačnih odgovorov.");
}

} // namespace
} // namespace kalvero::classview
