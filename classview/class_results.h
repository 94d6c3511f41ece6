// SPDX-License-Identifier: MIT
#pragma once

// The class overview's data, without widgets: a results folder read into
// rows, the class summary (the CSV export is class_csv.h).
//
// FolderReader lists the folder's *.json entries (hidden temporary files of
// a writer in progress are skipped), reads each new or changed one without
// ever waiting on it, grades each result again (results::MismatchOf) and
// keeps every entry that is not a result with its reason. It only reads:
// nothing in the folder is ever changed, moved or deleted. BuildRows turns
// the results into table rows: one per quiz run (its last finish), names
// made visible, several runs of one name and unexpected accounts marked.
// SummaryOf counts the class from the latest matching result of each name.

#include <QByteArray>
#include <QChar>
#include <QCollator>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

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
  std::optional<QCollatorSortKey> sortKey; // the shown name in Slovenian order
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
  bool otherAccount = false; // not the account of this name's other results
  // A class test's result finished past its limit and the grace minute, or
  // before the test was defined: shown with the note, left out of the counts.
  QString testNote;
  QString classFolder; // the folder it came from, relative to the opened tree; empty for a single folder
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

// What a look at the folders found new or gone since the last TakeChanges.
// A file changed in place is gone and new again.
struct FolderChanges {
  std::vector<ClassRow> arrivedRows; // named (NameRow), not yet marked (BuildRows)
  std::vector<EntryId> goneRows;
  std::vector<RefusedFile> arrivedRefused;
  std::vector<EntryId> goneRefused;
  bool empty() const {
    return arrivedRows.empty() && goneRows.empty() && arrivedRefused.empty() && goneRefused.empty();
  }
  void Append(FolderChanges more);
};

// Names in Slovenian order, case aside. A collator is not to be shared
// between threads: each makes its own.
QCollator SlovenianCollator();
// Sets the row's shown name, name key, sort key and hashes from its result.
void NameRow(ClassRow &row);

// The owner of a file as the overview shows it.
using AccountLookup = std::function<QString(unsigned ownerId)>;
QString AccountName(unsigned ownerId); // getpwuid_r; "?" for the overflow id a share shows

// A writer's text as the overview shows it: each control or invisible
// format character (bidirectional marks and overrides, zero-width
// characters, ...) and each byte that is not UTF-8 becomes "?", the rule of
// the reports.
QString VisibleText(const std::string &utf8);
// A file name from the folder's listing, its bytes that are not UTF-8 and
// its control characters written as \xNN, for the list and the terminal.
QString EscapedFileName(const std::string &bytes);

class FolderReader {
public:
  explicit FolderReader(QString folder, AccountLookup accounts = AccountName)
      : folder_(std::move(folder)), accounts_(std::move(accounts)) {}

  // Re-lists the folder and reads what is new or changed. True when the
  // rows or the refused files changed. A folder whose times have not moved
  // is listed again only at every kFullLookEvery-th look.
  bool Refresh();
  // Reads only these entries, as the file system's notices name them: what
  // a hand-in costs does not grow with the folder. The folder's times are
  // taken as seen, so the next Refresh does not list it for this change.
  bool RefreshNames(const std::vector<std::string> &names);
  // Lets TakeChanges collect what each look finds (off by default: a
  // one-time reading keeps no second copy).
  void TrackChanges() { tracking_ = true; }
  FolderChanges TakeChanges();
  // Called on the reading thread after each batch of a long reading, so
  // that the table fills in as the files are read.
  void OnBatchRead(std::function<void()> batchRead) { batchRead_ = std::move(batchRead); }
  // Files read so far of those the reading under way has to read; safe to
  // ask from any thread.
  struct Progress {
    size_t read = 0;
    size_t toRead = 0;
  };
  Progress progress() const { return {read_.load(), toRead_.load()}; }

