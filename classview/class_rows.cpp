// SPDX-License-Identifier: MIT
#include "class_rows.h"

#include <QHash>
#include <QLocale>

#include <algorithm>
#include <climits>
#include <map>
#include <set>

#include "display_texts.h"

namespace kalvero::classview {
QCollator SlovenianCollator() {
  QCollator collator{QLocale(QLocale::Slovenian, QLocale::Slovenia)};
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  return collator;
}

void NameRow(ClassRow &row) {
  thread_local const QCollator collator = SlovenianCollator();
  row.shownName = VisibleText(row.result().name);
  row.nameKey = row.shownName.simplified().toCaseFolded();
  row.sortKey = std::make_shared<const QCollatorSortKey>(collator.sortKey(row.shownName));
  row.nameHash = qHash(row.nameKey);
  row.runHash = std::hash<std::string>{}(row.result().runId);
}

const results::QuizResult &ClassRow::result() const {
  static const results::QuizResult none{};
  return sharedResult ? *sharedResult : none;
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
  // A run is one account's and one name's: a run id met under another is
  // no later finish of it, and hides nothing.
  const auto sameId = [&rows](size_t a, size_t b) { return rows[a].result().runId == rows[b].result().runId; };
  const auto sameRun = [&rows, &sameId](size_t a, size_t b) {
    return sameId(a, b) && rows[a].account == rows[b].account && rows[a].nameKey == rows[b].nameKey;
  };
  std::sort(byHash.begin(), byHash.end(), [&rows](const auto &a, const auto &b) {
    if (a.first != b.first) return a.first < b.first;
    const ClassRow &x = rows[a.second];
    const ClassRow &y = rows[b.second];
    const int byId = x.result().runId.compare(y.result().runId);
    if (byId != 0) return byId < 0;
    return x.account != y.account ? x.account < y.account : x.nameKey < y.nameKey;
  });
  std::vector<size_t> ofRuns;
  ofRuns.reserve(byHash.size());
  for (const auto &[hash, row] : byHash) ofRuns.push_back(row);
  std::vector<bool> keep(rows.size(), true);
  for (ClassRow &row : rows) row.sharedRun = false;
  for (size_t from = 0; from < ofRuns.size();) {
    size_t to = from + 1;
    while (to < ofRuns.size() && sameId(ofRuns[from], ofRuns[to])) ++to;
    if (!sameRun(ofRuns[from], ofRuns[to - 1]))
      for (size_t k = from; k < to; ++k) rows[ofRuns[k]].sharedRun = true;
    from = to;
  }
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

// Marks the rows of a name, in finishing order, whose account is not the
// one its first matching result came from. An account met under other
// names too stands for none of them: a pupil who hands in first under a
// classmate's name does not make the classmate's own rows the other
// account's; its own rows are held by their own mark, and this one only
// where they came after the name's account.
void MarkOtherAccounts(std::vector<ClassRow *> &group) {
  const auto known = [](const ClassRow *row) { return row->account != QLatin1String("?") && !row->account.isEmpty(); };
  const auto matching = [&](const ClassRow *row) { return known(row) && row->mismatch.isEmpty(); };
  auto first = std::find_if(group.begin(), group.end(),
                            [&](const ClassRow *row) { return matching(row) && !row->oneAccountTwoNames; });
  if (first == group.end()) first = std::find_if(group.begin(), group.end(), matching);
  if (first == group.end()) return;
  for (auto it = group.begin(); it != group.end(); ++it)
    if (known(*it) && (*it)->account != (*first)->account && (!(*it)->oneAccountTwoNames || it > first))
      (*it)->otherAccount = true;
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
    // Only matching results are attempts, and of those only the ones no
    // account mark holds back; the others are shown, not counted.
    const auto isAttempt = [](const ClassRow *row) { return row->mismatch.isEmpty() && !HeldForAccount(*row); };
    const auto matching = static_cast<int>(std::count_if(from, to, isAttempt));
    int attempt = 0;
    for (auto it = from; it != to; ++it)
      if (isAttempt(*it)) {
        (*it)->attempt = ++attempt;
        (*it)->attempts = matching;
      }
    from = to;
  }
  return rows;
}

QString OneAccountNotice(const std::vector<ClassRow> &rows) {
  if (rows.size() < 2) return {};
  const QString &account = rows.front().account;
  if (account.isEmpty() || account == QLatin1String("?")) return {};
  for (const ClassRow &row : rows)
    if (row.account != account) return {};
  return QStringLiteral("Vsi rezultati so z enega računa: %1.").arg(account);
}

bool ShownBefore(const ClassRow &a, const ClassRow &b) {
  // Named rows compare by their keys: through the collator each time, the
  // sorting would cost most of the loading of a large folder.
  const int byName = a.sortKey && b.sortKey ? a.sortKey->compare(*b.sortKey) : 0;
  if (byName != 0) return byName < 0;
  return FinishedBefore(a, b);
}

std::vector<ShownKey> ShownKeysOf(const std::vector<ClassRow> &rows) {
  std::vector<ShownKey> keys(rows.size());
  const bool named = std::all_of(rows.begin(), rows.end(), [](const ClassRow &row) { return row.sortKey != nullptr; });
  // The names are ranked once each: a table has far fewer names than rows.
  QHash<QString, int> rankOf;
  if (named) {
    std::vector<const ClassRow *> distinct;
    for (const ClassRow &row : rows)
      if (!rankOf.contains(row.shownName)) {
        rankOf.insert(row.shownName, 0);
        distinct.push_back(&row);
      }
    std::sort(distinct.begin(), distinct.end(),
              [](const ClassRow *a, const ClassRow *b) { return a->sortKey->compare(*b->sortKey) < 0; });
    int rank = 0;
    for (size_t i = 0; i < distinct.size(); ++i) {
      if (i > 0 && distinct[i - 1]->sortKey->compare(*distinct[i]->sortKey) != 0) ++rank;
      rankOf[distinct[i]->shownName] = rank;
    }
  }
  for (size_t i = 0; i < rows.size(); ++i) {
    const ClassRow &row = rows[i];
    keys[i].name = named ? rankOf.value(row.shownName) : 0;
    keys[i].finished = row.finished.isValid() ? row.finished.toMSecsSinceEpoch() : LLONG_MIN;
  }
  return keys;
}

std::vector<ClassRow> SortedRows(std::vector<ClassRow> rows) {
  for (ClassRow &row : rows)
    if (!row.sortKey) NameRow(row);
  const std::vector<ShownKey> keys = ShownKeysOf(rows);
  // Sorted by index: a row is large, moving it in every step of the sort costs more than comparing.
  std::vector<size_t> order(rows.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return ShownBefore(keys[a], rows[a], keys[b], rows[b]); });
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
  // A hand-in concerns a name or two: sorted vectors of hashes, and the
  // rows' hashes side by side, spare each of thousands of rows a hash
  // table's look-up and the rows' own memory at every pass.
  std::vector<size_t> names;
  std::vector<size_t> runs;
  const auto add = [](std::vector<size_t> &set, size_t hash) {
    const auto at = std::lower_bound(set.begin(), set.end(), hash);
    if (at != set.end() && *at == hash) return false;
    set.insert(at, hash);
    return true;
  };
  const auto has = [](const std::vector<size_t> &set, size_t hash) {
    return std::binary_search(set.begin(), set.end(), hash);
  };
  const auto concern = [&](const ClassRow &row) {
    bool grew = add(names, row.nameHash);
    if (InRun(row)) grew = add(runs, row.runHash) || grew;
    return grew;
  };
  struct Hashes {
    size_t name;
    size_t run;
  };
  const auto hashesOf = [](const std::vector<ClassRow> &rows) {
    std::vector<Hashes> hashes;
    hashes.reserve(rows.size());
    for (const ClassRow &row : rows) hashes.push_back({row.nameHash, row.runHash});
    return hashes;
  };
  const auto concerned = [&](const Hashes &hashes, const ClassRow &row) {
    return has(names, hashes.name) || (has(runs, hashes.run) && InRun(row));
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
  const std::vector<Hashes> shownHashes = hashesOf(shown);
  const std::vector<Hashes> supersededHashes = hashesOf(superseded);
  std::vector<bool> shownIn(shown.size(), false);
  std::vector<bool> supersededIn(superseded.size(), false);
  for (bool grew = !names.empty(); grew;) {
    grew = false;
    for (size_t i = 0; i < shown.size(); ++i)
      if (!shownIn[i] && concerned(shownHashes[i], shown[i])) {
        shownIn[i] = true;
        grew = concern(shown[i]) || grew;
      }
    for (size_t i = 0; i < superseded.size(); ++i)
      if (!supersededIn[i] && concerned(supersededHashes[i], superseded[i])) {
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

} // namespace kalvero::classview
