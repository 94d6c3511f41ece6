// SPDX-License-Identifier: MIT
#include "pupil_history_dialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <vector>

#include "bar_chart.h"
#include "display_texts.h"

namespace kalvero::classview {

// Builds the whole window once, in the constructor, from a single PupilHistory: first the chart,
// then the table, then the line of counts per kind and test codes, and last the buttons. The
// history is read only while the constructor runs and no reference to it is kept, so the caller's
// object may go afterwards, and later changes to it do not show. Qt's parent chain owns the
// widgets, so they go with the dialog. The PDF button writes nothing itself: its click is passed
// on as pdfRequested, and whoever is connected has to have the history at hand.
PupilHistoryDialog::PupilHistoryDialog(const PupilHistory &history, QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("historyDialog"));
  setWindowTitle(QStringLiteral("Zgodovina učenca: ") + history.label);
  auto *layout = new QVBoxLayout(this);
  auto *chart = new BarChart(this);
  chart->setObjectName(QStringLiteral("historyChart"));
  QStringList labels;
  std::vector<int> percents;
  for (const ClassRow &row : history.rows) {
    // A row whose result does not match gets no point in the chart, while the table below still
    // lists it; the chart can so have fewer points than the table has rows.
    if (!row.mismatch.isEmpty()) continue;
    labels << row.finished.toString(QStringLiteral("d. M."));
    // Grows in step with labels, one entry each per row kept, so the two lists pair up by
    // position.
    percents.push_back(qRound(row.result().totals.percent));
  }
  chart->SetData(QStringLiteral("Odstotek skozi čas"), labels, percents);
  layout->addWidget(chart, 1);
  const QStringList titles = {"Datum in čas", "Preizkus", "Odstotek", "Ocena", "Opomba", "Najpogostejša napaka"};
  // Sized from the rows at once, so the loop below fills cells that exist; an empty history leaves
  // the header alone.
  auto *table = new QTableWidget(static_cast<int>(history.rows.size()), static_cast<int>(titles.size()), this);
  table->setObjectName(QStringLiteral("historyTable"));
  table->setAccessibleName(QStringLiteral("Rezultati učenca"));
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Tab then moves on to the next widget instead of from cell to cell, so the keyboard gets out of
  // the table.
  table->setTabKeyNavigation(false);
  table->setHorizontalHeaderLabels(titles);
  table->verticalHeader()->hide();
  table->horizontalHeader()->setStretchLastSection(true);
  for (int i = 0; i < table->rowCount(); ++i) {
    const ClassRow &row = history.rows[static_cast<size_t>(i)];
    // In the order of titles; a column added to one list has to be added to the other. A result
    // without a test leaves its code empty.
    const QStringList cells = {DateTimeText(row.finished),
                               row.result().test ? QString::fromStdString(row.result().test->code) : QString(),
                               VisibleText(row.result().totals.percentText) + QStringLiteral(" %"),
                               QString::number(row.result().totals.grade),
                               NoteText(row),
                               CommonMistakeText(row)};
    for (int c = 0; c < cells.size(); ++c) table->setItem(i, c, new QTableWidgetItem(cells.at(c)));
  }
  // Only once the cells are filled, as the widths are measured from them.
  table->resizeColumnsToContents();
  layout->addWidget(table, 1);
  QStringList kinds;
  for (int kind = 0; kind < kKindCount; ++kind) {
    const int asked = history.asked.at(static_cast<size_t>(kind));
    const int right = history.right.at(static_cast<size_t>(kind));
    kinds << QStringLiteral("%1: %2 od %3").arg(KindName(kind)).arg(right).arg(asked);
  }
  auto *kindsLabel = new QLabel(QStringLiteral("Pravilno po vrsti nalog – ") + kinds.join(QStringLiteral(", ")) +
                                    QStringLiteral("\nPreizkusi: ") +
                                    (history.tests.isEmpty() ? QStringLiteral("–") : history.tests.join(", ")),
                                this);
  kindsLabel->setObjectName(QStringLiteral("historyKinds"));
  kindsLabel->setWordWrap(true);
  kindsLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(kindsLabel);
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  // ActionRole neither accepts nor rejects, so the dialog stays open after the click.
  QPushButton *pdf = buttons->addButton(QStringLiteral("Izvozi PDF …"), QDialogButtonBox::ActionRole);
  pdf->setObjectName(QStringLiteral("btnHistoryPdf"));
  // The box reports its Close button as rejected.
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(pdf, &QPushButton::clicked, this, &PupilHistoryDialog::pdfRequested);
  layout->addWidget(buttons);
  resize(760, 560);
}

} // namespace kalvero::classview
