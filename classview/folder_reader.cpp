// SPDX-License-Identifier: MIT
#include "folder_reader.h"

#include <QDir>
#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <malloc.h>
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

#include "class_test_definition.h"
#include "display_texts.h"
#include "result_check.h"
#include "result_file.h"

namespace kalvero::classview {
namespace {

std::int64_t Nanoseconds(const timespec &time) { return std::int64_t{time.tv_sec} * 1'000'000'000 + time.tv_nsec; }

bool EndsWithJson(std::string_view name) {
  constexpr std::string_view kExtension = ".json";
  return name.size() > kExtension.size() && name.ends_with(kExtension);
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
bool IsListed(std::string_view name) {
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
  std::uint64_t listedInode = 0;   // as the listing (or the stat for a notice) gave it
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

bool FolderReader::SameEntry(const Seen &seen, const struct stat &entry) {
  // The change time moves with a new owner or mode too, which the modification time does not.
  return seen.size == entry.st_size && seen.modifiedNs == Nanoseconds(entry.st_mtim) &&
         seen.changedNs == Nanoseconds(entry.st_ctim) && seen.inode == entry.st_ino && seen.mode == entry.st_mode;
}

bool FolderReader::Refresh() {
  QString problem;
  struct Listed {
    std::string name;
    unsigned char type;  // d_type
    std::uint64_t inode; // d_ino
  };
  std::vector<Listed> names;
  const int folderFd = ::open(QFile::encodeName(folder_).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd < 0) {
    problem = FolderProblem(errno);
  } else if (DIR *dir = ::fdopendir(::dup(folderFd))) {
    names.reserve(files_.size() + 16);
    // Names as bytes: one that is not UTF-8 is listed too.
    while (const dirent *entry = ::readdir(dir))
      if (IsListed(entry->d_name)) names.push_back({entry->d_name, entry->d_type, entry->d_ino});
    ::closedir(dir);
  }
  bool changed = problem != problem_;
  problem_ = problem;

  // The whole listing at every look, whatever the folder's own times say: a
  // share need not move them when another machine adds a file. A name new,
  // gone or on another inode shows in the listing itself; of the others
  // only a turn's share is statted at each look, and every unfinished one,
  // so a file rewritten in place is found within kStatTurns looks.
  const unsigned turn = turn_++ % kStatTurns;
  ++look_;
  size_t stillThere = 0;
  std::vector<Pending> pending;
  // A first look reads every name: room for them all at once, rather than
  // a large Pending moved at each growth.
  if (files_.empty()) pending.reserve(names.size());
  for (const Listed &listed : names) {
    const auto previous = files_.empty() ? files_.end() : files_.find(listed.name);
    if (previous == files_.end()) {
      pending.push_back({&listed.name, {}, false, listed.type});
      pending.back().listedInode = listed.inode;
      continue;
    }
    Seen &seen = previous->second;
    if (listed.inode == seen.listedInode && !seen.unfinished && seen.statTurn != turn) {
      seen.look = look_;
      ++stillThere;
      continue;
    }
    struct stat entry {};
    if (::fstatat(folderFd, listed.name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) continue; // gone since the listing
    if (listed.inode == seen.listedInode && SameEntry(seen, entry)) {
      seen.look = look_;
      ++stillThere;
      continue;
    }
    pending.push_back({&listed.name, entry});
    pending.back().listedInode = listed.inode;
  }
  // What this look did not find unchanged is gone, or changed and read again.
  if (stillThere != files_.size()) {
    changed = true;
    for (auto it = files_.begin(); it != files_.end();) {
      if (it->second.look == look_) {
        ++it;
        continue;
      }
      NoteGone(it->first, it->second);
      it = files_.erase(it);
    }
  }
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
      if (there && SameEntry(seen, entry)) continue;
      NoteGone(name, seen);
      files_.erase(previous);
      changed = true;
    }
    if (there) {
      pending.push_back({&name, entry});
      pending.back().listedInode = entry.st_ino;
    }
  }
  changed = ReadPending(folderFd, pending, files_) || changed;
  ::close(folderFd);
  return changed;
}

bool FolderReader::ReadPending(int folderFd, std::vector<Pending> &pending, Files &now) {
  // Reading, grading again and naming are independent for each file: spread
  // over the cores, they cost little more than the reading itself.
  const auto readOne = [folderFd](Pending &file) {
    const char *name = file.name->c_str();
    thread_local std::string bytes; // each reading thread's, reused for every file it reads
    results::ReadResult read{results::ParseFailure{}, false, std::nullopt};
    const auto stat = [&] { return ::fstatat(folderFd, name, &file.entry, AT_SYMLINK_NOFOLLOW) == 0; };
    if (!file.statted && file.type == DT_REG) {
      // Listed as a regular file: opened at once, and its fstat stands for the listing's.
      read = results::ReadResultFileAt(folderFd, name, bytes);
      if (read.info)
        file.entry = *read.info;
      else if (!stat())
        file.gone = true;
    } else {
      if (!file.statted && !stat()) file.gone = true;
      // Only a regular file is opened at all: a FIFO, a device or a link never is.
      else if (S_ISREG(file.entry.st_mode))
        read = results::ReadResultFileAt(folderFd, name, bytes);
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
    seen.listedInode = file.listedInode;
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
  now.reserve(now.size() + pending.size());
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

bool FolderReader::TakeIn(std::span<Pending> read, Files &now) {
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
    seen.statTurn = nextStatTurn_++ % kStatTurns;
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

std::vector<ClassRow> FolderReader::TakeReadRows() {
  std::vector<ClassRow> rows;
  rows.reserve(files_.size());
  for (auto &[name, seen] : files_)
    if (seen.isResult) rows.push_back(std::move(seen.row));
  return rows;
}

std::vector<RefusedFile> FolderReader::Refused() const {
  // By the names' bytes, as a listing sorted by name shows them.
  std::vector<const std::pair<const std::string, Seen> *> files;
  for (const auto &file : files_)
    if (!file.second.isResult) files.push_back(&file);
  std::sort(files.begin(), files.end(), [](const auto *a, const auto *b) { return a->first < b->first; });
  std::vector<RefusedFile> refused;
  refused.reserve(files.size());
  for (const auto *file : files) refused.push_back({EscapedFileName(file->first), file->second.reason});
  return refused;
}

void TuneAllocatorForReading() {
  // A reading thread's malloc arena grows a page at a time, each step an
  // mprotect that takes the address space's lock against every other
  // thread's page faults: a large pad grows it in few steps, and a high
  // trim threshold keeps what one batch freed for the next.
  constexpr int kTopPad = 16 << 20;
  constexpr int kTrimThreshold = 256 << 20;
  ::mallopt(M_TOP_PAD, kTopPad);
  ::mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
}

QString ShownPath(const QString &path) { return EscapedFileName(QFile::encodeName(path).toStdString()); }

namespace {

// What an entry of `mode` is, as the subject ("naprava") or after "na" ("napravo").
QString KindOf(mode_t mode, bool after) {
  if (S_ISFIFO(mode)) return QStringLiteral("cev (FIFO)");
  if (S_ISCHR(mode) || S_ISBLK(mode)) return after ? QStringLiteral("napravo") : QStringLiteral("naprava");
  if (S_ISSOCK(mode)) return after ? QStringLiteral("vtičnico") : QStringLiteral("vtičnica");
  return after ? QStringLiteral("posebno datoteko") : QStringLiteral("posebna datoteka");
}

// One folder's entries for ReadFolderTree: its subfolders go into `tree`
// (and are walked while `depth` lasts), what it passes over too.
void WalkFolder(const QString &folder, int depth, FolderTree &tree) {
  if (depth == 0) return;
  const QByteArray encoded = QFile::encodeName(folder);
  const int folderFd = ::open(encoded.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd < 0) return; // told where the folder itself was met
  std::vector<std::string> names;
  if (DIR *dir = ::fdopendir(::dup(folderFd))) {
    while (const dirent *entry = ::readdir(dir)) {
      const std::string_view name = entry->d_name;
      if (!name.empty() && name.front() != '.') names.emplace_back(name);
    }
    ::closedir(dir);
  }
  std::sort(names.begin(), names.end());
  for (const std::string &name : names) {
    const QString path = folder + QLatin1Char('/') + QFile::decodeName(QByteArray::fromStdString(name));
    const auto skip = [&](const QString &reason) {
      tree.skipped.push_back({ShownPath(folder) + QLatin1Char('/') + EscapedFileName(name), reason});
    };
    struct stat own {};
    struct stat target {};
    if (::fstatat(folderFd, name.c_str(), &own, AT_SYMLINK_NOFOLLOW) != 0) continue; // gone meanwhile
    const bool link = S_ISLNK(own.st_mode);
    if (link && ::fstatat(folderFd, name.c_str(), &target, 0) != 0) {
      skip(QStringLiteral("Simbolna povezava, ki ne vodi do mape ali datoteke."));
      continue;
    }
    const mode_t mode = link ? target.st_mode : own.st_mode;
    // A plain file is no folder; a *.json entry of any kind is its folder's reader's to judge.
    if (S_ISREG(mode) || (!S_ISDIR(mode) && EndsWithJson(name))) continue;
    if (!S_ISDIR(mode)) {
      skip(link ? QStringLiteral("Simbolna povezava na ") + KindOf(mode, true) + QStringLiteral(", ne na mapo.")
                : QStringLiteral("To je ") + KindOf(mode, false) + QStringLiteral(", ne mapa."));
      continue;
    }
    // A name the file system's encoding cannot give back would be opened
    // as another name.
    if (QFile::encodeName(path) != encoded + '/' + QByteArray::fromStdString(name)) {
      skip(QStringLiteral("Imena mape ni mogoče prebrati (ni v kodiranju sistema)."));
      continue;
    }
    // A folder that cannot be opened is listed all the same: its reader
    // says why it cannot be read, in the window and in an export.
    tree.folders << path;
    WalkFolder(path, depth - 1, tree);
  }
  ::close(folderFd);
}

} // namespace

FolderTree ReadFolderTree(const QString &root) {
  FolderTree tree{{root}, {}};
  WalkFolder(root, 3, tree);
  return tree;
}

QStringList FoldersOfTree(const QString &root) { return ReadFolderTree(root).folders; }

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
  if (!classFolder.isEmpty()) file.fileName = ShownPath(classFolder) + QLatin1Char('/') + file.fileName;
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

std::vector<ClassRow> FolderSetReader::TakeRows() {
  std::vector<ClassRow> rows;
  for (const auto &reader : readers_) {
    const QString classFolder = ClassFolderOf(root_, reader->folder());
    std::vector<ClassRow> taken = reader->TakeReadRows();
    for (ClassRow &row : taken) row.classFolder = classFolder;
    if (rows.empty())
      rows = std::move(taken);
    else
      std::move(taken.begin(), taken.end(), std::back_inserter(rows));
  }
  return BuildRows(std::move(rows));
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
      return readers_.size() == 1 ? reader->problem()
                                  : ShownPath(reader->folder()) + QStringLiteral(": ") + reader->problem();
  return {};
}

std::vector<std::pair<QString, QString>> FolderSetReader::problems() const {
  std::vector<std::pair<QString, QString>> problems;
  for (const auto &reader : readers_)
    if (!reader->problem().isEmpty()) problems.emplace_back(reader->folder(), reader->problem());
  return problems;
}

} // namespace kalvero::classview
