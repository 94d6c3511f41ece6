#pragma once

// Making a new quiz. PrepareTasks reseeds the draw source, loads the six
// unit families in turn and runs one generator per slot, in the order
// 0, 5, 1, 6, 2, 7, 3, 8, 4, 9, 10, 11: exactly 55 draws per quiz (five per
// decimal slot, three for slot 10, two for slot 11). It rewrites exactly the
// entries each slot uses and leaves every other entry alone.

#include "draws.h"
#include "number_text.h"
#include "quiz_tasks.h"

namespace kalvero {

void PrepareTasks(QuizTasks &tasks, DrawSource &draws, const NumberFormat &format);

// The generators, for the current family of `tasks`.
void MakeDecimalTask(QuizTasks &tasks, int slot, int digits, DrawSource &draws, const NumberFormat &format);
void MakeTimeTask(QuizTasks &tasks, int slot, int digits, DrawSource &draws, const NumberFormat &format);
void MakeTimeSplitTask(QuizTasks &tasks, int slot, DrawSource &draws, const NumberFormat &format);

} // namespace kalvero
