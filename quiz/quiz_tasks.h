#pragma once

// The twelve task slots of a quiz and the unit families they draw from.
//
// A quiz is twelve conversion questions, slots 0 to 11. Slots 0-9 convert
// between units that differ by powers of ten (two slots each for length,
// mass, money, volume and area), slot 10 converts between time units, and
// slot 11 splits seconds or minutes into three consecutive time units.
//
// QuizTasks holds, like the window does, one twelve-entry table per slot
// quantity plus the unit family currently being generated. PrepareTasks
// (prepare_tasks.h) fills it; grading and the reports only read it. Entries a
// slot never uses (slotFactor of slots 10 and 11, toUnit of slot 11, the
// second and third answer parts of slots 0-10) stay zero or empty.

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

// Which family and generator fill a slot, and the window controls that
// show it. Slot 11 has three answer fields and unit labels, from the
// smallest unit to the largest.
struct SlotPlan {
  Family family;
  Generator generator;
  int digits; // bounds the drawn number; 0 where the generator takes none
  std::string_view questionLabel;
  std::array<std::string_view, 3> answerFields;
  std::array<std::string_view, 3> unitLabels;
};
const SlotPlan &PlanOf(int slot);

struct QuizTasks {
  // The family being generated. Loading a family writes its entries from
  // index 0 up; later entries keep what an earlier family left there.
  std::int32_t pickCount = 0;
  std::array<std::string, kFamilyCapacity> unitNames;
  std::array<std::int32_t, kFamilyCapacity> unitSteps{};

  SlotTable<std::int32_t> fromUnit{};
  SlotTable<std::int32_t> toUnit{};
  SlotTable<double> slotFactor{};
  SlotTable<double> givenValue{};
  SlotTable<double> answerValue{}; // slot 11: the part in the smallest unit
  SlotTable<double> answerMid{};   // slot 11: the middle unit's part
  SlotTable<double> answerHigh{};  // slot 11: the largest unit's part
  SlotTable<std::string> questionText;
  SlotTable<std::string> unitLabel; // slot 11: the smallest unit
  SlotTable<std::string> unitLabel2;
  SlotTable<std::string> unitLabel3;
};

void LoadFamily(QuizTasks &tasks, const UnitFamily &family);

} // namespace kalvero
