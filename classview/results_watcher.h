// SPDX-License-Identifier: MIT
#pragma once

// The results folders watched and read off the window's thread.
//
// ResultsWatcher owns the reading thread and the watching: a local folder
// tells which names changed (FolderNotices, inotify) and only those are
// read, with no look at the folder besides; a network share, a folder not
// there yet, or any folder where inotify is missing is listed once a
// second, and only its new or changed names are read. What a reading finds
// is handed to the window on its own thread in batches; a batch too large
// to change the table in place comes as a whole table worked out on the
// reading thread (marked, its names ordered, the filters' choices found),
// which the window only swaps in.

#include <QEvent>
#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "folder_notices.h"
#include "folder_reader.h"
#include "pupil_history.h"
#include "results_model.h"

namespace kalvero::classview {

// What the filters offer for a table, and its names for the column's width.
struct TableChoices {
  QStringList classFolders; // sorted
  QStringList testCodes;    // of the matching results, sorted
  std::vector<PupilChoice> pupils;
  std::vector<QString> namesLongestFirst; // each shown name once
};
TableChoices ChoicesOf(const std::vector<ClassRow> &rows);
std::vector<QString> NamesLongestFirst(const std::vector<ClassRow> &rows);

class ResultsWatcher : public QObject {
public:
  // What one reading, or one batch of a long one, found.
  struct Batch {
    QString problem;
    FolderChanges changes;
    // For more rows changed than the table changes in place: the whole
    // table, and `changes` then holds no rows.
    std::optional<ResultsTableModel::Prepared> table;
    std::optional<TableChoices> choices; // with a table
  };

  explicit ResultsWatcher(QObject *parent = nullptr);
  ~ResultsWatcher() override; // waits for the reading under way
  ResultsWatcher(const ResultsWatcher &) = delete;
  ResultsWatcher &operator=(const ResultsWatcher &) = delete;

  // Each batch, on the window's thread; and the end of each reading.
  void OnBatch(std::function<void(Batch &)> batch) { batch_ = std::move(batch); }
  void OnReadingDone(std::function<void()> done) { done_ = std::move(done); }
  // A look that had nothing to read (every folder tells its changes and none came).
  void OnQuietLook(std::function<void()> quiet) { quiet_ = std::move(quiet); }

  // What the readers of the next Open judge class tests with.
  void SetChecks(ReaderChecks checks) { checks_ = std::move(checks); }
  // Absolute paths; the rows' class folders are named from `root` where given.
  void Open(const QStringList &folders, const QString &root);
  bool opened() const { return reader_ != nullptr; }
  // Reads what changed: what the notices named, and every folder that does not tell.
  void Look();
  bool watching(const QString &folder) const { return notices_.watching(folder); }
  bool reading() const { return reading_; }
  FolderReader::Progress progress() const;
  // Rows no longer shown, freed on the reading thread.
  void Discard(MarkedRows rows);

private:
  struct Part {
    std::uint64_t opening = 0; // which folders': the Open it read for
    Batch batch;
    QStringList localFolders; // found local: watched from now on
    bool last = false;        // the reading is done
  };
  struct Shared {
    std::mutex lock;
    std::condition_variable wake;
    std::deque<std::function<void()>> jobs;
    bool stop = false;
    std::deque<Part> ready;
    bool deliveryPosted = false;
  };
  void Run(const std::shared_ptr<Shared> &shared);
  void Post(std::function<void()> job);
  void HandIn(Part part);
  // The reading thread wakes the window's with an event of this type.
  static QEvent::Type DeliveryEvent();
  bool event(QEvent *event) override;
  void Deliver();
  void TakeNotices();

  ReaderChecks checks_;
  std::shared_ptr<FolderSetReader> reader_;
  std::uint64_t opening_ = 0; // counts the Opens
  QStringList folders_;
  FolderNotices notices_;
  std::unique_ptr<QSocketNotifier> noticed_;
  std::map<QString, std::vector<std::string>> noticedNames_; // told, not yet read
  QStringList noticedInFull_;
  QTimer soon_; // a burst of notices is read once
  QTimer poll_; // folders that do not tell their changes
  bool reading_ = false;
  bool lookAgain_ = false; // a change came while reading
  std::function<void(Batch &)> batch_;
  std::function<void()> done_;
  std::function<void()> quiet_;
  std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
  std::thread thread_;
};

} // namespace kalvero::classview
