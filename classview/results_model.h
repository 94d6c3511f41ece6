// SPDX-License-Identifier: MIT
#pragma once

// The overview's tables as Qt models: one row per result; one row per
// question slot with how many pupils got it right, and the wrong answers
// of one slot; the kinds of mistake by family.
//
// Both hand their numbers out under SortRole, so a QSortFilterProxyModel
// sorts 9 before 10 and dates by time, while DisplayRole shows the texts.

#include <QAbstractTableModel>
#include <QCollator>
#include <QColor>
#include <QHash>
#include <QLocale>
#include <QPalette>
#include <QSortFilterProxyModel>

#include <cstdint>
#include <vector>

#include "class_results.h"
#include "pupil_history.h"
#include "question_stats.h"

namespace kalvero::classview {

inline constexpr int SortRole = Qt::UserRole + 1;
// More rows than this changed at once make the table anew instead of
// being changed in place.
inline constexpr size_t kRowsChangedInPlace = 64;

// `hue` laid thinly over the palette's base: a mark behind text that keeps
// the text's contrast under a light, dark or high-contrast palette.
QColor TintOfBase(const QPalette &palette, const QColor &hue);

class ResultsTableModel : public QAbstractTableModel {
public:
  // The test's columns last, as in the exports; the window hides them where no row is a test's.
  enum Column {
    Name,
    Account,
    Finished,
    Elapsed,
    Correct,
    Wrong,
    Points,
    Percent,
    Grade,
    Attempt,
    Note,
    CommonMistake,
    TestCode,
    HandedInByLimit,
    ExtraTime,
    ColumnCount
  };

  using QAbstractTableModel::QAbstractTableModel;
  struct ShownOrder;
  struct OrderedName;
  // A whole table worked out before it is shown (on a reading thread): its
  // names numbered in Slovenian order, each row's small keys for the
  // sorting view, its count of rows not matching.
  struct Prepared {
    MarkedRows rows;
    std::vector<ShownOrder> shownOrder;
    std::vector<OrderedName> names;
    QHash<QString, double> nameOrder;
    int notMatching = 0;
    int leftOut = 0;
    int withTest = 0;
  };
  static Prepared Prepare(MarkedRows rows);
  // Every row read, marked afresh (MarkRows); the sorting view orders them.
  void SetRows(std::vector<ClassRow> rows);
  // A table marked elsewhere (on a reading thread), shown as it is.
  void SetMarkedRows(MarkedRows rows);
  // A prepared table swapped in; the rows it replaces come back, for the
  // caller to free where freeing them keeps no one waiting.
  MarkedRows SwapIn(Prepared table);
  // Arriving and gone files change only their pupils' and runs' rows, in
  // place: new rows go to their place by name; a row changed out of its
  // place moves there in one change of the layout.
  void Update(std::vector<ClassRow> arriving, const std::vector<EntryId> &gone);
  // The shown rows, by name and finishing time (Before), so that the
  // sorting view needs no sorting of its own in that order.
  const std::vector<ClassRow> &rows() const { return rows_; }
  // Each row's place by name and finishing time, beside the rows: the
  // sorting view reads these small keys, not rows from all over memory.
  struct ShownOrder {
    double name = 0;         // the row's nameOrder
    std::int64_t finished{}; // milliseconds since the epoch; the lowest for no time
    int sameTime = 0;        // the row's sameTimeRank
  };
  // The table's order: by name, then finishing time.
  static bool Before(const ShownOrder &a, const ShownOrder &b) {
    if (a.name != b.name) return a.name < b.name;
    return a.finished != b.finished ? a.finished < b.finished : a.sameTime < b.sameTime;
  }
  struct OrderedName {
    QCollatorSortKey key;
    QString nameKey;
    double order;
  };
  const std::vector<ShownOrder> &shownOrder() const { return shownOrder_; }
  int notMatching() const { return notMatching_; } // NotMatchingCount(rows()), kept as the rows change
  int leftOut() const { return leftOut_; }         // LeftOutCount(rows()), kept so too
  bool anyTest() const { return withTest_ > 0; }   // AnyHasTest(rows()), kept so too
  // Points and percentages are shown in this locale from the stored numbers.
  void SetLocale(const QLocale &locale) { locale_ = locale; }

