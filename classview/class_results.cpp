// SPDX-License-Identifier: MIT
#include "class_results.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QLocale>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <set>
#include <span>
#include <thread>
#include <unordered_set>
#include <variant>

#include "result_check.h"
#include "result_file.h"
#include "test_definition.h"

namespace kalvero::classview {
namespace {

// Walks UTF-8 text: `character` gets each code point, `badByte` each byte
// that starts no valid sequence (overlong forms and surrogates included).
template <typename Character, typename BadByte>
void WalkUtf8(const std::string &bytes, Character character, BadByte badByte) {
  const auto at = [&bytes](size_t i) { return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0U; };
  for (size_t i = 0; i < bytes.size();) {
    const unsigned lead = at(i);
    size_t length = lead < 0x80                    ? 1
                    : lead >= 0xC2 && lead <= 0xDF ? 2
                    : lead >= 0xE0 && lead <= 0xEF ? 3
                    : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                   : 0;
    // The second byte's range shuts out overlong forms, surrogates and code points past U+10FFFF.
    const unsigned second = at(i + 1);
    const unsigned low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    const unsigned high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    if (length > 1 && (second < low || second > high)) length = 0;
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
      const unsigned next = at(i + k);
      if (next < 0x80 || next > 0xBF) {
        length = 0;
        break;
      }
      code = (code << 6) | (next & 0x3F);
    }
    if (length == 0) {
      badByte(lead);
      ++i;
    } else {
      character(code);
      i += length;
    }
  }
}

// Control and format characters, and whatever else draws nothing or
// reorders its neighbours: U+202A-202E, U+2066-2069, U+200B-200F, U+FEFF ...
bool IsInvisible(char32_t code) {
  switch (QChar::category(code)) {
  case QChar::Other_Control:
  case QChar::Other_Format:
  case QChar::Other_Surrogate:
  case QChar::Other_PrivateUse:
  case QChar::Other_NotAssigned:
  case QChar::Separator_Line:
  case QChar::Separator_Paragraph: return true;
  default: return false;
  }
}

// One code point, without a QString of its own for each.
void AppendCode(QString &to, char32_t code) {
  if (QChar::requiresSurrogates(code)) {
    to += QChar(QChar::highSurrogate(code));
    to += QChar(QChar::lowSurrogate(code));
  } else {
    to += QChar(static_cast<char16_t>(code));
  }
}

// Printable ASCII, as nearly every name and file name is, needs no walk.
bool IsPlainAscii(const std::string &bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char byte) { return byte >= 0x20 && byte < 0x7F; });
}

QString HexEscape(unsigned value, int digits, char kind) {
  return QStringLiteral("\\%1%2").arg(QLatin1Char(kind)).arg(value, digits, 16, QLatin1Char('0'));
}

// /proc/sys/fs/overflowuid: the owner a share or a namespace shows for one it cannot map.
unsigned OverflowOwnerId() {
  static const unsigned id = [] {
    unsigned value = 65534;
    std::ifstream("/proc/sys/fs/overflowuid") >> value;
    return value;
  }();
  return id;
}

} // namespace

// A cell that a spreadsheet would run as a formula gets a leading
// apostrophe: a name typed as "=..." must stay a name.
QString CsvText(QString text) {
  if (!text.isEmpty() && QStringLiteral("=+-@\t\r").contains(text.front())) text.prepend(QLatin1Char('\''));
  return QLatin1Char('"') + text.replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"');
}

