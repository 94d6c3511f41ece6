// SPDX-License-Identifier: MIT
// A class test's three columns in the exports (the test, handed in when the
// time ran out, extra time): in the CSV, the .xlsx and the PDF summary
// where some row was a test, and nowhere in a table of no test.

#include <gtest/gtest.h>

#include <QLocale>
#include <QTimeZone>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "class_csv.h"
#include "class_xlsx.h"
#include "export_fixture.h"
#include "run_program.h"

namespace kalvero::classview {
namespace {

namespace fs = std::filesystem;
using kalvero::testing::RunProgram;
using kalvero::testing::TemporaryDirectory;
using testing::TestColumnsCases;

// The test's three columns follow the others where some row was a test,
// each row's texts as the case says; a table of no test has none of them.
TEST(ClassCsv, TheTestsColumnsOnlyWhereSomeRowWasATest) {
  const std::vector<ClassRow> rows = testing::RowsOf(TestColumnsCases());
  const std::string csv = ClassCsv(rows, QLocale(QLocale::Slovenian, QLocale::Slovenia)).toStdString();
  std::vector<std::string> lines;
  for (size_t at = 0, end = 0; (end = csv.find("\r\n", at)) != std::string::npos; at = end + 2)
    lines.push_back(csv.substr(at, end - at));
  ASSERT_EQ(lines.size(), rows.size() + 1);
  EXPECT_TRUE(lines[0].ends_with("\"Račun\";\"Opomba\";\"Preizkus\";\"Oddano ob izteku časa\";\"Dodatni čas\""))
      << lines[0];
  const auto cases = TestColumnsCases();
  for (size_t i = 0; i < cases.size(); ++i) {
    const auto &shown = cases[i].shown;
    const std::string end = std::string(";\"") + shown[0] + "\";\"" + shown[1] + "\";\"" + shown[2] + "\"";
    EXPECT_TRUE(lines[i + 1].ends_with(end)) << lines[i + 1] << "\n" << end;
    EXPECT_EQ(std::count(lines[i + 1].begin(), lines[i + 1].end(), ';'), 13) << lines[i + 1];
  }
  const std::string plain = ClassCsv({rows[4]}, QLocale(QLocale::Slovenian, QLocale::Slovenia)).toStdString();
  EXPECT_EQ(plain.find("Preizkus"), std::string::npos) << plain;
  EXPECT_TRUE(plain.starts_with("\xEF\xBB\xBF\"Ime\";\"Datum in čas\";\"Čas reševanja\";\"Pravilnih\";\"Napačnih\";"
                                "\"Točke\";\"Odstotek\";\"Ocena\";\"Poskus\";\"Račun\";\"Opomba\"\r\n"))
      << plain;
}

// The test's three columns, as text cells after the note, where some row
// was a test; a workbook of no test ends at the note, as it always did.
TEST(ClassXlsx, TheTestsColumnsOnlyWhereSomeRowWasATest) {
  const auto cases = TestColumnsCases();
  const std::vector<ClassRow> rows = testing::RowsOf(cases);
  const auto sheetOf = [](const std::vector<ClassRow> &table) {
    TemporaryDirectory folder;
    const fs::path book = folder.path() / "razred.xlsx";
    kalvero::testing::WriteFile(
        book, ClassXlsx(table, QDateTime(QDate(2026, 12, 20), QTime(12, 0, 0), QTimeZone(3600))).toStdString());
    return RunProgram({"unzip", "-p", book.string(), "xl/worksheets/sheet1.xml"}).output;
  };
  const std::string sheet = sheetOf(rows);
  ASSERT_FALSE(sheet.empty()) << "unzip is missing";
  EXPECT_NE(sheet.find("<dimension ref=\"A1:N7\"/>"), std::string::npos) << sheet;
  EXPECT_NE(sheet.find("<autoFilter ref=\"A1:N7\"/>"), std::string::npos) << sheet;
  EXPECT_NE(sheet.find("<c r=\"L1\" s=\"1\" t=\"inlineStr\"><is><t>Preizkus</t></is></c>"
                       "<c r=\"M1\" s=\"1\" t=\"inlineStr\"><is><t>Oddano ob izteku časa</t></is></c>"
                       "<c r=\"N1\" s=\"1\" t=\"inlineStr\"><is><t>Dodatni čas</t></is></c></row>"),
            std::string::npos)
      << sheet;
  for (size_t i = 0; i < cases.size(); ++i) {
    const std::string row = std::to_string(i + 2);
    const char *columns[] = {"L", "M", "N"};
    for (size_t c = 0; c < 3; ++c) {
      const std::string cell = "<c r=\"" + std::string(columns[c]) + row + "\"";
      if (*cases[i].shown[c] == '\0') {
        EXPECT_EQ(sheet.find(cell), std::string::npos) << cell;
      } else {
        EXPECT_NE(sheet.find(cell + " s=\"2\" t=\"inlineStr\"><is><t>" + cases[i].shown[c] + "</t></is></c>"),
                  std::string::npos)
            << cell << " " << cases[i].shown[c];
      }
    }
  }
  const std::string plain = sheetOf({rows[4]});
  EXPECT_NE(plain.find("<dimension ref=\"A1:K2\"/>"), std::string::npos) << plain;
  EXPECT_EQ(plain.find("Preizkus"), std::string::npos) << plain;
  EXPECT_EQ(plain.find("<col min=\"12\""), std::string::npos) << plain;
}

} // namespace
} // namespace kalvero::classview
