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
// texts; where neither tells, what the file itself does (a slot it marks
// right is Right, a part left empty NoAnswer), NoData for the rest.
ResultMistakes MistakesOf(const results::QuizResult &result);

// The kind most of the result's wrong parts are (blanks included); of equally
// many, the one earlier in MistakeKind's order. None where nothing is wrong.
// Its places only where every part of the kind has the same, else 0.
std::optional<PartMistake> MostCommonMistake(const ResultMistakes &mistakes);
// The same rule over any parts, added one by one: a class's answers to a slot.
class MistakeTally {
public:
  void Add(const PartMistake &mistake);
  std::optional<PartMistake> Most() const;
  int MostCount() const; // how many parts Most() stands for; 0 for none

private:
  static constexpr size_t kKinds = static_cast<size_t>(MistakeKind::NoData) + 1;
  std::array<int, kKinds> counts_{};
  std::array<std::optional<std::int8_t>, kKinds> places_{};
  std::array<bool, kKinds> placesDiffer_{};
};

// A slot's kinds in words: one part's name ("napačna smer"); for the split
// the wrong parts with their units ("min: celota namesto ostanka; s: napačna
// smer"); empty where the slot is right.
QString SlotMistakeText(const SlotMistakes &mistakes, const results::SlotResult &task);

// The units a slot asked, in the order of its typed texts: the file's own
// (format version 2), else read off an older file's texts; empty where
// neither tells.
std::vector<std::string> AskedUnitsOf(const results::SlotResult &task, int slot);

} // namespace kalvero::classview
