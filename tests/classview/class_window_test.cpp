// SPDX-License-Identifier: MIT
// The overview's window under the offscreen platform: it follows the folder
// while a lesson runs, sorts numbers as numbers, and lists refused files.

#include <QAccessible>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "accepted_rows.h"
#include "bar_chart.h"
#include "class_test_result.h"
#include "class_test_teacher.h"
#include "class_window.h"
#include "contrast.h"
#include "example_quiz.h"
#include "genuine_result.h"
#include "odd_entries.h"
#include "result_file.h"
#include "sample_class.h"
#include "sample_result.h"
#include "ui_class_window.h"

namespace kalvero::classview {
namespace {

uid_t OwnerOf(const QString &folder) {
  struct stat status {};
  return ::stat(QFile::encodeName(folder).constData(), &status) == 0 ? status.st_uid : 0;
}

// The teacher's own test 345-678D in `folder`, as "Nov preizkus" or --new-test makes it.
void MakeTeachersTest(const QString &folder) {
  NewTestRequest request;
  request.folder = QFile::encodeName(folder).toStdString();
  request.minutes = 30;
  request.extraTime = ExtraTime{"dodatni-cas", 1.5};
  request.gradeLimits = {{50, 62, 76, 88}};
  QCOMPARE(MakeClassTest(request, testing::Teacher(OwnerOf(folder))).outcome, TestActionOutcome::Done);
}

QStringList Listing(const QString &folder) { return QDir(folder).entryList(QDir::Files, QDir::Name); }

// Drives a ClassWindow against temporary folders of result files and checks what comes out in its
// models, widgets, accessibility data and rendered pixels. A typical test writes files, calls
// OpenFolder and then waits with a QTRY macro, because the rows arrive through the event loop and
// are not there when OpenFolder returns. Only after that wait does it compare cells or pick a
// filter. Dialogs are replaced through SetDialogRunners, or typed into by a timer. The tests share
// one QApplication, so those that change its font or palette do so before making their window and
// put the old value back after the window is gone.
RowFilter TestFilter(const QString &code) {
  RowFilter filter;
  filter.testCode = code;
  return filter;
}

// Brings up the tab that holds `widget`, as the teacher clicks it.
void ShowTabOf(ClassWindow &window, const QWidget *widget) {
  // isAncestorOf looks through every level of children, so a table nested deep in a page still
  // finds its tab. If no page holds the widget, the current tab stays as it is.
  QTabWidget *tabs = window.ui().tabs;
  for (int i = 0; i < tabs->count(); ++i)
    if (tabs->widget(i)->isAncestorOf(widget)) tabs->setCurrentIndex(i);
}

// Two pupils, each a genuine result: 80 % (grade 4) and 56 % (grade 2).
void WriteTwoPupils(const QString &folder) {
  // A failed QVERIFY returns from this helper and not from the test that called it. The failure is
  // still recorded, but the caller goes on with whatever was written so far.
  QVERIFY(!results::WriteResultFile(testing::SampleResult(), folder.toStdString(), {"pc1", 1}).error);
  const QuizTasks tasks = testing::ExampleQuiz(testing::SlovenianSettings().number);
  // Starts from an answer sheet that is right throughout and spoils it: slots 6 to 10 become "0",
  // and one part of the split becomes 99999. That leaves 7 of 12.5 points, which is 56 %.
  TypedAnswers typed = CorrectAnswers(tasks, testing::SlovenianSettings().number);
  // Six single answers and two parts of the split right: 7 points.
  for (const int slot : {6, 7, 8, 9, 10}) typed.single.at(slot) = "0";
  typed.split.high = "99999";
  testing::Finish finish;
  finish.started = QDateTime(QDate(2026, 12, 20), QTime(10, 0, 0), QTimeZone(3600));
  finish.runId = std::string(32, 'e');
  const results::QuizResult second = testing::GenuineResult(tasks, typed, finish);
  // Checks the fixture itself before it is written. The chart tests count one pupil in grade 2 and
  // one in grade 4, so a change in grading should show here first.
  QCOMPARE(second.totals.grade, 2);
  QVERIFY(!results::WriteResultFile(second, folder.toStdString(), {"pc2", 1}).error);
}

// A dark theme's palette, as a desktop's dark mode hands it to Qt.
QPalette DarkPalette() {
  // setColor without a colour group sets the role for active, inactive and disabled widgets alike,
  // so a window that loses activation keeps the same colours in a screenshot.
  QPalette dark;
  dark.setColor(QPalette::Window, QColor(0x2b, 0x2b, 0x2b));
  dark.setColor(QPalette::WindowText, QColor(0xf0, 0xf0, 0xf0));
  dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
  dark.setColor(QPalette::AlternateBase, QColor(0x2b, 0x2b, 0x2b));
  dark.setColor(QPalette::Text, QColor(0xf0, 0xf0, 0xf0));
  dark.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
  dark.setColor(QPalette::ButtonText, QColor(0xf0, 0xf0, 0xf0));
  dark.setColor(QPalette::Highlight, QColor(0x1c, 0x5f, 0xa8));
  dark.setColor(QPalette::HighlightedText, QColor(0xff, 0xff, 0xff));
  dark.setColor(QPalette::Mid, QColor(0x60, 0x60, 0x60));
  return dark;
}

// What a focus ring adds: the pixels that change when `widget` takes the
// focus from the keyboard, their colour with the focus and without.
std::pair<QColor, QColor> FocusRing(QWidget *window, QWidget *widget) {
  // The first shot must be taken without the focus, and events are processed after each change so
  // that the repaint is in the picture. The window has to be the active one beforehand, or
  // setFocus gives the widget no focus to draw.
  widget->clearFocus();
  QCoreApplication::processEvents();
  const QImage before = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
  widget->setFocus(Qt::TabFocusReason);
  QCoreApplication::processEvents();
  const QImage after = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
  QImage changed(after.size(), QImage::Format_RGB32);
  changed.fill(Qt::black);
  QImage was = changed;
  // The marker fills both images, and then just the changed pixels are copied over it. The colour
  // search below leaves the marker out, so it must be a colour the window does not draw; a changed
  // pixel of exactly (1, 2, 3) would not be counted.
  QColor marker(1, 2, 3);
  changed.fill(marker);
  was.fill(marker);
  for (int y = 0; y < after.height(); ++y)
    for (int x = 0; x < after.width(); ++x)
      if (after.pixel(x, y) != before.pixel(x, y)) {
        changed.setPixel(x, y, after.pixel(x, y));
        was.setPixel(x, y, before.pixel(x, y));
      }
  // Both images hold the same changed pixels, one with their colours after and one with those
  // before. The pair is therefore the ring and what it covered, in the order the contrast rows
  // take them.
  return {testing::MostCommonOtherColour(changed, changed.rect(), marker),
          testing::MostCommonOtherColour(was, was.rect(), marker)};
}

const QStringList kTables = {"tableResults", "tableQuestions",   "tableWrongAnswers", "tableMistakes",
                             "tableRefused", "chartGradesTable", "chartPercentTable", "chartMistakesTable"};

// Answers the save dialogs and the questions of an export as the teacher
// would, one step each: a name typed into the dialog ("" cancels it),
// "?yes" or "?no" to the question whether a file may be replaced. Records
// the dialogs' titles and the questions' texts.
class ExportAnswers {
public:
  explicit ExportAnswers(QStringList steps) : steps_(std::move(steps)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { Answer(); });
    timer_.start(10);
  }
  QStringList titles;
  QStringList questions;
  QStringList suggested; // the name each save dialog offered
  bool done() const { return steps_.isEmpty(); }

private:
  void Answer() {
    QWidget *modal = QApplication::activeModalWidget();
    if (modal == nullptr) return;
    const QString step = steps_.isEmpty() ? QStringLiteral("?(none)") : steps_.front();
    if (auto *question = qobject_cast<QMessageBox *>(modal); question && !steps_.isEmpty() && step.startsWith('?')) {
      steps_.pop_front();
      questions << question->text();
      question->button(step == "?yes" ? QMessageBox::Yes : QMessageBox::No)->click();
    } else if (auto *dialog = qobject_cast<QFileDialog *>(modal);
               dialog && !steps_.isEmpty() && !step.startsWith('?')) {
      steps_.pop_front();
      titles << dialog->windowTitle();
      if (step.isEmpty()) {
        dialog->reject();
        return;
      }
      auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
      suggested << name->text();
      name->setText(step);
      QTest::keyClick(name, Qt::Key_Return);
    } else if (auto *unexpected = qobject_cast<QDialog *>(modal)) {
      // Not in the script: closed, so that the test fails instead of waiting.
      questions << QStringLiteral("unexpected: ") + unexpected->windowTitle();
      unexpected->reject();
    }
  }
  QStringList steps_;
  QTimer timer_;
};

QByteArray FileBytes(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

} // namespace

class ClassWindowTest : public QObject {
  Q_OBJECT

private slots:
  void aResultWrittenWhileOpenAppearsWithinASecond() {
    // Declared before the window, and so destroyed after it: the window is gone by the time the
    // folder deletes itself. The other tests that use both keep this order too.
    QTemporaryDir folder;
    ClassWindow window;
    window.OpenFolder(folder.path());
    window.show();
    QCOMPARE(window.resultsModel().rowCount(), 0);
    // The watch must be running before the clock starts. Otherwise the second allowed below would
    // also have to cover setting the watch up.
    QTRY_VERIFY(window.toldOfChanges(folder.path())); // a local folder: by inotify

    QElapsedTimer clock;
    clock.start();
    results::QuizResult result = testing::SampleResult();
    QVERIFY(!results::WriteResultFile(result, folder.path().toStdString(), {"pc1", 1}).error);
    // The macro runs the event loop while it waits, which lets the window take in the file. It
    // gives up after 1000 ms, and that limit is the test; the time printed next is for the log.
    QTRY_COMPARE_WITH_TIMEOUT(window.resultsModel().rowCount(), 1, 1000);
    qInfo("the result appeared after %lld ms", static_cast<long long>(clock.elapsed()));
    QCOMPARE(window.ui().tableResults->model()->index(0, 0).data().toString(), QString("Žiga Čebašek 7.a"));

    // A second quiz by the same pupil is marked on both rows.
    result.runId = std::string(32, 'e');
    result.started = "2026-12-20T11:15:05+01:00";
    result.finished = "2026-12-20T11:35:05+01:00";
    QVERIFY(!results::WriteResultFile(result, folder.path().toStdString(), {"pc1", 1}).error);
    QTRY_COMPARE_WITH_TIMEOUT(window.resultsModel().rowCount(), 2, 1000);
    const auto *view = window.ui().tableResults->model();
    // The text is the result's place among those of the same name and their number. The second
    // file therefore changes the first row as well, to "1 od 2", and takes "2 od 2" itself.
    QCOMPARE(view->index(0, ResultsTableModel::Attempt).data().toString(), QString("1 od 2"));
    QCOMPARE(view->index(1, ResultsTableModel::Attempt).data().toString(), QString("2 od 2"));
    QVERIFY(view->index(0, 0).data(Qt::BackgroundRole).isValid());
    QCOMPARE(view->index(0, 0).data(Qt::ToolTipRole).toString(),
             QString("Za to ime je v mapi 2 rezultata; ta je 1. po vrsti."));

    // A file that is no result shows in its tab, with its reason.
    std::ofstream((folder.path() + "/pokvarjena.json").toStdString()) << "{\"format\": ";
    // The stream above is a temporary that closes at the end of its statement, so the cut-off text
    // is on disk before this wait begins.
    QTRY_COMPARE_WITH_TIMEOUT(window.ui().tableRefused->model()->rowCount(), 1, 1000);
    QCOMPARE(window.ui().tableRefused->model()->index(0, 0).data().toString(), QString("pokvarjena.json"));
    // The time of the last change stands in the middle of the reason and differs from run to run,
    // so only the text before and after it is compared.
    QVERIFY(window.ui().tableRefused->model()->index(0, 1).data().toString().startsWith(
        "Nedokončan zapis, nazadnje spremenjen "));
    QVERIFY(window.ui().tableRefused->model()->index(0, 1).data().toString().endsWith(
        ". Datoteka je nepopolna: zapis se konča sredi podatkov."));
    QCOMPARE(window.ui().tabs->tabText(window.ui().tabs->indexOf(window.ui().tabRefused)),
             QString("Neberljive datoteke (1)"));
    // The refused file adds a row to its own table and leaves the two results alone.
    QCOMPARE(window.resultsModel().rowCount(), 2);
  }

