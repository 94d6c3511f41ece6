// SPDX-License-Identifier: MIT
#pragma once

// The two tables of the overview as Qt models: one row per result, and one
// row per question slot with how many pupils got it right.
//
// Both hand their numbers out under SortRole, so a QSortFilterProxyModel
// sorts 9 before 10 and dates by time, while DisplayRole shows the texts.

#include <QAbstractTableModel>
#include <QColor>
#include <QLocale>
#include <QPalette>
#include <QSortFilterProxyModel>

#include <vector>

#include "class_results.h"
#include "pupil_history.h"

namespace kalvero::classview {

inline constexpr int SortRole = Qt::UserRole + 1;

// `hue` laid thinly over the palette's base: a mark behind text that keeps
// the text's contrast under a light, dark or high-contrast palette.
QColor TintOfBase(const QPalette &palette, const QColor &hue);

class ResultsTableModel : public QAbstractTableModel {
public:
  enum Column { Name, Account, Finished, Elapsed, Correct, Wrong, Points, Percent, Grade, Attempt, Note, ColumnCount };

  using QAbstractTableModel::QAbstractTableModel;
  void SetRows(std::vector<ClassRow> rows);
  const std::vector<ClassRow> &rows() const { return rows_; }
  // Points and percentages are shown in this locale from the stored numbers.
  void SetLocale(const QLocale &locale) { locale_ = locale; }

  int rowCount(const QModelIndex &parent = {}) const override;
  int columnCount(const QModelIndex &parent = {}) const override;
  QVariant data(const QModelIndex &index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
  std::vector<ClassRow> rows_;
  QLocale locale_ = QLocale::system();
};

class QuestionsModel : public QAbstractTableModel {
public:
  // Question and CommonWrong are filled where every counted result asked the same (a class test).
  enum Column { Slot, Topic, Right, Share, Question, CommonWrong, ColumnCount };

  using QAbstractTableModel::QAbstractTableModel;
  void SetSummary(const ClassSummary &summary);

  int rowCount(const QModelIndex &parent = {}) const override;
  int columnCount(const QModelIndex &parent = {}) const override;
  QVariant data(const QModelIndex &index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
  QString CommonWrongText(int slot) const; // "1,5 km (3×)"
  ClassSummary summary_;
};

// The results table's filter (class folder, test, dates, pupil) over a
// ResultsTableModel; it sorts as well.
class ResultsFilterModel : public QSortFilterProxyModel {
public:
  using QSortFilterProxyModel::QSortFilterProxyModel;
  void SetFilter(const RowFilter &filter);
  const RowFilter &filter() const { return filter_; }

protected:
  bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
  RowFilter filter_;
};

} // namespace kalvero::classview
