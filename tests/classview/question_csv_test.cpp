// SPDX-License-Identifier: MIT
// The per-question table as CSV, in the form of the results' CSV: under
// Slovenian settings ";" and the decimal comma, under C "," and the point;
// the share right and the index empty where there are none, a negative
// index with a minus every spreadsheet reads.

#include <gtest/gtest.h>

#include <QLocale>

#include <string>

#include "class_csv.h"
#include "question_fixture.h"

namespace kalvero::classview {
namespace {

// Starts with the UTF-8 byte order mark. A hex escape takes in every hex digit that follows, so
// the quote mark right after the last one is what ends it. Only the semicolon form is held here;
// the test under C checks its own start.
const std::string kHeader = "\xEF\xBB\xBF\"Naloga\";\"Vrsta\";\"Vprašanje\";\"Pravilni odgovor\";\"Pravilno\";\"Od\";"
                            "\"Delež\";\"Brez odgovora\";\"Najpogostejša napaka\";\"Razločevanje\";\"Opomba\"\r\n";

// Compares the whole file, so the order of columns, the quotes and the line ends are all fixed.
// Texts are quoted and numbers are bare, with the share to two places: 5 of 12 gives 41,67. A
// question without an index leaves nothing between two semicolons, not a zero.
TEST(QuestionsCsv, OneRowPerQuestionUnderSlovenianSettings) {
  const std::string csv =
      QuestionsCsv(testing::HandMadeQuestions().questions, QLocale(QLocale::Slovenian, QLocale::Slovenia))
          .toStdString();
  EXPECT_EQ(csv, kHeader +
                     "1;\"dolžina\";\"15,8 km = ? m\";\"15800 m\";9;12;75,00;1;\"napačna smer: 1×\";0,41;\"\"\r\n"
                     "2;\"masa\";\"4 g = ? dag\";\"0,4 dag\";5;12;41,67;0;\"napačna smer: 4×\";-0,23;"
                     "\"dobri učenci so pri tem vprašanju pogosteje grešili\"\r\n"
                     "3;\"denar\";\"3,5 EUR = ? cent\";\"350 cent\";12;12;100,00;0;\"\";;\"\"\r\n"
                     "4;\"prostornina\";\"2,5 l = ? dl\";\"25 dl\";12;12;100,00;0;\"\";;\"\"\r\n"
                     "5;\"ploščina\";\"3 m² = ? dm²\";\"300 dm²\";10;12;83,33;0;\"faktor dolžine pri ploščini: 2×\";"
                     "0,35;\"\"\r\n"
                     "6;\"dolžina\";\"420 cm = ? m\";\"4,2 m\";11;12;91,67;1;\"\";;\"\"\r\n"
                     "7;\"masa\";\"13,8 t = ? kg\";\"13800 kg\";12;12;100,00;0;\"\";;\"\"\r\n"
                     "8;\"denar\";\"250 cent = ? EUR\";\"2,5 EUR\";12;12;100,00;0;\"\";;\"\"\r\n"
                     "9;\"prostornina\";\"7 hl = ? l\";\"700 l\";12;12;100,00;0;\"\";;\"\"\r\n"
                     "10;\"ploščina\";\"5 a = ? m²\";\"500 m²\";12;12;100,00;0;\"\";;\"\"\r\n"
                     "11;\"čas\";\"64 min = ? s\";\"3840 s\";6;12;50,00;2;"
                     "\"premaknjena decimalna vejica (1 mesto preveč v levo): 3×\";0,50;\"\"\r\n"
                     "12;\"razčlenitev časa\";\"4000 s = ? h ? min ? s\";\"1 h 6 min 40 s\";7;12;58,33;2;"
                     "\"celota namesto ostanka: 2×\";0,12;\"\"\r\n");
}

// Only the numbers follow the locale. The answer "0,4 dag" is text and keeps its comma, which its
// quotes keep from splitting the column.
TEST(QuestionsCsv, CommasAndPointsUnderC) {
  const std::string csv = QuestionsCsv(testing::HandMadeQuestions().questions, QLocale::c()).toStdString();
  // Starts with the previous line's end, so that "2," can't match inside the row of question 12.
  const std::string second = "\r\n2,\"masa\",\"4 g = ? dag\",\"0,4 dag\",5,12,41.67,0,\"napačna smer: 4×\",-0.23,"
                             "\"dobri učenci so pri tem vprašanju pogosteje grešili\"\r\n";
  // 13 bytes: 3 of the byte order mark, 8 of the quoted "Naloga", the comma and the next opening
  // quote.
  EXPECT_EQ(csv.substr(0, 13), "\xEF\xBB\xBF\"Naloga\",\"") << csv;
  EXPECT_NE(csv.find(second), std::string::npos) << csv;
}

// No result counted: every question's row, with nothing to share.
TEST(QuestionsCsv, NoResultsLeaveTheShareAndTheIndexEmpty) {
  // The braces set every count to zero, so a share would be 0 divided by 0.
  const std::string csv =
      QuestionsCsv(std::array<QuestionStats, results::kSlotCount>{}, QLocale(QLocale::Slovenian, QLocale::Slovenia))
          .toStdString();
  std::string expected = kHeader;
  // The question numbers still run from 1 to 12, although the statistics hold no texts. Counts
  // read 0, while share and index stay empty.
  for (int question = 1; question <= 12; ++question)
    expected += std::to_string(question) + ";\"\";\"\";\"\";0;0;;0;\"\";;\"\"\r\n";
  EXPECT_EQ(csv, expected);
}

} // namespace
} // namespace kalvero::classview
