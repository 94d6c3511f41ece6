// SPDX-License-Identifier: MIT
#pragma once

// Making a new quiz. PrepareTasks reseeds the draw source, loads the six
// unit families in turn and runs one generator per slot, in the order
// 0, 5, 1, 6, 2, 7, 3, 8, 4, 9, 10, 11: exactly 55 draws per quiz (five per
// decimal slot, three for slot 10, two for slot 11). It rewrites exactly the
// entries each slot uses and leaves every other entry alone.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "draws.h"
#include "number_text.h"
#include "quiz_tasks.h"

namespace kalvero {

// The generators' own working state: the unit family being generated and
// what each slot drew on the way to its question. Nobody but the generators
// reads it; PrepareTasks keeps it in a local unless a test hands one in to
// look at. Entries a slot never uses (slotFactor of slots 10 and 11, toUnit
// of slot 11) stay zero.
struct GeneratorWorkings {
  // The family being generated. Loading a family writes its entries from
  // index 0 up; later entries keep what an earlier family left there.
  std::int32_t pickCount = 0;
  std::array<std::string, kFamilyCapacity> unitNames;
  std::array<std::int32_t, kFamilyCapacity> unitSteps{};

  SlotTable<std::int32_t> fromUnit{};
  SlotTable<std::int32_t> toUnit{};
  SlotTable<double> slotFactor{};
  SlotTable<double> givenValue{};
};

void LoadFamily(GeneratorWorkings &workings, const UnitFamily &family);

void PrepareTasks(QuizTasks &tasks, DrawSource &draws, const NumberFormat &format);
// The quiz of a class test's code, as every pupil with the code gets it.
QuizTasks QuizOfTestCode(const TestCode &code, const NumberFormat &format);
void PrepareTasks(QuizTasks &tasks, GeneratorWorkings &workings, DrawSource &draws, const NumberFormat &format);

// The generators, for the current family of `workings`.
void MakeDecimalTask(QuizTasks &tasks, GeneratorWorkings &workings, int slot, int digits, DrawSource &draws,
                     const NumberFormat &format);
void MakeTimeTask(QuizTasks &tasks, GeneratorWorkings &workings, int slot, int digits, DrawSource &draws,
                  const NumberFormat &format);
void MakeTimeSplitTask(QuizTasks &tasks, GeneratorWorkings &workings, int slot, DrawSource &draws,
                       const NumberFormat &format);

// Writes one slot's texts and correct values again from the numbers a
// result file keeps: the given number, its unit and the asked unit (for the
// time split the three asked units, largest first), with the generators'
// own arithmetic. False, leaving `tasks` unchanged, when the slot's
// generator never makes such a question (a unit it does not draw, equal
// units, a number out of its range).
bool RebuildTask(QuizTasks &tasks, int slot, double given, std::string_view givenUnit,
                 std::span<const std::string> askedUnits, const NumberFormat &format);

} // namespace kalvero
