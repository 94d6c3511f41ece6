// SPDX-License-Identifier: MIT
#pragma once

// The class summary: the per-question counts, the grades and the
// percentage bands, from the latest matching result of each name.

#include <QString>

#include <array>
#include <vector>

#include "class_rows.h"
#include "quiz_result.h"

namespace kalvero::classview {

struct ClassSummary {
  int pupils = 0;                    // names counted: the latest result of each
  std::array<int, 12> rightBySlot{}; // how many got each slot right
  // Where every counted result asked the same (a class test): each slot's
  // question, and its most common wrong answer with how many gave it.
  std::array<QString, 12> questionBySlot;
  std::array<QString, 12> commonWrongBySlot;
  std::array<int, 12> commonWrongCountBySlot{};
  std::array<int, 5> grades{};        // pupils with grade 1..5
  std::array<int, 10> percentBands{}; // 0-9, 10-19, ..., 90-100 %
};
ClassSummary SummaryOf(const std::vector<ClassRow> &rows);
// Whether SummaryOf counts the row: the latest matching result of its name,
// not left out of the counts. The per-question counts share the rule.
bool CountedInSummary(const ClassRow &row);
// Rows that are shown but not counted: their result does not match.
int NotMatchingCount(const std::vector<ClassRow> &rows);
// Shown but left out of the counts for the row itself: not matching, a
// test's note (handed in late, no start record) or held for its account.
bool LeftOutOfCounts(const ClassRow &row);
int LeftOutCount(const std::vector<ClassRow> &rows);

// A wrong answer as typed, with its units: "1,5 km", "(prazno)" for nothing.
QString TypedAnswerText(const results::SlotResult &task, int slot);

// What each slot asks, for the per-question view.
QString SlotTopic(int slot);

} // namespace kalvero::classview
