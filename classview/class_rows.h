// SPDX-License-Identifier: MIT
#pragma once

// The class's rows: one per result file, named for the table (NameRow),
// marked as the table shows them (MarkRows: each run once by its last
// finish, attempts counted, other accounts marked), sorted for the exports
// (SortedRows) and changed in place for what a look found (PlanRowsChange).

#include <QCollator>
#include <QDateTime>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "answer_mistakes.h"
#include "quiz_result.h"

namespace kalvero::classview {

struct ClassRow {
  QString fileName;
  // The reader's parsed result, shared with it and every copy of the row: a
  // table of thousands is not copied on each look.
  std::shared_ptr<const results::QuizResult> sharedResult;
  const results::QuizResult &result() const; // an empty result for a row made without one
  QDateTime finished;                        // in the writer's own zone
  QString account;  // the file's owner: login name, else the number; "?" where the share hides it
  QString mismatch; // why the result does not match its own answers; empty when it does
  // Set by NameRow, once per file.
  QString shownName; // the name with invisible and control characters as "?"
  QString nameKey;   // the shown name with blanks evened and case folded: one pupil's rows share it
  // The shown name in Slovenian order. Shared: QCollatorSortKey has no move,
  // and a row moved in a sort would copy it and free it again.
  std::shared_ptr<const QCollatorSortKey> sortKey;
  // Hashes of the name key and the run id, for finding a pupil's and a
  // run's rows among thousands without comparing texts.
  size_t nameHash = 0;
  size_t runHash = 0;
  // The name's place among the table's names in Slovenian order, set by the
  // results model: the sorting view compares numbers, not collation keys.
  double nameOrder = 0;
  // Set by BuildRows.
  int attempt = 1;           // 1-based among the matching runs of this name, by finishing time; 0 if not matching
  int attempts = 1;          // how many matching runs this name has
  int finishes = 1;          // how many times this row's run was finished
  int sameTimeRank = 0;      // by file name among this name's rows finished at the same moment
  bool otherAccount = false; // not the account of this name's earlier results
  bool sharedRun = false;    // its run id is met under another name or account too
  // Its name's first start record in the folder came from another account
  // (set by the reader, from the start records).
  bool otherStarter = false;
  // Its account started or handed in this folder's test under another name
  // too (set by the reader; never where every entry of the test is one
  // account's, a shared lab account).
  bool oneAccountTwoNames = false;
  // The teacher accepted the row's account marks: counted all the same.
  bool accepted = false;
  // A class test's result finished past its limit and the grace minute, or
  // before the test was defined: shown with the note, left out of the counts.
  QString testNote;
  bool secondRun = false; // its pupil's (name's or account's) second start of the test: judged from the first
  // The result file's change time (the hand-in, as the file system set it)
  // and its folder as read: with the file name, what the teacher's
  // acceptance is kept by.
  std::int64_t handedInNs = 0;
  QString folderPath;
  QString classFolder; // the folder it came from, relative to the opened tree; empty for a single folder
  // The kind of mistake of each slot's parts, set by the reader as it reads the result.
  ResultMistakes mistakes{};
};

struct RefusedFile {
  QString fileName; // bytes that are not UTF-8 shown as \xNN
  QString reason;
  QString classFolder{}; // as ClassRow's
};

// A row or a refused file by where it came from: its class folder and file name.
using EntryId = std::pair<QString, QString>;
inline EntryId IdOf(const ClassRow &row) { return {row.classFolder, row.fileName}; }
inline EntryId IdOf(const RefusedFile &file) { return {file.classFolder, file.fileName}; }

// Names in Slovenian order, case aside. A collator is not to be shared
// between threads: each makes its own.
QCollator SlovenianCollator();
// Sets the row's shown name, name key, sort key and hashes from its result.
void NameRow(ClassRow &row);

// Left out of the counts for its account marks until the teacher accepts it.
inline bool HeldForAccount(const ClassRow &row) {
  return (row.otherAccount || row.sharedRun || row.otherStarter || row.oneAccountTwoNames) && !row.accepted;
}
// "Vsi rezultati so z enega računa: ana." where two or more rows all come
// from one known account (a shared lab account, where accounts tell
// nobody apart); else empty.
QString OneAccountNotice(const std::vector<ClassRow> &rows);

// Rows sorted by name (Slovenian order), then by finishing time.
std::vector<ClassRow> BuildRows(std::vector<ClassRow> rows);
// The rows shown, unsorted: each run once, by its last finish (the earlier
// finishes go to `superseded` where given), attempts counted and other
// accounts marked within each name. `rows` must hold every row of their
// names and runs.
std::vector<ClassRow> MarkRows(std::vector<ClassRow> rows, std::vector<ClassRow> *superseded = nullptr);
// A whole table, marked: the rows shown and the earlier finishes of their runs.
struct MarkedRows {
  std::vector<ClassRow> shown;
  std::vector<ClassRow> superseded;
};
// By name (Slovenian order), then by finishing time, then by file name.
bool ShownBefore(const ClassRow &a, const ClassRow &b);
std::vector<ClassRow> SortedRows(std::vector<ClassRow> rows);
// ShownBefore's name and time as numbers, made once for each row, so that
// a sort compares numbers, not collation keys and zoned times: the name's
// rank among the rows' names in Slovenian order (rows named alike, case
// aside, share it) and the finish in milliseconds since the epoch (the
// lowest for no time, which QDateTime orders first). Rows not named
// (NameRow) compare as of one name, as ShownBefore compares them.
struct ShownKey {
  int name = 0;
  std::int64_t finished = 0;
};
std::vector<ShownKey> ShownKeysOf(const std::vector<ClassRow> &rows);
// ShownBefore through the rows' keys; the file names only where both are equal.
inline bool ShownBefore(const ShownKey &a, const ClassRow &rowA, const ShownKey &b, const ClassRow &rowB) {
  if (a.name != b.name) return a.name < b.name;
  if (a.finished != b.finished) return a.finished < b.finished;
  return rowA.fileName < rowB.fileName;
}

// How a table of shown rows changes for arriving and gone files, touching
// only the rows of the pupils and runs concerned: a hand-in into a table of
// thousands costs what it costs into an empty one.
struct RowsChange {
  std::vector<std::pair<size_t, ClassRow>> changed; // shown rows replaced in place
  std::vector<size_t> removed;                      // positions of shown rows that go, ascending
  std::vector<ClassRow> inserted;                   // new shown rows, to go at the end
};
// `superseded` (earlier finishes of shown runs) is kept up to date here.
RowsChange PlanRowsChange(const std::vector<ClassRow> &shown, std::vector<ClassRow> &superseded,
                          std::vector<ClassRow> arriving, const std::vector<EntryId> &gone);

} // namespace kalvero::classview
