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

// What every summary must hold, whatever its rows: a header line above the
// rows of each page that has rows, words that never overlap, cells with
// room between them, a page number on each page, and the closing lines.
Checked CheckLayout(const std::vector<PageWords> &pages) {
  Checked checked;
  for (size_t p = 0; p < pages.size(); ++p) {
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
  ASSERT_EQ(pages.size(), 1U);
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
  ASSERT_EQ(plainPages.size(), 1U);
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
    for (size_t p = 0; p < pages.size(); ++p) {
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

} // namespace
} // namespace kalvero::classview
