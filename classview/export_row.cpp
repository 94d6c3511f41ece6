// SPDX-License-Identifier: MIT
#include "export_row.h"

namespace kalvero::classview {

// Flattens table rows into ExportRow values, copying the stored result and totals unchanged, while
// the attempt text and the note come from AttemptText and NoteText, and matching is true exactly
// when the row's mismatch is empty.
ExportRow ExportRowOf(const ClassRow &row) {
  const auto &result = row.result();
  const auto &totals = result.totals;
  // Designated initialisers must follow the order in which ExportRow declares its fields.
  return {.name = QString::fromStdString(result.name),
          .finished = row.finished,
          .elapsedText = QString::fromStdString(result.elapsedText),
          .elapsedSeconds = result.elapsedSeconds,
          .correct = totals.correct,
          .wrong = totals.wrong,
          .points = totals.points,
          .percent = totals.percent,
          .grade = totals.grade,
          .attempt = row.attempt,
          .attempts = row.attempts,
          .attemptText = AttemptText(row),
          .account = row.account,
          .note = NoteText(row),
          .matching = row.mismatch.isEmpty()};
}

std::vector<ExportRow> ExportRowsOf(const std::vector<ClassRow> &rows) {
  std::vector<ExportRow> out;
  out.reserve(rows.size());
  for (const auto &row : rows) out.push_back(ExportRowOf(row));
  return out;
}

} // namespace kalvero::classview
