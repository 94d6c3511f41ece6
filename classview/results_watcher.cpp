// SPDX-License-Identifier: MIT
#include "results_watcher.h"

#include <QCoreApplication>
#include <QEvent>
#include <QSet>

#include <algorithm>
#include <utility>

namespace kalvero::classview {
namespace {

constexpr int kSoonMs = 150;
constexpr int kPollMs = 1000;

} // namespace

std::vector<QString> NamesLongestFirst(const std::vector<ClassRow> &rows) {
  QSet<QString> distinct;
  for (const ClassRow &row : rows) distinct.insert(row.shownName);
  std::vector<QString> names(distinct.begin(), distinct.end());
  std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
  return names;
}

TableChoices ChoicesOf(const std::vector<ClassRow> &rows) {
  TableChoices choices;
  QSet<QString> folders;
  QSet<QString> codes;
  for (const ClassRow &row : rows) {
    if (!row.classFolder.isEmpty()) folders.insert(row.classFolder);
    if (row.result().test && row.mismatch.isEmpty()) codes.insert(QString::fromStdString(row.result().test->code));
  }
  choices.classFolders = QStringList(folders.begin(), folders.end());
  choices.classFolders.sort();
  choices.testCodes = QStringList(codes.begin(), codes.end());
  choices.testCodes.sort();
  choices.pupils = PupilChoicesOf(rows);
  choices.namesLongestFirst = NamesLongestFirst(rows);
  return choices;
}

ResultsWatcher::ResultsWatcher(QObject *parent) : QObject(parent) {
  soon_.setSingleShot(true);
  soon_.setInterval(kSoonMs);
  poll_.setInterval(kPollMs);
  connect(&soon_, &QTimer::timeout, this, &ResultsWatcher::Look);
  connect(&poll_, &QTimer::timeout, this, &ResultsWatcher::Look);
  if (notices_.fd() >= 0) {
    noticed_ = std::make_unique<QSocketNotifier>(notices_.fd(), QSocketNotifier::Read);
    connect(noticed_.get(), &QSocketNotifier::activated, this, &ResultsWatcher::TakeNotices);
  }
  thread_ = std::thread([this, shared = shared_] { Run(shared); });
}

ResultsWatcher::~ResultsWatcher() {
  {
    const std::lock_guard hold(shared_->lock);
    shared_->stop = true;
  }
  shared_->wake.notify_one();
  thread_.join();
}

// The reading thread: one job after another, a reading or rows to free.
void ResultsWatcher::Run(const std::shared_ptr<Shared> &shared) {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock hold(shared->lock);
      shared->wake.wait(hold, [&] { return shared->stop || !shared->jobs.empty(); });
      if (shared->stop) return;
      job = std::move(shared->jobs.front());
      shared->jobs.pop_front();
    }
    job();
  }
}

void ResultsWatcher::Post(std::function<void()> job) {
  {
    const std::lock_guard hold(shared_->lock);
    shared_->jobs.push_back(std::move(job));
  }
  shared_->wake.notify_one();
}

void ResultsWatcher::Discard(MarkedRows rows) {
  if (rows.shown.empty() && rows.superseded.empty()) return;
  auto held = std::make_shared<MarkedRows>(std::move(rows));
  Post([held]() mutable { held.reset(); });
}

// On the reading thread: the part waits for the window, which is woken
// once for however many parts come meanwhile.
void ResultsWatcher::HandIn(Part part) {
  bool post = false;
  {
    const std::lock_guard hold(shared_->lock);
    shared_->ready.push_back(std::move(part));
    post = !std::exchange(shared_->deliveryPosted, true);
  }
  if (post) QCoreApplication::postEvent(this, new QEvent(DeliveryEvent()));
}

