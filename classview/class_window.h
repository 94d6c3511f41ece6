// SPDX-License-Identifier: MIT
#pragma once

// The class overview's window: the results folder as a sortable table, the
// per-question counts with each question's wrong answers, the kinds of
// mistake, the grade and percentage charts, the files that are no results,
// and the CSV, .xlsx and PDF exports.
//
// A ResultsWatcher does the watching and the reading, on a thread of its
// own, so that the window appears and answers at once whatever the folder
// holds, and fills in as the files are read; the window only shows what it
// hands over.

#include <QDateTime>
#include <QMainWindow>
#include <QSortFilterProxyModel>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "class_results.h"
#include "class_test_actions.h"
#include "pupil_history.h"
#include "results_model.h"
#include "results_watcher.h"

namespace Ui {
class ClassWindow;
}

class QTableWidget;
class QBoxLayout;
class QComboBox;
class QLabel;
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
  bool toldOfChanges(const QString &folder) const { return watcher_.watching(folder); }
  ResultsTableModel &resultsModel() { return results_; }
  RefusedTableModel &refusedModel() { return refused_; }
  // The per-question counts, brought up to date first: they are counted
  // only when shown.
  QuestionsModel &questionsModel();
  // The wrong answers of the question chosen in the per-question view, and
  // the kinds of mistake; brought up to date first too.
  WrongAnswersModel &wrongAnswersModel();
  MistakesModel &mistakesModel();
  ResultsFilterModel &resultsFilter() { return resultsSorted_; }
  // Filters the table, the per-question view and the charts.
  void SetFilter(const RowFilter &filter);
  Ui::ClassWindow &ui() { return *ui_; }
  // Instead of the message box that tells of a saved export (for the tests).
  void SetAnnouncer(std::function<void(const QString &)> announce) { announce_ = std::move(announce); }
  // Instead of the message box that tells why something could not be done (for the tests).
  void SetWarner(std::function<void(const QString &)> warn) { warn_ = std::move(warn); }
  // The account, moment and random source a new test is made with (for the tests).
  void SetClassTestContext(ClassTestContext context) { testContext_ = std::move(context); }
  // Instead of running the pupil's history and the new test's dialogs, and
  // of the save dialog for the key and paper version (for the tests).
  // Instead of the question whether to retire the folder's test (for the tests).
  void SetConfirmer(std::function<bool(const QString &)> confirm) { confirm_ = std::move(confirm); }
  // Where the teacher's acceptances are kept (for the tests); the teacher's
  // own data folder otherwise. Set before a folder is opened.
  void SetAcceptedRows(std::shared_ptr<AcceptedRows> accepted) { accepted_ = std::move(accepted); }
  // The test being written, as the lesson's tab shows it; and its clock (for the tests).
  const TestLesson &lesson() const { return lesson_; }
  void SetLessonClock(std::function<QDateTime()> now) { lessonNow_ = std::move(now); }
  void SetDialogRunners(std::function<int(QDialog &)> history, std::function<int(QDialog &)> newTest,
                        std::function<QString(const QString &)> saveSheetPath) {
    historyShown_ = std::move(history);
    newTestShown_ = std::move(newTest);
    saveSheetPath_ = std::move(saveSheetPath);
  }
  // Instead of running one pupil's attempt (for the tests).
  void SetAttemptRunner(std::function<int(QDialog &)> attempt) { attemptShown_ = std::move(attempt); }

private:
  void ReadingDone();
  void ShowNotices();
  void ShowLesson();
  void AcceptSelected();
  void SelectionChanged();
  void Apply(ResultsWatcher::Batch &batch);
  void ShowProgress();
  void AddChoices(const std::vector<ClassRow> &arriving);
  void FitNewNames(const std::vector<QString> &namesLongestFirst);
  void ChooseFolder();
  void ChooseTree();
  void SetUpFilters();
  void FillFilterChoices();
  void FillFilterChoices(const TableChoices &choices);
  void FilterChanged();
  void ShowCounts();
  void ShowWrongAnswers();
  void ShowStatus();
  void ShowHistory();
  QString HistoryPupil() const;
  void ShowAttempt(const QModelIndex &index);
  void NewTest();
  void RetireTest();
  // The definitions of this teacher's own tests in the open folders, read
  // again at opening and after a test is made or retired.
  void FindOwnTests();
  struct OwnTestIn {
    QString folder;
    ClassTest test;
  };
  // The test the key and the paper version are for: the one chosen in the
  // filter, or the only one when none is chosen; none when it is no test of
  // this teacher's in these folders.
  std::optional<OwnTestIn> SheetTest() const;
  void SaveTestSheet(TestSheet sheet);
  ClassTestContext TestContext() const;
  void Warn(const QString &text);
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
  // The chart's numbers as a table of one row under it, in `layout` at the chart's place.
  static QTableWidget *AddChartTable(QBoxLayout *layout, BarChart *chart, const QString &rowName);
  static void FillChartTable(const BarChart &chart, QTableWidget *table);

  std::unique_ptr<Ui::ClassWindow> ui_;
  QString folder_; // the first folder, or the tree's root
  QStringList folders_;
  QString problem_; // why a folder cannot be read, as the last reading said
  bool countsStale_ = false;
  ResultsTableModel results_;
  RefusedTableModel refused_; // in file-name order, unsorted by the view
  QuestionsModel questions_;
  WrongAnswersModel wrongAnswers_;
  int wrongAnswersSlot_ = 0; // the question whose wrong answers are shown
  MistakesModel mistakes_;
  ResultsFilterModel resultsSorted_;
  QSortFilterProxyModel questionsSorted_;
  QSortFilterProxyModel mistakesSorted_;
  QTimer progressTick_;
  QProgressBar *progress_ = nullptr;
  std::function<void(const QString &)> announce_;
  std::function<void(const QString &)> warn_;
  std::optional<ClassTestContext> testContext_;
  std::function<int(QDialog &)> historyShown_;
  std::function<int(QDialog &)> newTestShown_;
  std::function<int(QDialog &)> attemptShown_;
  std::function<QString(const QString &)> saveSheetPath_;
  std::function<bool(const QString &)> confirm_;
  std::vector<OwnTestIn> ownTests_;
  std::array<QTableWidget *, 3> chartTables_{}; // the charts' numbers: grades, percentages, mistakes
  QDateTime lastLook_;                          // when the folders were last read
  std::shared_ptr<AcceptedRows> accepted_;
  QStringList folderNotices_; // what the readers say once of the folders
  QString accountNotice_;     // all results of one account
  TestLesson lesson_;
  std::function<QDateTime()> lessonNow_;
  QTimer lessonTick_; // once a second while anyone is writing
  QWidget *lessonTab_ = nullptr;
  QLabel *lessonCounts_ = nullptr;
  QTableWidget *lessonTable_ = nullptr;
  QLabel *notices_ = nullptr;
  QPushButton *accept_ = nullptr;
  struct Filters;
  std::unique_ptr<Filters> filters_;
  ResultsWatcher watcher_; // last: its thread stops before the models go
};

} // namespace kalvero::classview