  const QString &folder() const { return folder_; }
  // Empty while the folder can be listed, else why not.
  const QString &problem() const { return problem_; }
  std::vector<ClassRow> Rows() const;     // marked and sorted (BuildRows)
  std::vector<ClassRow> ReadRows() const; // as read: named, not yet marked
  std::vector<RefusedFile> Refused() const;

private:
  struct Seen {
    // What the listing said when this was read: read again once it differs.
    std::int64_t size = -1;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;
    std::uint64_t inode = 0;
    unsigned mode = 0;
    bool isResult = false;
    ClassRow row; // for a result: named, its result on the heap, shared with the table
    QString reason;
    bool unfinished = false; // a writer may still complete it in place
  };
  struct Pending;
  // Reads the pending entries, on every core but one (two at least), and takes them in.
  bool ReadPending(int folderFd, std::vector<Pending> &pending, std::map<std::string, Seen> &now);
  bool TakeIn(std::span<Pending> read, std::map<std::string, Seen> &now); // true when any was still there
  void NoteGone(const std::string &name, const Seen &seen);
  void NoteArrived(const std::string &name, const Seen &seen);
  // Looks that trust an unchanged folder before one lists it all again.
  static constexpr int kFullLookEvery = 30;
  static constexpr size_t kBatchFiles = 2048;
  QString folder_;
  AccountLookup accounts_;
  QString problem_;
  std::map<std::string, Seen> files_; // by the name's bytes
  std::map<unsigned, QString> accountCache_;
  std::int64_t folderModifiedNs_ = -1;
  std::int64_t folderChangedNs_ = -1;
  bool folderSettled_ = false;
  bool anyUnfinished_ = false;
  int quickLooks_ = 0;
  bool tracking_ = false;
  FolderChanges changes_;
  std::function<void()> batchRead_;
  std::atomic<size_t> read_{0};
  std::atomic<size_t> toRead_{0};
};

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
// Rows that are shown but not counted: their result does not match.
int NotMatchingCount(const std::vector<ClassRow> &rows);

// A wrong answer as typed, with its units: "1,5 km", "(prazno)" for nothing.
QString TypedAnswerText(const results::SlotResult &task);

// Several folders read as one: a school year with a folder per class or per
// test, or folders named one by one. Each row carries its folder.
class FolderSetReader {
public:
  // `root`: the folder the rows' class folders are named from (empty: each
  // folder by its own name).
  FolderSetReader(const QStringList &folders, QString root = {}, const AccountLookup &accounts = AccountName);
  bool Refresh();
  // Only the named entries of these folders (by the folder as given); a
  // folder in `inFull` is read whole. True when anything changed.
  bool RefreshNames(const std::map<QString, std::vector<std::string>> &names, const QStringList &inFull);
  void TrackChanges();
  FolderChanges TakeChanges(); // with each row's and file's class folder
  void OnBatchRead(const std::function<void()> &batchRead);
  FolderReader::Progress progress() const;
  std::vector<ClassRow> Rows() const;       // marked and sorted
  std::vector<ClassRow> ReadRows() const;   // as read, with their class folders: not yet marked
  std::vector<RefusedFile> Refused() const; // file names with their folder
  // The folders, as given.
  QStringList folders() const;
  // Why the first folder that cannot be read cannot; named where there are several.
  QString problem() const;

private:
  QString root_;
  std::vector<std::unique_ptr<FolderReader>> readers_;
};
// `root` and every folder under it (hidden ones left out), at most three
// levels deep, in name order.
QStringList FoldersOfTree(const QString &root);

// What each slot asks, for the per-question view.
QString SlotTopic(int slot);

// Slovenian noun forms after a count: 1 rezultat, 2 rezultata, 3 rezultati, 5 rezultatov.
QString CountText(int count, const char *one, const char *two, const char *few, const char *many);

// The texts the table and the exports show.
QString DateTimeText(const QDateTime &when);
// A stored number in the teacher's locale with a fixed number of decimals,
// never the writer's text: "12,5" under Slovenian settings, "12.5" under C.
QString NumberText(double value, int decimals, const QLocale &locale);
QString PointsText(const ClassRow &row, const QLocale &locale);  // one decimal, as the reports print points
QString PercentText(const ClassRow &row, const QLocale &locale); // two decimals and " %"
QString AttemptText(const ClassRow &row);                        // "2 od 3", empty for a single result
// The row's marks, e.g. "ne ujema se: ocena se ne ujema z odstotkom; zaključeno 3-krat"; empty for none.
QString NoteText(const ClassRow &row);

} // namespace kalvero::classview
