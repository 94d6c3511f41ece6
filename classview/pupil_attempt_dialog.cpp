// SPDX-License-Identifier: MIT
#include "pupil_attempt_dialog.h"

#include <QAbstractItemView>
#include <QDialogButtonBox>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace kalvero::classview {
namespace {

// Takes Enter and Return from a view, for `pressed` with its current row.
class EnterInView : public QObject {
public:
  EnterInView(QAbstractItemView *view, std::function<void(const QModelIndex &)> pressed)
      : QObject(view), view_(view), pressed_(std::move(pressed)) {}
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (watched != view_ || event->type() != QEvent::KeyPress) return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    if (!view_->currentIndex().isValid()) return false;
    pressed_(view_->currentIndex());
    return true;
  }

private:
  QAbstractItemView *view_;
  std::function<void(const QModelIndex &)> pressed_;
};

} // namespace

PupilAttemptDialog::PupilAttemptDialog(const PupilAttempt &attempt, QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("dlgAttempt"));
  setWindowTitle(attempt.title);
  auto *layout = new QVBoxLayout(this);
  auto *facts = new QLabel(attempt.facts.join(QLatin1Char('\n')), this);
  facts->setObjectName(QStringLiteral("lblAttempt"));
  facts->setTextFormat(Qt::PlainText);
  facts->setWordWrap(true);
  facts->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(facts);

  auto *table =
      new QTableWidget(static_cast<int>(attempt.questions.size()), static_cast<int>(kAttemptColumnTitles.size()), this);
  table->setObjectName(QStringLiteral("tableAttempt"));
  table->setAccessibleName(QStringLiteral("Naloge"));
  // Tab leaves the table for the buttons; the arrow keys move among the cells.
  table->setTabKeyNavigation(false);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setWordWrap(false);
  QStringList titles;
  for (const char *title : kAttemptColumnTitles) titles << QString::fromUtf8(title);
  table->setHorizontalHeaderLabels(titles);
  table->verticalHeader()->hide();
  // Compact rows, as the window's tables: the twelve fit without scrolling.
  table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 8);
  table->horizontalHeader()->setStretchLastSection(true);
  for (int i = 0; i < table->rowCount(); ++i) {
    const AttemptQuestion &question = attempt.questions.at(static_cast<size_t>(i));
    const QString cells[] = {question.number,  question.question, question.typed,  question.correct,
                             question.verdict, question.points,   question.mistake};
    for (int c = 0; c < table->columnCount(); ++c) {
      auto *item = new QTableWidgetItem(cells[c]);
      if (c == 0 || c == 5) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      table->setItem(i, c, item);
    }
  }
  table->resizeColumnsToContents();
  table->setCurrentCell(0, 0);
  // Enter in the table is the table's: it would press whichever button last
  // had the focus, a save dialog where the teacher only moved along the rows.
  table->installEventFilter(new EnterInView(table, [](const QModelIndex &) {}));
  layout->addWidget(table, 1);

  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("&Zapri"));
  QPushButton *pdf = buttons->addButton(QStringLiteral("&Shrani PDF …"), QDialogButtonBox::ActionRole);
  pdf->setObjectName(QStringLiteral("btnAttemptPdf"));
  pdf->setAccessibleName(QStringLiteral("Shrani PDF"));
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(pdf, &QPushButton::clicked, this, &PupilAttemptDialog::pdfRequested);
  layout->addWidget(buttons);

  // Wide enough for every column and each line above at once, within what the screen holds.
  int width = 2 * table->frameWidth();
  for (int c = 0; c < table->columnCount(); ++c) width += table->columnWidth(c);
  for (const QString &fact : attempt.facts) width = std::max(width, facts->fontMetrics().horizontalAdvance(fact));
  width += 48;
  const QSize room = screen()->availableGeometry().size() * 0.95;
  width = std::clamp(width, 720, std::max(720, room.width()));
  const QMargins margins = layout->contentsMargins();
  // The lines above as they wrap at that width; a few pixels spare, so that no scroll bar shows.
  const int factsHeight = facts->heightForWidth(width - margins.left() - margins.right());
  const int height = table->horizontalHeader()->sizeHint().height() + table->verticalHeader()->length() +
                     2 * table->frameWidth() + factsHeight + buttons->sizeHint().height() + 2 * layout->spacing() +
                     margins.top() + margins.bottom() + 4;
  resize(width, std::min(height, room.height()));
  table->setFocus();
}

void OpenRowsOf(QAbstractItemView *view, std::function<void(const QModelIndex &)> open) {
  QObject::connect(view, &QAbstractItemView::doubleClicked, view, open);
  view->installEventFilter(new EnterInView(view, std::move(open)));
}

} // namespace kalvero::classview
