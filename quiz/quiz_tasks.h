// SPDX-License-Identifier: MIT
#pragma once

// The twelve task slots of a quiz and the unit families they draw from.
//
// A quiz is twelve conversion questions, slots 0 to 11. Slots 0-9 convert
// between units that differ by powers of ten (two slots each for length,
// mass, money, volume and area), slot 10 converts between time units, and
// slot 11 splits seconds or minutes into three consecutive time units.
//
// QuizTasks holds one twelve-entry table per quantity that callers read: the
// question and unit texts the window shows and the correct answers grading
// compares with. PrepareTasks (prepare_tasks.h) fills it; grading and the
// reports only read it. Entries a slot never uses (the second and third
// answer parts and unit texts of slots 0-10) stay zero or empty. What the
// generators work with on the way (the current family, the drawn units,
// factor and number) is theirs alone: GeneratorWorkings in prepare_tasks.h.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kalvero {

inline constexpr int kSlotCount = 12;
inline constexpr int kSplitSlot = 11;      // the time split
inline constexpr int kTimeSlot = 10;       // the time conversion
inline constexpr int kFamilyCapacity = 11; // room for the largest family

// The order in which slots are generated, take their draws and are checked:
// the two slots of a family one after the other.
inline constexpr std::array<int, kSlotCount> kSlotOrder = {0, 5, 1, 6, 2, 7, 3, 8, 4, 9, 10, 11};

template <typename T> using SlotTable = std::array<T, kSlotCount>;

// A unit family, smallest unit first. For the decimal families a step is
// the unit's power of ten against the family's base unit; for time it is how
// many of the preceding unit make one of this unit. Units past the pick
// count ("km2", "mes", "let") are never drawn, and only the steps of units
// that can be drawn are given.
struct UnitFamily {
  std::string_view name;
  std::span<const std::string_view> unitNames;
  std::span<const std::int32_t> unitSteps;
  std::int32_t pickCount;
};

enum class Family { Length, Mass, Money, Volume, Area, Time };
const UnitFamily &FamilyTable(Family family);

enum class Generator { Decimal, Time, TimeSplit };

// Which family and generator fill a slot. The window maps slots to its
// controls itself.
struct SlotPlan {
  Family family;
  Generator generator;
  int digits; // bounds the drawn number; 0 where the generator takes none
};
const SlotPlan &PlanOf(int slot);

struct QuizTasks {
  SlotTable<double> answerValue{}; // slot 11: the part in the smallest unit
  SlotTable<double> answerMid{};   // slot 11: the middle unit's part
  SlotTable<double> answerHigh{};  // slot 11: the largest unit's part
  SlotTable<std::string> questionText;
  SlotTable<std::string> unitLabel; // slot 11: the smallest unit
  SlotTable<std::string> unitLabel2;
  SlotTable<std::string> unitLabel3;
  // What the question gives, as numbers: a result file keeps them so that
  // the task can be rebuilt (RebuildTask) and the quiz graded again.
  SlotTable<double> givenValue{};
  SlotTable<std::string> givenUnit;
};

} // namespace kalvero
