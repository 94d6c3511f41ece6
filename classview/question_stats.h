// SPDX-License-Identifier: MIT
#pragma once

// What a test tells the teacher, question by question and kind by kind:
// for each slot the question, its correct answer, how many got it right,
// every distinct wrong answer with its count and kind, the blanks on their
// own, the kind most of the class made, and (from ten results on) how well
// the slot tells the stronger pupils from the weaker; and the kinds of
// mistake by family. Counted over the rows as SummaryOf counts them: the
// latest result of each name, rows left out of the counts aside.

#include <QString>

#include <array>
#include <optional>
#include <vector>

#include "answer_mistakes.h"
#include "class_rows.h"
#include "mistake_kinds.h"

namespace kalvero::classview {

struct WrongAnswer {
  QString text; // as typed, with its units, as TypedAnswerText shows it: "13800 kg"
  int count = 0;
  SlotMistakes mistakes; // of the first result that gave it
  QString kindText;      // SlotMistakeText
};

struct QuestionStats {
  int slot = 0;
  QString topic; // SlotTopic
  // Where every counted result asked the same (a class test): the question
  // as the pupil saw it, "4 g = ? dag" (the split: "4000 s = ? h ? min ? s"),
  // and the correct answer with its unit(s), "0,4 dag"; else both empty.
  QString question;
  QString correct;
  int results = 0; // counted results
  int right = 0;
  int blank = 0;                  // left empty, every part
  std::vector<WrongAnswer> wrong; // distinct, blanks aside; most given first, then by text
  // The kind most of the wrong (not blank) answers are, and how many; none
  // where every wrong answer is blank or nothing is wrong. Counted part by
  // part (the split's parts each, an empty one as NoAnswer); of equally
  // many, the kind earlier in MistakeKind's order; its places only where
  // every part of the kind has the same, else 0.
  std::optional<PartMistake> commonKind;
  int commonKindCount = 0;
  // The correlation of the slot's points with the rest of the score, from
  // kMinResultsForDiscrimination results on; none where it is not defined.
  std::optional<double> discrimination;
};
inline constexpr int kMinResultsForDiscrimination = 10;
std::array<QuestionStats, results::kSlotCount> QuestionStatsOf(const std::vector<ClassRow> &rows);
// "dobri učenci so pri tem vprašanju pogosteje grešili" where the index is
// negative, else empty.
QString DiscriminationNote(const QuestionStats &stats);

// Wrong parts counted by kind and family (Right aside; blanks as NoAnswer).
struct MistakeCounts {
  std::array<std::array<int, kMistakeFamilyCount>, static_cast<int>(MistakeKind::NoData) + 1> byKindAndFamily{};
  int results = 0; // counted results
  int ByKind(MistakeKind kind) const;
  int ByFamily(MistakeFamily family) const;
};
MistakeCounts MistakeCountsOf(const std::vector<ClassRow> &rows);

} // namespace kalvero::classview
