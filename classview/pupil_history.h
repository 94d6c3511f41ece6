// SPDX-License-Identifier: MIT
#pragma once

// Filters over the overview's rows and one pupil's way through the year.
//
// A pupil is known by the visible name and, where the share shows one, the
// account that owns their files: two pupils who typed the same name on
// their own accounts stay two, and so do pupils who share a lab account.

#include <QDate>
#include <QString>

#include <array>
#include <vector>

#include "class_results.h"

namespace kalvero::classview {

// What the table shows; an empty or invalid field lets every row through.
struct RowFilter {
  QString classFolder{};
  QString testCode{}; // "345-678D"; "-" for results of no test
  QDate from{};       // finished on or after, in the writer's own zone
  QDate to{};         // finished on or before
  QString pupil{};    // a PupilKeyOf
};
bool PassesFilter(const ClassRow &row, const RowFilter &filter);

// "ime:" and the folded visible name, after "račun:ana/" where the account is known.
QString PupilKeyOf(const ClassRow &row);

struct PupilChoice {
  QString key;
  QString label;     // "Ana Novak (ana)", or the name alone where no account is known
  QString shownName; // the name alone
};
// Every pupil once, by name in Slovenian order (then by their first result's time).
std::vector<PupilChoice> PupilChoicesOf(const std::vector<ClassRow> &rows);

// The six kinds of question, in the order of the quiz's families.
inline constexpr int kKindCount = 6;
QString KindName(int kind); // "dolžina", "masa", "denar", "prostornina", "ploščina", "čas"

struct PupilHistory {
  QString label;
  std::vector<ClassRow> rows; // every result, by finishing time
  // Over the matching results: questions of each kind asked and got right.
  std::array<int, kKindCount> asked{};
  std::array<int, kKindCount> right{};
  QStringList tests; // the test codes, in the order first met
};
PupilHistory HistoryOf(const std::vector<ClassRow> &rows, const QString &pupilKey);

} // namespace kalvero::classview