QString AccountName(unsigned ownerId) {
  if (ownerId == OverflowOwnerId() || ownerId == static_cast<unsigned>(-1)) return QStringLiteral("?");
  passwd entry{};
  passwd *found = nullptr;
  std::vector<char> buffer(16384);
  if (::getpwuid_r(ownerId, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr)
    return VisibleText(found->pw_name);
  return QString::number(ownerId);
}

QString VisibleText(const std::string &utf8) {
  if (IsPlainAscii(utf8)) return QString::fromLatin1(utf8.data(), static_cast<qsizetype>(utf8.size()));
  QString shown;
  shown.reserve(static_cast<qsizetype>(utf8.size()));
  WalkUtf8(
      utf8,
      [&shown](char32_t code) {
        if (IsInvisible(code)) {
          shown += QLatin1Char('?');
        } else {
          AppendCode(shown, code);
        }
      },
      [&shown](unsigned) { shown += QLatin1Char('?'); });
  return shown;
}

QString EscapedFileName(const std::string &bytes) {
  if (IsPlainAscii(bytes) && bytes.find('\\') == std::string::npos)
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
  QString shown;
  shown.reserve(static_cast<qsizetype>(bytes.size()));
  WalkUtf8(
      bytes,
      [&shown](char32_t code) {
        if (code == U'\\') {
          shown += QStringLiteral("\\\\");
        } else if (code < 0x80 && IsInvisible(code)) {
          shown += HexEscape(code, 2, 'x');
        } else if (IsInvisible(code)) {
          shown += HexEscape(code, 4, 'u');
        } else {
          AppendCode(shown, code);
        }
      },
      [&shown](unsigned byte) { shown += HexEscape(byte, 2, 'x'); });
  return shown;
}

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

QCollator SlovenianCollator() {
  QCollator collator{QLocale(QLocale::Slovenian, QLocale::Slovenia)};
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  return collator;
}

void NameRow(ClassRow &row) {
  thread_local const QCollator collator = SlovenianCollator();
  row.shownName = VisibleText(row.result().name);
  row.nameKey = row.shownName.simplified().toCaseFolded();
  row.sortKey = collator.sortKey(row.shownName);
  row.nameHash = qHash(row.nameKey);
  row.runHash = std::hash<std::string>{}(row.result().runId);
}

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

const results::QuizResult &ClassRow::result() const {
  static const results::QuizResult none{};
  return sharedResult ? *sharedResult : none;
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

namespace {

bool FinishedBefore(const ClassRow &a, const ClassRow &b) {
  return a.finished != b.finished ? a.finished < b.finished : a.fileName < b.fileName;
}

// Only a matching result with a run id is a finish of a run.
bool InRun(const ClassRow &row) { return row.mismatch.isEmpty() && !row.result().runId.empty(); }

// Each run once, by its last finish; the earlier ones to `superseded`.
// Grouped by sorting rather than in a map: a school year has as many runs as rows.
std::vector<ClassRow> LastFinishOfEachRun(std::vector<ClassRow> rows, std::vector<ClassRow> *superseded) {
  // Sorted as (hash, row) pairs side by side in memory; the texts are
  // compared only within a hash, where they are one run's.
  std::vector<std::pair<size_t, size_t>> byHash;
  for (size_t i = 0; i < rows.size(); ++i)
    if (InRun(rows[i])) byHash.emplace_back(rows[i].runHash, i);
  const auto sameRun = [&rows](size_t a, size_t b) {
    return rows[a].result().runId == rows[b].result().runId && rows[a].account == rows[b].account;
  };
  std::sort(byHash.begin(), byHash.end(), [&rows](const auto &a, const auto &b) {
    if (a.first != b.first) return a.first < b.first;
    const int byId = rows[a.second].result().runId.compare(rows[b.second].result().runId);
    return byId != 0 ? byId < 0 : rows[a.second].account < rows[b.second].account;
  });
  std::vector<size_t> ofRuns;
  ofRuns.reserve(byHash.size());
  for (const auto &[hash, row] : byHash) ofRuns.push_back(row);
  std::vector<bool> keep(rows.size(), true);
  for (size_t from = 0; from < ofRuns.size();) {
    size_t to = from + 1;
    while (to < ofRuns.size() && sameRun(ofRuns[from], ofRuns[to])) ++to;
    size_t last = ofRuns[from];
    for (size_t k = from + 1; k < to; ++k) {
      const ClassRow &row = rows[ofRuns[k]];
      const ClassRow &other = rows[last];
      const bool later = row.result().finishNumber != other.result().finishNumber
                             ? row.result().finishNumber > other.result().finishNumber
                             : FinishedBefore(other, row);
      keep[later ? last : ofRuns[k]] = false;
      if (later) last = ofRuns[k];
    }
    from = to;
  }
  // Closed up in place: rows before the first earlier finish do not move.
  size_t kept = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (!keep[i]) {
      if (superseded != nullptr) superseded->push_back(std::move(rows[i]));
      continue;
    }
    if (kept != i) rows[kept] = std::move(rows[i]);
    rows[kept].finishes = std::max(1, rows[kept].result().finishNumber);
    ++kept;
  }
  rows.resize(kept);
  return rows;
}

// Marks the rows of a name whose account is not the one most of its rows
// have; with no single such account, every row of a known account.
void MarkOtherAccounts(std::vector<ClassRow *> &group) {
  std::map<QString, int> count;
  for (const ClassRow *row : group)
    if (row->account != QLatin1String("?") && !row->account.isEmpty()) ++count[row->account];
  if (count.size() < 2) return;
  const auto most =
      std::max_element(count.begin(), count.end(), [](const auto &a, const auto &b) { return a.second < b.second; });
  const bool single =
      std::count_if(count.begin(), count.end(), [&](const auto &entry) { return entry.second == most->second; }) == 1;
  for (ClassRow *row : group)
    if (count.contains(row->account) && (!single || row->account != most->first)) row->otherAccount = true;
}

} // namespace

std::vector<ClassRow> MarkRows(std::vector<ClassRow> rows, std::vector<ClassRow> *superseded) {
  for (ClassRow &row : rows)
    if (!row.sortKey) NameRow(row);
  rows = LastFinishOfEachRun(std::move(rows), superseded);
  // Each name's rows side by side, by finishing time. Each name becomes a
  // number and the sort runs over a compact table of numbers: sorting the
  // rows themselves would fetch two rows from all over memory at each of a
  // school year's million comparisons.
  QHash<QString, int> nameIds;
  nameIds.reserve(static_cast<qsizetype>(rows.size()));
  struct Key {
    int name;
    qint64 finished;
    ClassRow *row;
  };
  std::vector<Key> keys;
  keys.reserve(rows.size());
  for (auto &row : rows) {
    row.otherAccount = false;
    row.attempt = row.attempts = 0;
    auto id = nameIds.find(row.nameKey);
    if (id == nameIds.end()) id = nameIds.insert(row.nameKey, static_cast<int>(nameIds.size()));
    // An invalid time sorts first, as QDateTime orders it.
    keys.push_back({*id, row.finished.isValid() ? row.finished.toMSecsSinceEpoch() : LLONG_MIN, &row});
  }
  const auto sameMoment = [](const Key &a, const Key &b) { return a.name == b.name && a.finished == b.finished; };
  std::sort(keys.begin(), keys.end(),
            [](const Key &a, const Key &b) { return a.name != b.name ? a.name < b.name : a.finished < b.finished; });
  // Rows of one name and one moment by file name: few, so the texts are
  // compared only there, and their ranks spare the sorting view the texts.
  for (auto from = keys.begin(); from != keys.end();) {
    const auto to = std::find_if(from + 1, keys.end(), [&](const Key &key) { return !sameMoment(*from, key); });
    if (to - from > 1)
      std::sort(from, to, [](const Key &a, const Key &b) { return a.row->fileName < b.row->fileName; });
    for (auto it = from; it != to; ++it) it->row->sameTimeRank = static_cast<int>(it - from);
    from = to;
  }
  std::vector<ClassRow *> byName;
  byName.reserve(keys.size());
  for (const Key &key : keys) byName.push_back(key.row);
  for (auto from = byName.begin(); from != byName.end();) {
    auto to = std::find_if(from, byName.end(), [&](const ClassRow *row) { return row->nameKey != (*from)->nameKey; });
    if (to - from > 1) {
      std::vector<ClassRow *> group(from, to);
      MarkOtherAccounts(group);
    }
    // Only matching results are attempts; the others are shown, not counted.
    const auto matching =
        static_cast<int>(std::count_if(from, to, [](const ClassRow *row) { return row->mismatch.isEmpty(); }));
    int attempt = 0;
    for (auto it = from; it != to; ++it)
      if ((*it)->mismatch.isEmpty()) {
        (*it)->attempt = ++attempt;
        (*it)->attempts = matching;
      }
    from = to;
  }
  return rows;
}

bool ShownBefore(const ClassRow &a, const ClassRow &b) {
  // Named rows compare by their keys: through the collator each time, the
  // sorting would cost most of the loading of a large folder.
  const int byName = a.sortKey && b.sortKey ? a.sortKey->compare(*b.sortKey) : 0;
  if (byName != 0) return byName < 0;
  return FinishedBefore(a, b);
}

std::vector<ClassRow> SortedRows(std::vector<ClassRow> rows) {
  for (ClassRow &row : rows)
    if (!row.sortKey) NameRow(row);
  // Sorted by index: a row is large, moving it in every step of the sort costs more than comparing.
  std::vector<size_t> order(rows.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&rows](size_t a, size_t b) { return ShownBefore(rows[a], rows[b]); });
  std::vector<ClassRow> sorted;
  sorted.reserve(rows.size());
  for (const size_t i : order) sorted.push_back(std::move(rows[i]));
  return sorted;
}

