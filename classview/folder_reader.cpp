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
#include "small_file.h"
#include "start_record.h"
#include "teacher_keys.h"
#include "time_allowance.h"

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
// test's definition, and those of the tests retired, are the teacher's
// files, not refused ones; a start record is read beside the results.
bool IsListed(std::string_view name) {
  return !name.empty() && name.front() != '.' &&
         ((EndsWithJson(name) && name != kTestDefinitionFileName && !IsRetiredDefinitionName(name)) ||
          results::IsStartRecordFileName(name));
}

bool IsStart(const std::string &name) { return results::IsStartRecordFileName(name); }

QString NameKeyOf(const std::string &name) { return VisibleText(name).simplified().toCaseFolded(); }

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
  if (more.lesson) lesson = std::move(more.lesson);
  if (more.notices) notices = std::move(more.notices);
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

void FolderReader::CountName(const Seen &seen, int by) {
  TestAccount key;
  QString nameKey;
  if (seen.start) {
    key = {seen.start->code, seen.owner};
    nameKey = NameKeyOf(seen.start->name);
  } else if (seen.isResult && seen.row.result().test) {
    key = {seen.row.result().test->code, seen.owner};
    nameKey = seen.row.nameKey;
  } else {
    return;
  }
  auto &names = namesOfAccount_[key];
  int &count = names[nameKey];
  count += by;
  if (count == by || count <= 0) namesChanged_ = true; // a name came or went
  if (count <= 0) names.erase(nameKey);
  if (names.empty()) namesOfAccount_.erase(key);
}

std::set<FolderReader::TestAccount> FolderReader::TwoNameAccounts() const {
  std::set<TestAccount> found;
  // By code, then owner: each test's accounts side by side.
  for (auto from = namesOfAccount_.begin(); from != namesOfAccount_.end();) {
    const auto to = std::find_if(from, namesOfAccount_.end(),
                                 [&](const auto &entry) { return entry.first.first != from->first.first; });
    if (std::next(from) != to) // one account alone is a shared lab account: its names are its pupils
      for (auto it = from; it != to; ++it)
        if (it->second.size() > 1) found.insert(it->first);
    from = to;
  }
  return found;
}

void FolderReader::NoteGone(const std::string &name, const Seen &seen) {
  CountName(seen, -1);
  if (seen.start) {
    startsChanged_ = true;
    --startCount_;
    return;
  }
  if (seen.isResult) lessonStale_ = true;
  if (!tracking_) return;
  FolderChanges gone;
  if (seen.isResult)
    gone.goneRows.push_back(IdOf(seen.row));
  else
    gone.goneRefused.push_back({QString(), EscapedFileName(name)});
  changes_.Append(std::move(gone));
}

void FolderReader::NoteArrived(const std::string &name, const Seen &seen) {
  CountName(seen, 1);
  if (seen.start) {
    startsChanged_ = true;
    ++startCount_;
    return;
  }
  if (seen.isResult) lessonStale_ = true;
  if (!tracking_) return;
  if (seen.isResult)
    changes_.arrivedRows.push_back(seen.row);
  else
    changes_.arrivedRefused.push_back({EscapedFileName(name), seen.reason});
}