  int rowCount(const QModelIndex &parent = {}) const override;
  int columnCount(const QModelIndex &parent = {}) const override;
  QVariant data(const QModelIndex &index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
  // A name not met before gets a number between its neighbours'; false
  // when there is no room left between them (all are numbered again).
  bool PlaceName(ClassRow &row);
  void Rebuild(std::vector<ClassRow> arriving, const std::vector<EntryId> &gone);
  // The rows put in order again, the views' places kept.
  void Reorder();

  std::vector<ClassRow> rows_;
  std::vector<ShownOrder> shownOrder_; // one for each of rows_
  std::vector<ClassRow> superseded_;   // earlier finishes of the shown runs
  int notMatching_ = 0;
  int leftOut_ = 0;
  int withTest_ = 0;
  std::vector<OrderedName> names_; // in Slovenian order
  QHash<QString, double> nameOrder_;
  QLocale locale_ = QLocale::system();
};

// The files that are no results, with their reasons.
class RefusedTableModel : public QAbstractTableModel {
public:
  enum Column { File, Reason, ColumnCount };

  using QAbstractTableModel::QAbstractTableModel;
  void SetFiles(std::vector<RefusedFile> files);
  void Update(std::vector<RefusedFile> arriving, const std::vector<EntryId> &gone);
  // In the table's order, by file name; cheap for files already in it, so
  // that a reading thread can sort what it hands over.
  static void Order(std::vector<RefusedFile> &files);
  const std::vector<RefusedFile> &files() const { return files_; }

  int rowCount(const QModelIndex &parent = {}) const override;
  int columnCount(const QModelIndex &parent = {}) const override;
  QVariant data(const QModelIndex &index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
  std::vector<RefusedFile> files_;
};

// One row per slot, in slot order.
class QuestionsModel : public QAbstractTableModel {
public:
  // Question and Correct are filled where every counted result asked the same (a class test).
  enum Column { Slot, Topic, Question, Correct, Right, Share, Blank, CommonKind, Discrimination, Note, ColumnCount };

  using QAbstractTableModel::QAbstractTableModel;
  void SetStats(const std::array<QuestionStats, results::kSlotCount> &stats);
  const QuestionStats &stats(int slot) const { return stats_.at(static_cast<size_t>(slot)); }
  // The discrimination index is shown in this locale.
  void SetLocale(const QLocale &locale) { locale_ = locale; }

  int rowCount(const QModelIndex &parent = {}) const override;
  int columnCount(const QModelIndex &parent = {}) const override;
  QVariant data(const QModelIndex &index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
  std::array<QuestionStats, results::kSlotCount> stats_{};
  QLocale locale_ = QLocale::system();
};

// The share right of a slot's counted results, 0..100; 0 where none was counted.
double ShareRight(const QuestionStats &stats);

// One slot's distinct wrong answers, most given first, and the blanks on a
// line of their own after them.
class WrongAnswersModel : public QAbstractTableModel {
public:
  enum Column { Answer, Count, Kind, ColumnCount };

  using QAbstractTableModel::QAbstractTableModel;
  void SetQuestion(const QuestionStats &stats);

  int rowCount(const QModelIndex &parent = {}) const override;
  int columnCount(const QModelIndex &parent = {}) const override;
  QVariant data(const QModelIndex &index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
  struct Line {
    QString answer;
    int count = 0;
    QString kind;
  };
  std::vector<Line> lines_;
};

// One row per kind of mistake that was made, in the kinds' order (simpler
// first); a column per family and their sum.
class MistakesModel : public QAbstractTableModel {
public:
  static constexpr int kFamilyColumn = 1;
  static constexpr int kTotalColumn = kFamilyColumn + kMistakeFamilyCount;
  static constexpr int kColumnCount = kTotalColumn + 1;

  using QAbstractTableModel::QAbstractTableModel;
  void SetCounts(const MistakeCounts &counts);
  // The kinds shown, in their rows' order.
  const std::vector<MistakeKind> &kinds() const { return kinds_; }
  const MistakeCounts &counts() const { return counts_; }

  int rowCount(const QModelIndex &parent = {}) const override;
  int columnCount(const QModelIndex &parent = {}) const override;
  QVariant data(const QModelIndex &index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
  MistakeCounts counts_;
  std::vector<MistakeKind> kinds_;
};

// The results table's filter (class folder, test, dates, pupil) over a
// ResultsTableModel; it sorts as well.
class ResultsFilterModel : public QSortFilterProxyModel {
public:
  using QSortFilterProxyModel::QSortFilterProxyModel;
  void SetFilter(const RowFilter &filter);
  const RowFilter &filter() const { return filter_; }
  void setSourceModel(QAbstractItemModel *model) override;
  // By name ascending the rows stay in the source's order, which is that
  // one: a table swapped in is not sorted again here. The header shows
  // the order all the same.
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

protected:
  bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
  // Names in Slovenian order by the rows' keys: through the sort role each
  // comparison would fold two names again.
  bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
  RowFilter filter_;
  // The source as the results model, cast once: a sort of a school year compares a million times.
  const ResultsTableModel *results_ = nullptr;
};

} // namespace kalvero::classview