std::vector<ClassRow> BuildRows(std::vector<ClassRow> rows) { return SortedRows(MarkRows(std::move(rows))); }

RowsChange PlanRowsChange(const std::vector<ClassRow> &shown, std::vector<ClassRow> &superseded,
                          std::vector<ClassRow> arriving, const std::vector<EntryId> &gone) {
  // The pupils and runs concerned, grown until every row of each is in:
  // attempts count within a name, finishes within a run. They are found by
  // their hashes; a row taken in by a collision brings its own name and run
  // along, so it is marked right too, at the cost of a little more work.
  std::unordered_set<size_t> names;
  std::unordered_set<size_t> runs;
  const auto concern = [&](const ClassRow &row) {
    bool grew = names.insert(row.nameHash).second;
    if (InRun(row)) grew = runs.insert(row.runHash).second || grew;
    return grew;
  };
  const auto concerned = [&](const ClassRow &row) {
    return names.contains(row.nameHash) || (runs.contains(row.runHash) && InRun(row));
  };
  for (ClassRow &row : arriving) {
    if (!row.sortKey) NameRow(row);
    concern(row);
  }
  const std::set<EntryId> goneIds(gone.begin(), gone.end());
  const auto isGone = [&goneIds](const ClassRow &row) { return !goneIds.empty() && goneIds.contains(IdOf(row)); };
  if (!goneIds.empty()) {
    for (const ClassRow &row : shown)
      if (isGone(row)) concern(row);
    for (const ClassRow &row : superseded)
      if (isGone(row)) concern(row);
  }
  std::vector<bool> shownIn(shown.size(), false);
  std::vector<bool> supersededIn(superseded.size(), false);
  for (bool grew = !names.empty(); grew;) {
    grew = false;
    for (size_t i = 0; i < shown.size(); ++i)
      if (!shownIn[i] && concerned(shown[i])) {
        shownIn[i] = true;
        grew = concern(shown[i]) || grew;
      }
    for (size_t i = 0; i < superseded.size(); ++i)
      if (!supersededIn[i] && concerned(superseded[i])) {
        supersededIn[i] = true;
        grew = concern(superseded[i]) || grew;
      }
  }

  RowsChange change;
  std::vector<ClassRow> group = std::move(arriving);
  std::map<EntryId, size_t> wasShownAt;
  for (size_t i = 0; i < shown.size(); ++i) {
    if (!shownIn[i]) continue;
    if (isGone(shown[i])) {
      change.removed.push_back(i);
    } else {
      wasShownAt.emplace(IdOf(shown[i]), i);
      group.push_back(shown[i]);
    }
  }
  std::vector<ClassRow> keptSuperseded;
  for (size_t i = 0; i < superseded.size(); ++i) {
    if (!supersededIn[i])
      keptSuperseded.push_back(std::move(superseded[i]));
    else if (!isGone(superseded[i]))
      group.push_back(std::move(superseded[i]));
  }
  superseded = std::move(keptSuperseded);

  std::set<size_t> stillShown;
  for (ClassRow &row : MarkRows(std::move(group), &superseded)) {
    const auto at = wasShownAt.find(IdOf(row));
    if (at == wasShownAt.end()) {
      change.inserted.push_back(std::move(row));
    } else {
      stillShown.insert(at->second);
      change.changed.emplace_back(at->second, std::move(row));
    }
  }
  for (const auto &[id, at] : wasShownAt)
    if (!stillShown.contains(at)) change.removed.push_back(at);
  std::sort(change.removed.begin(), change.removed.end());
  return change;
}