FolderChanges FolderReader::TakeChanges() {
  if (std::exchange(lessonChanged_, false)) changes_.lesson = lesson_;
  if (std::exchange(noticesChanged_, false)) changes_.notices = notices();
  return std::exchange(changes_, {});
}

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
  // A folder that cannot be opened has no definition to tell of.
  const bool definitionChanged = folderFd >= 0 && ReadDefinition();
  struct stat folderStatus {};
  const bool folderStatted = folderFd >= 0 && ::fstat(folderFd, &folderStatus) == 0;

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
  // Start records first: the results of the same look are judged by them.
  std::vector<Pending> starts;
  if (std::any_of(pending.begin(), pending.end(), [](const Pending &file) { return IsStart(*file.name); })) {
    std::vector<Pending> results;
    results.reserve(pending.size());
    for (Pending &file : pending) (IsStart(*file.name) ? starts : results).push_back(std::move(file));
    pending = std::move(results);
  }
  if (!starts.empty()) changed = ReadPending(folderFd, starts, files_) || changed;
  if (startsChanged_) FindFirstStarts();
  changed = ReadPending(folderFd, pending, files_) || changed;
  if (folderFd >= 0) ::close(folderFd);
  // A share that shows no real change times (smbnetfs) shows none, or
  // the folder's own for every file.
  std::vector<std::int64_t> changedNs;
  changedNs.reserve(files_.size());
  for (const auto &[name, seen] : files_) changedNs.push_back(seen.changedNs);
  const bool clockKnown =
      ShowsRealChangeTimes(changedNs, folderStatted ? Nanoseconds(folderStatus.st_ctim) : std::int64_t{-1});
  const bool clockChanged = clockKnown != clockKnown_;
  clockKnown_ = clockKnown;
  if (clockChanged) noticesChanged_ = true;
  return AfterLook(definitionChanged, clockChanged) || changed;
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
  const bool definitionChanged =
      std::binary_search(wanted.begin(), wanted.end(), std::string(kTestDefinitionFileName)) && ReadDefinition();
  std::erase_if(wanted, [](const std::string &name) { return !IsListed(name); });
  // Start records first, as in Refresh.
  std::stable_partition(wanted.begin(), wanted.end(), IsStart);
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
  const auto firstResult =
      std::find_if(pending.begin(), pending.end(), [](const Pending &file) { return !IsStart(*file.name); });
  std::vector<Pending> starts(pending.begin(), firstResult);
  pending.erase(pending.begin(), firstResult);
  if (!starts.empty()) changed = ReadPending(folderFd, starts, files_) || changed;
  if (startsChanged_) FindFirstStarts();
  changed = ReadPending(folderFd, pending, files_) || changed;
  ::close(folderFd);
  return AfterLook(definitionChanged, false) || changed;
}

bool FolderReader::ReadPending(int folderFd, std::vector<Pending> &pending, Files &now) {
  // Reading, grading again and naming are independent for each file: spread
  // over the cores, they cost little more than the reading itself.
  // What the listing and the file's stat say, kept to tell when it changes.
  // The change time moves with a new owner or mode too, which the
  // modification time does not.
  const auto noteStatus = [](Pending &file, unsigned owner) -> Seen & {
    Seen &seen = file.seen;
    seen.size = file.entry.st_size;
    seen.modifiedNs = Nanoseconds(file.entry.st_mtim);
    seen.changedNs = Nanoseconds(file.entry.st_ctim);
    seen.inode = file.entry.st_ino;
    seen.listedInode = file.listedInode;
    seen.mode = file.entry.st_mode;
    seen.owner = file.owner = owner;
    return seen;
  };
  const auto readStart = [folderFd, &noteStatus](Pending &file) {
    const char *name = file.name->c_str();
    thread_local std::string bytes;
    const SmallFileRead read = ReadSmallFileAt(folderFd, name, results::kStartRecordMaxBytes, bytes);
    if (read.problem == SmallFileProblem::Missing) {
      file.gone = true;
      return;
    }
    if (read.status)
      file.entry = *read.status;
    else if (!file.statted && ::fstatat(folderFd, name, &file.entry, AT_SYMLINK_NOFOLLOW) != 0) {
      file.gone = true;
      return;
    }
    Seen &seen = noteStatus(file, file.entry.st_uid);
    switch (read.problem) {
    case SmallFileProblem::None: {
      auto parsed = results::ParseStartRecord(bytes);
      if (auto *record = std::get_if<results::StartRecord>(&parsed))
        seen.start = std::move(*record);
      else
        seen.reason = QStringLiteral("Ni zapis začetka preizkusa: %1.")
                          .arg(QString::fromStdString(std::get<std::string>(parsed)));
      break;
    }
    case SmallFileProblem::TooLarge:
      seen.reason = QStringLiteral("Datoteka je prevelika, da bi bila zapis začetka preizkusa.");
      break;
    case SmallFileProblem::SymbolicLink:
    case SmallFileProblem::NotRegular:
      seen.reason = QString::fromStdString(results::NotRegularReason(file.entry.st_mode));
      break;
    default: seen.reason = QStringLiteral("Datoteke ni mogoče prebrati."); break;
    }
  };
  const auto readOne = [folderFd, &readStart, &noteStatus, this](Pending &file) {
    const char *name = file.name->c_str();
    if (IsStart(*file.name)) return readStart(file);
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
    Seen &seen = noteStatus(file, info.st_uid);
    if (auto *result = std::get_if<results::QuizResult>(&read.content)) {
      ClassRow &row = seen.row;
      seen.isResult = true;
      seen.ownMismatch = QString::fromStdString(results::MismatchOf(*result));
      if (seen.ownMismatch.isEmpty()) seen.ownMismatch = QString::fromStdString(results::TestMismatchOf(*result));
      row.mismatch = seen.ownMismatch;    // the test's terms are judged as it is taken in
      row.mistakes = MistakesOf(*result); // here, on the reading thread, once per file read
      row.handedInNs = seen.changedNs;
      row.folderPath = folder_;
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
      seen.row.account = AccountOf(file.owner);
      Judge(seen);
      ApplyAccepted(seen.row);
    }
    NoteArrived(*file.name, seen);
    seen.statTurn = nextStatTurn_++ % kStatTurns;
    now.insert_or_assign(*file.name, std::move(seen));
  }
  return any;
}

