// SPDX-License-Identifier: MIT
// The .xlsx as a teacher's spreadsheet reads it, written under the C locale
// and a Slovenian one: LibreOffice Calc opens it headless (language sl-SI)
// and saves it as flat OpenDocument, whose cells say their type, value and
// shown text. What Calc does not keep when it
// saves without a window (the frozen header row, the column widths) is
// read from the workbook's own sheet.

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QString>
#include <QTimeZone>
#include <QXmlStreamReader>

#include <clocale>
#include <filesystem>
#include <string>
#include <vector>

#include "class_xlsx.h"
#include "export_fixture.h"
#include "question_fixture.h"
#include "run_program.h"

namespace kalvero::classview {
namespace {

namespace fs = std::filesystem;
using kalvero::testing::RunProgram;
using kalvero::testing::TemporaryDirectory;
using testing::MadeRow;

// Compared whole by the defaulted equality, so a cell matches only when its type, its raw value
// and its shown text all agree. Both the expected rows and those read from the file are made of
// it.
struct SheetCell {
  QString type;  // office:value-type: string, float, date, time; empty for an empty cell
  QString value; // office:value, office:date-value or office:time-value
  QString text;  // as shown
  bool operator==(const SheetCell &) const = default;
};
using SheetRow = std::vector<SheetCell>;

// Lets a failed EXPECT_EQ on cells or rows print the three strings rather than raw bytes.
std::ostream &operator<<(std::ostream &out, const SheetCell &cell) {
  return out << "{" << cell.type.toStdString() << ", " << cell.value.toStdString() << ", \"" << cell.text.toStdString()
             << "\"}";
}

// The rows of the sheet named `sheetName`, the first `width` cells of each;
// the filter ranges of every sheet.
std::vector<SheetRow> ReadSheet(const fs::path &fods, QString *filterRange, const QString &sheetName = "Rezultati",
                                size_t width = 9) {
  // Each call parses the whole file again, so one converted workbook can be read sheet by sheet in
  // any order.
  QXmlStreamReader xml(QByteArray::fromStdString(kalvero::testing::ReadFile(fods)));
  std::vector<SheetRow> rows;
  bool inSheet = false;
  while (!xml.atEnd()) {
    xml.readNext();
    // Clearing the flag at the table's end keeps rows of later sheets out.
    if (xml.isEndElement() && xml.name() == QLatin1String("table")) inSheet = false;
    if (!xml.isStartElement()) continue;
    // Stands before the check of inSheet, so the ranges of all sheets are gathered whichever one
    // is asked for. The text is appended and never cleared here: a second call with the same
    // string adds the ranges again.
    if (xml.name() == QLatin1String("database-range")) {
      if (!filterRange->isEmpty()) *filterRange += QLatin1Char(' ');
      *filterRange += xml.attributes().value("table:target-range-address").toString();
    }
    // name() is the local name without its prefix, while attributes are looked up by their
    // qualified name, hence "table" here and "table:name" beside it.
    if (xml.name() == QLatin1String("table")) inSheet = xml.attributes().value("table:name") == sheetName;
    if (!inSheet) continue;
    if (xml.name() == QLatin1String("table-row")) rows.emplace_back();
    // Covered cells, those hidden under a merged one, count as cells too, so that the ones after
    // them keep their column.
    if (xml.name() != QLatin1String("table-cell") && xml.name() != QLatin1String("covered-table-cell")) continue;
    // Taken before the text is read: readElementText moves the reader on to the cell's end tag,
    // where the attributes are gone.
    const auto at = xml.attributes();
    SheetCell cell{at.value("office:value-type").toString(), {}, {}};
    // The attribute that holds the raw value depends on the type. A string cell has none of the
    // three and keeps an empty value, which is what Text() expects.
    for (const char *key : {"office:value", "office:date-value", "office:time-value"})
      if (at.hasAttribute(key)) cell.value = at.value(key).toString();
    // A run of equal cells is stored once with a count. Without the attribute toInt() gives 0,
    // which max turns into a single cell.
    const int repeated = std::max(1, at.value("table:number-columns-repeated").toInt());
    // The shown text sits in child paragraphs, so child elements have to be included; by default
    // readElementText raises an error on them.
    cell.text = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
    // The width bounds the expansion, as the last empty cell of a row may stand for all the
    // columns up to the sheet's edge. With width 9 and nine cells already read, such a run adds
    // nothing.
    for (int i = 0; i < repeated && rows.back().size() < width; ++i) rows.back().push_back(cell);
  }
  // The loop also ends at a parse error, so a damaged or cut file would otherwise pass for a short
  // sheet.
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  // Drops the blank rows that fill the sheet below the data, and rows without any cell, for which
  // all_of is true. Blank rows between filled ones stay and count in the size.
  while (!rows.empty() &&
         std::all_of(rows.back().begin(), rows.back().end(), [](const SheetCell &cell) { return cell.type.isEmpty(); }))
    rows.pop_back();
  return rows;
}

// The value stays empty because a text cell carries its content only as shown text.
SheetCell Text(const char *text) { return {"string", {}, QString::fromUtf8(text)}; }
// The raw value has a decimal point whatever the language; the shown text follows Calc's Slovenian
// one, as in "7.5" and "7,5".
SheetCell Number(const char *value, const char *shown) { return {"float", value, shown}; }
// The raw value is the fraction and the shown text the hundredfold: "0.75" and "75,00 %".
SheetCell Percentage(const char *value, const char *shown) { return {"percentage", value, shown}; }
// Equal to a cell without type, value and text, as ReadSheet returns for a blank one.
const SheetCell kEmpty{};

// Names that a spreadsheet would love to turn into something else, and
// letters beyond ASCII.
const char *const kNames[] = {
    "=1+1", "0012", "TRUE",          "12.5.2026", "Žiga Čebašek 7.a", "Иван Петров", "Σωκράτης Νικολάου",
    "-5",   "@ana", "_x0041_ ostane"};

// The C library's locale while the workbook is written, as Qt sets it from
// LANG: a Slovenian one formats numbers with a decimal comma, which the
// workbook must not take.
class ClassXlsxUnder : public ::testing::TestWithParam<const char *> {
protected:
  void SetUp() override {
    // With nullptr setlocale only asks for the current locale. The answer is copied into a string
    // because the next setlocale call may overwrite the buffer it points to.
    previous_ = std::setlocale(LC_ALL, nullptr);
    // A missing locale fails the test instead of skipping it. The fatal failure keeps the test
    // body from running, and TearDown still follows.
    ASSERT_NE(std::setlocale(LC_ALL, GetParam()), nullptr)
        << GetParam() << " is missing (scripts/install-deps.sh generates it)";
  }
  // The locale belongs to the whole process, so it is put back for the tests that run after this
  // one.
  void TearDown() override { std::setlocale(LC_ALL, previous_.c_str()); }

private:
  std::string previous_;
};

// Test names may hold only letters, digits and underscores, so "sl_SI.UTF-8" cannot serve as one
// and is mapped to a word.
INSTANTIATE_TEST_SUITE_P(Locales, ClassXlsxUnder, ::testing::Values("C", "sl_SI.UTF-8"),
                         [](const auto &info) { return std::string(info.param[0] == 'C' ? "C" : "Slovenian"); });

// The workbook is checked in two ways: its cells after a conversion by Calc, then the sheet's own
// XML taken out with unzip. The expected cells are the same for both locales, since the locale of
// the writing process must leave no trace.
TEST_P(ClassXlsxUnder, EveryCellOfItsOwnTypeAsCalcReadsIt) {
  // "command" is built into the shell, so it has to be run through sh.
  if (RunProgram({"sh", "-c", "command -v soffice"}).exitCode != 0)
    GTEST_SKIP() << "soffice is missing (scripts/install-deps.sh --test installs libreoffice-calc-nogui)";
  std::vector<ClassRow> rows;
  for (const char *name : kNames)
    rows.push_back(MadeRow({name, "2026-12-20T11:30:05+01:00", 1205, "0:20:05", 9, 10, 80, 4}));
  // Two results of one pupil, a time past a day, half points and odd percentages.
  rows.push_back(MadeRow({"Ana Novak", "2026-01-05T08:00:00+01:00", 90061, "25:01:01", 7, 7.5, 60, 2}, 1, 2));
  // Its offset is +02:00 while the export time passed below is at +01:00. The expected cell keeps
  // 23:59:59, so the moment must not be shifted to the zone of the export.
  rows.push_back(MadeRow({"Ana Novak", "2026-06-30T23:59:59+02:00", 59, "0:00:59", 12, 12.5, 100, 5}, 2, 2));
  const std::string longName(100, 'M');
  rows.push_back(MadeRow({longName, "2026-12-20T11:30:05+01:00", 1205, "0:20:05", 0, 0, 0, 1}));

  TemporaryDirectory folder;
  const fs::path book = folder.path() / "razred.xlsx";
  kalvero::testing::WriteFile(
      book, ClassXlsx(rows, QDateTime(QDate(2026, 12, 20), QTime(12, 0, 0), QTimeZone(3600))).toStdString());
  // Calc gets a profile of its own in the temporary folder, apart from the user's settings and
  // from any office already running. LANG is set for this child alone, so Calc shows Slovenian
  // texts under both test locales.
  const auto converted = RunProgram(
      {"env", "LANG=sl_SI.UTF-8", "soffice", "-env:UserInstallation=file://" + (folder.path() / "profile").string(),
       "--headless", "--convert-to", "fods", "--outdir", (folder.path() / "out").string(), book.string()});
  ASSERT_EQ(converted.exitCode, 0) << converted.output;
  QString filterRange;
  const auto sheet = ReadSheet(folder.path() / "out" / "razred.fods", &filterRange);

  // The header, ten names, two rows of Ana Novak and the long name make 14. It is an ASSERT
  // because the indices up to 13 below rely on it.
  ASSERT_EQ(sheet.size(), 14U);
  // ReadSheet stops at nine cells by default, so the last two of the sheet's eleven columns, J and
  // K, are not compared here.
  EXPECT_EQ(sheet[0], (SheetRow{Text("Ime"), Text("Datum in čas"), Text("Čas reševanja"), Text("Pravilnih"),
                                Text("Napačnih"), Text("Točke"), Text("Odstotek"), Text("Ocena"), Text("Poskus")}));
  // The eight cells after the name, the same for every row from kNames. MadeRow is given 9 right
  // answers and no number of wrong ones; the 3 expected here makes 12 questions, as do 7 and 5 or
  // 12 and 0 further down.
  const SheetRow usual = {{"date", "2026-12-20T11:30:05", "20. 12. 2026 11:30:05"},
                          {"time", "PT00H20M05S", "0:20:05"},
                          Number("9", "9"),
                          Number("3", "3"),
                          Number("10", "10,0"),
                          Number("80", "80,00"),
                          Number("4", "4"),
                          kEmpty};
  for (size_t i = 0; i < std::size(kNames); ++i) {
    SheetRow expected = {Text(kNames[i])};
    expected.insert(expected.end(), usual.begin(), usual.end());
    // Row 0 is the header, hence i + 1. Text() demands the type string, so "=1+1" must not have
    // become a formula, nor "0012" the number 12.
    EXPECT_EQ(sheet[i + 1], expected) << kNames[i];
  }
  // Row 11 comes after the header and the ten names. 90061 seconds are 25 hours, 1 minute and 1
  // second, and must not wrap at midnight to 1:01:01.
  EXPECT_EQ(sheet[11], (SheetRow{Text("Ana Novak"),
                                 {"date", "2026-01-05T08:00:00", "5. 1. 2026 08:00:00"},
                                 {"time", "PT25H01M01S", "25:01:01"},
                                 Number("7", "7"),
                                 Number("5", "5"),
                                 Number("7.5", "7,5"),
                                 Number("60", "60,00"),
                                 Number("2", "2"),
                                 Text("1 od 2")}));
  // The moment in the writer's own zone, as the window shows it.
  EXPECT_EQ(sheet[12], (SheetRow{Text("Ana Novak"),
                                 {"date", "2026-06-30T23:59:59", "30. 6. 2026 23:59:59"},
                                 {"time", "PT00H00M59S", "0:00:59"},
                                 Number("12", "12"),
                                 Number("0", "0"),
                                 Number("12.5", "12,5"),
                                 Number("100", "100,00"),
                                 Number("5", "5"),
                                 Text("2 od 2")}));
  EXPECT_EQ(sheet[13][0], Text(longName.c_str()));
  // The space at the end belongs to the check: it ends the range exactly at row 14 and shows that
  // the range of another sheet follows.
  EXPECT_TRUE(filterRange.startsWith("Rezultati.A1:Rezultati.K14 ")) << filterRange.toStdString();

  // The header row frozen, and each column as wide as its longest text
  // (in characters of the sheet's font), a very long name capped.
  const auto sheetXml = RunProgram({"unzip", "-p", book.string(), "xl/worksheets/sheet1.xml"});
  ASSERT_TRUE(sheetXml.started) << "unzip is missing";
  const QString xml = QString::fromStdString(sheetXml.output);
  EXPECT_TRUE(xml.contains(R"(<pane ySplit="1" topLeftCell="A2" activePane="bottomLeft" state="frozen"/>)"))
      << xml.toStdString();
  // Excel reads "_x0041_" in a cell's text as "A" (Calc keeps it): the
  // underscore of such a name goes in as "_x005F_".
  EXPECT_TRUE(xml.contains("<t>_x005F_x0041_ ostane</t>")) << xml.toStdString();
  std::vector<double> widths;
  // The back reference asks for min and max to be equal, so only an element for a single column
  // matches. One element spanning several columns would leave fewer than 11 widths and fail the
  // count below.
  static const QRegularExpression column(QStringLiteral(R"re(<col min="(\d+)" max="\1" width="([0-9.]+)")re"));
  for (auto match = column.globalMatch(xml); match.hasNext();) widths.push_back(match.next().captured(2).toDouble());
  ASSERT_EQ(widths.size(), 11U) << xml.toStdString();
  // Characters: the cap, "30. 6. 2026 23:59:59", the titles.
  const double longest[] = {60, 21, 13, 9, 8, 5, 8, 5, 6, 5, 6};
  // Lower bounds only, as a column may be wider than its text; the two checks after this one set
  // upper bounds for the first and the eighth column.
  for (size_t c = 0; c < 11; ++c) EXPECT_GE(widths[c], longest[c]) << "column " << c + 1;
  EXPECT_LE(widths[0], 64) << "a long name makes its column a screen wide";
  EXPECT_LE(widths[7], 10) << "the grade column is wider than its title needs";
}

// The workbook's sheets after the results, as Calc reads them: the
// per-question view, every wrong answer and the kinds of mistake, numbers
// as numbers (the share right a percentage), texts as texts, the empty
// index and note as empty cells.
TEST_P(ClassXlsxUnder, TheQuestionsWrongAnswersAndMistakesEachOnASheetOfItsOwn) {
  if (RunProgram({"sh", "-c", "command -v soffice"}).exitCode != 0)
    GTEST_SKIP() << "soffice is missing (scripts/install-deps.sh --test installs libreoffice-calc-nogui)";
  // One pupil is enough, as the other sheets are made from the questions passed beside the rows.
  const std::vector<ClassRow> rows = {MadeRow({"Ana", "2026-12-20T11:30:05+01:00", 1205, "0:20:05", 9, 10, 80, 4})};
  TemporaryDirectory folder;
  const fs::path book = folder.path() / "razred.xlsx";
  kalvero::testing::WriteFile(book, ClassXlsx(rows, testing::HandMadeQuestions(),
                                              QDateTime(QDate(2026, 12, 20), QTime(12, 0, 0), QTimeZone(3600)))
                                        .toStdString());
  const auto converted = RunProgram(
      {"env", "LANG=sl_SI.UTF-8", "soffice", "-env:UserInstallation=file://" + (folder.path() / "profile").string(),
       "--headless", "--convert-to", "fods", "--outdir", (folder.path() / "out").string(), book.string()});
  ASSERT_EQ(converted.exitCode, 0) << converted.output;
  const fs::path fods = folder.path() / "out" / "razred.fods";
  QString filters;

  // The results sheet is as it always was.
  EXPECT_EQ(ReadSheet(fods, &filters).size(), 2U);
  // Compared right after the first read, because the calls below append to the same string. K13 is
  // the header and 12 questions, F15 the header and 14 wrong answers; the sheet "Napake" has no
  // filter.
  EXPECT_EQ(filters.toStdString(), "Rezultati.A1:Rezultati.K2 'Po nalogah'.A1:'Po nalogah'.K13 "
                                   "'Napačni odgovori'.A1:'Napačni odgovori'.F15");

  // Eleven cells, so that the note in the last column, K, is read as well.
  const auto questions = ReadSheet(fods, &filters, "Po nalogah", 11);
  ASSERT_EQ(questions.size(), 13U);
  EXPECT_EQ(questions[0], (SheetRow{Text("Naloga"), Text("Vrsta"), Text("Vprašanje"), Text("Pravilni odgovor"),
                                    Text("Pravilno"), Text("Od"), Text("Delež"), Text("Brez odgovora"),
                                    Text("Najpogostejša napaka"), Text("Razločevanje"), Text("Opomba")}));
  // 9 right of 12 give the share 0.75. The note is an empty cell here, while question 2 with its
  // negative index has one.
  EXPECT_EQ(questions[1], (SheetRow{Number("1", "1"), Text("dolžina"), Text("15,8 km = ? m"), Text("15800 m"),
                                    Number("9", "9"), Number("12", "12"), Percentage("0.75", "75,00 %"),
                                    Number("1", "1"), Text("napačna smer: 1×"), Number("0.41", "0,41"), kEmpty}));
  // 5 right of 12; the other 7 are the 4, 2 and 1 wrong answers listed for this question on the
  // next sheet.
  EXPECT_EQ(questions[2][6], Percentage("0.416666666666667", "41,67 %"));
  EXPECT_EQ(questions[2][9], Number("-0.23", "-0,23"));
  EXPECT_EQ(questions[2][10], Text("dobri učenci so pri tem vprašanju pogosteje grešili"));
  // All right: no kind, no index.
  EXPECT_EQ(questions[3],
            (SheetRow{Number("3", "3"), Text("denar"), Text("3,5 EUR = ? cent"), Text("350 cent"), Number("12", "12"),
                      Number("12", "12"), Percentage("1", "100,00 %"), Number("0", "0"), kEmpty, kEmpty, kEmpty}));
  EXPECT_EQ(questions[6][2], Text("420 cm = ? m"));
  // The one wrong answer to question 6 is a blank, so no kind is left to name.
  EXPECT_EQ(questions[6][8], kEmpty) << "a blank is never the class's kind of mistake";
  EXPECT_EQ(questions[11][8], Text("premaknjena decimalna vejica (1 mesto preveč v levo): 3×"));
  // 7 right of 12, with 2 blanks among the 5 others. The blanks are as many as the commonest
  // mistake, 2 each, and still are not named.
  EXPECT_EQ(questions[12], (SheetRow{Number("12", "12"), Text("razčlenitev časa"), Text("4000 s = ? h ? min ? s"),
                                     Text("1 h 6 min 40 s"), Number("7", "7"), Number("12", "12"),
                                     Percentage("0.583333333333333", "58,33 %"), Number("2", "2"),
                                     Text("celota namesto ostanka: 2×"), Number("0.12", "0,12"), kEmpty}));

  const auto wrong = ReadSheet(fods, &filters, "Napačni odgovori", 6);
  // Question and count are whole numbers, so the raw value and the shown text are the same string.
  const auto line = [](const char *question, const char *topic, const char *asked, const char *answer,
                       const char *count, const char *kind) {
    return SheetRow{Number(question, question), Text(topic), Text(asked), Text(answer),
                    Number(count, count),       Text(kind)};
  };
  // The whole sheet is compared, so the order counts too: by question, then from the most frequent
  // answer to the least, with the blank last. Question 11 has 3, 1 and then its 2 blanks. "1 h 66
  // min 40 s" for 4000 s gives all 66 minutes where the 6 left after the full hour belong.
  EXPECT_EQ(
      wrong,
      (std::vector<SheetRow>{
          {Text("Naloga"), Text("Vrsta"), Text("Vprašanje"), Text("Odgovor"), Text("Kolikokrat"), Text("Vrsta napake")},
          line("1", "dolžina", "15,8 km = ? m", "1580 m", "1", "premaknjena decimalna vejica (1 mesto preveč v levo)"),
          line("1", "dolžina", "15,8 km = ? m", "0,0158 m", "1", "napačna smer"),
          line("1", "dolžina", "15,8 km = ? m", "(prazno)", "1", "brez odgovora"),
          line("2", "masa", "4 g = ? dag", "40 dag", "4", "napačna smer"),
          line("2", "masa", "4 g = ? dag", "0,04 dag", "2", "premaknjena decimalna vejica (1 mesto preveč v levo)"),
          line("2", "masa", "4 g = ? dag", "-4 dag", "1", "drugo"),
          line("5", "ploščina", "3 m² = ? dm²", "30 dm²", "2", "faktor dolžine pri ploščini"),
          line("6", "dolžina", "420 cm = ? m", "(prazno)", "1", "brez odgovora"),
          line("11", "čas", "64 min = ? s", "384 s", "3", "premaknjena decimalna vejica (1 mesto preveč v levo)"),
          line("11", "čas", "64 min = ? s", "6400 s", "1", "100 namesto 60"),
          line("11", "čas", "64 min = ? s", "(prazno)", "2", "brez odgovora"),
          line("12", "razčlenitev časa", "4000 s = ? h ? min ? s", "1 h 66 min 40 s", "2",
               "min: celota namesto ostanka"),
          line("12", "razčlenitev časa", "4000 s = ? h ? min ? s", "1 h 6 min 4000 s", "1", "s: prepisano število"),
          line("12", "razčlenitev časa", "4000 s = ? h ? min ? s", "(prazno)", "2", "brez odgovora"),
      }));

  // Each kind counted, in the order the kinds are tried, then the totals;
  // each kind's explanation after its counts.
  const auto mistakes = ReadSheet(fods, &filters, "Napake", 10);
  // Eight counts follow the name: one for each of the seven topics and their sum.
  const auto kind = [](const char *name, std::array<const char *, 8> counts) {
    SheetRow row{Text(name)};
    for (const char *count : counts) row.push_back(Number(count, count));
    return row;
  };
  ASSERT_EQ(mistakes.size(), 10U);
  std::vector<SheetRow> counts;
  counts.reserve(mistakes.size());
  // Cuts off the tenth cell, the explanation, which is checked on its own below.
  for (const SheetRow &row : mistakes) counts.emplace_back(row.begin(), row.begin() + 9);
  // An answer in several parts counts once for each part: the 2 blanks of question 12 give 6, from
  // h, min and s. Rows and columns add up to the same total: 4+7+0+0+2+6+9 and 10+1+5+2+1+2+6+1
  // are both 28.
  EXPECT_EQ(counts, (std::vector<SheetRow>{
                        {Text("Vrsta napake"), Text("dolžina"), Text("masa"), Text("denar"), Text("prostornina"),
                         Text("ploščina"), Text("čas"), Text("razčlenitev časa"), Text("Skupaj")},
                        kind("brez odgovora", {"2", "0", "0", "0", "0", "2", "6", "10"}),
                        kind("prepisano število", {"0", "0", "0", "0", "0", "0", "1", "1"}),
                        kind("napačna smer", {"1", "4", "0", "0", "0", "0", "0", "5"}),
                        kind("faktor dolžine pri ploščini", {"0", "0", "0", "0", "2", "0", "0", "2"}),
                        kind("100 namesto 60", {"0", "0", "0", "0", "0", "1", "0", "1"}),
                        kind("celota namesto ostanka", {"0", "0", "0", "0", "0", "0", "2", "2"}),
                        kind("premaknjena decimalna vejica", {"1", "2", "0", "0", "0", "3", "0", "6"}),
                        kind("drugo", {"0", "1", "0", "0", "0", "0", "0", "1"}),
                        kind("Skupaj", {"4", "7", "0", "0", "2", "6", "9", "28"}),
                    }));
  EXPECT_EQ(mistakes[0][9], Text("Pojasnilo"));
  EXPECT_EQ(mistakes[1][9], Text("Vpiši odgovor, tudi če nisi čisto prepričan."));
  EXPECT_EQ(mistakes[3][9], Text("Preveri smer: iz večje enote v manjšo množiš, iz manjše v večjo deliš."));
  // Rows 1 to 8 are the kinds, each with some explanation; the row of totals after them has none.
  for (size_t i = 1; i < 9; ++i) EXPECT_EQ(mistakes[i][9].type, "string") << i;
  EXPECT_EQ(mistakes[9][9], kEmpty);
}

TEST(ClassXlsx, AnEmptyTableIsTheHeaderAlone) {
  TemporaryDirectory folder;
  const QByteArray book = ClassXlsx({}, QDateTime(QDate(2026, 12, 20), QTime(12, 0, 0), QTimeZone(3600)));
  // The four bytes that open the first entry of a zip archive.
  EXPECT_TRUE(book.startsWith("PK\x03\x04")) << "not a zip archive";
  kalvero::testing::WriteFile(folder.path() / "prazen.xlsx", book.toStdString());
  const auto sheetXml =
      RunProgram({"unzip", "-p", (folder.path() / "prazen.xlsx").string(), "xl/worksheets/sheet1.xml"});
  // Without pupils the range is still the full header, columns A to K of row 1.
  EXPECT_NE(sheetXml.output.find("<dimension ref=\"A1:K1\"/>"), std::string::npos) << sheetXml.output;
}

// Enough rows for the sheet to be written in several chunks, each
// compressed on its own thread and joined as one stream: the archive
// checks out whole, every part is well-formed XML and the rows come in order.
TEST(ClassXlsx, ManyRowsAreOneSoundArchiveWithTheRowsInOrder) {
  std::vector<ClassRow> rows;
  rows.reserve(5000);
  for (int i = 0; i < 5000; ++i)
    rows.push_back(
        MadeRow({"Učenec " + std::to_string(i), "2026-12-20T11:30:05+01:00", 1205, "0:20:05", 9, 10, 80, 4}));
  TemporaryDirectory folder;
  const fs::path book = folder.path() / "razred.xlsx";
  kalvero::testing::WriteFile(
      book, ClassXlsx(rows, QDateTime(QDate(2026, 12, 20), QTime(12, 0, 0), QTimeZone(3600))).toStdString());
  // The -t option unpacks every entry and compares its checksum, which would show chunks joined
  // wrongly.
  const auto tested = RunProgram({"unzip", "-t", book.string()});
  ASSERT_TRUE(tested.started) << "unzip is missing";
  EXPECT_EQ(tested.exitCode, 0) << tested.output;
  // These rows come without questions, yet sheets 2 to 4 must be in the archive as well.
  for (const char *part :
       {"[Content_Types].xml", "_rels/.rels", "xl/_rels/workbook.xml.rels", "xl/worksheets/sheet1.xml",
        "xl/worksheets/sheet2.xml", "xl/worksheets/sheet3.xml", "xl/worksheets/sheet4.xml", "xl/workbook.xml",
        "xl/theme/theme1.xml", "xl/styles.xml", "docProps/core.xml", "docProps/app.xml"}) {
    // unzip takes its names as patterns: the brackets stand for themselves.
    const std::string pattern = part[0] == '[' ? "\\[Content_Types].xml" : part;
    const auto bytes = RunProgram({"unzip", "-p", book.string(), pattern});
    // A part that is missing or empty is caught here, by name, before its XML is parsed.
    ASSERT_FALSE(bytes.output.empty()) << part;
    QXmlStreamReader xml(QByteArray::fromStdString(bytes.output));
    while (!xml.atEnd()) xml.readNext();
    EXPECT_FALSE(xml.hasError()) << part << ": " << xml.errorString().toStdString();
  }
  const auto sheet = RunProgram({"unzip", "-p", book.string(), "xl/worksheets/sheet1.xml"}).output;
  static const QRegularExpression row(QStringLiteral(R"re(<row r="(\d+)">)re"));
  // Row numbers start at 1 with the header. A chunk left out, repeated or out of place breaks the
  // sequence at its first row.
  int expected = 1;
  for (auto match = row.globalMatch(QString::fromStdString(sheet)); match.hasNext(); ++expected)
    ASSERT_EQ(match.next().captured(1).toInt(), expected);
  // One past the last row: 5000 pupils and the header are 5001 rows. This also fails when the
  // pattern matched nothing and the loop never ran.
  EXPECT_EQ(expected, 5002);
  // Pupil i stands in row i + 2, after the header, so the last one, 4999, is in row 5001.
  EXPECT_NE(sheet.find(R"(<c r="A5001" s="2" t="inlineStr"><is><t>Učenec 4999</t></is></c>)"), std::string::npos);
  EXPECT_NE(sheet.find(R"(<dimension ref="A1:K5001"/>)"), std::string::npos);
  EXPECT_NE(sheet.find(R"(<autoFilter ref="A1:K5001"/>)"), std::string::npos);
}

// Texts that XML cannot hold as they are: the markup's characters as
// entities, control characters as the "_x000D_" a reader turns back, and
// spaces at either end kept.
TEST(ClassXlsx, TextsXmlCannotHoldAsTheyAre) {
  // Each case pairs a name with the exact element expected for it. Quotes need no entity in
  // element text, and a tab is allowed in XML and stays. A bare carriage return would be read back
  // as a line feed, so it is escaped along with \x01, which XML 1.0 forbids.
  const struct {
    const char *name;
    const char *cell;
  } cases[] = {
      {"a<b>&c \"d\"", "<t>a&lt;b&gt;&amp;c \"d\"</t>"},
      {" Ana ", "<t xml:space=\"preserve\"> Ana </t>"},
      {"Ana\x01\rB", "<t>Ana_x0001__x000D_B</t>"},
      {"Tab\tna", "<t>Tab\tna</t>"},
  };
  std::vector<ClassRow> rows;
  for (const auto &c : cases)
    rows.push_back(MadeRow({c.name, "2026-12-20T11:30:05+01:00", 1205, "0:20:05", 9, 10, 80, 4}));
  TemporaryDirectory folder;
  const fs::path book = folder.path() / "razred.xlsx";
  kalvero::testing::WriteFile(
      book, ClassXlsx(rows, QDateTime(QDate(2026, 12, 20), QTime(12, 0, 0), QTimeZone(3600))).toStdString());
  const auto sheet = RunProgram({"unzip", "-p", book.string(), "xl/worksheets/sheet1.xml"});
  ASSERT_TRUE(sheet.started) << "unzip is missing";
  for (size_t i = 0; i < std::size(cases); ++i) {
    // The full cell with its address is searched for, so each text must be in its own row; the
    // first case is in A2, below the header.
    const std::string cell =
        "<c r=\"A" + std::to_string(i + 2) + "\" s=\"2\" t=\"inlineStr\"><is>" + cases[i].cell + "</is></c>";
    EXPECT_NE(sheet.output.find(cell), std::string::npos) << cases[i].cell << "\n" << sheet.output;
  }
}

} // namespace
} // namespace kalvero::classview