QString TypedAnswerText(const results::SlotResult &task) {
  QStringList parts;
  bool empty = true;
  for (size_t i = 0; i < task.typed.size(); ++i) {
    const QString typed = VisibleText(task.typed[i]).trimmed();
    if (!typed.isEmpty()) empty = false;
    parts << (typed.isEmpty() ? QStringLiteral("_") : typed);
    if (i < task.askedUnits.size()) parts << VisibleText(task.askedUnits[i]);
  }
  return empty ? QStringLiteral("(prazno)") : parts.join(QLatin1Char(' '));
}

ClassSummary SummaryOf(const std::vector<ClassRow> &rows) {
  ClassSummary summary;
  std::array<std::map<QString, int>, results::kSlotCount> wrongAnswers;
  std::array<bool, results::kSlotCount> sameQuestion{};
  sameQuestion.fill(true);
  for (const auto &row : rows) {
    // An earlier try of the same pupil, a result that does not match, or a
    // test's result outside its times.
    if (row.attempt == 0 || row.attempt != row.attempts || !row.mismatch.isEmpty() || !row.testNote.isEmpty()) continue;
    ++summary.pupils;
    for (int slot = 0; slot < results::kSlotCount; ++slot) {
      const results::SlotResult &task = row.result().tasks.at(slot);
      const QString question = VisibleText(task.question);
      if (summary.pupils == 1) summary.questionBySlot.at(slot) = question;
      if (question != summary.questionBySlot.at(slot)) sameQuestion.at(slot) = false;
      if (task.right)
        ++summary.rightBySlot.at(slot);
      else
        ++wrongAnswers.at(slot)[TypedAnswerText(task)];
    }
    ++summary.grades.at(std::clamp(row.result().totals.grade, 1, 5) - 1);
    const int band = std::clamp(static_cast<int>(row.result().totals.percent) / 10, 0, 9);
    ++summary.percentBands.at(band);
  }
  for (int slot = 0; slot < results::kSlotCount; ++slot) {
    if (!sameQuestion.at(slot) || summary.pupils == 0) {
      summary.questionBySlot.at(slot).clear();
      continue;
    }
    // The most given; of equally many, the first in the map's order.
    int most = 0;
    for (const auto &[answer, count] : wrongAnswers.at(slot))
      if (count > most) {
        most = count;
        summary.commonWrongBySlot.at(slot) = answer;
      }
    summary.commonWrongCountBySlot.at(slot) = most;
  }
  return summary;
}