const QString &FolderReader::AccountOf(unsigned owner) {
  auto known = accountCache_.find(owner);
  if (known == accountCache_.end()) known = accountCache_.emplace(owner, accounts_(owner)).first;
  return known->second;
}

const std::vector<gid_t> &FolderReader::GroupsOf(unsigned owner) {
  auto known = groupsCache_.find(owner);
  if (known == groupsCache_.end()) known = groupsCache_.emplace(owner, checks_.ownerGroups(owner)).first;
  return known->second;
}

void FolderReader::ApplyAccepted(ClassRow &row) const {
  // Asked of every row once the teacher has accepted any: which rows carry
  // account marks is known only when they are marked together.
  row.accepted = checks_.accepted && !checks_.accepted->empty() && checks_.accepted->Contains(AcceptKey(row));
}

bool FolderReader::ReadDefinition() {
  // Trusted as a pupil's quiz trusts it: by the admin's list of keys, or
  // with none listed by its owner, the folder the teacher opened standing
  // for the admin's.
  const std::filesystem::path folder(QFile::encodeName(folder_).toStdString());
  DefinitionTrust trust;
  trust.keys = ReadTrustedKeys(kTrustedKeysFile);
  trust.systemResultsFolder = folder;
  const DefinitionReading reading = ReadTestDefinition(folder, trust);
  std::optional<ClassTest> definition;
  if (reading.problem == DefinitionProblem::None) definition = reading.definition;
  const QString problem = QString::fromStdString(DefinitionProblemMessage(
      reading, std::filesystem::path(QFile::encodeName(folder_).toStdString()) / kTestDefinitionFileName));
  if (problem != definitionProblem_) {
    definitionProblem_ = problem;
    noticesChanged_ = true;
  }
  if (definition == definition_) return false;
  definition_ = std::move(definition);
  return true;
}

