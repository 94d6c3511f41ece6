// SPDX-License-Identifier: MIT
#pragma once

// A results folder read into rows, without widgets.
//
// FolderReader lists the folder's *.json entries (hidden temporary files of
// a writer in progress are skipped) and its start records (*.zacetek),
// reads each new or changed one without ever waiting on it, grades each
// result again (results::MismatchOf), judges a class test's results on the
// terms of the definition in the folder and by the files' change times
// (JudgeTestResult) and keeps every entry that is neither with its reason.
// It only reads:
// nothing in the folder is ever changed, moved or deleted. FolderSetReader
// reads several folders as one.

#include <QString>
#include <QStringList>

#include <sys/stat.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "accepted_rows.h"
#include "class_rows.h"
#include "class_test.h"
#include "display_texts.h"
#include "lesson.h"
#include "start_record.h"
#include "test_judging.h"

namespace kalvero::classview {

// What a look at the folders found new or gone since the last TakeChanges.
// A file changed in place is gone and new again.
struct FolderChanges {
  std::vector<ClassRow> arrivedRows; // named (NameRow), not yet marked (BuildRows)
  std::vector<EntryId> goneRows;
  std::vector<RefusedFile> arrivedRefused;
  std::vector<EntryId> goneRefused;
  // Where they changed: the test being written, and what is said once of the folders.
  std::optional<TestLesson> lesson;
  std::optional<QStringList> notices;
  bool empty() const {
    return arrivedRows.empty() && goneRows.empty() && arrivedRefused.empty() && goneRefused.empty() && !lesson &&
           !notices;
  }
  void Append(FolderChanges more);
};

// What a reader judges class tests with: the system's by default, the
// tests' own where given.
struct ReaderChecks {
  OwnerGroupsLookup ownerGroups = SystemOwnerGroups;
  GroupIds groupIds{};                 // the system's when empty
  std::function<std::int64_t()> now{}; // seconds since the epoch; the system clock when empty
  std::shared_ptr<const AcceptedRows> accepted{};
};

class FolderReader {
public:
  explicit FolderReader(QString folder, AccountLookup accounts = AccountName, ReaderChecks checks = {})
      : folder_(std::move(folder)), accounts_(std::move(accounts)), checks_(std::move(checks)) {}