  // A folder too large to take in row by row is marked whole off the
  // window's thread; a hand-in then changes it in place.
  void aLargeFolderIsMarkedWholeAndAHandInChangesItInPlace() {
    QTemporaryDir folder;
    testing::WriteSampleClass(folder.path().toStdString(), 200);
    ClassWindow window;
    window.OpenFolder(folder.path());
    QTRY_COMPARE(window.resultsModel().rowCount(), 200);
    const auto *view = window.ui().tableResults->model();
    // Reads the table afresh on each call and collects the attempts in view order, so the
    // comparisons below check the order of the rows as well as their texts.
    const auto attemptsOf = [view](const QString &name) {
      QStringList attempts;
      for (int row = 0; row < view->rowCount(); ++row)
        if (view->index(row, ResultsTableModel::Name).data().toString() == name)
          attempts << view->index(row, ResultsTableModel::Attempt).data().toString();
      return attempts;
    };
    QCOMPARE(attemptsOf("Ana Novak 7.a"), QStringList({"1 od 5", "2 od 5", "3 od 5", "4 od 5", "5 od 5"}));
    QCOMPARE(window.findChild<QComboBox *>("filterPupil")->count(), 49); // "vsi" and 48 pupils
    int resets = 0;
    // Connected after the first load, so it counts only what the hand-in below causes. A reset
    // would make the view drop its selection and current cell, which is why the count has to stay
    // at 0 while the row count goes from 200 to 201.
    connect(&window.resultsModel(), &QAbstractItemModel::modelReset, this, [&resets] { ++resets; });

    results::QuizResult result = testing::SampleResult();
    result.name = "Ana Novak 7.a";
    result.runId = std::string(32, 'e');
    QVERIFY(!results::WriteResultFile(result, folder.path().toStdString(), {"pc1", 1}).error);
    QTRY_COMPARE_WITH_TIMEOUT(window.resultsModel().rowCount(), 201, 2000);
    // The new result turns five attempts into six, so the five rows already shown must change
    // their total from "od 5" to "od 6" although their own files did not change.
    QCOMPARE(attemptsOf("Ana Novak 7.a"), QStringList({"1 od 6", "2 od 6", "3 od 6", "4 od 6", "5 od 6", "6 od 6"}));
    QCOMPARE(resets, 0);
  }

  void sortsPointsAndPercentagesAsNumbers() {
    QTemporaryDir folder;
    testing::WriteSampleClass(folder.path().toStdString(), 25);
    ClassWindow window;
    window.OpenFolder(folder.path());
    QTRY_COMPARE(window.resultsModel().rowCount(), 27);
    QTableView *table = window.ui().tableResults;
    // By name from the start, and the header says so.
    QCOMPARE(table->horizontalHeader()->sortIndicatorSection(), int(ResultsTableModel::Name));
    QCOMPARE(table->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
    for (const int column : {int(ResultsTableModel::Points), int(ResultsTableModel::Percent)}) {
      table->sortByColumn(column, Qt::DescendingOrder);
      double previous = 1e9;
      for (int row = 0; row < table->model()->rowCount(); ++row) {
        const double value = table->model()->index(row, column).data(SortRole).toDouble();
        QVERIFY2(value <= previous, qPrintable(QString("row %1 of column %2").arg(row).arg(column)));
        previous = value;
      }
    }
    // Texts as the reports print them, "10,0" and "80,00 %", not 10 and 80.
    table->sortByColumn(ResultsTableModel::Name, Qt::AscendingOrder);
    QCOMPARE(table->horizontalHeader()->sortIndicatorSection(), int(ResultsTableModel::Name));
    QCOMPARE(table->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
    QCOMPARE(window.questionsModel().rowCount(), 12);
    QCOMPARE(window.questionsModel().index(11, QuestionsModel::Topic).data().toString(), QString("razčlenitev časa"));
    QVERIFY(window.questionsModel().index(0, QuestionsModel::Right).data().toString().endsWith(" od 25"));
  }

  // A writer under LANG=C stored "0.0" beside another's "12,5": the table
  // shows both from the stored numbers in the teacher's locale.
  void showsPointsAndPercentagesInTheTeachersLocale_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("Slovenian") << QLocale(QLocale::Slovenian, QLocale::Slovenia)
                               << QStringList{"0,0", "0,00 %", "12,5", "100,00 %"};
    QTest::newRow("C") << QLocale::c() << QStringList{"0.0", "0.00 %", "12.5", "100.00 %"};
  }
  void showsPointsAndPercentagesInTheTeachersLocale() {
    QFETCH(QLocale, locale);
    QFETCH(QStringList, shown);
    std::vector<ClassRow> rows(2);
    results::QuizResult none;
    results::QuizResult full;
    // The stored texts use a point in one result and a comma in the other, while the numbers carry
    // no separator. A model that passed the stored text through would fail in either locale: on
    // "0.0" in Slovenian, on "12,5" in C.
    none.totals = {0, 12, 0, 0, "0.0", "0.00", 1};
    full.totals = {12, 0, 12.5, 100, "12,5", "100,00", 5};
    rows[0].sharedResult = std::make_shared<const results::QuizResult>(none);
    rows[1].sharedResult = std::make_shared<const results::QuizResult>(full);
    ResultsTableModel model;
    // The model is tested by itself, without a folder or a window. The cells are then collected
    // row by row, points before percentage, which is the order of the four texts in the data rows.
    model.SetLocale(locale);
    model.SetRows(rows);
    QStringList seen;
    for (int row = 0; row < 2; ++row)
      for (const int column : {int(ResultsTableModel::Points), int(ResultsTableModel::Percent)})
        seen << model.index(row, column).data().toString();
    QCOMPARE(seen, shown);
  }

  // Nothing in the folder can keep the window from appearing: it reads off
  // its own thread and opens no FIFO, socket or link.
  void entriesThatAreNoFilesAreRefusedAndTheWindowAppearsAtOnce() {
    QTemporaryDir folder;
    QVERIFY(testing::MakeSpecialEntries(QFile::encodeName(folder.path()).toStdString()));
    QVERIFY(!results::WriteResultFile(testing::SampleResult(), folder.path().toStdString(), {"pc1", 1}).error);

    ClassWindow window;
    window.OpenFolder(folder.path());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE_WITH_TIMEOUT(window.ui().tableRefused->model()->rowCount(), 4, 5000);
    QStringList refused;
    for (int row = 0; row < 4; ++row)
      refused << window.ui().tableRefused->model()->index(row, 0).data().toString() + ": " +
                     window.ui().tableRefused->model()->index(row, 1).data().toString();
    QCOMPARE(refused, QStringList({"cev.json: To je cev (FIFO), ne datoteka z rezultatom.",
                                   "mapa.json: To je mapa, ne datoteka z rezultatom.",
                                   "vticnica.json: To je vtičnica, ne datoteka z rezultatom.",
                                   "zz.json: To je simbolna povezava, ne datoteka z rezultatom."}));
    QTRY_COMPARE(window.resultsModel().rowCount(), 1);
    // The account beside the name, the marks at the end.
    const auto *view = window.ui().tableResults->model();
    QCOMPARE(view->index(0, ResultsTableModel::Account).data().toString(),
             QString::fromLocal8Bit(::getpwuid(::geteuid())->pw_name));
    QCOMPARE(view->index(0, ResultsTableModel::Note).data().toString(), QString());

    // A forged grade: shown, marked, said in the status bar, not counted.
    results::QuizResult forged = testing::SampleResult();
    forged.name = "Miha Kos";
    forged.runId = std::string(32, 'f');
    forged.totals.grade = 5;
    QVERIFY(!results::WriteResultFile(forged, folder.path().toStdString(), {"pc2", 2}).error);
    QTRY_COMPARE(window.resultsModel().rowCount(), 2);
    window.ui().tableResults->sortByColumn(ResultsTableModel::Name, Qt::AscendingOrder);
    QCOMPARE(view->index(0, ResultsTableModel::Note).data().toString(),
             QString("ne ujema se: ocena se ne ujema z odstotkom"));
    QVERIFY(view->index(0, ResultsTableModel::Name).data(Qt::BackgroundRole).isValid());
    QVERIFY2(window.statusBar()->currentMessage().startsWith(
                 "2 rezultata (neštetih: 1 – neujemajočih, prepozno oddanih, brez zapisa o začetku ali zadržanih "
                 "zaradi računa), 4 neberljive datoteke"),
             qPrintable(window.statusBar()->currentMessage()));
    QVERIFY(window.questionsModel().index(0, QuestionsModel::Right).data().toString().endsWith(" od 1"));
  }

  // Tab goes on from a table to the next control; the arrows move in it.
  // So it does from a date filter that shows "—", no limit.
  void tabLeavesEveryTable_data() {
    QTest::addColumn<QString>("table");
    for (const QString &table : kTables) QTest::newRow(qPrintable(table)) << table;
    QTest::newRow("filterFrom, no limit") << "filterFrom";
    QTest::newRow("filterTo, no limit") << "filterTo";
  }
  void tabLeavesEveryTable() {
    QFETCH(QString, table);
    QTemporaryDir folder;
    WriteTwoPupils(folder.path());
    ClassWindow window;
    window.OpenFolder(folder.path());
    QTRY_VERIFY(window.resultsModel().rowCount() > 0); // read off the GUI thread
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto *view = window.findChild<QWidget *>(table);
    QVERIFY(view);
    ShowTabOf(window, view);
    if (auto *items = qobject_cast<QAbstractItemView *>(view)) QVERIFY(!items->tabKeyNavigation());
    if (auto *date = qobject_cast<QDateEdit *>(view)) QCOMPARE(date->text(), QString("—"));
    view->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), view);
    QTest::keyClick(view, Qt::Key_Tab);
    QVERIFY(QApplication::focusWidget() != view);
    view->setFocus(Qt::TabFocusReason);
    QTest::keyClick(view, Qt::Key_Backtab);
    QVERIFY(QApplication::focusWidget() != view);
  }

