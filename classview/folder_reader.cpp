// SPDX-License-Identifier: MIT
#include "folder_reader.h"

#include <QDir>
#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <iterator>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <variant>

#include "display_texts.h"
#include "result_check.h"
#include "result_file.h"
#include "test_definition.h"

namespace kalvero::classview {
namespace {

std::int64_t Nanoseconds(const timespec &time) { return std::int64_t{time.tv_sec} * 1'000'000'000 + time.tv_nsec; }

bool EndsWithJson(const std::string &name) {
  constexpr std::string_view kExtension = ".json";
  return name.size() > kExtension.size() &&
         name.compare(name.size() - kExtension.size(), kExtension.size(), kExtension) == 0;
}

} // namespace

namespace {

QString FolderProblem(int error) {
  return error == ENOENT || error == ENOTDIR ? QStringLiteral("Mapa ne obstaja.")
         : error == EACCES || error == EPERM
             ? QStringLiteral("Mape ni mogoče brati (ni dovoljenja).")
             : QStringLiteral("Mape ni mogoče brati (%1).").arg(QString::fromLocal8Bit(std::strerror(error)));
}

// Hidden names are writers' temporary files, "." and "..". The class
// test's definition is the teacher's file, not a refused one.
bool IsListed(const std::string &name) {
  return !name.empty() && name.front() != '.' && EndsWithJson(name) && name != kTestDefinitionFileName;
}

} // namespace

struct FolderReader::Pending {
  const std::string *name;
  // The listing's stat; for a name new to the reader it is left to the
  // reading thread, where the open's own fstat gives it.
  struct stat entry {};
  bool statted = true;
  unsigned char type = DT_UNKNOWN; // the listing's d_type
  bool gone = false;               // no longer there when it was read
  Seen seen{};                     // all but the account, made on the reading thread
  unsigned owner = 0;
};

void FolderChanges::Append(FolderChanges more) {
  // A file gone after it arrived, both untaken, arrives no more; its gone
  // mark stays for whatever was shown before it.
  for (const EntryId &id : more.goneRows)
    std::erase_if(arrivedRows, [&id](const ClassRow &row) { return IdOf(row) == id; });
  for (const EntryId &id : more.goneRefused)
    std::erase_if(arrivedRefused, [&id](const RefusedFile &file) { return IdOf(file) == id; });
  const auto append = [](auto &to, auto &from) { std::move(from.begin(), from.end(), std::back_inserter(to)); };
  append(goneRows, more.goneRows);
  append(goneRefused, more.goneRefused);
  append(arrivedRows, more.arrivedRows);
  append(arrivedRefused, more.arrivedRefused);
}

void FolderReader::NoteGone(const std::string &name, const Seen &seen) {
  if (!tracking_) return;
  FolderChanges gone;
  if (seen.isResult)
    gone.goneRows.push_back(IdOf(seen.row));
  else
    gone.goneRefused.push_back({QString(), EscapedFileName(name)});
  changes_.Append(std::move(gone));
}

void FolderReader::NoteArrived(const std::string &name, const Seen &seen) {
  if (!tracking_) return;
  if (seen.isResult)
    changes_.arrivedRows.push_back(seen.row);
  else
    changes_.arrivedRefused.push_back({EscapedFileName(name), seen.reason});
}

FolderChanges FolderReader::TakeChanges() { return std::exchange(changes_, {}); }

bool FolderReader::Refresh() {
  QString problem;
  std::vector<std::pair<std::string, unsigned char>> names; // with d_type
  const int folderFd = ::open(QFile::encodeName(folder_).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A new, renamed or removed name changes the folder's times; a file
  // rewritten in place does not, so every kFullLookEvery-th look lists and
  // stats all the same, and so does every look while a file is unfinished.
  struct stat folderNow {};
  if (folderFd >= 0 && ::fstat(folderFd, &folderNow) == 0) {
    const std::int64_t modified = Nanoseconds(folderNow.st_mtim);
    const std::int64_t changed = Nanoseconds(folderNow.st_ctim);
    if (modified == folderModifiedNs_ && changed == folderChangedNs_ && folderSettled_ && problem_.isEmpty() &&
        !anyUnfinished_ && ++quickLooks_ < kFullLookEvery) {
      ::close(folderFd);
      return false;
    }
    quickLooks_ = 0;
    folderModifiedNs_ = modified;
    folderChangedNs_ = changed;
    // Times on disk are coarse: a name added in the same tick as this
    // listing would not move them, so only a folder quiet for a while is trusted.
    timespec clock{};
    ::clock_gettime(CLOCK_REALTIME, &clock);
    folderSettled_ = Nanoseconds(clock) - modified > 2'000'000'000 && Nanoseconds(clock) - changed > 2'000'000'000;
  } else {
    folderSettled_ = false;
  }
  if (folderFd < 0) {
    problem = FolderProblem(errno);
  } else if (DIR *dir = ::fdopendir(::dup(folderFd))) {
    // Names as bytes: one that is not UTF-8 is listed too.
    while (const dirent *entry = ::readdir(dir)) {
      std::string name = entry->d_name;
      if (IsListed(name)) names.emplace_back(std::move(name), entry->d_type);
    }
    ::closedir(dir);
  }
  bool changed = problem != problem_;
  problem_ = problem;

  // What stays unchanged moves to `now`; what is left in files_ is gone or changed.
  std::map<std::string, Seen> now;
  std::vector<Pending> pending;
  for (const auto &[name, type] : names) {
    auto previous = files_.find(name);
    if (previous == files_.end()) {
      pending.push_back({&name, {}, false, type});
      continue;
    }
    struct stat entry {};
    if (::fstatat(folderFd, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) continue; // gone since the listing
    if (previous->second.size == entry.st_size && previous->second.modifiedNs == Nanoseconds(entry.st_mtim) &&
        previous->second.changedNs == Nanoseconds(entry.st_ctim) && previous->second.inode == entry.st_ino &&
        previous->second.mode == entry.st_mode) {
      now.insert(files_.extract(previous));
      continue;
    }
    pending.push_back({&name, entry});
  }
  for (const auto &[name, seen] : files_) NoteGone(name, seen);
  changed = !files_.empty() || changed;
  files_ = std::move(now);
  // Counted again only at a full look: a notice's few files can only add to
  // it, and one finished since is found by the next full look.
  anyUnfinished_ = std::any_of(files_.begin(), files_.end(), [](const auto &file) { return file.second.unfinished; });
  changed = ReadPending(folderFd, pending, files_) || changed;
  if (folderFd >= 0) ::close(folderFd);
  return changed;
}

bool FolderReader::RefreshNames(const std::vector<std::string> &names) {
  const int folderFd = ::open(QFile::encodeName(folder_).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd < 0 || !problem_.isEmpty()) {
    if (folderFd >= 0) ::close(folderFd);
    return Refresh(); // tells the problem, or lists a folder that can be read again
  }
  bool changed = false;
  std::vector<std::string> wanted(names.begin(), names.end());
  std::sort(wanted.begin(), wanted.end());
  wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
  std::erase_if(wanted, [](const std::string &name) { return !IsListed(name); });
  std::vector<Pending> pending;
  for (const std::string &name : wanted) {
    struct stat entry {};
    const bool there = ::fstatat(folderFd, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0;
    auto previous = files_.find(name);
    if (previous != files_.end()) {
      const Seen &seen = previous->second;
      if (there && seen.size == entry.st_size && seen.modifiedNs == Nanoseconds(entry.st_mtim) &&
          seen.changedNs == Nanoseconds(entry.st_ctim) && seen.inode == entry.st_ino && seen.mode == entry.st_mode)
        continue;
      NoteGone(name, seen);
      files_.erase(previous);
      changed = true;
    }
    if (there) pending.push_back({&name, entry});
  }
  changed = ReadPending(folderFd, pending, files_) || changed;
  // The notices stand for this change: the next look need not list the folder for it.
  struct stat folderNow {};
  if (::fstat(folderFd, &folderNow) == 0) {
    folderModifiedNs_ = Nanoseconds(folderNow.st_mtim);
    folderChangedNs_ = Nanoseconds(folderNow.st_ctim);
    folderSettled_ = true;
  }
  ::close(folderFd);
  return changed;
}

bool FolderReader::ReadPending(int folderFd, std::vector<Pending> &pending, std::map<std::string, Seen> &now) {
  // Reading, grading again and naming are independent for each file: spread
  // over the cores, they cost little more than the reading itself.
  const auto readOne = [folderFd](Pending &file) {
    const char *name = file.name->c_str();
    results::ReadResult read{results::ParseFailure{}, false, std::nullopt};
    const auto stat = [&] { return ::fstatat(folderFd, name, &file.entry, AT_SYMLINK_NOFOLLOW) == 0; };
    if (!file.statted && file.type == DT_REG) {
      // Listed as a regular file: opened at once, and its fstat stands for the listing's.
      read = results::ReadResultFileAt(folderFd, name);
      if (read.info)
        file.entry = *read.info;
      else if (!stat())
        file.gone = true;
    } else {
      if (!file.statted && !stat()) file.gone = true;
      // Only a regular file is opened at all: a FIFO, a device or a link never is.
      else if (S_ISREG(file.entry.st_mode))
        read = results::ReadResultFileAt(folderFd, name);
      else
        read.content = results::ParseFailure{results::NotRegularReason(file.entry.st_mode)};
    }
    if (file.gone) return;
    const struct stat &info = read.opened ? *read.info : file.entry;
    Seen &seen = file.seen;
    seen.size = file.entry.st_size;
    // The change time moves with a new owner or mode too, which the modification time does not.
    seen.modifiedNs = Nanoseconds(file.entry.st_mtim);
    seen.changedNs = Nanoseconds(file.entry.st_ctim);
    seen.inode = file.entry.st_ino;
    seen.mode = file.entry.st_mode;
    file.owner = info.st_uid;
    if (auto *result = std::get_if<results::QuizResult>(&read.content)) {
      ClassRow &row = seen.row;
      seen.isResult = true;
      row.mismatch = QString::fromStdString(results::MismatchOf(*result));
      if (row.mismatch.isEmpty()) row.mismatch = QString::fromStdString(results::TestMismatchOf(*result));
      row.testNote = QString::fromStdString(results::TestTimingNote(*result));
      row.finished = results::IsoDateTimeWithZone(result->finished);
      row.fileName = EscapedFileName(*file.name);
      row.sharedResult = std::make_shared<const results::QuizResult>(std::move(*result));
      NameRow(row);
    } else {
      const auto &failure = std::get<results::ParseFailure>(read.content);
      seen.reason = QString::fromStdString(failure.reason);
      seen.unfinished = failure.unfinished;
      if (failure.unfinished)
        seen.reason = QStringLiteral("Nedokončan zapis, nazadnje spremenjen %1. %2")
                          .arg(DateTimeText(QDateTime::fromSecsSinceEpoch(info.st_mtim.tv_sec)), seen.reason);
    }
  };
  read_ = 0;
  toRead_ = pending.size();
  // Batches that double: the table fills in at once, and a school year is
  // handed over a few times rather than fifty. The threads read on while
  // a finished batch is taken in.
  std::vector<size_t> ends;
  for (size_t end = 0, size = kBatchFiles; end < pending.size(); size *= 2)
    ends.push_back(end = std::min(pending.size(), end + size));
  const auto batchOf = [&ends](size_t i) { return std::upper_bound(ends.begin(), ends.end(), i) - ends.begin(); };
  // Every core but one, which the window keeps for itself; two at least,
  // so that a dual-core machine still reads on both.
  constexpr size_t kFilesPerWorker = 256;
  constexpr unsigned kMostWorkers = 16;
  const size_t workers = std::min<size_t>({std::clamp(std::thread::hardware_concurrency(), 3U, kMostWorkers + 1) - 1,
                                           pending.size() / kFilesPerWorker + 1});
  std::unique_ptr<std::atomic<size_t>[]> left(new std::atomic<size_t>[ends.size()]);
  for (size_t batch = 0; batch < ends.size(); ++batch) left[batch] = ends[batch] - (batch ? ends[batch - 1] : 0);
  std::atomic<size_t> next{0};
  std::mutex mutex;
  std::condition_variable batchDone;
  const auto work = [&] {
    for (size_t i = next++; i < pending.size(); i = next++) {
      readOne(pending[i]);
      ++read_;
      if (--left[batchOf(i)] == 0) {
        const std::lock_guard lock(mutex);
        batchDone.notify_one();
      }
    }
  };
  std::vector<std::jthread> helpers;
  if (workers > 1)
    for (size_t i = 0; i < workers; ++i) helpers.emplace_back(work);
  else
    work();
  bool changed = false;
  for (size_t batch = 0; batch < ends.size(); ++batch) {
    {
      std::unique_lock lock(mutex);
      batchDone.wait(lock, [&] { return left[batch] == 0; });
    }
    const size_t begin = batch ? ends[batch - 1] : 0;
    changed = TakeIn(std::span(pending).subspan(begin, ends[batch] - begin), now) || changed;
    // Handed over unless the next batch is read already: then both go together.
    if (batchRead_ && batch + 1 < ends.size() && left[batch + 1] != 0) batchRead_();
  }
  helpers.clear(); // joins
  return changed;
}

bool FolderReader::TakeIn(std::span<Pending> read, std::map<std::string, Seen> &now) {
  bool any = false;
  for (Pending &file : read) {
    if (file.gone) continue;
    any = true;
    Seen &seen = file.seen;
    if (seen.isResult) {
      auto known = accountCache_.find(file.owner);
      if (known == accountCache_.end()) known = accountCache_.emplace(file.owner, accounts_(file.owner)).first;
      seen.row.account = known->second;
    }
    NoteArrived(*file.name, seen);
    anyUnfinished_ = anyUnfinished_ || seen.unfinished;
    now.insert_or_assign(*file.name, std::move(seen));
  }
  return any;
}

std::vector<ClassRow> FolderReader::ReadRows() const {
  std::vector<ClassRow> rows;
  rows.reserve(files_.size());
  for (const auto &[name, seen] : files_)
    if (seen.isResult) rows.push_back(seen.row);
  return rows;
}

std::vector<ClassRow> FolderReader::Rows() const { return BuildRows(ReadRows()); }

std::vector<RefusedFile> FolderReader::Refused() const {
  std::vector<RefusedFile> refused;
  for (const auto &[name, seen] : files_)
    if (!seen.isResult) refused.push_back({EscapedFileName(name), seen.reason});
  return refused;
}

QStringList FoldersOfTree(const QString &root) {
  QStringList folders{root};
  std::function<void(const QString &, int)> walk = [&](const QString &folder, int depth) {
    if (depth == 0) return;
    const QStringList names = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : names) {
      const QString path = QDir(folder).filePath(name);
      folders << path;
      walk(path, depth - 1);
    }
  };
  walk(root, 3);
  return folders;
}

FolderSetReader::FolderSetReader(const QStringList &folders, QString root, const AccountLookup &accounts)
    : root_(std::move(root)) {
  // One folder alone names no class folder.
  if (root_.isEmpty() && folders.size() == 1) root_ = folders.front();
  for (const QString &folder : folders) readers_.push_back(std::make_unique<FolderReader>(folder, accounts));
}

bool FolderSetReader::Refresh() {
  bool changed = false;
  for (auto &reader : readers_) changed = reader->Refresh() || changed;
  return changed;
}

bool FolderSetReader::RefreshNames(const std::map<QString, std::vector<std::string>> &names,
                                   const QStringList &inFull) {
  bool changed = false;
  for (auto &reader : readers_) {
    if (inFull.contains(reader->folder())) {
      changed = reader->Refresh() || changed;
    } else if (const auto named = names.find(reader->folder()); named != names.end()) {
      changed = reader->RefreshNames(named->second) || changed;
    }
  }
  return changed;
}

void FolderSetReader::TrackChanges() {
  for (auto &reader : readers_) reader->TrackChanges();
}

void FolderSetReader::OnBatchRead(const std::function<void()> &batchRead) {
  for (auto &reader : readers_) reader->OnBatchRead(batchRead);
}

FolderReader::Progress FolderSetReader::progress() const {
  FolderReader::Progress all;
  for (const auto &reader : readers_) {
    const FolderReader::Progress one = reader->progress();
    all.read += one.read;
    all.toRead += one.toRead;
  }
  return all;
}

QStringList FolderSetReader::folders() const {
  QStringList folders;
  for (const auto &reader : readers_) folders << reader->folder();
  return folders;
}

namespace {
QString ClassFolderOf(const QString &root, const QString &folder) {
  if (root.isEmpty()) return QDir(folder).dirName();
  const QString relative = QDir(root).relativeFilePath(folder);
  return relative == QLatin1String(".") ? QString() : relative;
}

// A refused file is listed by its path below the opened folders.
void PlaceRefused(RefusedFile &file, const QString &classFolder) {
  file.classFolder = classFolder;
  if (!classFolder.isEmpty()) file.fileName = classFolder + QLatin1Char('/') + file.fileName;
}
} // namespace

FolderChanges FolderSetReader::TakeChanges() {
  FolderChanges all;
  for (const auto &reader : readers_) {
    const QString classFolder = ClassFolderOf(root_, reader->folder());
    FolderChanges changes = reader->TakeChanges();
    for (ClassRow &row : changes.arrivedRows) row.classFolder = classFolder;
    for (EntryId &id : changes.goneRows) id.first = classFolder;
    for (RefusedFile &file : changes.arrivedRefused) PlaceRefused(file, classFolder);
    for (EntryId &id : changes.goneRefused) {
      RefusedFile placed{id.second, {}};
      PlaceRefused(placed, classFolder);
      id = IdOf(placed);
    }
    all.Append(std::move(changes));
  }
  return all;
}

std::vector<ClassRow> FolderSetReader::Rows() const {
  // Attempts and accounts across all folders: a pupil is one through the year.
  return BuildRows(ReadRows());
}

std::vector<ClassRow> FolderSetReader::ReadRows() const {
  std::vector<ClassRow> rows;
  for (const auto &reader : readers_) {
    const QString classFolder = ClassFolderOf(root_, reader->folder());
    for (ClassRow &row : reader->ReadRows()) {
      row.classFolder = classFolder;
      rows.push_back(std::move(row));
    }
  }
  return rows;
}

std::vector<RefusedFile> FolderSetReader::Refused() const {
  std::vector<RefusedFile> refused;
  for (const auto &reader : readers_) {
    const QString classFolder = ClassFolderOf(root_, reader->folder());
    for (RefusedFile &file : reader->Refused()) {
      PlaceRefused(file, classFolder);
      refused.push_back(std::move(file));
    }
  }
  return refused;
}

QString FolderSetReader::problem() const {
  for (const auto &reader : readers_)
    if (!reader->problem().isEmpty())
      return readers_.size() == 1 ? reader->problem() : reader->folder() + QStringLiteral(": ") + reader->problem();
  return {};
}

} // namespace kalvero::classview