void FolderReader::FindFirstStarts() {
  startsChanged_ = false;
  startsJudged_ = true;
  twoNameAccounts_ = TwoNameAccounts();
  namesChanged_ = false;
  // A start of an account met under two names is not a name's first start
  // while anyone else started under the name: it neither makes the name's
  // own pupil the other account nor sets the clock of the pupil's run.
  const auto underTwoNames = [this](const std::string &code, unsigned owner) {
    return twoNameAccounts_.contains({code, owner});
  };
  struct Start {
    const std::string *runId;
    const results::StartRecord *record;
    std::int64_t at;
    unsigned owner;
    QString nameKey;
  };
  std::vector<Start> starts;
  for (const auto &[name, seen] : files_)
    if (seen.start)
      starts.push_back(
          {&seen.start->runId, &*seen.start, seen.changedNs / 1'000'000'000, seen.owner, NameKeyOf(seen.start->name)});
  // On one account for every pupil (a lab account) only the names tell pupils apart.
  const bool oneAccount = std::all_of(starts.begin(), starts.end(),
                                      [&](const Start &start) { return start.owner == starts.front().owner; });
  using First = std::pair<std::int64_t, std::string>; // the earliest start, ties by run id
  std::map<std::pair<std::string, unsigned>, First> byAccount;
  std::map<std::pair<std::string, QString>, First> byName;
  const auto earliest = [](auto &map, const auto &key, const Start &start) {
    const First mine{start.at, *start.runId};
    const auto [at, added] = map.try_emplace(key, mine);
    if (!added && mine < at->second) at->second = mine;
  };
  std::map<std::pair<std::string, QString>, First> byNameOfOthers;
  for (const Start &start : starts) {
    if (!oneAccount || starts.size() == 1) earliest(byAccount, std::pair(start.record->code, start.owner), start);
    earliest(underTwoNames(start.record->code, start.owner) ? byNameOfOthers : byName,
             std::pair(start.record->code, start.nameKey), start);
  }
  for (const auto &[key, first] : byNameOfOthers) byName.try_emplace(key, first);
  starterOfName_.clear();
  if (!oneAccount) {
    // The earliest, ties by run id, as the runs' first starts.
    std::unordered_map<QString, const Start *> first;
    for (const Start &start : starts) {
      if (underTwoNames(start.record->code, start.owner)) continue;
      const auto [at, added] = first.try_emplace(start.nameKey, &start);
      if (!added && std::pair(start.at, *start.runId) < std::pair(at->second->at, *at->second->runId))
        at->second = &start;
    }
    for (const auto &[name, start] : first) starterOfName_.emplace(name, start->owner);
  }
  firstStarts_.clear();
  for (const Start &start : starts) {
    First first = byName.at({start.record->code, start.nameKey});
    if (const auto account = byAccount.find({start.record->code, start.owner}); account != byAccount.end())
      first = std::min(first, account->second);
    firstStarts_[*start.runId] = {first.first, first.second != *start.runId, start.record->code, first.second};
  }
}

void FolderReader::Judge(Seen &seen) {
  ClassRow &row = seen.row;
  row.mismatch = seen.ownMismatch;
  row.testNote.clear();
  row.secondRun = false;
  const results::QuizResult &result = row.result();
  row.oneAccountTwoNames = result.test && twoNameAccounts_.contains({result.test->code, seen.owner});
  // Whoever started first under a name is that name's account in this
  // folder (FindFirstStarts passes over an account under two names, whose
  // rows its own mark holds).
  const auto starter = starterOfName_.find(row.nameKey);
  row.otherStarter =
      result.test && starter != starterOfName_.end() && starter->second != seen.owner && !row.oneAccountTwoNames;
  if (!row.mismatch.isEmpty() || !result.test) return;
  RunTimes times;
  times.known = clockKnown_;
  times.handedInAt = seen.changedNs / 1'000'000'000;
  if (const auto first = firstStarts_.find(result.runId);
      first != firstStarts_.end() && first->second.code == result.test->code) {
    times.startedAt = first->second.at;
    row.secondRun = first->second.second;
  }
  const std::int64_t now = checks_.now ? checks_.now() : QDateTime::currentSecsSinceEpoch();
  const TestVerdict verdict = JudgeTestResult(result, definition_, GroupsOf(seen.owner), times, now, checks_.groupIds);
  row.mismatch = QString::fromStdString(verdict.mismatch);
  row.testNote = QString::fromStdString(verdict.lateness);
}

bool FolderReader::AfterLook(bool definitionChanged, bool clockChanged) {
  bool changed = false;
  const bool startsJudged = std::exchange(startsJudged_, false);
  // An account's second name (or one gone) changes the marks of its
  // test's rows and of the names whose first starter it was, and only at
  // the start or hand-in that brought it: an ordinary hand-in brings no
  // account a new name, its look passes over no other row, and an arrival
  // into a table of thousands stays within its few milliseconds. The start
  // records are gone over again then, as any new start record has them.
  std::set<std::string> namesChangedIn;
  std::set<QString> startersChanged;
  if (std::exchange(namesChanged_, false)) {
    if (std::set<TestAccount> now = TwoNameAccounts(); now != twoNameAccounts_) {
      std::vector<TestAccount> differ;
      std::set_symmetric_difference(now.begin(), now.end(), twoNameAccounts_.begin(), twoNameAccounts_.end(),
                                    std::back_inserter(differ));
      for (const TestAccount &account : differ) namesChangedIn.insert(account.first);
      const auto starters = starterOfName_;
      FindFirstStarts();
      startsJudged_ = false; // only the rows concerned, below
      for (const auto &[nameKey, owner] : starters)
        if (const auto now = starterOfName_.find(nameKey); now == starterOfName_.end() || now->second != owner)
          startersChanged.insert(nameKey);
      for (const auto &[nameKey, owner] : starterOfName_)
        if (!starters.contains(nameKey)) startersChanged.insert(nameKey);
      lessonStale_ = true;
    }
  }
  const bool all = definitionChanged || clockChanged || startsJudged;
  if (all || !namesChangedIn.empty()) {
    for (auto &[name, seen] : files_) {
      if (!seen.isResult || !seen.row.result().test) continue;
      if (!all && !namesChangedIn.contains(seen.row.result().test->code) && !startersChanged.contains(seen.row.nameKey))
        continue;
      const ClassRow before = seen.row;
      Judge(seen);
      if (seen.row.mismatch == before.mismatch && seen.row.testNote == before.testNote &&
          seen.row.secondRun == before.secondRun && seen.row.otherStarter == before.otherStarter &&
          seen.row.oneAccountTwoNames == before.oneAccountTwoNames)
        continue;
      changed = true;
      Seen was = seen;
      was.row = before;
      NoteGone(name, was);
      ApplyAccepted(seen.row);
      NoteArrived(name, seen);
    }
  }
  if (!definitionChanged && !clockChanged && !startsJudged && !std::exchange(lessonStale_, false)) return changed;
  TestLesson found;
  found.test = definition_.has_value();
  std::vector<LessonPupil> &lesson = found.pupils;
  if (definition_ && startCount_ > 0) {
    // Each run's last finish, as the table shows it.
    std::unordered_map<std::string, const Seen *> finishes;
    for (const auto &[name, seen] : files_) {
      if (!seen.isResult || !seen.row.result().test || !firstStarts_.contains(seen.row.result().runId)) continue;
      const Seen *&last = finishes[seen.row.result().runId];
      if (last == nullptr || seen.row.result().finishNumber > last->row.result().finishNumber) last = &seen;
    }
    const std::string code = definition_->code.Text();
    for (const auto &[name, seen] : files_) {
      if (!seen.start || seen.start->code != code) continue;
      const FirstStart &first = firstStarts_.at(seen.start->runId);
      LessonPupil pupil;
      pupil.name = VisibleText(seen.start->name);
      pupil.account = AccountOf(seen.owner);
      pupil.runId = seen.start->runId;
      pupil.clockKnown = clockKnown_;
      pupil.started = QDateTime::fromSecsSinceEpoch(first.at);
      pupil.secondRun = first.second;
      const TimeAllowance allowance = AllowanceFor(*definition_, GroupsOf(seen.owner),
                                                   checks_.groupIds ? GroupIdLookup(checks_.groupIds) : SystemGroupId);
      pupil.limitSeconds = allowance.limited ? allowance.seconds : 0;
      if (const auto finish = finishes.find(seen.start->runId); finish != finishes.end()) {
        const Seen &handed = *finish->second;
        pupil.handedIn = true;
        pupil.byLimit = handed.row.result().test->handedInByLimit;
        pupil.handedInAt = QDateTime::fromMSecsSinceEpoch(handed.changedNs / 1'000'000);
        pupil.lateHandIn = handed.row.testNote == QLatin1String("prepozno oddano");
      }
      lesson.push_back(std::move(pupil));
    }
    // A pupil who handed in a second run has handed in.
    std::unordered_map<std::string, size_t> at;
    for (size_t i = 0; i < lesson.size(); ++i) at.emplace(lesson[i].runId, i);
    for (const LessonPupil &pupil : std::vector<LessonPupil>(lesson)) {
      if (!pupil.secondRun || !pupil.handedIn) continue;
      const auto first = at.find(firstStarts_.at(pupil.runId).firstRunId);
      if (first == at.end() || lesson[first->second].handedIn) continue;
      LessonPupil &firstRun = lesson[first->second];
      firstRun.handedIn = true;
      firstRun.byLimit = pupil.byLimit;
      firstRun.handedInAt = pupil.handedInAt;
      firstRun.lateHandIn = pupil.lateHandIn;
    }
    std::sort(lesson.begin(), lesson.end(), [](const LessonPupil &a, const LessonPupil &b) {
      if (a.name != b.name) return a.name.localeAwareCompare(b.name) < 0;
      return a.secondRun != b.secondRun ? !a.secondRun : a.started < b.started;
    });
  }
  if (!found.test && !lesson_.test && lesson.empty() && lesson_.pupils.empty()) return changed;
  lesson_ = std::move(found);
  lessonChanged_ = true;
  return true;
}

QStringList FolderReader::notices() const {
  QStringList notices;
  if (!definitionProblem_.isEmpty()) notices << definitionProblem_;
  if (!clockKnown_)
    notices << QStringLiteral("Mapa ne pove pravih časov sprememb datotek (kot mapa v omrežju prek smbnetfs), zato tu "
                              "ni mogoče preveriti, kdaj je kdo začel preizkus in kdaj ga je oddal.");
  return notices;
}

std::vector<ClassRow> FolderReader::ReadRows() const {
  std::vector<ClassRow> rows;
  rows.reserve(files_.size());
  for (const auto &[name, seen] : files_)
    if (seen.isResult) {
      rows.push_back(seen.row);
      ApplyAccepted(rows.back());
    }
  return rows;
}

std::vector<ClassRow> FolderReader::Rows() const { return BuildRows(ReadRows()); }

std::vector<ClassRow> FolderReader::TakeReadRows() {
  std::vector<ClassRow> rows;
  rows.reserve(files_.size());
  for (auto &[name, seen] : files_)
    if (seen.isResult) {
      rows.push_back(std::move(seen.row));
      ApplyAccepted(rows.back());
    }
  return rows;
}

std::vector<RefusedFile> FolderReader::Refused() const {
  // By the names' bytes, as a listing sorted by name shows them.
  std::vector<const std::pair<const std::string, Seen> *> files;
  for (const auto &file : files_)
    if (!file.second.isResult && !file.second.start) files.push_back(&file);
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

FolderSetReader::FolderSetReader(const QStringList &folders, QString root, const AccountLookup &accounts,
                                 const ReaderChecks &checks)
    : root_(std::move(root)) {
  // One folder alone names no class folder.
  if (root_.isEmpty() && folders.size() == 1) root_ = folders.front();
  for (const QString &folder : folders) readers_.push_back(std::make_unique<FolderReader>(folder, accounts, checks));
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
  bool lessonChanged = false;
  bool noticesChanged = false;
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
    lessonChanged = lessonChanged || changes.lesson;
    noticesChanged = noticesChanged || changes.notices;
    changes.lesson.reset();
    changes.notices.reset();
    all.Append(std::move(changes));
  }
  // Of every folder, where any changed.
  if (lessonChanged) all.lesson = Lesson();
  if (noticesChanged) all.notices = Notices();
  return all;
}

TestLesson FolderSetReader::Lesson() const {
  TestLesson lesson;
  for (const auto &reader : readers_) {
    const QString classFolder = ClassFolderOf(root_, reader->folder());
    lesson.test = lesson.test || reader->lesson().test;
    for (LessonPupil pupil : reader->lesson().pupils) {
      pupil.classFolder = classFolder;
      lesson.pupils.push_back(std::move(pupil));
    }
  }
  return lesson;
}

QStringList FolderSetReader::Notices() const {
  QStringList notices;
  for (const auto &reader : readers_)
    for (const QString &notice : reader->notices())
      notices << (readers_.size() == 1 ? notice : reader->folder() + QStringLiteral(": ") + notice);
  return notices;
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