int NotMatchingCount(const std::vector<ClassRow> &rows) {
  return static_cast<int>(
      std::count_if(rows.begin(), rows.end(), [](const ClassRow &row) { return !row.mismatch.isEmpty(); }));
}

QString SlotTopic(int slot) {
  static const char *const kTopics[] = {"dolžina",     "masa",     "denar", "prostornina",
                                        "ploščina",    "dolžina",  "masa",  "denar",
                                        "prostornina", "ploščina", "čas",   "razčlenitev časa"};
  return slot >= 0 && slot < results::kSlotCount ? QString::fromUtf8(kTopics[slot]) : QString();
}

QString CountText(int count, const char *one, const char *two, const char *few, const char *many) {
  const int last = count % 100;
  const char *form = last == 1 ? one : last == 2 ? two : (last == 3 || last == 4) ? few : many;
  return QString::number(count) + QLatin1Char(' ') + QString::fromUtf8(form);
}

QString DateTimeText(const QDateTime &when) {
  return when.isValid() ? when.toString(QStringLiteral("d. M. yyyy hh:mm:ss")) : QString();
}

QString NumberText(double value, int decimals, const QLocale &locale) {
  QLocale plain = locale;
  plain.setNumberOptions(QLocale::OmitGroupSeparator);
  return plain.toString(value, 'f', decimals);
}

