// SPDX-License-Identifier: MIT
#pragma once

// The per-question view and the kinds of mistake as the exports write them
// (the .xlsx, the PDF summary, --questions-csv): the counts of the rows
// exported, and the titles and texts every export shares, so that a sheet,
// a page and a CSV say the same.

#include <QString>

#include <array>
#include <optional>
#include <vector>

#include "class_rows.h"
#include "mistake_kinds.h"
#include "question_stats.h"

namespace kalvero::classview {

struct QuestionExport {
  std::array<QuestionStats, results::kSlotCount> questions;
  MistakeCounts mistakes;
};
QuestionExport QuestionExportOf(const std::vector<ClassRow> &rows);

// The per-question table, one row per slot.
inline constexpr std::array<const char *, 11> kQuestionColumnTitles = {
    "Naloga", "Vrsta", "Vprašanje",     "Pravilni odgovor",     "Pravilno",
    "Od",     "Delež", "Brez odgovora", "Najpogostejša napaka", "Razločevanje",
    "Opomba"};
// The distinct wrong answers, one row per answer of each slot.
inline constexpr std::array<const char *, 6> kWrongAnswerColumnTitles = {"Naloga",  "Vrsta",      "Vprašanje",
                                                                         "Odgovor", "Kolikokrat", "Vrsta napake"};
// The blanks' line among a slot's wrong answers, as TypedAnswerText writes nothing.
inline constexpr const char *kBlankAnswerText = "(prazno)";

// 1-based, as the pupil's sheet numbers the questions.
inline int QuestionNumber(int slot) { return slot + 1; }
// The share right, 0..1; none where no result counts.
std::optional<double> RightShare(const QuestionStats &stats);
// "napačna smer: 3×"; empty where no kind is the class's.
QString CommonKindText(const QuestionStats &stats);
// The kinds that were counted, in MistakeKind's order; Right never.
std::vector<MistakeKind> CountedKinds(const MistakeCounts &counts);
QString KindNameText(MistakeKind kind);       // "napačna smer"
QString FamilyNameText(MistakeFamily family); // "dolžina"

} // namespace kalvero::classview