QEvent::Type ResultsWatcher::DeliveryEvent() {
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

bool ResultsWatcher::event(QEvent *event) {
  if (event->type() != DeliveryEvent()) return QObject::event(event);
  Deliver();
  return true;
}

void ResultsWatcher::Open(const QStringList &folders, const QString &root) {
  notices_.ForgetAll();
  noticedNames_.clear();
  noticedInFull_.clear();
  folders_ = folders;
  // What an earlier folder's reading still hands in is dropped.
  reader_ = std::make_shared<FolderSetReader>(folders_, root, AccountName, checks_);
  ++opening_;
  reader_->TrackChanges();
  lookAgain_ = false;
  poll_.start();
  Look();
}

FolderReader::Progress ResultsWatcher::progress() const {
  return reader_ ? reader_->progress() : FolderReader::Progress{};
}

void ResultsWatcher::TakeNotices() {
  FolderNotices::Changes changes = notices_.Take();
  for (auto &[folder, names] : changes.names) {
    std::vector<std::string> &pending = noticedNames_[folder];
    pending.insert(pending.end(), names.begin(), names.end());
  }
  for (const QString &folder : changes.readInFull)
    if (!noticedInFull_.contains(folder)) noticedInFull_ << folder;
  if (!changes.names.empty() || !changes.readInFull.empty()) soon_.start();
}

void ResultsWatcher::Look() {
  if (!reader_) return;
  if (reading_) {
    lookAgain_ = true;
    return;
  }
  // A local folder that tells its changes is read only for what it told; a
  // share, a folder not there yet (or replaced), or any where inotify is
  // missing is listed at each look. Which are local is asked on the
  // reading thread: statfs on a hung share never returns.
  auto names = std::exchange(noticedNames_, {});
  auto inFull = std::exchange(noticedInFull_, {});
  QStringList unwatched;
  for (const QString &folder : folders_)
    if (!notices_.watching(folder)) {
      unwatched << folder;
      if (!inFull.contains(folder)) inFull << folder;
    }
  if (names.empty() && inFull.isEmpty()) {
    if (quiet_) quiet_();
    return;
  }
  reading_ = true;
  const bool canWatch = notices_.fd() >= 0;
  Post([this, reader = reader_, opening = opening_, names = std::move(names), inFull = std::move(inFull),
        unwatched = std::move(unwatched), canWatch] {
    const auto handIn = [&](QStringList localFolders, bool last) {
      Part part;
      part.opening = opening;
      part.localFolders = std::move(localFolders);
      part.last = last;
      Batch &batch = part.batch;
      batch.problem = reader->problem();
      batch.changes = reader->TakeChanges();
      FolderChanges &changes = batch.changes;
      if (changes.arrivedRows.size() + changes.goneRows.size() > kRowsChangedInPlace) {
        // Worked out here, not on the window's thread: a school year's
        // table takes a while, and the window answers meanwhile.
        MarkedRows table;
        table.shown = MarkRows(reader->ReadRows(), &table.superseded);
        batch.choices = ChoicesOf(table.shown);
        batch.table = ResultsTableModel::Prepare(std::move(table));
        changes.arrivedRows.clear();
        changes.goneRows.clear();
      }
      RefusedTableModel::Order(changes.arrivedRefused);
      HandIn(std::move(part));
    };
    QStringList local;
    if (canWatch)
      for (const QString &folder : unwatched)
        if (!IsSharedFolder(folder)) local << folder;
    if (!local.isEmpty()) handIn(local, false); // watched before the reading goes far
    reader->OnBatchRead([&handIn] { handIn({}, false); });
    reader->RefreshNames(names, inFull);
    reader->OnBatchRead({});
    handIn({}, true);
  });
}

void ResultsWatcher::Deliver() {
  std::deque<Part> ready;
  {
    const std::lock_guard hold(shared_->lock);
    ready.swap(shared_->ready);
    shared_->deliveryPosted = false;
  }
  // Only a reading of the folders now open is shown; parts that came
  // together are handed on at once, so the table changes once for them.
  Batch all;
  bool any = false;
  bool done = false;
  std::vector<MarkedRows> replaced;
  for (Part &part : ready) {
    done = done || part.last;
    if (part.opening != opening_) continue;
    Batch &batch = part.batch;
    all.problem = std::move(batch.problem);
    if (batch.table) {
      // The whole table stands for every row change before it.
      if (all.table) replaced.push_back(std::move(all.table->rows));
      all.table = std::move(batch.table);
      all.choices = std::move(batch.choices);
      all.changes.arrivedRows.clear();
      all.changes.goneRows.clear();
    }
    all.changes.Append(std::move(batch.changes));
    for (const QString &folder : part.localFolders)
      if (!notices_.watching(folder) && notices_.WatchLocal(folder) && !noticedInFull_.contains(folder))
        noticedInFull_ << folder; // once more in full: what came before the watch
    any = true;
  }
  for (MarkedRows &rows : replaced) Discard(std::move(rows));
  if (any && batch_) batch_(all);
  if (!done) return;
  reading_ = false;
  if (done_) done_();
  if (std::exchange(lookAgain_, false) || !noticedInFull_.isEmpty()) Look();
}

} // namespace kalvero::classview
