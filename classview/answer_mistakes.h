// SPDX-License-Identifier: MIT
#pragma once

// The kinds of mistake in one result, slot by slot, worked out once as the
// result is read (the reader's thread), so that the table, the per-question
// view and the exports only count them.

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "mistake_kinds.h"
#include "quiz_result.h"

namespace kalvero::classview {

struct SlotMistakes {
  std::array<PartMistake, 3> parts{}; // in the order of the slot's typed texts
  std::uint8_t partCount = 0;         // 1, 3 for the split; 0 where the file holds no answer
  bool operator==(const SlotMistakes &) const = default;
};
using ResultMistakes = std::array<SlotMistakes, results::kSlotCount>;

// From the question's numbers (format version 2) or, for an older file, its
// texts; NoData for a part neither can tell.
ResultMistakes MistakesOf(const results::QuizResult &result);

// The kind most of the result's wrong parts are (blanks included); of equally
// many, the one earlier in MistakeKind's order. None where nothing is wrong.
std::optional<PartMistake> MostCommonMistake(const ResultMistakes &mistakes);

// A slot's kinds in words: one part's name ("napačna smer"); for the split
// the wrong parts with their units ("min: celota namesto ostanka; s: napačna
// smer"); empty where the slot is right.
QString SlotMistakeText(const SlotMistakes &mistakes, const results::SlotResult &task);

// The units a slot asked, in the order of its typed texts: the file's own
// (format version 2), else read off an older file's texts; empty where
// neither tells.
std::vector<std::string> AskedUnitsOf(const results::SlotResult &task, int slot);

} // namespace kalvero::classview
