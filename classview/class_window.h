// SPDX-License-Identifier: MIT
#pragma once

// The class overview's window: the results folder as a sortable table, the
// per-question counts, the grade and percentage charts, the files that are
// no results, and the CSV, .xlsx and PDF exports.
//
// A FolderReader does the reading, on a thread of its own, so that the
// window appears and answers at once whatever the folder holds, and fills
// in as the files are read. A local folder tells which names changed
// (FolderNotices) and only those are read again, into the table in place;
// every folder is looked at once a second besides, because a network share
// does not report files that other machines write.

#include <QDateTime>
#include <QMainWindow>
#include <QSortFilterProxyModel>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <QFutureWatcher>

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "class_results.h"
#include "folder_notices.h"
#include "pupil_history.h"
#include "results_model.h"

namespace Ui {
class ClassWindow;
}

class QTableWidget;
class QComboBox;
class QDialog;
class QDateEdit;
class QPushButton;
class QProgressBar;
class QSocketNotifier;

namespace kalvero::classview {

class BarChart;

class ClassWindow : public QMainWindow {
public:
  explicit ClassWindow(QWidget *parent = nullptr);
  ~ClassWindow() override;

  void OpenFolder(const QString &folder);
  // Several folders read as one (a school year: FoldersOfTree); the rows'
  // class folders are named from `root`, or by each folder's name.
  void OpenFolders(const QStringList &folders, const QString &root = {});
  // Reads what changed, off the window's thread, as the watcher and the
  // timer do; the table follows when the reading is done.
  void Refresh();

  // Whether the folder (as opened) tells its changes, or is looked at each second only.
  bool toldOfChanges(const QString &folder) const { return notices_.watching(folder); }
  ResultsTableModel &resultsModel() { return results_; }
  RefusedTableModel &refusedModel() { return refused_; }
  // The per-question counts, brought up to date first: they are counted
  // only when shown.
  QuestionsModel &questionsModel();
  ResultsFilterModel &resultsFilter() { return resultsSorted_; }
  // Filters the table, the per-question view and the charts.
  void SetFilter(const RowFilter &filter);
  Ui::ClassWindow &ui() { return *ui_; }
  // Instead of the message box that tells of a saved export (for the tests).
  void SetAnnouncer(std::function<void(const QString &)> announce) { announce_ = std::move(announce); }
  // Instead of running the pupil's history and the new test's dialogs, and
  // of the save dialog for the key and paper version (for the tests).
  void SetDialogRunners(std::function<int(QDialog &)> history, std::function<int(QDialog &)> newTest,
                        std::function<QString(const QString &)> saveSheetPath) {
    historyShown_ = std::move(history);
    newTestShown_ = std::move(newTest);
    saveSheetPath_ = std::move(saveSheetPath);
  }

  // What one reading of the folders, or one batch of a long one, found.
  struct FolderState {
    const FolderSetReader *reader = nullptr; // which folders'
    QString problem;
    FolderChanges changes;
    // For more rows changed than the table changes in place: the whole
    // table, marked on the reading thread; `changes` then holds no rows.
    std::optional<MarkedRows> table;
    QStringList localFolders; // not watched yet, found local: the window watches them
  };

private:
  void ShowParts();
  void ReadingDone();
  void Apply(FolderState &state);
  void TakeNotices();
  void ShowProgress();
  void AddChoices(const std::vector<ClassRow> &arriving);
  void FitNewNames(const std::vector<ClassRow> &arriving);
  void ChooseFolder();
  void ChooseTree();
  void SetUpFilters();
  void FillFilterChoices();
  void FilterChanged();
  void ShowCounts();
  void ShowStatus();
  void ShowHistory();
  void NewTest();
  void SaveTestSheet(const char *option);
  void ExportCsv();
  void ExportXlsx();
  void ExportPdf();
  void Show();
  // Where an export goes, and whether the teacher confirmed replacing the file there.
  struct ExportTarget {
    QString path;
    bool replace = false;
  };
  // The save dialog; the suffix is added before the question whether an
  // existing file may be replaced, which goes back to the dialog on No.
  std::optional<ExportTarget> AskExportPath(QWidget *parent, const QString &title, const QString &filter,
                                            const QString &suffix, QString suggested);
  // `rowsText` says which rows went, where the filter hid some.
  void SaveBytes(const ExportTarget &target, const QByteArray &bytes, const QString &rowsText = {});
  std::vector<ClassRow> ShownRows() const; // the rows the filter shows, sorted as the exports write them
  void Announce(const QString &text);
  void SetUpChartTables();
  static void FillChartTable(const BarChart &chart, QTableWidget *table);

  std::unique_ptr<Ui::ClassWindow> ui_;
  std::shared_ptr<FolderSetReader> reader_; // shared with a reading under way
  QString folder_;                          // the first folder, or the tree's root
  QStringList folders_;
  QString problem_; // why a folder cannot be read, as the last reading said
  // What the reading thread found, batch by batch, taken in on the window's
  // thread; the future only wakes the window and says when it is done.
  struct Parts {
    std::mutex lock;
    std::deque<FolderState> ready;
  };
  std::shared_ptr<Parts> parts_ = std::make_shared<Parts>();
  QFutureWatcher<void> reading_;
  bool readAgain_ = false; // a change came while reading
  bool countsStale_ = false;
  ResultsTableModel results_;
  RefusedTableModel refused_; // in file-name order, unsorted by the view
  QuestionsModel questions_;
  ResultsFilterModel resultsSorted_;
  QSortFilterProxyModel questionsSorted_;
  FolderNotices notices_;
  std::unique_ptr<QSocketNotifier> noticed_;
  std::map<QString, std::vector<std::string>> noticedNames_; // told, not yet read
  QStringList noticedInFull_;
  QTimer soon_; // a burst of changes is read once
  QTimer poll_; // network shares send no change notices
  QTimer progressTick_;
  QProgressBar *progress_ = nullptr;
  std::function<void(const QString &)> announce_;
  std::function<int(QDialog &)> historyShown_;
  std::function<int(QDialog &)> newTestShown_;
  std::function<QString(const QString &)> saveSheetPath_;
  std::array<QTableWidget *, 2> chartTables_{}; // the charts' numbers, grades and percentages
  QDateTime lastLook_;                          // when the folders were last read
  struct Filters;
  std::unique_ptr<Filters> filters_;
};

} // namespace kalvero::classview