QString PointsText(const ClassRow &row, const QLocale &locale) {
  return NumberText(row.result().totals.points, 1, locale);
}

QString PercentText(const ClassRow &row, const QLocale &locale) {
  return NumberText(row.result().totals.percent, 2, locale) + QStringLiteral(" %");
}

QString AttemptText(const ClassRow &row) {
  return row.attempts > 1 && row.attempt > 0 ? QStringLiteral("%1 od %2").arg(row.attempt).arg(row.attempts)
                                             : QString();
}

QString NoteText(const ClassRow &row) {
  QStringList notes;
  if (!row.mismatch.isEmpty()) notes << QStringLiteral("ne ujema se: ") + row.mismatch;
  if (!row.testNote.isEmpty()) notes << row.testNote + QStringLiteral(" (ni v štetju)");
  if (row.finishes > 1) notes << QStringLiteral("zaključeno %1-krat").arg(row.finishes);
  if (row.otherAccount) notes << QStringLiteral("drug račun kot pri drugih rezultatih tega imena");
  const QString typed = QString::fromStdString(row.result().name);
  if (VisibleText(row.result().name) != typed) notes << QStringLiteral("ime vsebuje nevidne znake");
  return notes.join(QStringLiteral("; "));
}

QByteArray ClassCsv(const std::vector<ClassRow> &rows, const QLocale &locale) {
  const QString separator = locale.decimalPoint() == QStringLiteral(",") ? QStringLiteral(";") : QStringLiteral(",");
  QString text;
  const QStringList header = {"Ime",      "Datum in čas", "Čas reševanja", "Pravilnih", "Napačnih", "Točke",
                              "Odstotek", "Ocena",        "Poskus",        "Račun",     "Opomba"};
  QStringList cells;
  for (const auto &title : header) cells << CsvText(title);
  text += cells.join(separator) + QStringLiteral("\r\n");
  for (const auto &row : rows) {
    const auto &totals = row.result().totals;
    cells = {CsvText(row.shownName),
             CsvText(DateTimeText(row.finished)),
             CsvText(VisibleText(row.result().elapsedText)),
             QString::number(totals.correct),
             QString::number(totals.wrong),
             NumberText(totals.points, 1, locale),
             NumberText(totals.percent, 2, locale),
             QString::number(totals.grade),
             CsvText(AttemptText(row)),
             CsvText(row.account),
             CsvText(NoteText(row))};
    text += cells.join(separator) + QStringLiteral("\r\n");
  }
  return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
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
