// SPDX-License-Identifier: MIT
#include "pupil_history.h"

#include <QHash>

#include <algorithm>

#include "quiz_tasks.h"

namespace kalvero::classview {

// Filters result rows, groups them by pupil and adds up one pupil's answers by kind. PupilKeyOf
// ties these together: the filter, the choices and the history compare its text, so a key must
// come from there and a change to its form reaches all three. In the filter, an unset field lets a
// row through, and those that are set must all hold.
bool PassesFilter(const ClassRow &row, const RowFilter &filter) {
  if (!filter.classFolder.isEmpty() && row.classFolder != filter.classFolder) return false;
  if (!filter.testCode.isEmpty()) {
    // A row without a test counts as code "-", so that filter value picks the plain quizzes.
    const QString code = row.result().test ? QString::fromStdString(row.result().test->code) : QStringLiteral("-");
    if (code != filter.testCode) return false;
  }
  const QDate day = row.finished.date();
  // Both ends are inclusive, so equal dates select one day. A row without a valid finish fails as
  // soon as either end is set.
  if (filter.from.isValid() && (!day.isValid() || day < filter.from)) return false;
  if (filter.to.isValid() && (!day.isValid() || day > filter.to)) return false;
  return filter.pupil.isEmpty() || PupilKeyOf(row) == filter.pupil;
}

namespace {
bool KnownAccount(const QString &account) { return !account.isEmpty() && account != QLatin1String("?"); }
} // namespace

QString PupilKeyOf(const ClassRow &row) {
  // With account "u1" and name key "x" the key is "račun:u1/ime:x". Two names under one account
  // are therefore two pupils, and so is one name with and without a known account.
  QString name =
      QStringLiteral("ime:") + (row.nameKey.isEmpty() ? row.shownName.simplified().toCaseFolded() : row.nameKey);
  if (KnownAccount(row.account)) return QStringLiteral("račun:") + row.account + QLatin1Char('/') + name;
  return name;
}

std::vector<PupilChoice> PupilChoicesOf(const std::vector<ClassRow> &rows) {
  // Each pupil by their first row in the table's order. The pupils are
  // found first and only they are sorted: a school year has many more rows.
  const std::vector<ShownKey> keys = ShownKeysOf(rows);
  // Ties in the table's order fall back to the row index. This makes the order total, so the
  // sorted result does not depend on the order in which the hash is walked.
  const auto before = [&rows, &keys](size_t a, size_t b) {
    if (ShownBefore(keys[a], rows[a], keys[b], rows[b])) return true;
    return !ShownBefore(keys[b], rows[b], keys[a], rows[a]) && a < b;
  };
  QHash<QString, size_t> firstOf;
  for (size_t i = 0; i < rows.size(); ++i) {
    QString key = PupilKeyOf(rows[i]);
    // Indexes rise, so a later row replaces the stored one only if it sorts strictly earlier.
    auto known = firstOf.find(key);
    if (known == firstOf.end())
      firstOf.insert(key, i);
    else if (before(i, *known))
      *known = i;
  }
  std::vector<std::pair<size_t, QString>> firsts;
  firsts.reserve(static_cast<size_t>(firstOf.size()));
  for (auto it = firstOf.cbegin(); it != firstOf.cend(); ++it) firsts.emplace_back(it.value(), it.key());
  std::sort(firsts.begin(), firsts.end(), [&before](const auto &a, const auto &b) { return before(a.first, b.first); });
  std::vector<PupilChoice> choices;
  choices.reserve(firsts.size());
  for (auto &[index, key] : firsts) {
    const ClassRow &row = rows[index];
    const QString label =
        KnownAccount(row.account) ? QStringLiteral("%1 (%2)").arg(row.shownName, row.account) : row.shownName;
    choices.push_back({std::move(key), label, row.shownName});
  }
  return choices;
}

QString KindName(int kind) {
  static const char *const kNames[kKindCount] = {"dolžina", "masa", "denar", "prostornina", "ploščina", "čas"};
  return kind >= 0 && kind < kKindCount ? QString::fromUtf8(kNames[kind]) : QString();
}

PupilHistory HistoryOf(const std::vector<ClassRow> &rows, const QString &pupilKey) {
  PupilHistory history;
  for (const ClassRow &row : rows)
    if (PupilKeyOf(row) == pupilKey) history.rows.push_back(row);
  std::stable_sort(history.rows.begin(), history.rows.end(), [](const ClassRow &a, const ClassRow &b) {
    return a.finished != b.finished ? a.finished < b.finished : a.fileName < b.fileName;
  });
  // These rows share one key, so there is at most one choice. With no matching row the label stays
  // as it was.
  for (const PupilChoice &choice : PupilChoicesOf(history.rows)) history.label = choice.label;
  for (const ClassRow &row : history.rows) {
    // Comes before the mismatch check: a mismatched row still adds its test code, though its
    // answers are not counted.
    if (row.result().test) {
      const QString code = QString::fromStdString(row.result().test->code);
      if (!history.tests.contains(code)) history.tests << code;
    }
    if (!row.mismatch.isEmpty()) continue; // shown, not counted
    for (int slot = 0; slot < results::kSlotCount; ++slot) {
      // Slots of one family share a counter: two such slots with one right answer add 2 to asked
      // and 1 to right.
      const auto kind = static_cast<size_t>(PlanOf(slot).family);
      ++history.asked.at(kind);
      if (row.result().tasks.at(slot).right) ++history.right.at(kind);
    }
  }
  return history;
}

} // namespace kalvero::classview
