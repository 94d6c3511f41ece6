// SPDX-License-Identifier: MIT
#pragma once

// A class test's per-question counts and kinds of mistake as the exports
// get them, made by hand: twelve results of one test, every question's
// numbers and texts written out, so that each export is checked against
// what a teacher would read off the view.

#include <QString>

#include "question_exports.h"

namespace kalvero::classview::testing {

inline WrongAnswer Wrong(const char *text, int count, const char *kind) {
  return {QString::fromUtf8(text), count, {}, QString::fromUtf8(kind)};
}

inline QuestionStats Question(int slot, const char *topic, const char *question, const char *correct, int right,
                              int blank, std::vector<WrongAnswer> wrong = {},
                              std::optional<PartMistake> commonKind = std::nullopt, int commonKindCount = 0,
                              std::optional<double> discrimination = std::nullopt) {
  QuestionStats stats;
  stats.slot = slot;
  stats.topic = QString::fromUtf8(topic);
  stats.question = QString::fromUtf8(question);
  stats.correct = QString::fromUtf8(correct);
  stats.results = 12;
  stats.right = right;
  stats.blank = blank;
  stats.wrong = std::move(wrong);
  stats.commonKind = commonKind;
  stats.commonKindCount = commonKindCount;
  stats.discrimination = discrimination;
  return stats;
}

// Question 2 tells the stronger pupils from the weaker the wrong way round;
// question 6 has a blank for its only wrong answer, so no kind is the
// class's; question 2 has an answer a spreadsheet would take for a formula.
inline QuestionExport HandMadeQuestions() {
  QuestionExport made;
  auto &q = made.questions;
  q[0] = Question(0, "dolžina", "15,8 km = ? m", "15800 m", 9, 1,
                  {Wrong("1580 m", 1, "premaknjena decimalna vejica (1 mesto preveč v levo)"),
                   Wrong("0,0158 m", 1, "napačna smer")},
                  PartMistake{MistakeKind::WrongDirection, 0}, 1, 0.41);
  q[1] = Question(1, "masa", "4 g = ? dag", "0,4 dag", 5, 0,
                  {Wrong("40 dag", 4, "napačna smer"),
                   Wrong("0,04 dag", 2, "premaknjena decimalna vejica (1 mesto preveč v levo)"),
                   Wrong("-4 dag", 1, "drugo")},
                  PartMistake{MistakeKind::WrongDirection, 0}, 4, -0.23);
  q[2] = Question(2, "denar", "3,5 EUR = ? cent", "350 cent", 12, 0);
  q[3] = Question(3, "prostornina", "2,5 l = ? dl", "25 dl", 12, 0);
  q[4] = Question(4, "ploščina", "3 m² = ? dm²", "300 dm²", 10, 0, {Wrong("30 dm²", 2, "faktor dolžine pri ploščini")},
                  PartMistake{MistakeKind::LengthFactorForArea, 0}, 2, 0.35);
  q[5] = Question(5, "dolžina", "420 cm = ? m", "4,2 m", 11, 1);
  q[6] = Question(6, "masa", "13,8 t = ? kg", "13800 kg", 12, 0);
  q[7] = Question(7, "denar", "250 cent = ? EUR", "2,5 EUR", 12, 0);
  q[8] = Question(8, "prostornina", "7 hl = ? l", "700 l", 12, 0);
  q[9] = Question(9, "ploščina", "5 a = ? m²", "500 m²", 12, 0);
  q[10] = Question(
      10, "čas", "64 min = ? s", "3840 s", 6, 2,
      {Wrong("384 s", 3, "premaknjena decimalna vejica (1 mesto preveč v levo)"), Wrong("6400 s", 1, "100 namesto 60")},
      PartMistake{MistakeKind::DecimalPointMoved, -1}, 3, 0.5);
  q[11] = Question(11, "razčlenitev časa", "4000 s = ? h ? min ? s", "1 h 6 min 40 s", 7, 2,
                   {Wrong("1 h 66 min 40 s", 2, "min: celota namesto ostanka"),
                    Wrong("1 h 6 min 4000 s", 1, "s: prepisano število")},
                   PartMistake{MistakeKind::SplitWholeNotRest, 0}, 2, 0.12);

  // The same answers by kind and family: the blanks of questions 1, 6 and
  // 11 (two of its parts each time), the split's wrong parts once each.
  auto &counts = made.mistakes.byKindAndFamily;
  const auto at = [&counts](MistakeKind kind, MistakeFamily family) -> int & {
    return counts.at(static_cast<size_t>(kind)).at(static_cast<size_t>(family));
  };
  at(MistakeKind::NoAnswer, MistakeFamily::Length) = 2;
  at(MistakeKind::NoAnswer, MistakeFamily::Time) = 2;
  at(MistakeKind::NoAnswer, MistakeFamily::Split) = 6;
  at(MistakeKind::CopiedUnchanged, MistakeFamily::Split) = 1;
  at(MistakeKind::WrongDirection, MistakeFamily::Length) = 1;
  at(MistakeKind::WrongDirection, MistakeFamily::Mass) = 4;
  at(MistakeKind::LengthFactorForArea, MistakeFamily::Area) = 2;
  at(MistakeKind::DecimalTimeFactor, MistakeFamily::Time) = 1;
  at(MistakeKind::SplitWholeNotRest, MistakeFamily::Split) = 2;
  at(MistakeKind::DecimalPointMoved, MistakeFamily::Length) = 1;
  at(MistakeKind::DecimalPointMoved, MistakeFamily::Mass) = 2;
  at(MistakeKind::DecimalPointMoved, MistakeFamily::Time) = 3;
  at(MistakeKind::Other, MistakeFamily::Mass) = 1;
  made.mistakes.results = 12;
  return made;
}

} // namespace kalvero::classview::testing
