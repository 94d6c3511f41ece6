// SPDX-License-Identifier: MIT
#pragma once

// The class overview's window: the results folder as a sortable table, the
// per-question counts, the grade and percentage charts, the files that are
// no results, and the CSV, .xlsx and PDF exports.
//
// A FolderReader does the reading, on a thread of its own, so that the
// window appears and answers at once whatever the folder holds; the window
// refreshes it when the folder changes (QFileSystemWatcher) and once a
// second besides, because a network share does not report files that other
// machines write.

#include <QMainWindow>
#include <QSortFilterProxyModel>
#include <QString>
#include <QTimer>

#include <QFileSystemWatcher>
#include <QFutureWatcher>

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "class_results.h"
#include "results_model.h"

namespace Ui {
class ClassWindow;
}

class QTableWidget;

namespace kalvero::classview {

class BarChart;

class ClassWindow : public QMainWindow {
public:
  explicit ClassWindow(QWidget *parent = nullptr);
  ~ClassWindow() override;

  void OpenFolder(const QString &folder);
  // Reads what changed, off the window's thread, as the watcher and the
  // timer do; the table follows when the reading is done.
  void Refresh();

  ResultsTableModel &resultsModel() { return results_; }
  QuestionsModel &questionsModel() { return questions_; }
  Ui::ClassWindow &ui() { return *ui_; }
  // Instead of the message box that tells of a saved export (for the tests).
  void SetAnnouncer(std::function<void(const QString &)> announce) { announce_ = std::move(announce); }

  // What one reading of the folder found.
  struct FolderState {
    const FolderReader *reader = nullptr; // which folder's
    bool changed = false;
    QString problem;
    std::vector<ClassRow> rows;
    std::vector<RefusedFile> refused;
  };

private:
  void ShowRead();
  void ChooseFolder();
  void ExportCsv();
  void ExportXlsx();
  void ExportPdf();
  void Show();
  void SaveBytes(const QString &path, const QByteArray &bytes);
  void Announce(const QString &text);
  void SetUpChartTables();
  static void FillChartTable(const BarChart &chart, QTableWidget *table);

  std::unique_ptr<Ui::ClassWindow> ui_;
  std::shared_ptr<FolderReader> reader_; // shared with a reading under way
  QString folder_;
  FolderState shown_;
  QFutureWatcher<FolderState> reading_;
  bool readAgain_ = false; // a change came while reading
  ResultsTableModel results_;
  QuestionsModel questions_;
  QSortFilterProxyModel resultsSorted_;
  QSortFilterProxyModel questionsSorted_;
  QFileSystemWatcher watcher_;
  QTimer soon_; // a burst of changes is read once
  QTimer poll_; // network shares send no change notices
  std::function<void(const QString &)> announce_;
  std::array<QTableWidget *, 2> chartTables_{}; // the charts' numbers, grades and percentages
};

} // namespace kalvero::classview
