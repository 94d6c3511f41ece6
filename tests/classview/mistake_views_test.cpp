// SPDX-License-Identifier: MIT
// What the overview's window tells of the mistakes: the per-question view
// (each question as the pupils saw it, its correct answer, its counts and
// every distinct wrong answer with its kind, the blanks apart), the tab of
// kinds by family with its chart, each result's most common kind in the
// table and in the pupil's history.
//
// The rows are a class test's results as the quiz writes them, with the
// kinds of their mistakes set by hand, so that the views are checked on
// kinds known in advance.

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include <string>
#include <vector>

#include "bar_chart.h"
#include "class_test_result.h"
#include "class_window.h"
#include "pupil_history_dialog.h"
#include "ui_class_window.h"

namespace kalvero::classview {
namespace {

// One slot answered otherwise than right: the texts typed (three for the
// split) and the kind of each part.
struct Answer {
  int slot = 0;
  std::vector<std::string> typed;
  std::vector<PartMistake> kinds;
};

PartMistake Kind(MistakeKind kind, int places = 0) { return {kind, static_cast<std::int8_t>(places)}; }
const PartMistake kRight = Kind(MistakeKind::Right);

// A result of the test 345-678D by `name`, right but for `answers`. Its
// questions: slot 0 "175 dm = 17500 mm", 4 "0,3 dm2 = 0,003 m2", 5 "102 cm
// = 10,2 dm", 10 "88 h = 5280 min", 11 "44184 s = 12 h 16 min 24 s".
ClassRow TestRow(const std::string &name, char run, const std::vector<Answer> &answers, int day = 0) {
  const QuizTasks tasks = QuizOfTestCode(ReadTestCode("345-678D").code, testing::kSlovenian);
  TypedAnswers typed = CorrectAnswers(tasks, testing::kSlovenian);
  ResultMistakes mistakes{};
  for (int slot = 0; slot < results::kSlotCount; ++slot) {
    SlotMistakes &right = mistakes.at(static_cast<size_t>(slot));
    right.partCount = slot == kSplitSlot ? 3 : 1;
    right.parts.fill(kRight);
  }
  for (const Answer &answer : answers) {
    if (answer.slot == kSplitSlot)
      typed.split = {.high = answer.typed.at(0), .mid = answer.typed.at(1), .low = answer.typed.at(2)};
    else
      typed.single.at(static_cast<size_t>(answer.slot)) = answer.typed.at(0);
    SlotMistakes &slot = mistakes.at(static_cast<size_t>(answer.slot));
    for (size_t part = 0; part < answer.kinds.size(); ++part) slot.parts.at(part) = answer.kinds[part];
  }
  testing::Finish finish;
  finish.name = name;
  finish.runId = std::string(32, run);
  finish.started = testing::kStart.addDays(day);
  finish.htmlPassOnly = true;
  results::QuizResult result = testing::GenuineResult(tasks, typed, finish);
  result.test = results::TestRecord{
      .code = "345-678D", .minutes = 10, .limitSeconds = 600, .definitionCreated = "2026-12-20T08:00:00+01:00"};
  ClassRow row;
  row.fileName = QString::fromStdString(name + ".json");
  row.finished = finish.started.addSecs(finish.seconds);
  row.account = QStringLiteral("ucenec");
  row.mistakes = mistakes;
  row.sharedResult = std::make_shared<const results::QuizResult>(std::move(result));
  NameRow(row);
  return row;
}

// Six pupils of one test; Fran wrote it a day later.
std::vector<ClassRow> SixPupils() {
  using enum MistakeKind;
  return {
      TestRow("Ana", 'a', {}),
      TestRow("Bor", 'b',
              {{0, {"1750"}, {Kind(DecimalPointMoved, -1)}},
               {5, {"1,02"}, {Kind(DecimalPointMoved, -1)}},
               {10, {"8800"}, {Kind(DecimalTimeFactor)}}}),
      TestRow("Cene", 'c', {{0, {"1750"}, {Kind(DecimalPointMoved, -1)}}, {4, {"0,03"}, {Kind(LengthFactorForArea)}}}),
      TestRow("Dana", 'd', {{0, {""}, {Kind(NoAnswer)}}, {4, {"0,03"}, {Kind(LengthFactorForArea)}}}),
      TestRow("Eva", 'e',
              {{0, {"175"}, {Kind(CopiedUnchanged)}},
               {kSplitSlot, {"12", "736", "24"}, {kRight, Kind(SplitWholeNotRest), kRight}}}),
      TestRow("Fran", 'f', {{0, {""}, {Kind(NoAnswer)}}, {4, {""}, {Kind(NoAnswer)}}}, 1),
  };
}

// Brings up the tab that holds `widget`, as the teacher clicks it.
void ShowTabOf(ClassWindow &window, const QWidget *widget) {
  QTabWidget *tabs = window.ui().tabs;
  for (int i = 0; i < tabs->count(); ++i)
    if (tabs->widget(i)->isAncestorOf(widget)) tabs->setCurrentIndex(i);
}

// A table as shown, row by row, its cells joined by " | ".
QStringList Cells(const QAbstractItemView *view) {
  const QAbstractItemModel *model = view->model();
  QStringList rows;
  for (int row = 0; row < model->rowCount(); ++row) {
    QStringList cells;
    for (int column = 0; column < model->columnCount(); ++column) cells << model->index(row, column).data().toString();
    rows << cells.join(QStringLiteral(" | "));
  }
  return rows;
}

QStringList Headers(const QAbstractItemView *view) {
  QStringList titles;
  for (int column = 0; column < view->model()->columnCount(); ++column)
    titles << view->model()->headerData(column, Qt::Horizontal).toString();
  return titles;
}

QStringList Row(const QAbstractItemView *view, int row) {
  QStringList cells;
  for (int column = 0; column < view->model()->columnCount(); ++column)
    cells << view->model()->index(row, column).data().toString();
  return cells;
}

} // namespace

class MistakeViewsTest : public QObject {
  Q_OBJECT

private slots:
  // Each question as the pupils saw it, its correct answer and its counts;
  // under it the chosen question's wrong answers with their kinds, most
  // given first, and the blanks on a line of their own.
  void thePerQuestionViewShowsEachQuestionWithItsWrongAnswers() {
    ClassWindow window;
    window.resize(1200, 800);
    window.resultsModel().SetRows(SixPupils());
    window.show();
    ShowTabOf(window, window.ui().tableQuestions);
    QTableView *questions = window.ui().tableQuestions;
    QCOMPARE(Headers(questions), QStringList({"Naloga", "Vrsta", "Vprašanje", "Pravilni odgovor", "Pravilno", "Delež",
                                              "Brez odgovora", "Najpogostejša napaka", "Razločevanje", "Opomba"}));
    QVERIFY(!questions->isColumnHidden(QuestionsModel::Question));
    QVERIFY(!questions->isColumnHidden(QuestionsModel::Correct));
    QCOMPARE(Row(questions, 0), QStringList({"1", "dolžina", "175 dm = ? mm", "17500 mm", "1 od 6", "17 %", "2",
                                             "premaknjena decimalna vejica (1 mesto preveč v levo): 2×", "—", ""}));
    QCOMPARE(Row(questions, 1),
             QStringList({"2", "masa", "7,53 g = ? kg", "0,00753 kg", "6 od 6", "100 %", "0", "", "—", ""}));
    QCOMPARE(Row(questions, 4), QStringList({"5", "ploščina", "0,3 dm2 = ? m2", "0,003 m2", "3 od 6", "50 %", "1",
                                             "faktor dolžine pri ploščini: 2×", "—", ""}));
    QCOMPARE(Row(questions, 10), QStringList({"11", "čas", "88 h = ? min", "5280 min", "5 od 6", "83 %", "0",
                                              "100 namesto 60: 1×", "—", ""}));
    QCOMPARE(Row(questions, 11), QStringList({"12", "razčlenitev časa", "44184 s = ? h ? min ? s", "12 h 16 min 24 s",
                                              "5 od 6", "83 %", "0", "celota namesto ostanka: 1×", "—", ""}));

    // The first question at the start.
    QTableView *wrong = window.ui().tableWrongAnswers;
    QCOMPARE(Headers(wrong), QStringList({"Odgovor", "Kolikokrat", "Vrsta napake"}));
    QCOMPARE(window.ui().lblWrongAnswers->text(),
             QString("Naloga 1 (175 dm = ? mm, pravilno 17500 mm) – napačni odgovori:"));
    QCOMPARE(Cells(wrong), QStringList({"1750 mm | 2 | premaknjena decimalna vejica (1 mesto preveč v levo)",
                                        "175 mm | 1 | prepisano število", "(prazno) | 2 | brez odgovora"}));
    // A screen reader names each row by its answer, and says which question the table is of.
    QCOMPARE(wrong->model()->headerData(2, Qt::Vertical).toString(), QString("(prazno)"));
    QCOMPARE(wrong->accessibleDescription(), window.ui().lblWrongAnswers->text());

    // Down the questions from the keyboard: the fifth's, then the split's.
    questions->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < 4; ++i) QTest::keyClick(questions, Qt::Key_Down);
    QCOMPARE(window.ui().lblWrongAnswers->text(),
             QString("Naloga 5 (0,3 dm2 = ? m2, pravilno 0,003 m2) – napačni odgovori:"));
    QCOMPARE(Cells(wrong), QStringList({"0,03 m2 | 2 | faktor dolžine pri ploščini", "(prazno) | 1 | brez odgovora"}));
    QTest::keyClick(questions, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(Cells(wrong), QStringList({"12 h 736 min 24 s | 1 | min: celota namesto ostanka"}));
    QTest::keyClick(questions, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(questions, Qt::Key_Down);
    QCOMPARE(window.ui().lblWrongAnswers->text(),
             QString("Naloga 2 (7,53 g = ? kg, pravilno 0,00753 kg): vsi odgovori so pravilni."));
    QCOMPARE(wrong->model()->rowCount(), 0);

    // Sorted by the share right, the hardest first: the rows keep their questions.
    questions->sortByColumn(QuestionsModel::Share, Qt::AscendingOrder);
    QCOMPARE(questions->model()->index(0, QuestionsModel::Slot).data().toString(), QString("1"));
    QCOMPARE(questions->model()->index(1, QuestionsModel::Slot).data().toString(), QString("5"));
    questions->setCurrentIndex(questions->model()->index(1, QuestionsModel::Share));
    QCOMPARE(Cells(wrong), QStringList({"0,03 m2 | 2 | faktor dolžine pri ploščini", "(prazno) | 1 | brez odgovora"}));
    // Counted again, the chosen question stays chosen.
    RowFilter all;
    all.from = testing::kStart.date();
    window.SetFilter(all);
    QCOMPARE(window.questionsModel().index(0, QuestionsModel::Right).data().toString(), QString("1 od 6"));
    QCOMPARE(window.ui().lblWrongAnswers->text(),
             QString("Naloga 5 (0,3 dm2 = ? m2, pravilno 0,003 m2) – napačni odgovori:"));
  }

  // The index from ten results on, with two decimals in the teacher's
  // locale, and the note where it is negative: the five who did best got
  // the first question wrong, the five who did worst only that one right.
  void theDiscriminationIndexFromTenResultsOn_data() {
    QTest::addColumn<int>("pupils");
    QTest::addColumn<QStringList>("first");
    QTest::addColumn<QStringList>("second");
    QTest::newRow("ten") << 10 << QStringList{"−1,00", "dobri učenci so pri tem vprašanju pogosteje grešili"}
                         << QStringList{"1,00", ""};
    QTest::newRow("nine") << 9 << QStringList{"—", ""} << QStringList{"—", ""};
  }
  void theDiscriminationIndexFromTenResultsOn() {
    QFETCH(int, pupils);
    QFETCH(QStringList, first);
    QFETCH(QStringList, second);
    using enum MistakeKind;
    std::vector<ClassRow> rows;
    for (int i = 0; i < pupils; ++i) {
      const std::string name = "Učenec " + std::to_string(i + 1);
      if (i < 5) {
        rows.push_back(TestRow(name, static_cast<char>('a' + i), {{0, {"1750"}, {Kind(DecimalPointMoved, -1)}}}));
        continue;
      }
      // Every answer but the first wrong.
      std::vector<Answer> wrong;
      for (int slot = 1; slot < kSplitSlot; ++slot) wrong.push_back({slot, {"0"}, {Kind(Other)}});
      wrong.push_back({kSplitSlot, {"0", "0", "0"}, {Kind(Other), Kind(Other), Kind(Other)}});
      rows.push_back(TestRow(name, static_cast<char>('a' + i), wrong));
    }
    ClassWindow window;
    window.resultsModel().SetRows(rows);
    QuestionsModel &model = window.questionsModel();
    QCOMPARE(model.index(0, QuestionsModel::Right).data().toString(), QString("%1 od %2").arg(pupils - 5).arg(pupils));
    QCOMPARE((QStringList{model.index(0, QuestionsModel::Discrimination).data().toString(),
                          model.index(0, QuestionsModel::Note).data().toString()}),
             first);
    QCOMPARE((QStringList{model.index(1, QuestionsModel::Discrimination).data().toString(),
                          model.index(1, QuestionsModel::Note).data().toString()}),
             second);
  }

  // One row per kind made, in the kinds' order, a column per family and
  // their sum; the chart of the sums beside it with its table; both count
  // the rows the filter shows.
  void theMistakesTabCountsKindsByFamily() {
    ClassWindow window;
    window.resize(1200, 800);
    window.resultsModel().SetRows(SixPupils());
    window.show();
    ShowTabOf(window, window.ui().tableMistakes);
    QTableView *table = window.ui().tableMistakes;
    QCOMPARE(table->accessibleName(), QString("Napake po vrstah"));
    QCOMPARE(Headers(table), QStringList({"Vrsta napake", "dolžina", "masa", "denar", "prostornina", "ploščina", "čas",
                                          "razčlenitev časa", "Skupaj"}));
    QCOMPARE(Cells(table), QStringList({
                               "brez odgovora | 2 | 0 | 0 | 0 | 1 | 0 | 0 | 3",
                               "prepisano število | 1 | 0 | 0 | 0 | 0 | 0 | 0 | 1",
                               "faktor dolžine pri ploščini | 0 | 0 | 0 | 0 | 2 | 0 | 0 | 2",
                               "100 namesto 60 | 0 | 0 | 0 | 0 | 0 | 1 | 0 | 1",
                               "celota namesto ostanka | 0 | 0 | 0 | 0 | 0 | 0 | 1 | 1",
                               "premaknjena decimalna vejica | 3 | 0 | 0 | 0 | 0 | 0 | 0 | 3",
                           }));
    QCOMPARE(table->model()->headerData(3, Qt::Vertical).toString(), QString("100 namesto 60"));
    BarChart *chart = window.ui().chartMistakes;
    QCOMPARE(chart->accessibleName(), QString("Vrste napak (11 napak)"));
    QCOMPARE(chart->TextAlternative(),
             QStringList({"brez odgovora: 3", "prepisano število: 1", "faktor dolžine pri ploščini: 2",
                          "100 namesto 60: 1", "celota namesto ostanka: 1", "premaknjena decimalna vejica: 3"}));
    auto *numbers = window.findChild<QTableWidget *>(QStringLiteral("chartMistakesTable"));
    QVERIFY(numbers);
    QCOMPARE(numbers->accessibleName(), QString("Vrste napak (11 napak), preglednica"));
    QStringList shown;
    for (int column = 0; column < numbers->columnCount(); ++column)
      shown << numbers->horizontalHeaderItem(column)->text() + ": " + numbers->item(0, column)->text();
    QCOMPARE(shown, chart->TextAlternative());
    QCOMPARE(numbers->verticalHeaderItem(0)->text(), QString("Napak"));
    // No two labels of the chart overlap, each inside it.
    QCoreApplication::processEvents();
    const std::vector<QRectF> labels = chart->LabelRects();
    QCOMPARE(labels.size(), size_t{6});
    for (size_t i = 0; i < labels.size(); ++i) {
      QVERIFY2(QRectF(chart->rect()).contains(labels[i]), qPrintable(QString::number(i)));
      for (size_t j = i + 1; j < labels.size(); ++j) QVERIFY(!labels[i].intersects(labels[j]));
    }

    // Sorted by the sum, most first; the kinds' order among equal sums.
    table->sortByColumn(MistakesModel::kTotalColumn, Qt::DescendingOrder);
    QCOMPARE(table->model()->index(0, 0).data().toString(), QString("brez odgovora"));
    QCOMPARE(table->model()->index(5, 0).data().toString(), QString("celota namesto ostanka"));
    table->sortByColumn(0, Qt::AscendingOrder);

    // Fran alone, who wrote a day later.
    RowFilter filter;
    filter.from = testing::kStart.date().addDays(1);
    window.SetFilter(filter);
    QCOMPARE(Cells(table), QStringList({"brez odgovora | 1 | 0 | 0 | 0 | 1 | 0 | 0 | 2"}));
    QCOMPARE(chart->TextAlternative(), QStringList({"brez odgovora: 2"}));
    QCOMPARE(numbers->accessibleName(), QString("Vrste napak (2 napaki), preglednica"));
  }

  // The results table's column after "Opomba": the kind the result makes
  // most, of equally many the simpler; "—" where nothing is wrong. Sorted,
  // the kinds go in their own order.
  void theResultsTableNamesEachResultsMostCommonMistake() {
    ClassWindow window;
    window.resultsModel().SetRows(SixPupils());
    QTableView *table = window.ui().tableResults;
    QCOMPARE(table->model()->headerData(ResultsTableModel::Note, Qt::Horizontal).toString(), QString("Opomba"));
    QCOMPARE(table->model()->headerData(ResultsTableModel::Note + 1, Qt::Horizontal).toString(),
             QString("Najpogostejša napaka"));
    QStringList shown;
    for (int row = 0; row < table->model()->rowCount(); ++row)
      shown << table->model()->index(row, ResultsTableModel::Name).data().toString() + ": " +
                   table->model()->index(row, ResultsTableModel::CommonMistake).data().toString();
    QCOMPARE(shown, QStringList({"Ana: —", "Bor: premaknjena decimalna vejica (1 mesto preveč v levo)",
                                 "Cene: faktor dolžine pri ploščini", "Dana: brez odgovora", "Eva: prepisano število",
                                 "Fran: brez odgovora"}));
    table->sortByColumn(ResultsTableModel::CommonMistake, Qt::AscendingOrder);
    QStringList names;
    for (int row = 0; row < table->model()->rowCount(); ++row)
      names << table->model()->index(row, ResultsTableModel::Name).data().toString();
    QCOMPARE(names, QStringList({"Ana", "Dana", "Fran", "Eva", "Cene", "Bor"}));
  }

  // A pupil's history: each result with its most common kind.
  void aPupilsHistoryShowsEachResultsMostCommonMistake() {
    using enum MistakeKind;
    std::vector<ClassRow> rows = {
        TestRow("Bor", 'a', {{10, {"8800"}, {Kind(DecimalTimeFactor)}}}),
        TestRow("Bor", 'b', {}, 1),
        TestRow("Bor", 'c',
                {{0, {"17,5"}, {Kind(DecimalPointMoved, -3)}}, {5, {"0,0102"}, {Kind(DecimalPointMoved, -3)}}}, 2),
    };
    const PupilHistory history = HistoryOf(rows, PupilKeyOf(rows[0]));
    PupilHistoryDialog dialog(history);
    auto *table = dialog.findChild<QTableWidget *>(QStringLiteral("historyTable"));
    QVERIFY(table);
    QVERIFY(!table->tabKeyNavigation());
    QCOMPARE(table->horizontalHeaderItem(5)->text(), QString("Najpogostejša napaka"));
    QStringList kinds;
    for (int row = 0; row < table->rowCount(); ++row) kinds << table->item(row, 5)->text();
    QCOMPARE(kinds, QStringList({"100 namesto 60", "—", "premaknjena decimalna vejica (3 mesta preveč v levo)"}));
  }
};

} // namespace kalvero::classview

QTEST_MAIN(kalvero::classview::MistakeViewsTest)
#include "mistake_views_test.moc"
