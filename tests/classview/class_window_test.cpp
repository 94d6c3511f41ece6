// SPDX-License-Identifier: MIT
// The overview's window under the offscreen platform: it follows the folder
// while a lesson runs, sorts numbers as numbers, and lists refused files.

#include <QDir>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <pwd.h>
#include <unistd.h>

#include <fstream>

#include "class_window.h"
#include "result_file.h"
#include "sample_class.h"
#include "sample_result.h"
#include "special_entries.h"
#include "ui_class_window.h"

namespace kalvero::classview {

class ClassWindowTest : public QObject {
  Q_OBJECT

private slots:
  void aResultWrittenWhileOpenAppearsWithinASecond() {
    QTemporaryDir folder;
    ClassWindow window;
    window.OpenFolder(folder.path());
    window.show();
    QCOMPARE(window.resultsModel().rowCount(), 0);

    QElapsedTimer clock;
    clock.start();
    results::QuizResult result = testing::SampleResult();
    QVERIFY(!results::WriteResultFile(result, folder.path().toStdString(), {"pc1", 1}).error);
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
    QCOMPARE(view->index(0, ResultsTableModel::Attempt).data().toString(), QString("1 od 2"));
    QCOMPARE(view->index(1, ResultsTableModel::Attempt).data().toString(), QString("2 od 2"));
    QVERIFY(view->index(0, 0).data(Qt::BackgroundRole).isValid());
    QCOMPARE(view->index(0, 0).data(Qt::ToolTipRole).toString(),
             QString("Za to ime je v mapi 2 rezultata; ta je 1. po vrsti."));

    // A file that is no result shows in its tab, with its reason.
    std::ofstream((folder.path() + "/pokvarjena.json").toStdString()) << "{\"format\": ";
    QTRY_COMPARE_WITH_TIMEOUT(window.ui().tableRefused->rowCount(), 1, 1000);
    QCOMPARE(window.ui().tableRefused->item(0, 0)->text(), QString("pokvarjena.json"));
    QVERIFY(window.ui().tableRefused->item(0, 1)->text().startsWith("Nedokončan zapis, nazadnje spremenjen "));
    QVERIFY(window.ui().tableRefused->item(0, 1)->text().endsWith(
        ". Datoteka je nepopolna: zapis se konča sredi podatkov."));
    QCOMPARE(window.ui().tabs->tabText(window.ui().tabs->indexOf(window.ui().tabRefused)),
             QString("Neberljive datoteke (1)"));
    QCOMPARE(window.resultsModel().rowCount(), 2);
  }

  void sortsPointsAndPercentagesAsNumbers() {
    QTemporaryDir folder;
    testing::WriteSampleClass(folder.path().toStdString(), 25);
    ClassWindow window;
    window.OpenFolder(folder.path());
    QTRY_COMPARE(window.resultsModel().rowCount(), 27);
    QTableView *table = window.ui().tableResults;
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
    QCOMPARE(window.questionsModel().rowCount(), 12);
    QCOMPARE(window.questionsModel().index(11, 1).data().toString(), QString("razčlenitev časa"));
    QVERIFY(window.questionsModel().index(0, 2).data().toString().endsWith(" od 25"));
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
    QTRY_COMPARE_WITH_TIMEOUT(window.ui().tableRefused->rowCount(), 4, 5000);
    QStringList refused;
    for (int row = 0; row < 4; ++row)
      refused << window.ui().tableRefused->item(row, 0)->text() + ": " + window.ui().tableRefused->item(row, 1)->text();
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
                 "2 rezultata (neujemajočih, zato neštetih: 1), 4 neberljive datoteke"),
             qPrintable(window.statusBar()->currentMessage()));
    QVERIFY(window.questionsModel().index(0, 2).data().toString().endsWith(" od 1"));
  }

  void aMissingFolderIsSaidAndNothingBreaks() {
    ClassWindow window;
    window.OpenFolder("/nonexistent/rezultati");
    QTRY_VERIFY(window.statusBar()->currentMessage().startsWith("Mapa ne obstaja."));
    QCOMPARE(window.resultsModel().rowCount(), 0);
    QVERIFY(!window.ui().btnCsv->isEnabled());
    QVERIFY(!window.ui().btnXlsx->isEnabled());
  }
};

} // namespace kalvero::classview

QTEST_MAIN(kalvero::classview::ClassWindowTest)
#include "class_window_test.moc"