  // A date filter's calendar opens at the date it shows, and at today's
  // month while it shows "—" (its lowest date, no limit).
  void aDateFiltersCalendarOpensAtItsDateOrToday_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QDate>("shown"); // null: "—"
    QTest::addColumn<int>("year");    // 0: today's
    QTest::addColumn<int>("month");
    QTest::newRow("filterFrom, no limit") << "filterFrom" << QDate() << 0 << 0;
    QTest::newRow("filterTo, no limit") << "filterTo" << QDate() << 0 << 0;
    QTest::newRow("filterFrom, a date") << "filterFrom" << QDate(2026, 5, 14) << 2026 << 5;
    QTest::newRow("filterTo, a date") << "filterTo" << QDate(2025, 11, 2) << 2025 << 11;
  }
  void aDateFiltersCalendarOpensAtItsDateOrToday() {
    QFETCH(QString, filter);
    QFETCH(QDate, shown);
    QFETCH(int, year);
    QFETCH(int, month);
    if (year == 0) {
      year = QDate::currentDate().year();
      month = QDate::currentDate().month();
    }
    ClassWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *edit = window.findChild<QDateEdit *>(filter);
    QVERIFY(edit);
    ShowTabOf(window, edit);
    if (shown.isValid()) edit->setDate(shown);
    QCOMPARE(edit->text(), shown.isValid() ? shown.toString("d. M. yyyy") : QString("—"));
    // Twice: the second opening is as the first.
    for (int opening = 0; opening < 2; ++opening) {
      // The drop-down arrow, at the field's right end.
      QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 4, edit->height() / 2));
      QCalendarWidget *calendar = edit->calendarWidget();
      QTRY_VERIFY(calendar->isVisible());
      QCOMPARE(calendar->yearShown(), year);
      QCOMPARE(calendar->monthShown(), month);
      calendar->window()->hide();
      QTRY_VERIFY(!calendar->isVisible());
    }
    QCOMPARE(edit->text(), shown.isValid() ? shown.toString("d. M. yyyy") : QString("—"));
  }

  // Each table has a name, and each row a header naming it (hidden on the
  // screen): no empty header objects for a screen reader.
  void tablesAndRowsHaveNames_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("rowNames");
    QTest::newRow("results") << "tableResults"
                             << "Rezultati učencev" << QStringList{"Ana Novak 7.a", "Žiga Čebašek 7.a"};
    QTest::newRow("questions") << "tableQuestions"
                               << "Po nalogah" << QStringList{"Naloga 1", "Naloga 2",  "Naloga 3",  "Naloga 4",
                                                              "Naloga 5", "Naloga 6",  "Naloga 7",  "Naloga 8",
                                                              "Naloga 9", "Naloga 10", "Naloga 11", "Naloga 12"};
    // The first question's: both pupils got it right.
    QTest::newRow("wrong answers") << "tableWrongAnswers"
                                   << "Napačni odgovori" << QStringList{};
    QTest::newRow("refused") << "tableRefused"
                             << "Neberljive datoteke" << QStringList{"pokvarjena.json"};
    QTest::newRow("grades chart") << "chartGradesTable"
                                  << "Ocene (2 učenca), preglednica" << QStringList{"Učencev"};
    QTest::newRow("percentage chart") << "chartPercentTable"
                                      << "Odstotki točk, preglednica" << QStringList{"Učencev"};
  }
  void tablesAndRowsHaveNames() {
    QFETCH(QString, table);
    QFETCH(QString, name);
    QFETCH(QStringList, rowNames);
    QTemporaryDir folder;
    WriteTwoPupils(folder.path());
    std::ofstream((folder.path() + "/pokvarjena.json").toStdString()) << "{\"format\": ";
    ClassWindow window;
    window.OpenFolder(folder.path());
    QTRY_VERIFY(window.resultsModel().rowCount() > 0); // read off the GUI thread
    window.show();
    auto *view = window.findChild<QAbstractItemView *>(table);
    QVERIFY(view);
    ShowTabOf(window, view); // the counts are made when they are shown
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(view);
    QVERIFY(iface && iface->tableInterface());
    QCOMPARE(iface->text(QAccessible::Name), name);
    QAccessibleTableInterface *cells = iface->tableInterface();
    QCOMPARE(cells->rowCount(), rowNames.size());
    for (int row = 0; row < cells->rowCount(); ++row) {
      QAccessibleInterface *cell = cells->cellAt(row, 0);
      QVERIFY(cell && cell->tableCellInterface());
      const QList<QAccessibleInterface *> headers = cell->tableCellInterface()->rowHeaderCells();
      QCOMPARE(headers.size(), 1);
      const QString header = headers.first()->text(QAccessible::Name);
      // Qt 6.4 hands out header cells it does not keep: registered here so they can go.
      for (QAccessibleInterface *made : headers)
        if (QAccessible::uniqueId(made) == 0)
          QAccessible::deleteAccessibleInterface(QAccessible::registerAccessibleInterface(made));
      QCOMPARE(header, rowNames[row]);
    }
  }

  // The charts' text alternative: each bar's label and value, in the chart's
  // description and in the table under it.
  void chartsHaveATextAlternative() {
    QTemporaryDir folder;
    WriteTwoPupils(folder.path());
    ClassWindow window;
    window.OpenFolder(folder.path());
    QTRY_VERIFY(window.resultsModel().rowCount() > 0); // read off the GUI thread
    ShowTabOf(window, window.ui().chartGrades);
    // One pupil has 56 % and grade 2, the other 80 % and grade 4, so two bars hold 1 and the rest
    // 0. In the percentage chart they fall into 50–59 and 80–89; its last range runs to 100
    // inclusive.
    const QStringList grades = {"1 nezadostno: 0", "2 zadostno: 1", "3 dobro: 0", "4 prav dobro: 1", "5 odlično: 0"};
    QCOMPARE(window.ui().chartGrades->TextAlternative(), grades);
    QCOMPARE(window.ui().chartGrades->accessibleName(), QStringLiteral("Ocene (2 učenca)"));
    QCOMPARE(window.ui().chartGrades->accessibleDescription(), grades.join(QStringLiteral("; ")));
    QCOMPARE(window.ui().chartPercent->TextAlternative(),
             (QStringList{"0–9: 0", "10–19: 0", "20–29: 0", "30–39: 0", "40–49: 0", "50–59: 1", "60–69: 0", "70–79: 0",
                          "80–89: 1", "90–100: 0"}));
    auto *table = window.findChild<QTableWidget *>(QStringLiteral("chartGradesTable"));
    QVERIFY(table);
    // One column per grade and a single row of counts. Column 3 is therefore grade 4, with one
    // pupil, and column 0 is grade 1, with none.
    QCOMPARE(table->columnCount(), 5);
    QCOMPARE(table->horizontalHeaderItem(3)->text(), QStringLiteral("4 prav dobro"));
    QCOMPARE(table->item(0, 3)->text(), QStringLiteral("1"));
    QCOMPARE(table->item(0, 0)->text(), QStringLiteral("0"));
  }

  // Up to an 18 pt font no two labels of a chart overlap, and each stays
  // inside its chart, at the window's first size and at its smallest.
  void chartLabelsNeverOverlap_data() {
    QTest::addColumn<int>("points");
    QTest::addColumn<bool>("smallest");
    for (const int points : {9, 12, 14, 18})
      for (const bool smallest : {false, true})
        QTest::addRow("%d pt%s", points, smallest ? ", smallest window" : "") << points << smallest;
  }
  void chartLabelsNeverOverlap() {
    QFETCH(int, points);
    QFETCH(bool, smallest);
    QTemporaryDir folder;
    WriteTwoPupils(folder.path());
    const QFont previous = QApplication::font();
    QFont font = previous;
    font.setPointSize(points);
    QApplication::setFont(font);
    {
      ClassWindow window;
      window.OpenFolder(folder.path());
      QTRY_VERIFY(window.resultsModel().rowCount() > 0); // read off the GUI thread
      ShowTabOf(window, window.ui().chartGrades);
      window.show();
      if (smallest) window.resize(window.minimumSizeHint());
      QCoreApplication::processEvents();
      for (BarChart *chart : {window.ui().chartGrades, window.ui().chartPercent}) {
        QCOMPARE(chart->font().pointSize(), points);
        const std::vector<QRectF> labels = chart->LabelRects();
        QCOMPARE(labels.size(), chart->values().size());
        for (std::size_t i = 0; i < labels.size(); ++i) {
          QVERIFY2(QRectF(chart->rect()).contains(labels[i]), qPrintable(chart->objectName()));
          for (std::size_t j = i + 1; j < labels.size(); ++j)
            QVERIFY2(!labels[i].intersects(labels[j]),
                     qPrintable(QStringLiteral("%1: labels %2 and %3").arg(chart->objectName()).arg(i).arg(j)));
        }
      }
    }
    QApplication::setFont(previous);
  }

  // A saved export is told in a message, with the file's name.
  void aSavedExportIsAnnounced() {
    QTemporaryDir folder;
    WriteTwoPupils(folder.path());
    ClassWindow window;
    window.OpenFolder(folder.path());
    QTRY_VERIFY(window.resultsModel().rowCount() > 0); // read off the GUI thread
    window.show();
    QStringList told;
    window.SetAnnouncer([&told](const QString &text) { told << text; });
    const QString csv = folder.filePath(QStringLiteral("razred.csv"));
    // The click below does not return until the save dialog closes, so the dialog has to be filled
    // in from inside its own event loop. The timer must be running before the click.
    QTimer typer;
    QObject::connect(&typer, &QTimer::timeout, [&] {
      // Ticks that come before the dialog is up find no file dialog and return, and the next one
      // tries again after 10 ms. Once it is there the timer stops first, so the name is typed only
      // once.
      auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
      if (!dialog) return;
      typer.stop();
      // This is the object name of the line edit in Qt's own file dialog; a native desktop dialog
      // has no such child.
      auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
      name->setText(csv);
      QTest::keyClick(name, Qt::Key_Return);
    });
    typer.start(10);
    window.ui().btnCsv->click();
    // Compares the whole list, so a second message would fail as well as a missing one.
    QCOMPARE(told, QStringList{QStringLiteral("Shranjeno: ") + QDir::toNativeSeparators(csv)});
    QVERIFY(QFile::exists(csv));
  }

  // Contrast from screenshots, under the usual light palette and a dark
  // one: texts 4.5:1, the focus rings, the bars and the marks 3:1.
  void contrastTable_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light palette") << false;
    QTest::newRow("dark palette") << true;
  }
  void contrastTable() {
    QFETCH(bool, dark);
    const QPalette previous = QApplication::palette();
    if (dark) QApplication::setPalette(DarkPalette());
    QTemporaryDir folder;
    testing::WriteSampleClass(folder.path().toStdString(), 25);
    std::vector<testing::ContrastRow> rows;
    {
      ClassWindow window;
      window.resize(980, 640);
      window.OpenFolder(folder.path());
      QTRY_VERIFY(window.resultsModel().rowCount() > 0); // read off the GUI thread
      window.show();
      QApplication::setActiveWindow(&window);
      QVERIFY(QTest::qWaitForWindowActive(&window));
      QTableView *table = window.ui().tableResults;
      const auto grab = [&window] { return window.grab().toImage().convertToFormat(QImage::Format_RGB32); };
      const auto cellArea = [&window](QTableView *view, const QModelIndex &index) {
        const QRect cell = view->visualRect(index);
        return QRect(view->viewport()->mapTo(&window, cell.topLeft()), cell.size()).adjusted(2, 2, -2, -2);
      };
      const auto text = [&rows](const QString &what, const QImage &shot, const QRect &where) {
        const QColor behind = testing::MostCommonColour(shot, where);
        rows.push_back({what, testing::TextColour(shot, where, behind), behind, 4.5});
      };

      // A plain row and a repeated name's row, neither selected.
      table->clearSelection();
      table->setCurrentIndex(QModelIndex());
      QCoreApplication::processEvents();
      QImage shot = grab();
      int plain = -1, repeated = -1;
      for (int row = 0; row < table->model()->rowCount(); ++row) {
        const bool marked = table->model()->index(row, 0).data(Qt::BackgroundRole).isValid();
        (marked ? repeated : plain) = (marked ? repeated : plain) < 0 ? row : (marked ? repeated : plain);
      }
      QVERIFY(plain >= 0 && repeated >= 0);
      text(QStringLiteral("result row, name"), shot, cellArea(table, table->model()->index(plain, 0)));
      text(QStringLiteral("repeated name's row, name"), shot, cellArea(table, table->model()->index(repeated, 0)));
      const QColor base = testing::MostCommonColour(shot, cellArea(table, table->model()->index(plain, 0)));
      const QColor tint = testing::MostCommonColour(shot, cellArea(table, table->model()->index(repeated, 0)));
      rows.push_back({QStringLiteral("repeated name's mark, against a plain row"), tint, base, 1.0});

      // The focus ring of a cell, against what it replaces.
      table->setCurrentIndex(table->model()->index(plain, 1));
      const auto [cellRing, cellUnder] = FocusRing(&window, table);
      rows.push_back({QStringLiteral("focus ring of a table cell"), cellRing, cellUnder, 3.0});
      const auto [tabRing, tabUnder] = FocusRing(&window, window.ui().tabs->tabBar());
      rows.push_back({QStringLiteral("focus ring of the tab bar"), tabRing, tabUnder, 3.0});

      // Shares: the text over its bar.
      ShowTabOf(window, window.ui().tableQuestions);
      QCoreApplication::processEvents();
      QTableView *questions = window.ui().tableQuestions;
      questions->clearSelection();
      questions->setCurrentIndex(QModelIndex());
      shot = grab();
      // The best-solved question: its text stands on the bar.
      int best = 0;
      for (int row = 1; row < questions->model()->rowCount(); ++row)
        if (questions->model()->index(row, QuestionsModel::Share).data(SortRole).toDouble() >
            questions->model()->index(best, QuestionsModel::Share).data(SortRole).toDouble())
          best = row;
      const QModelIndex share = questions->model()->index(best, QuestionsModel::Share);
      QVERIFY(share.data(SortRole).toDouble() >= 60);
      const QRect cell = cellArea(questions, share);
      text(QStringLiteral("share %1 over its bar").arg(share.data().toString()), shot,
           QRect(cell.center().x() - 16, cell.top() + 2, 32, cell.height() - 4));

      // The charts: bars against the base, labels and counts.
      ShowTabOf(window, window.ui().chartGrades);
      QCoreApplication::processEvents();
      shot = grab();
      for (BarChart *chart : {window.ui().chartGrades, window.ui().chartPercent}) {
        const QPoint origin = chart->mapTo(&window, QPoint(0, 0));
        const QColor chartBase = testing::MostCommonColour(shot, QRect(origin, chart->size()));
        const std::vector<QRectF> bars = chart->BarRects();
        for (std::size_t i = 0; i < bars.size(); ++i) {
          if (bars[i].height() < 6) continue;
          const QRect inside = bars[i].toAlignedRect().adjusted(3, 3, -3, -3).translated(origin);
          rows.push_back({QStringLiteral("%1: bar %2").arg(chart->objectName()).arg(i + 1),
                          testing::MostCommonColour(shot, inside), chartBase, 3.0});
        }
        QRect labels;
        for (const QRectF &label : chart->LabelRects()) labels |= label.toAlignedRect().translated(origin);
        text(QStringLiteral("%1: labels").arg(chart->objectName()), shot, labels);
      }
    }
    QApplication::setPalette(previous);
    qInfo().noquote() << "\n" + testing::ContrastTable(rows);
    for (const testing::ContrastRow &row : rows) QVERIFY2(row.meets(), qPrintable(row.what));
    // The mark is seen, but stays a mark.
    QVERIFY(rows[2].ratio() > 1.05);
  }

  // With its test's definition and start record; `bare`: of a code with no definition in the folder.
  static void WriteTestResult(const QString &folder, const char *code, const testing::Pupil &pupil, int pid,
                              const std::string &slot0 = "", bool bare = false) {
    results::QuizResult result = testing::TestResult(code, pupil, slot0);
    if (bare) result.test = results::TestRecord{.code = code, .definitionCreated = {}};
    QVERIFY(testing::WriteInTestFolder(result, folder.toStdString(), pid));
  }

  // A test being written: a tab of its own shows who started and who handed
  // in, counted again as start records and results arrive; a row held for
  // its run id under another name is accepted from the window and counted.
  // A folder with no test keeps the window as it was.
  void aLessonIsWatchedAsItsFilesArriveAndAHeldRowIsAccepted() {
    QTemporaryDir folder;
    QTemporaryDir data;
    const std::string dir = folder.path().toStdString();
    QVERIFY(!results::WriteResultFile(testing::SampleResult(), dir, {"pc", 9}).error);
    ClassWindow window;
    window.SetAcceptedRows(std::make_shared<AcceptedRows>(data.filePath("sprejeti-rezultati.txt")));
    window.OpenFolder(folder.path());
    QTRY_COMPARE(window.resultsModel().rowCount(), 1);
    auto *lessonTab = window.findChild<QWidget *>("tabLesson");
    QCOMPARE(window.ui().tabs->indexOf(lessonTab), -1);
    QCOMPARE(window.ui().tabs->count(), 5); // Rezultati, Po nalogah, Napake, Grafa, Neberljive datoteke

    // The teacher makes the test: its tab shows before anyone starts.
    QVERIFY(!WriteTestDefinition(dir, testing::TestDefinition("345-678D")));
    auto *counts = window.findChild<QLabel *>("lblLessonCounts");
    QTRY_COMPARE(counts->text(), QString("začelo 0, oddalo 0, piše 0"));
    const results::QuizResult ana = testing::TestResult("345-678D", {.name = "Ana", .runId = std::string(32, 'a')});
    QVERIFY(testing::WriteInTestFolder(ana, dir, 1));
    QTRY_COMPARE(counts->text(), QString("začelo 1, oddalo 1, piše 0"));
    QVERIFY(window.ui().tabs->indexOf(lessonTab) >= 0);
    testing::WriteStartRecord(
        testing::StartOf(testing::TestResult("345-678D", {.name = "Bor", .runId = std::string(32, 'b')})), dir);
    QTRY_COMPARE(counts->text(), QString("začelo 2, oddalo 1, piše 1"));
    auto *lesson = window.findChild<QTableWidget *>("tableLesson");
    QCOMPARE(lesson->item(1, 0)->text(), QString("Bor"));
    QVERIFY2(lesson->item(1, 3)->text().startsWith("9:") || lesson->item(1, 3)->text() == "10:00",
             qPrintable(lesson->item(1, 3)->text()));
    QCOMPARE(lesson->item(1, 4)->text(), QString("piše"));

    // Miha's result takes Ana's run id: neither row is counted until one is accepted.
    results::QuizResult miha = testing::TestResult("345-678D", {.name = "Miha", .runId = std::string(32, 'a')});
    miha.finishNumber = 2;
    QVERIFY(!results::WriteResultFile(miha, dir, {"pc", 3}).error);
    QTRY_COMPARE(window.resultsModel().rowCount(), 3);
    const auto rowOf = [&window](const char *name) {
      for (int row = 0; row < window.resultsFilter().rowCount(); ++row)
        if (window.resultsFilter().index(row, ResultsTableModel::Name).data().toString() == name) return row;
      return -1;
    };
    const auto noteOf = [&](const char *name) {
      return window.resultsFilter().index(rowOf(name), ResultsTableModel::Note).data().toString();
    };
    QCOMPARE(noteOf("Ana"), QString("ista oznaka reševanja tudi pod drugim imenom ali računom (ni v štetju)"));
    auto *accept = window.findChild<QPushButton *>("btnAccept");
    window.ui().tableResults->setCurrentIndex(window.resultsFilter().index(rowOf("Žiga Čebašek 7.a"), 0));
    QVERIFY(!accept->isEnabled());
    window.ui().tableResults->setCurrentIndex(window.resultsFilter().index(rowOf("Ana"), 0));
    QVERIFY(accept->isEnabled());
    accept->click();
    QCOMPARE(noteOf("Ana"), QString("ista oznaka reševanja tudi pod drugim imenom ali računom (sprejeto)"));
    QCOMPARE(noteOf("Miha"),
             QString("zaključeno 2-krat; ista oznaka reševanja tudi pod drugim imenom ali računom (ni v štetju)"));
    QCOMPARE(SummaryOf(window.resultsModel().rows()).pupils, 2); // Žiga and Ana
    // Every file is this account's: said once, above the tabs.
    auto *notices = window.findChild<QLabel *>("lblNotices");
    QVERIFY(!notices->isHidden());
    QCOMPARE(notices->text(), QString("Vsi rezultati so z enega računa: %1.").arg(AccountName(::getuid())));
    QVERIFY(QFile::exists(data.filePath("sprejeti-rezultati.txt")));
  }

  // The test's columns show once a row is a test's, as the exports have
  // them; before that the table is as it always was. The status bar counts
  // every row left out: not matching, handed in with no start record, held
  // for a run id under two names.
  void aTestsColumnsAndEveryRowLeftOutOfTheCounts() {
    QTemporaryDir folder;
    const std::string dir = folder.path().toStdString();
    QVERIFY(!results::WriteResultFile(testing::SampleResult(), dir, {"pc", 9}).error);
    ClassWindow window;
    window.OpenFolder(folder.path());
    QTRY_COMPARE(window.resultsModel().rowCount(), 1);
    QTableView *table = window.ui().tableResults;
    const QList<int> testColumns = {ResultsTableModel::TestCode, ResultsTableModel::HandedInByLimit,
                                    ResultsTableModel::ExtraTime};
    QStringList visible;
    for (int column = 0; column < table->model()->columnCount(); ++column)
      if (!table->isColumnHidden(column)) visible << table->model()->headerData(column, Qt::Horizontal).toString();
    QCOMPARE(visible, QStringList({"Ime", "Račun", "Datum in čas", "Čas reševanja", "Pravilnih", "Napačnih", "Točke",
                                   "Odstotek", "Ocena", "Poskus", "Opomba", "Najpogostejša napaka"}));
    QVERIFY2(!window.statusBar()->currentMessage().contains("("), qPrintable(window.statusBar()->currentMessage()));

    WriteTestResult(folder.path(), "345-678D", {.name = "Ana", .runId = std::string(32, 'a')}, 1);
    QTRY_COMPARE(window.resultsModel().rowCount(), 2);
    for (const int column : testColumns) QVERIFY(!table->isColumnHidden(column));
    // The column that was last, stretched, is sized now that the test's follow it: its title shown whole.
    for (const int column : {int(ResultsTableModel::CommonMistake), int(ResultsTableModel::HandedInByLimit)})
      QVERIFY2(table->columnWidth(column) >= table->horizontalHeader()->sectionSizeHint(column),
               qPrintable(QString("column %1: %2 < %3")
                              .arg(column)
                              .arg(table->columnWidth(column))
                              .arg(table->horizontalHeader()->sectionSizeHint(column))));
    QStringList titles;
    for (const int column : testColumns) titles << table->model()->headerData(column, Qt::Horizontal).toString();
    QCOMPARE(titles, QStringList({"Preizkus", "Oddano ob izteku časa", "Dodatni čas"}));
    const auto cellsOf = [&window, &testColumns](const QString &name) {
      QStringList cells;
      for (int row = 0; row < window.resultsFilter().rowCount(); ++row)
        if (window.resultsFilter().index(row, ResultsTableModel::Name).data().toString() == name)
          for (const int column : testColumns) cells << window.resultsFilter().index(row, column).data().toString();
      return cells;
    };
    QCOMPARE(cellsOf("Ana"), QStringList({"345-678D", "ne", "ne"}));
    QCOMPARE(cellsOf(QStringLiteral("Žiga Čebašek 7.a")), QStringList({"", "", ""}));

    // Bor's result with no start record, Tine's with Ana's run id, and a forged grade.
    QVERIFY(!results::WriteResultFile(testing::TestResult("345-678D", {.name = "Bor", .runId = std::string(32, 'b')}),
                                      dir, {"pc", 2})
                 .error);
    results::QuizResult tine = testing::TestResult("345-678D", {.name = "Tine", .runId = std::string(32, 'a')});
    tine.finishNumber = 2;
    QVERIFY(!results::WriteResultFile(tine, dir, {"pc", 3}).error);
    results::QuizResult forged = testing::SampleResult();
    forged.name = "Miha Kos";
    forged.runId = std::string(32, 'f');
    forged.totals.grade = 5;
    QVERIFY(!results::WriteResultFile(forged, dir, {"pc", 4}).error);
    QTRY_COMPARE(window.resultsModel().rowCount(), 5);
    QTRY_VERIFY2(window.statusBar()->currentMessage().startsWith(
                     "5 rezultatov (neštetih: 4 – neujemajočih, prepozno oddanih, brez zapisa o začetku ali "
                     "zadržanih zaradi računa) · "),
                 qPrintable(window.statusBar()->currentMessage()));
    QCOMPARE(SummaryOf(window.resultsModel().rows()).pupils, 1); // Žiga alone
  }

  // A test and an ordinary quiz in one folder: under the test's filter the
  // table shows its results and the per-question view each question as the
  // pupils saw it, its correct answer and its wrong answers; the key is
  // saved for the chosen test, and only while the folder holds the
  // teacher's own definition of it.
  void aTestFilterShowsItsQuestionsAndSavesItsKey() {
    QTemporaryDir folder;
    WriteTestResult(folder.path(), "345-678D", {.name = "Ana", .runId = std::string(32, 'a')}, 1, "1750");
    WriteTestResult(folder.path(), "345-678D", {.name = "Bor", .runId = std::string(32, 'b')}, 2);
    QVERIFY(!results::WriteResultFile(testing::SampleResult(), folder.path().toStdString(), {"pc", 3}).error);
    ClassWindow window;
    window.SetClassTestContext(testing::Teacher(OwnerOf(folder.path())));
    QStringList announced;
    window.SetAnnouncer([&announced](const QString &text) { announced << text; });
    QString key = folder.filePath("resitve.pdf");
    window.SetDialogRunners({}, {}, [&key](const QString &) { return key; });
    window.OpenFolder(folder.path());
    QTRY_COMPARE(window.resultsModel().rowCount(), 3);
    auto *keyButton = window.findChild<QPushButton *>("btnKey");
    QVERIFY(!keyButton->isEnabled()); // no test chosen
    ShowTabOf(window, window.ui().tableQuestions);
    QVERIFY(window.ui().tableQuestions->isColumnHidden(QuestionsModel::Question));
    QVERIFY(window.ui().tableQuestions->isColumnHidden(QuestionsModel::Correct));

    window.SetFilter(TestFilter("345-678D"));
    QCOMPARE(window.resultsFilter().rowCount(), 2);
    const QAbstractItemModel *questions = window.ui().tableQuestions->model();
    QCOMPARE(questions->index(0, QuestionsModel::Question).data().toString(), QString("175 dm = ? mm"));
    QCOMPARE(questions->index(0, QuestionsModel::Correct).data().toString(), QString("17500 mm"));
    QCOMPARE(questions->index(0, QuestionsModel::Right).data().toString(), QString("1 od 2"));
    QCOMPARE(questions->index(1, QuestionsModel::Right).data().toString(), QString("2 od 2"));
    QVERIFY(!window.ui().tableQuestions->isColumnHidden(QuestionsModel::Question));
    QVERIFY(!window.ui().tableQuestions->isColumnHidden(QuestionsModel::Correct));
    // The first question's wrong answer below, as typed with its unit.
    const QAbstractItemModel *wrong = window.ui().tableWrongAnswers->model();
    QCOMPARE(wrong->rowCount(), 1);
    QCOMPARE(wrong->index(0, WrongAnswersModel::Answer).data().toString(), QString("1750 mm"));
    QCOMPARE(wrong->index(0, WrongAnswersModel::Count).data().toString(), QString("1"));
    // Its kind worked out as the folder was read: 17500 mm would be right.
    QCOMPARE(wrong->index(0, WrongAnswersModel::Kind).data().toString(),
             QString("premaknjena decimalna vejica (1 mesto preveč v levo)"));
    QCOMPARE(questions->index(0, QuestionsModel::CommonKind).data().toString(),
             QString("premaknjena decimalna vejica (1 mesto preveč v levo): 1×"));
    QCOMPARE(window.ui().lblWrongAnswers->text(),
             QString("Naloga 1 (175 dm = ? mm, pravilno 17500 mm) – napačni odgovori:"));
    QVERIFY(window.statusBar()->currentMessage().contains("prikazanih 2"));
    QStringList common;
    for (int row = 0; row < window.resultsFilter().rowCount(); ++row)
      common << window.resultsFilter().index(row, ResultsTableModel::Name).data().toString() + ": " +
                    window.resultsFilter().index(row, ResultsTableModel::CommonMistake).data().toString();
    QCOMPARE(common, QStringList({"Ana: premaknjena decimalna vejica (1 mesto preveč v levo)", "Bor: —"}));
    // Results of a code alone give no key: anyone may know the code.
    QVERIFY(!keyButton->isEnabled());
    QVERIFY(!window.findChild<QPushButton *>("btnPaper")->isEnabled());

    // Nor does a definition not signed with the teacher's key; her own does.
    QVERIFY(QFile::remove(folder.filePath("kalvero-preizkus.json")));
    MakeTeachersTest(folder.path());
    window.OpenFolder(folder.path());
    QTRY_COMPARE(window.resultsModel().rowCount(), 3);
    window.SetFilter(TestFilter("-"));
    QCOMPARE(window.resultsFilter().rowCount(), 1);
    QVERIFY(!keyButton->isEnabled());
    window.SetFilter(TestFilter("345-678D"));
    QVERIFY(keyButton->isEnabled());
    keyButton->click();
    QFile sheet(key);
    QVERIFY(sheet.open(QIODevice::ReadOnly));
    QVERIFY(sheet.read(5) == "%PDF-");
    QCOMPARE(announced.size(), 1);
  }

  // The folder holds the teacher's own test and no result yet: its code is
  // in the filter and its key, paper version and retiring are there at once.
  void theTeachersOwnTestBeforeAnyResult() {
    QTemporaryDir folder;
    MakeTeachersTest(folder.path());
    ClassWindow window;
    window.SetClassTestContext(testing::Teacher(OwnerOf(folder.path())));
    window.OpenFolder(folder.path());
    auto *test = window.findChild<QComboBox *>("filterTest");
    QVERIFY(test->findData(QStringLiteral("345-678D")) > 0);
    for (const char *button : {"btnKey", "btnPaper", "btnRetireTest"})
      QVERIFY2(window.findChild<QPushButton *>(button)->isEnabled(), button);
    QCOMPARE(window.resultsModel().rowCount(), 0);
  }

  // Another account (a pupil's) sees the same folder without any of them.
  void anotherAccountGetsNeitherKeyNorPaperNorRetiring() {
    QTemporaryDir folder;
    MakeTeachersTest(folder.path());
    WriteTestResult(folder.path(), "345-678D", {.name = "Ana", .runId = std::string(32, 'a')}, 1);
    ClassTestContext pupil = testing::Teacher(OwnerOf(folder.path()) + 4001);
    pupil.account = "ana.novak";
    ClassWindow window;
    window.SetClassTestContext(pupil);
    window.OpenFolder(folder.path());
    QTRY_COMPARE(window.resultsModel().rowCount(), 1);
    window.SetFilter(TestFilter("345-678D"));
    QCOMPARE(window.resultsFilter().rowCount(), 1);
    for (const char *button : {"btnKey", "btnPaper", "btnRetireTest"})
      QVERIFY2(!window.findChild<QPushButton *>(button)->isEnabled(), button);
  }

  // "Nov preizkus": its code chosen in the filter at once, its sheets ready;
  // "Zaključi preizkus": the definition moved aside under its date, no
  // refused file for it, and a new test can be made.
  void aNewTestThenRetiredThenAnother() {
    QTemporaryDir folder;
    ClassWindow window;
    window.SetClassTestContext(testing::Teacher(OwnerOf(folder.path())));
    QStringList announced;
    QStringList warned;
    QStringList asked;
    window.SetAnnouncer([&announced](const QString &text) { announced << text; });
    window.SetWarner([&warned](const QString &text) { warned << text; });
    window.SetConfirmer([&asked](const QString &question) {
      asked << question;
      return true;
    });
    QString paper = folder.filePath("papir.pdf");
    window.SetDialogRunners(
        {}, [](QDialog &) { return static_cast<int>(QDialog::Accepted); }, [&paper](const QString &) { return paper; });
    window.OpenFolder(folder.path());
    auto *retire = window.findChild<QPushButton *>("btnRetireTest");
    auto *paperButton = window.findChild<QPushButton *>("btnPaper");
    QVERIFY(!retire->isEnabled());
    QVERIFY(!paperButton->isEnabled());

    window.findChild<QPushButton *>("btnNewTest")->click();
    auto *test = window.findChild<QComboBox *>("filterTest");
    QCOMPARE(test->currentData().toString(), QStringLiteral("345-678D"));
    QVERIFY(paperButton->isEnabled());
    QVERIFY(retire->isEnabled());
    paperButton->click();
    QVERIFY(QFile::exists(paper));

    retire->click();
    QCOMPARE(asked.size(), 1);
    QVERIFY2(asked.front().startsWith("Zaključim preizkus 345-678D?"), qPrintable(asked.front()));
    QCOMPARE(Listing(folder.path()), QStringList({"kalvero-preizkus-2026-12-20T08-00.json", "papir.pdf"}));
    QCOMPARE(test->findData(QStringLiteral("345-678D")), -1); // neither a test of the folder's nor with results
    QCOMPARE(announced.size(), 3);
    QCOMPARE(announced.back(), QStringLiteral("Preizkus 345-678D je zaključen: kvizi ga ne vzamejo več, njegova "
                                              "datoteka je zdaj %1. Zdaj lahko naredite nov preizkus.")
                                   .arg(folder.filePath("kalvero-preizkus-2026-12-20T08-00.json")));
    QVERIFY(!retire->isEnabled());
    QVERIFY(!paperButton->isEnabled());
    // Read with the folder's next result: the retired definition is no refused file.
    QVERIFY(!results::WriteResultFile(testing::TestResult("345-678D", {.name = "Ana", .runId = std::string(32, 'a')}),
                                      folder.path().toStdString(), {"pc", 1})
                 .error);
    QTRY_COMPARE(window.resultsModel().rowCount(), 1);
    QCOMPARE(window.refusedModel().rowCount(), 0);

    window.findChild<QPushButton *>("btnNewTest")->click();
    QCOMPARE(warned, QStringList());
    QCOMPARE(announced.size(), 4);
    QVERIFY(QFile::exists(folder.filePath("kalvero-preizkus.json")));
    QVERIFY(retire->isEnabled());
  }

  void aPupilsHistoryOpensForTheChosenPupil() {
    QTemporaryDir folder;
    WriteTestResult(folder.path(), "345-678D", {.name = "Ana", .runId = std::string(32, 'a')}, 1, "1750");
    WriteTestResult(folder.path(), "ACD-EFHF",
                    {.name = "Ana", .runId = std::string(32, 'b'), .started = testing::kStart.addDays(1)}, 2, "", true);
    WriteTestResult(folder.path(), "345-678D", {.name = "Bor", .runId = std::string(32, 'c')}, 3);
    ClassWindow window;
    int historyRows = -1;
    QString kinds;
    window.SetDialogRunners(
        [&](QDialog &dialog) {
          historyRows = dialog.findChild<QTableWidget *>("historyTable")->rowCount();
          kinds = dialog.findChild<QLabel *>("historyKinds")->text();
          return 0;
        },
        {}, {});
    window.OpenFolder(folder.path());
    QTRY_COMPARE(window.resultsModel().rowCount(), 3);
    auto *pupil = window.findChild<QComboBox *>("filterPupil");
    auto *history = window.findChild<QPushButton *>("btnHistory");
    QVERIFY(!history->isEnabled());
    const int ana = pupil->findText("Ana", Qt::MatchStartsWith);
    QVERIFY(ana > 0);
    pupil->setCurrentIndex(ana);
    QCOMPARE(window.resultsFilter().rowCount(), 2);
    QVERIFY(history->isEnabled());
    history->click();
    QCOMPARE(historyRows, 2);
    QVERIFY2(kinds.contains("dolžina: 3 od 4") && kinds.contains("Preizkusi: 345-678D, ACD-EFHF"), qPrintable(kinds));
  }

  // Without a chosen pupil the history is the selected row's pupil's; a
  // pupil chosen in the filter wins over the row. Its PDF is offered under
  // the pupil's name, made safe as the attempt's is.
  void aPupilsHistoryOpensForTheSelectedRowAndIsNamedAfterThePupil_data() {
    QTest::addColumn<QString>("row");    // the selected row's name; empty: none
    QTest::addColumn<QString>("chosen"); // the filter's pupil; empty: "vsi"
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("stem");
    QTest::newRow("nothing selected") << ""
                                      << "" << false << -1 << "";
    QTest::newRow("a row") << "Ana"
                           << "" << true << 2 << "zgodovina-Ana-";
    QTest::newRow("a row with / and :") << "Bor/Kos: 7.b"
                                        << "" << true << 1 << "zgodovina-Bor_Kos_ 7.b-";
    QTest::newRow("the filter over the row") << "Ana"
                                             << "Bor/Kos: 7.b" << true << 1 << "zgodovina-Bor_Kos_ 7.b-";
    QTest::newRow("the filter alone") << ""
                                      << "Ana" << true << 2 << "zgodovina-Ana-";
  }
  void aPupilsHistoryOpensForTheSelectedRowAndIsNamedAfterThePupil() {
    QFETCH(QString, row);
    QFETCH(QString, chosen);
    QFETCH(bool, enabled);
    QFETCH(int, rows);
    QFETCH(QString, stem);
    QTemporaryDir folder;
    WriteTestResult(folder.path(), "345-678D", {.name = "Ana", .runId = std::string(32, 'a')}, 1);
    WriteTestResult(folder.path(), "345-678D",
                    {.name = "Ana", .runId = std::string(32, 'b'), .started = testing::kStart.addDays(1)}, 2);
    WriteTestResult(folder.path(), "345-678D", {.name = "Bor/Kos: 7.b", .runId = std::string(32, 'c')}, 3);
    ClassWindow window;
    int historyRows = -1;
    window.SetDialogRunners(
        [&](QDialog &dialog) {
          historyRows = dialog.findChild<QTableWidget *>("historyTable")->rowCount();
          dialog.findChild<QPushButton *>("btnHistoryPdf")->click();
          return 0;
        },
        {}, {});
    window.OpenFolder(folder.path());
    QTRY_COMPARE(window.resultsModel().rowCount(), 3);
    QTableView *table = window.ui().tableResults;
    table->sortByColumn(ResultsTableModel::Name, Qt::AscendingOrder);
    if (!row.isEmpty()) {
      const QModelIndexList found = table->model()->match(table->model()->index(0, ResultsTableModel::Name),
                                                          Qt::DisplayRole, row, 1, Qt::MatchStartsWith);
      QCOMPARE(found.size(), 1);
      table->setCurrentIndex(found.front());
    }
    if (!chosen.isEmpty()) {
      auto *pupil = window.findChild<QComboBox *>("filterPupil");
      const int at = pupil->findText(chosen, Qt::MatchStartsWith);
      QVERIFY(at > 0);
      pupil->setCurrentIndex(at);
    }
    auto *history = window.findChild<QPushButton *>("btnHistory");
    QCOMPARE(history->isEnabled(), enabled);
    if (!enabled) return;
    const QString path = folder.filePath("zgodovina.pdf");
    ExportAnswers answers({path});
    history->click();
    QVERIFY(answers.done());
    QCOMPARE(historyRows, rows);
    QCOMPARE(answers.suggested, QStringList{stem + QDate::currentDate().toString(Qt::ISODate) + ".pdf"});
    QVERIFY(FileBytes(path).startsWith("%PDF-"));
  }

  // Enter (either key) or a double-click on a row opens that pupil's
  // attempt: each question as asked, typed and judged, the table left with
  // Tab, the dialog closed with Escape.
  void aPupilsAttemptOpensOnEnterAndOnADoubleClick() {
    QTemporaryDir folder;
    WriteTwoPupils(folder.path());
    ClassWindow window;
    struct Seen {
      QString name, title, facts, tableName, buttonName, focusAfterTab, openedByEnter;
      bool openByEnter = false;
      QStringList headers, fourth, tenth, twelfth;
      int rows = 0;
      bool closedByEscape = false;
    };
    std::vector<Seen> seen;
    window.SetAttemptRunner([&seen](QDialog &dialog) {
      Seen s;
      s.name = dialog.objectName();
      s.title = dialog.windowTitle();
      s.facts = dialog.findChild<QLabel *>("lblAttempt")->text();
      auto *table = dialog.findChild<QTableWidget *>("tableAttempt");
      s.tableName = QAccessible::queryAccessibleInterface(table)->text(QAccessible::Name);
      auto *pdf = dialog.findChild<QPushButton *>("btnAttemptPdf");
      s.buttonName = QAccessible::queryAccessibleInterface(pdf)->text(QAccessible::Name);
      s.rows = table->rowCount();
      for (int c = 0; c < table->columnCount(); ++c) {
        s.headers << table->horizontalHeaderItem(c)->text();
        s.fourth << table->item(3, c)->text();
        s.tenth << table->item(9, c)->text();
        s.twelfth << table->item(11, c)->text();
      }
      dialog.show();
      table->setFocus();
      QTest::keyClick(table, Qt::Key_Tab);
      s.focusAfterTab = dialog.focusWidget() ? dialog.focusWidget()->metaObject()->className() : QString();
      // Back in the table, Enter presses none of the buttons.
      QTimer closer;
      QObject::connect(&closer, &QTimer::timeout, [&s] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
          s.openedByEnter = modal->windowTitle();
          modal->close();
        }
      });
      closer.start(10);
      QTest::keyClick(dialog.focusWidget(), Qt::Key_Backtab);
      QTest::keyClick(table, Qt::Key_Return);
      s.openByEnter = dialog.isVisible();
      closer.stop();
      QTest::keyClick(dialog.focusWidget(), Qt::Key_Escape);
      s.closedByEscape = !dialog.isVisible() && dialog.result() == QDialog::Rejected;
      seen.push_back(s);
      return 0;
    });
    window.OpenFolder(folder.path());
    window.show();
    QTRY_COMPARE(window.resultsModel().rowCount(), 2);
    QTableView *table = window.ui().tableResults;
    table->setFocus();
    table->setCurrentIndex(table->model()->index(1, ResultsTableModel::Name));
    QTest::keyClick(table, Qt::Key_Return);
    QCOMPARE(seen.size(), 1U);
    const Seen &ziga = seen.front();
    QCOMPARE(ziga.name, QString("dlgAttempt"));
    QCOMPARE(ziga.title, QString("Reševanje: Žiga Čebašek 7.a"));
    QCOMPARE(ziga.facts, QString("Zaključeno: 20. 12. 2026 11:30:05 · čas reševanja: 0:20:00\n"
                                 "Preizkus: brez (navaden kviz)\n"
                                 "Točke: 10,0 od 12,5 · 80,00 % · ocena: prav dobro (4)"));
    QCOMPARE(ziga.tableName, QString("Naloge"));
    QCOMPARE(ziga.buttonName, QString("Shrani PDF"));
    QCOMPARE(ziga.rows, 12);
    QCOMPARE(ziga.headers,
             QStringList({"Naloga", "Vprašanje", "Vpisano", "Pravilni odgovor", "Ocena", "Točke", "Vrsta napake"}));
    QCOMPARE(ziga.fourth, QStringList({"4", "4,76 hl = ? dl", "1.234,5 dl", "4760 dl", "napačno", "0", "ni število"}));
    QCOMPARE(ziga.tenth,
             QStringList({"10", "3,5 cm2 = ? a", "(prazno)", "0,0000035 a", "napačno", "0", "brez odgovora"}));
    QCOMPARE(ziga.twelfth, QStringList({"12", "12345 min = ? dni ? h ? min", "8 dni 13 h 44 min", "8 dni 13 h 45 min",
                                        "napačno", "1", "min: napaka v števkah"}));
    QCOMPARE(ziga.focusAfterTab, QString("QPushButton"));
    QCOMPARE(ziga.openedByEnter, QString());
    QVERIFY(ziga.openByEnter);
    QVERIFY(ziga.closedByEscape);

    // The row under the pointer, not the current one.
    const QModelIndex ana = table->model()->index(0, ResultsTableModel::Name);
    // As the system sends it: a press and a release, then the double-click and its release.
    const QPoint at = table->visualRect(ana).center();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(table->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(seen.size(), 2U);
    QCOMPARE(seen.back().title, QString("Reševanje: Ana Novak 7.a"));
    QCOMPARE(seen.back().fourth.mid(4), QStringList({"pravilno", "1", ""}));
    // The keypad's Enter, on the row the click made current.
    QTest::keyClick(table, Qt::Key_Enter);
    QCOMPARE(seen.size(), 3U);
    QCOMPARE(seen.back().title, QString("Reševanje: Ana Novak 7.a"));
    // A single click opens nothing.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(table->model()->index(1, 0)).center());
    QCOMPARE(seen.size(), 3U);
  }

  // "Shrani PDF …" saves the attempt through the window's save dialog and
  // the one publisher: the name offered after the pupil and the date, an
  // existing file replaced only once the teacher says so.
  void aPupilsAttemptIsSavedAsAPdf() {
    QTemporaryDir folder;
    WriteTwoPupils(folder.path());
    ClassWindow window;
    QStringList told;
    window.SetAnnouncer([&told](const QString &text) { told << text; });
    const QString path = folder.filePath("ziga.pdf");
    const QString other = folder.filePath("ziga-2.pdf");
    QByteArray first;
    QString buttonText;
    window.SetAttemptRunner([&](QDialog &dialog) {
      auto *pdf = dialog.findChild<QPushButton *>("btnAttemptPdf");
      buttonText = pdf->text();
      pdf->click(); // a new name
      first = FileBytes(path);
      pdf->click(); // the same name, not replaced: another
      pdf->click(); // the same name, replaced
      return 0;
    });
    window.OpenFolder(folder.path());
    QTRY_COMPARE(window.resultsModel().rowCount(), 2);
    ExportAnswers answers({path, path, "?no", other, path, "?yes"});
    QTableView *table = window.ui().tableResults;
    table->setCurrentIndex(table->model()->index(1, ResultsTableModel::Name));
    QTest::keyClick(table, Qt::Key_Return);
    QVERIFY(answers.done());
    QCOMPARE(buttonText, QString("&Shrani PDF …"));
    QCOMPARE(answers.titles, QStringList(4, QStringLiteral("Shrani reševanje učenca PDF")));
    QCOMPARE(answers.suggested.front(), QString("Žiga Čebašek 7.a-2026-12-20.pdf"));
    QCOMPARE(answers.questions,
             QStringList(2, QStringLiteral("Datoteka »ziga.pdf« že obstaja.\nAli jo želite zamenjati?")));
    QCOMPARE(told, QStringList({"Shranjeno: " + QDir::toNativeSeparators(path),
                                "Shranjeno: " + QDir::toNativeSeparators(other),
                                "Shranjeno: " + QDir::toNativeSeparators(path)}));
    QVERIFY(first.startsWith("%PDF-"));
    QVERIFY(FileBytes(other).startsWith("%PDF-"));
    QVERIFY(FileBytes(path).startsWith("%PDF-"));
    QCOMPARE(Listing(folder.path()).filter(".pdf"), QStringList({"ziga-2.pdf", "ziga.pdf"}));
  }

  // A name far longer than the column is cut, and the repeats column after it stays on screen.
  void aLongNameLeavesTheRepeatsColumnOnScreen() {
    QTemporaryDir folder;
    results::QuizResult result = testing::SampleResult();
    result.name = std::string(40, 'W') + " " + std::string(160, 'M');
    QVERIFY(!results::WriteResultFile(result, folder.path().toStdString(), {"pc", 1}).error);
    ClassWindow window;
    // The size is fixed because the check below depends on how much width the columns have to
    // share.
    window.resize(1280, 720);
    window.show();
    window.OpenFolder(folder.path());
    QTRY_COMPARE(window.resultsModel().rowCount(), 1);
    QTableView *table = window.ui().tableResults;
    QCoreApplication::processEvents();
    // Position plus width is the right edge of the column, in viewport pixels. At most the
    // viewport's width means that the column can be read without scrolling.
    const int attemptEnd =
        table->columnViewportPosition(ResultsTableModel::Attempt) + table->columnWidth(ResultsTableModel::Attempt);
    QVERIFY2(attemptEnd <= table->viewport()->width(),
             qPrintable(QString("%1 > %2").arg(attemptEnd).arg(table->viewport()->width())));
    // Confirms that the name, 201 characters long, really is cut; otherwise the check above would
    // say nothing about long names.
    QVERIFY(table->columnWidth(ResultsTableModel::Name) <
            table->fontMetrics().horizontalAdvance(QString::fromStdString(result.name)));
  }

  // A hand-in sorted below the last row on screen repaints none of the
  // table's cells; one sorted above them repaints those it moves.
  void aHandInRepaintsOnlyTheRowsItMovesOnScreen() {
    QTemporaryDir folder;
    testing::WriteSampleClass(folder.path().toStdString(), 200);
    ClassWindow window;
    window.resize(1000, 600);
    window.show();
    window.OpenFolder(folder.path());
    QTRY_COMPARE(window.resultsModel().rowCount(), 200);
    QTableView *table = window.ui().tableResults;
    QTest::qWait(300);
    struct Painted : QObject {
      QRegion region;
      bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Paint) region += static_cast<QPaintEvent *>(event)->region();
        return false;
      }
    } painted;
    table->viewport()->installEventFilter(&painted);
    const auto handIn = [&](const char *name, char run) {
      results::QuizResult result = testing::SampleResult();
      result.name = name;
      result.runId = std::string(32, run);
      QVERIFY(!results::WriteResultFile(result, folder.path().toStdString(), {"pc", run}).error);
    };
    handIn("Zoe Zupan", 'e');
    QTRY_COMPARE(window.resultsModel().rowCount(), 201);
    QTest::qWait(100);
    QVERIFY2(painted.region.isEmpty(), "a row off screen repainted the table");
    handIn("Aaron Abram", 'f');
    QTRY_COMPARE(window.resultsModel().rowCount(), 202);
    QTRY_VERIFY(painted.region.contains(QRect(0, 0, table->viewport()->width(), table->rowHeight(0))));
    QCOMPARE(table->model()->index(0, ResultsTableModel::Name).data().toString(), QString("Aaron Abram"));
  }

  // The results table's scroll bars, kept between paints, show what the
  // style draws for their place: as a plain bar beside them, at the top,
  // after a hand-in that grows the range, and at the bottom.
  void theTablesScrollBarsShowWhereTheTableIs() {
    QTemporaryDir folder;
    testing::WriteSampleClass(folder.path().toStdString(), 200);
    ClassWindow window;
    window.resize(600, 400);
    window.show();
    window.OpenFolder(folder.path());
    QTRY_COMPARE(window.resultsModel().rowCount(), 200);
    QTableView *table = window.ui().tableResults;
    QScrollBar *bar = table->verticalScrollBar();
    QTest::qWait(100);
    const auto plain = [&] {
      QScrollBar same(Qt::Vertical, table);
      same.setRange(bar->minimum(), bar->maximum());
      same.setPageStep(bar->pageStep());
      same.setValue(bar->value());
      same.resize(bar->size());
      return same.grab().toImage();
    };
    const QImage top = bar->grab().toImage();
    QCOMPARE(top, plain());
    results::QuizResult result = testing::SampleResult();
    result.name = "Zoe Zupan";
    result.runId = std::string(32, 'e');
    QVERIFY(!results::WriteResultFile(result, folder.path().toStdString(), {"pc", 1}).error);
    const int range = bar->maximum();
    QTRY_COMPARE(window.resultsModel().rowCount(), 201);
    QCOMPARE(bar->maximum(), range + 1);
    QCOMPARE(bar->grab().toImage(), plain());
    bar->setValue(bar->maximum() / 3);
    const QImage third = bar->grab().toImage();
    QCOMPARE(third, plain());
    bar->setValue(2 * bar->maximum() / 3); // the slider moves between the ends
    QVERIFY(bar->grab().toImage() != third);
    QCOMPARE(bar->grab().toImage(), plain());
    bar->setValue(bar->maximum());
    const QImage bottom = bar->grab().toImage();
    QVERIFY(bottom != top);
    QCOMPARE(bottom, plain());
    table->setColumnWidth(ResultsTableModel::Name, 2 * table->viewport()->width()); // wider than the screen
    QScrollBar *across = table->horizontalScrollBar();
    QTRY_VERIFY(across->isVisible());
    across->setValue(across->maximum());
    QScrollBar sameAcross(Qt::Horizontal, table);
    sameAcross.setRange(across->minimum(), across->maximum());
    sameAcross.setPageStep(across->pageStep());
    sameAcross.setValue(across->value());
    sameAcross.resize(across->size());
    QCOMPARE(across->grab().toImage(), sameAcross.grab().toImage());
  }

  // The status bar names the time of every look at the folder, also when nothing changed.
  void theStatusBarSaysEveryLook() {
    QTemporaryDir folder;
    WriteTwoPupils(folder.path());
    ClassWindow window;
    window.OpenFolder(folder.path());
    QTRY_VERIFY(window.statusBar()->currentMessage().contains("mapa pregledana ob"));
    const QString first = window.statusBar()->currentMessage();
    // Nothing in the folder changes in the meantime, so a different message can only come from a
    // new look with a later time. The line below confirms that the rest of the text has stayed the
    // same.
    QTRY_VERIFY_WITH_TIMEOUT(window.statusBar()->currentMessage() != first, 3000);
    QVERIFY(window.statusBar()->currentMessage().startsWith("2 rezultata · mapa pregledana ob "));
  }

  void aNewTestIsMadeFromItsDialog() {
    QTemporaryDir folder;
    // The teacher's key is made in a data folder of the test's own.
    QTemporaryDir data;
    const QByteArray previousData = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    const auto restore = qScopeGuard([&previousData] {
      if (previousData.isNull())
        qunsetenv("XDG_DATA_HOME");
      else
        qputenv("XDG_DATA_HOME", previousData);
    });
    ClassWindow window;
    QStringList announced;
    window.SetAnnouncer([&announced](const QString &text) { announced << text; });
    window.SetDialogRunners({},
                            [](QDialog &dialog) {
                              dialog.findChild<QSpinBox *>("newTestMinutes")->setValue(20);
                              return static_cast<int>(QDialog::Accepted);
                            },
                            {});
    window.OpenFolder(folder.path());
    auto *newTest = window.findChild<QPushButton *>("btnNewTest");
    QVERIFY(newTest->isEnabled());
    newTest->click();
    QFile definition(folder.filePath("kalvero-preizkus.json"));
    QVERIFY(definition.open(QIODevice::ReadOnly));
    // Signed: the definition's own bytes are inside, in base64.
    const QByteArray bytes = QByteArray::fromBase64(
        QJsonDocument::fromJson(definition.readAll()).object().value("definition").toString().toLatin1());
    QVERIFY2(bytes.contains("\"minutes\": 20"), bytes.constData());
    QVERIFY(!QDir(data.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot));
    QCOMPARE(announced.size(), 1);
    // The definition is the teacher's file: not a refused one.
    window.Refresh();
    QTest::qWait(300);
    QCOMPARE(window.ui().tableRefused->model()->rowCount(), 0);
  }

  // An export onto a name that exists: the suffix is added first, the
  // question is about that file, and only a confirmed name is replaced
  // (whole, with a new file's ordinary mode). Names relative to the
  // dialog's folder, which is the results folder here.
  void anExportNeverReplacesAFileUnasked_data() {
    QTest::addColumn<QString>("existing"); // made first, holding "old"
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("written"); // "" for none
    QTest::addColumn<QStringList>("asked");
    const QString asked = QStringLiteral("Datoteka »razred.csv« že obstaja.\nAli jo želite zamenjati?");
    QTest::newRow("a new name gets its suffix") << "" << QStringList{"razred"} << "razred.csv" << QStringList{};
    QTest::newRow("typed without the suffix, refused")
        << "razred.csv" << QStringList{"razred", "?no", ""} << "" << QStringList{asked};
    QTest::newRow("typed without the suffix, confirmed")
        << "razred.csv" << QStringList{"razred", "?yes"} << "razred.csv" << QStringList{asked};
    QTest::newRow("typed whole, confirmed")
        << "razred.csv" << QStringList{"razred.csv", "?yes"} << "razred.csv" << QStringList{asked};
    QTest::newRow("refused, then a new name")
        << "razred.csv" << QStringList{"razred", "?no", "drugi"} << "drugi.csv" << QStringList{asked};
    QTest::newRow("another suffix's file is not the one written")
        << "razred.txt" << QStringList{"razred.txt"} << "razred.txt.csv" << QStringList{};
  }
  void anExportNeverReplacesAFileUnasked() {
    QFETCH(QString, existing);
    QFETCH(QStringList, steps);
    QFETCH(QString, written);
    QFETCH(QStringList, asked);
    QTemporaryDir results;
    QTemporaryDir exports;
    WriteTwoPupils(results.path());
    if (!existing.isEmpty()) {
      QFile old(exports.filePath(existing));
      QVERIFY(old.open(QIODevice::WriteOnly));
      old.write("old");
      old.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    ClassWindow window;
    window.OpenFolder(results.path());
    QTRY_VERIFY(window.resultsModel().rowCount() > 0);
    QStringList told;
    window.SetAnnouncer([&told](const QString &text) { told << text; });
    // The dialog starts in the home folder: the names are typed with the folder.
    for (QString &step : steps)
      if (!step.isEmpty() && !step.startsWith('?')) step = exports.filePath(step);
    ExportAnswers answers(steps);
    const mode_t umask = ::umask(022);
    window.ui().btnCsv->click();
    ::umask(umask);
    QVERIFY(answers.done());
    QCOMPARE(answers.questions, asked);
    if (!existing.isEmpty() && existing != written) QCOMPARE(FileBytes(exports.filePath(existing)), QByteArray("old"));
    if (written.isEmpty()) {
      QCOMPARE(told, QStringList{});
      return;
    }
    const QString path = exports.filePath(written);
    QCOMPARE(told, QStringList{QStringLiteral("Shranjeno: ") + QDir::toNativeSeparators(path)});
    QVERIFY(FileBytes(path).startsWith("\xEF\xBB\xBF\"Ime\""));
    struct stat status {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &status), 0);
    QCOMPARE(status.st_mode & 07777, 0644U);
    QCOMPARE(QDir(exports.path()).entryList(QDir::Files | QDir::Hidden).size(),
             existing.isEmpty() || existing == written ? 1 : 2); // no temporary left
  }

  // The window's exports take the rows the filter shows, and say so in the
  // dialog's title and the message; the command line takes them all.
  void anExportTakesTheRowsTheFilterShows_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("CSV") << "btnCsv"
                         << "Izvozi preglednico CSV"
                         << "csv";
    QTest::newRow("XLSX") << "btnXlsx"
                          << "Izvozi preglednico XLSX"
                          << "xlsx";
    QTest::newRow("PDF") << "btnPdf"
                         << "Izvozi pregled PDF"
                         << "pdf";
  }
  void anExportTakesTheRowsTheFilterShows() {
    QFETCH(QString, button);
    QFETCH(QString, title);
    QFETCH(QString, suffix);
    QTemporaryDir folder;
    testing::WriteSampleClass(folder.path().toStdString(), 5);
    ClassWindow window;
    window.OpenFolder(folder.path());
    QTRY_COMPARE(window.resultsModel().rowCount(), 6); // one pupil did it twice
    const auto &rows = window.resultsModel().rows();
    const auto luka =
        std::find_if(rows.begin(), rows.end(), [](const ClassRow &row) { return row.shownName.startsWith("Luka"); });
    QVERIFY(luka != rows.end());
    RowFilter filter;
    filter.pupil = PupilKeyOf(*luka);
    const QString lukaName = luka->shownName;
    window.SetFilter(filter);
    QCOMPARE(window.resultsFilter().rowCount(), 1);
    QStringList told;
    window.SetAnnouncer([&told](const QString &text) { told << text; });
    const QString path = folder.filePath("izvoz." + suffix);
    ExportAnswers answers({path});
    window.findChild<QPushButton *>(button)->click();
    QVERIFY(answers.done());
    const QString said = QStringLiteral("1 od 6 vrstic, kot jih kaže filter");
    QCOMPARE(answers.titles, QStringList{title + QStringLiteral(" – ") + said});
    QCOMPARE(told, QStringList{QStringLiteral("Shranjeno: %1 (%2)").arg(QDir::toNativeSeparators(path), said)});
    if (suffix == "csv") {
      const QList<QByteArray> lines = FileBytes(path).split('\n');
      QCOMPARE(lines.size(), 3); // the header, Luka's row, the empty end
      QVERIFY2(lines[1].startsWith("\"" + lukaName.toUtf8() + "\""), lines[1].constData());
    }
  }

  void aMissingFolderIsSaidAndNothingBreaks() {
    ClassWindow window;
    window.OpenFolder("/nonexistent/rezultati");
    // The message arrives after OpenFolder has returned, so it is waited for. With no results
    // loaded, both export buttons must be disabled.
    QTRY_VERIFY(window.statusBar()->currentMessage().startsWith("Mapa ne obstaja."));
    QCOMPARE(window.resultsModel().rowCount(), 0);
    QVERIFY(!window.ui().btnCsv->isEnabled());
    QVERIFY(!window.ui().btnXlsx->isEnabled());
  }
};

} // namespace kalvero::classview

// The test class with its Q_OBJECT is defined in this source file, so the code that moc generates
// for it has to be included here, after the class is complete.
QTEST_MAIN(kalvero::classview::ClassWindowTest)
#include "class_window_test.moc"
