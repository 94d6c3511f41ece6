// SPDX-License-Identifier: MIT
#pragma once

// What the PDF summary prints of one table row: it reads rows only through
// ExportRowOf. And what the CSV and the .xlsx share to write a school
// year's rows fast, from the rows themselves: UTF-8 texts appended to one
// buffer, the rows in chunks on several threads.

#include <QDateTime>
#include <QString>

#include <QStringView>

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "class_results.h"

namespace kalvero::classview {

struct ExportRow {
  QString name;        // as typed
  QDateTime finished;  // in the writer's own zone; invalid if unreadable
  QString elapsedText; // the clock's text, e.g. "0:20:00"
  int elapsedSeconds = 0;
  int correct = 0;
  int wrong = 0;
  double points = 0;  // the stored numbers, never the writer's texts
  double percent = 0; // 0..100
  int grade = 1;
  int attempt = 1; // 1-based among the results of this name
  int attempts = 1;
  QString attemptText;  // "2 od 3", empty for a single result
  QString account;      // the file's owner, as the table shows it
  QString note;         // the table's marks (NoteText), empty for none
  bool matching = true; // false: not graded as written, not in the counts
};

ExportRow ExportRowOf(const ClassRow &row);
std::vector<ExportRow> ExportRowsOf(const std::vector<ClassRow> &rows);

// `text` as UTF-8 at the end of `out`, as QString::toUtf8 writes it.
void AppendUtf8(std::string &out, QStringView text);
// The row's NoteText as UTF-8; the usual row, which has no marks, without
// building the text.
void AppendNoteUtf8(std::string &out, const ClassRow &row);

// [begin, end) of `count` rows in chunks, one for each thread that writes
// them; a small table is one chunk.
std::vector<std::pair<size_t, size_t>> RowChunks(size_t count);
// work(i) for each i below `tasks`, each but the first on a thread of its own.
void RunTogether(size_t tasks, const std::function<void(size_t)> &work);

} // namespace kalvero::classview
