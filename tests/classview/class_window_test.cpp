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

#include <fstream>

#include "class_window.h"
#include "result_file.h"
#include "sample_class.h"
#include "sample_result.h"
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

    // A second press of Finish by the same pupil is marked on both rows.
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
    QCOMPARE(window.ui().tableRefused->item(0, 1)->text(),
             QString("Datoteka je nepopolna: zapis se konča sredi podatkov."));
    QCOMPARE(window.ui().tabs->tabText(window.ui().tabs->indexOf(window.ui().tabRefused)),
             QString("Neberljive datoteke (1)"));
    QCOMPARE(window.resultsModel().rowCount(), 2);
  }

  void sortsPointsAndPercentagesAsNumbers() {
    QTemporaryDir folder;
    testing::WriteSampleClass(folder.path().toStdString(), 25);
    ClassWindow window;
    window.OpenFolder(folder.path());
    QCOMPARE(window.resultsModel().rowCount(), 27);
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

  void aMissingFolderIsSaidAndNothingBreaks() {
    ClassWindow window;
    window.OpenFolder("/nonexistent/rezultati");
    QCOMPARE(window.resultsModel().rowCount(), 0);
    QVERIFY(window.statusBar()->currentMessage().startsWith("Mapa ne obstaja."));
    QVERIFY(!window.ui().btnCsv->isEnabled());
  }
};

} // namespace kalvero::classview

QTEST_MAIN(kalvero::classview::ClassWindowTest)
#include "class_window_test.moc"