  // Lists the folder and reads what is new or changed. True when the rows
  // or the refused files changed. Every look lists every name, and stats
  // only the names whose inode moved, the unfinished ones and a turn's
  // share of the rest: a file rewritten in place is found within
  // kStatTurns looks.
  bool Refresh();
  // Reads only these entries, as the file system's notices name them: what
  // a hand-in costs does not grow with the folder.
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
  // ReadRows moved out, for a reading done once (an export): no copy of a
  // school year's rows. The reader keeps its files without their rows, so
  // it is not to look again.
  std::vector<ClassRow> TakeReadRows();
  std::vector<RefusedFile> Refused() const;
  // The folder's class test as the teacher defined it, if it holds one the quiz may trust.
  const std::optional<ClassTest> &definition() const { return definition_; }
  // Who started the folder's test and how far each is (empty without a test).
  const TestLesson &lesson() const { return lesson_; }
  // What is said once of the folder: a definition refused, no real change times.
  QStringList notices() const;

private:
  struct Seen {
    // What the listing said when this was read: read again once it differs.
    std::int64_t size = -1;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;
    std::uint64_t inode = 0;
    unsigned mode = 0;
    bool isResult = false;
    ClassRow row;        // for a result: named, its result on the heap, shared with the table
    QString ownMismatch; // for a result: what grading it again found, before the test's terms
    unsigned owner = 0;
    std::optional<results::StartRecord> start; // for a start record read whole
    QString reason;
    bool unfinished = false;       // a writer may still complete it in place
    std::uint64_t listedInode = 0; // the listing's d_ino when it was read
    unsigned statTurn = 0;         // the look, of kStatTurns, that stats it
    std::uint64_t look = 0;        // the last look that found it unchanged
  };
  // By the name's bytes; a look finds each name once, in no order.
  using Files = std::unordered_map<std::string, Seen>;
  struct Pending;
  // Reads the pending entries, on every core but one (two at least), and takes them in.
  bool ReadPending(int folderFd, std::vector<Pending> &pending, Files &now);
  bool TakeIn(std::span<Pending> read, Files &now); // true when any was still there
  void NoteGone(const std::string &name, const Seen &seen);
  void NoteArrived(const std::string &name, const Seen &seen);
  // The definition read again; true when it changed.
  bool ReadDefinition();
  // Each run's first start (by account or by name) from the start records.
  void FindFirstStarts();
  void Judge(Seen &seen);
  // After a look: judges the test's results again where what they are
  // judged by changed, and gathers the lesson.
  bool AfterLook(bool definitionChanged, bool clockChanged);
  const std::vector<gid_t> &GroupsOf(unsigned owner);
  const QString &AccountOf(unsigned owner);
  void ApplyAccepted(ClassRow &row) const;
  static bool SameEntry(const Seen &seen, const struct stat &entry);
  // Looks over which every known name is statted once.
  static constexpr unsigned kStatTurns = 30;
  static constexpr size_t kBatchFiles = 2048;
  QString folder_;
  AccountLookup accounts_;
  ReaderChecks checks_;
  QString problem_;
  std::optional<ClassTest> definition_;
  QString definitionProblem_;
  bool clockKnown_ = true;
  bool startsChanged_ = false; // since the first starts were found
  bool startsJudged_ = false;  // the first starts found again: the test's results are judged again
  bool lessonStale_ = false;   // a result came or went
  bool lessonChanged_ = false; // since TakeChanges
  bool noticesChanged_ = false;
  size_t startCount_ = 0;
  struct FirstStart {
    std::int64_t at = 0; // change time, seconds since the epoch
    bool second = false; // not the first start itself
    std::string code;
    std::string firstRunId;
  };
  std::unordered_map<std::string, FirstStart> firstStarts_; // by run id
  // The account of each name's first start record (by name key); none where every start is one account's.
  std::unordered_map<QString, unsigned> starterOfName_;
  // Each account's names under each test, from its start records and
  // results (by the test's code and the owner; each name with its entries),
  // kept as entries come and go, and the accounts met under two names or
  // more (none in a test where every entry is one account's).
  using TestAccount = std::pair<std::string, unsigned>;
  std::map<TestAccount, std::unordered_map<QString, int>> namesOfAccount_;
  std::set<TestAccount> twoNameAccounts_;
  bool namesChanged_ = false; // an account gained or lost a name since twoNameAccounts_ was found
  void CountName(const Seen &seen, int by);
  std::set<TestAccount> TwoNameAccounts() const; // from namesOfAccount_
  std::map<unsigned, std::vector<gid_t>> groupsCache_;
  TestLesson lesson_;
  Files files_;
  std::map<unsigned, QString> accountCache_;
  unsigned turn_ = 0;
  unsigned nextStatTurn_ = 0;
  std::uint64_t look_ = 0;
  bool tracking_ = false;
  FolderChanges changes_;
  std::function<void()> batchRead_;
  std::atomic<size_t> read_{0};
  std::atomic<size_t> toRead_{0};
};

// Several folders read as one: a school year with a folder per class or per
// test, or folders named one by one. Each row carries its folder.
class FolderSetReader {
public:
  // `root`: the folder the rows' class folders are named from (empty: each
  // folder by its own name).
  FolderSetReader(const QStringList &folders, QString root = {}, const AccountLookup &accounts = AccountName,
                  const ReaderChecks &checks = {});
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
  std::vector<ClassRow> TakeRows();         // Rows() moved out of the readers, as TakeReadRows
  std::vector<RefusedFile> Refused() const; // file names with their folder
  TestLesson Lesson() const;                // with each pupil's class folder
  QStringList Notices() const;              // each named by its folder where there are several
  // The folders, as given.
  QStringList folders() const;
  // Why the first folder that cannot be read cannot; named (ShownPath) where there are several.
  QString problem() const;
  // Each folder that cannot be read, as given, with why.
  std::vector<std::pair<QString, QString>> problems() const;

private:
  QString root_;
  std::vector<std::unique_ptr<FolderReader>> readers_;
};
// glibc's malloc set for reading a folder of thousands on many threads;
// called at the program's start, before any thread.
void TuneAllocatorForReading();

// A path as a message shows it: its bytes escaped as EscapedFileName does,
// so no name reaches a terminal raw.
QString ShownPath(const QString &path);

// An entry that a reading passes over: its path as shown (ShownPath) and why.
struct SkippedEntry {
  QString path;
  QString reason;
};

// `root` and every folder under it (hidden ones left out), at most three
// levels deep, in the names' byte order, and what the walk passed over: an
// entry that is no folder nor plain file (a symbolic link that leads to
// neither, a FIFO, a device, a socket) and a folder whose name cannot be
// read back. Nothing is opened but folders, nor waited on; any *.json entry
// but a folder is left to the folder's reader, which judges it. A link to a
// folder is followed, as far as the depth goes. A folder that cannot be
// opened, the root too, is listed: why it cannot be read is its reader's
// to say (FolderSetReader::problems).
struct FolderTree {
  QStringList folders;
  std::vector<SkippedEntry> skipped;
};
FolderTree ReadFolderTree(const QString &root);
QStringList FoldersOfTree(const QString &root); // ReadFolderTree's folders

} // namespace kalvero::classview
