// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string_view>

#include "quiz_tasks.h"
#include "unit_words.h"

namespace kalvero {
namespace {

// Checks the two lookups that turn a question into speakable Slovenian: taking the unit from the
// end of the question, and finding the words for that unit. An empty result stands for "none" in
// both, so the tests pin when it appears as well as the words themselves.
struct WordsCase {
  std::string_view unit;
  std::string_view words;
};

class UnitWordsOf : public ::testing::TestWithParam<WordsCase> {};

TEST_P(UnitWordsOf, ReadsAsSlovenianWords) { EXPECT_EQ(UnitWords(GetParam().unit), GetParam().words); }

// "km2" and "let" have words too, although no draw reaches them.
INSTANTIATE_TEST_SUITE_P(
    Units, UnitWordsOf,
    ::testing::Values(WordsCase{"mm", "milimetri"}, WordsCase{"km", "kilometri"}, WordsCase{"dag", "dekagrami"},
                      WordsCase{"q", "stoti"}, WordsCase{"t", "tone"}, WordsCase{"c", "centi"},
                      WordsCase{"EUR", "evri"}, WordsCase{"cl", "centilitri"}, WordsCase{"hl", "hektolitri"},
                      WordsCase{"m2", "kvadratni metri"}, WordsCase{"a", "ari"}, WordsCase{"ha", "hektari"},
                      WordsCase{"km2", "kvadratni kilometri"}, WordsCase{"s", "sekunde"}, WordsCase{"min", "minute"},
                      WordsCase{"h", "ure"}, WordsCase{"dni", "dnevi"}, WordsCase{"let", "leta"},
                      // Not units: case counts, and no prefix is guessed.
                      WordsCase{"M", ""}, WordsCase{"eur", ""}, WordsCase{"", ""}, WordsCase{"m3", ""}));

// A unit added to a family without its words would be spoken as letters.
TEST(UnitWords, EveryUnitOfEveryFamilyHasWords) {
  // Walks through all names of a family, not just those below its pick count. The families are
  // listed by hand, so a new one has to be added here to be covered.
  for (const Family family : {Family::Length, Family::Mass, Family::Money, Family::Volume, Family::Area, Family::Time})
    for (const std::string_view unit : FamilyTable(family).unitNames) EXPECT_FALSE(UnitWords(unit).empty()) << unit;
}

TEST(QuestionUnit, IsTheLastWord) {
  EXPECT_EQ(QuestionUnit("15,8 km"), "km");
  EXPECT_EQ(QuestionUnit("50000 min"), "min");
  // The number may hold a comma, an exponent and a minus sign; only the blank separates it from
  // the unit. Without a blank, as in "15", the result is empty and not the number itself.
  EXPECT_EQ(QuestionUnit("1,5E-6 mm2"), "mm2");
  EXPECT_EQ(QuestionUnit("15"), "");
}

} // namespace
} // namespace kalvero
