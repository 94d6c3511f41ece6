// SPDX-License-Identifier: MIT
#include "class_window.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCollator>
#include <QColor>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPainter>
#include <QProgressBar>
#include <QProxyStyle>
#include <QScrollBar>
#include <QSet>
#include <QSpinBox>
#include <QStyleFactory>
#include <QStyleOption>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTime>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string_view>
#include <system_error>

#include "accepted_rows.h"
#include "attempt_pdf.h"
#include "bar_chart.h"
#include "class_csv.h"
#include "class_pdf.h"
#include "class_test_actions.h"
#include "class_test_definition.h"
#include "class_xlsx.h"
#include "display_texts.h"
#include "grade_names.h"
#include "new_test_dialog.h"
#include "pupil_attempt_dialog.h"
#include "pupil_history_dialog.h"
#include "safe_files.h"
#include "ui_class_window.h"

namespace kalvero::classview {
namespace {

constexpr int kProgressMs = 200;
// Fewer files than this are read before anyone could watch a bar.
constexpr size_t kProgressFiles = 2000;

// Tab leaves a table for the next control (the arrow keys move among the
// cells); the name is what a screen reader calls it.
void SetUpKeysAndName(QTableView *table, const QString &name) {
  table->setTabKeyNavigation(false);
  table->setAccessibleName(name);
}

// `sizing`: a table that grows while shown is sized when it fills and not
// again at each row, which would measure every column each time.
void SetUpTable(QTableView *table, QAbstractItemModel &model, QHeaderView::ResizeMode sizing) {
  table->setModel(&model);
  table->verticalHeader()->hide();
  // Compact rows: a class of thirty fits on one screen.
  table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 8);
  table->horizontalHeader()->setStretchLastSection(true);
  table->horizontalHeader()->setSectionResizeMode(sizing);
}

// The view is given the proxy and not the model, so the indexes that views and delegates handle
// are the proxy's. Sorting goes by SortRole, which lets a column order by a stored value while its
// cells show formatted text.
void SetUpTable(QTableView *table, QSortFilterProxyModel &proxy, QAbstractItemModel &model,
                QHeaderView::ResizeMode sizing) {
  proxy.setSourceModel(&model);
  proxy.setSortRole(SortRole);
  SetUpTable(table, proxy, sizing);
}

// Red-ish under half, green-ish from half up, as a tint of the base.
QColor ShareColour(const QPalette &palette, double share) {
  return TintOfBase(palette, share < 50 ? QColor(229, 57, 53) : QColor(67, 160, 71));
}

// The focus ring: two pixels in the text colour, which stands at least 3:1
// against the base and the selection in the light, dark and high-contrast
// palettes alike; the style's own ring is a faint tint of the selection.
class FocusRingStyle : public QProxyStyle {
public:
  using QProxyStyle::QProxyStyle;
  // Only the focus rectangle is drawn here; every other element goes on to the base style
  // unchanged. The painter's state is saved and restored, because the caller goes on drawing with
  // the same painter and would otherwise inherit this pen and brush.
  void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override {
    if (element != PE_FrameFocusRect) {
      QProxyStyle::drawPrimitive(element, option, painter, widget);
      return;
    }
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(QPen(option->palette.color(QPalette::Text), 2));
    painter->setBrush(Qt::NoBrush);
    // A two pixel pen is centred on the line it draws, so the rectangle is inset by one to keep
    // the whole stroke within the cell. For a cell 100 wide the edges lie at 1 and 99, and the
    // stroke covers 0 to 2 and 98 to 100.
    painter->drawRect(QRectF(option->rect).adjusted(1, 1, -1, -1));
    painter->restore();
  }
};

// The share of pupils who got a question right, as a bar behind its text:
// the hard conversions stand out at a glance.
class ShareBarDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // The bar is filled first and the base class then draws the text over it. The share is the sort
  // value in percent, held to 0..100 so that the bar cannot leave its cell; data that is no number
  // counts as 0 and gives no bar. A cell 104 wide leaves 100 after the margins, so a share of 25
  // paints 25 pixels.
  void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
    const double share = std::clamp(index.data(SortRole).toDouble(), 0.0, 100.0);
    QRectF bar = QRectF(option.rect).adjusted(2, 3, -2, -3);
    bar.setWidth(bar.width() * share / 100);
    painter->fillRect(bar, ShareColour(option.palette, share));
    QStyleOptionViewItem plain = option;
    plain.backgroundBrush = Qt::NoBrush;
    QStyledItemDelegate::paint(painter, plain, index);
  }
};

// A cell cut with an ellipsis shows its whole text in a tooltip; one
// shown whole keeps the model's tooltip.
class WholeTextDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                 const QModelIndex &index) override {
    if (event->type() == QEvent::ToolTip) {
      const QString text = index.data(Qt::DisplayRole).toString();
      // The room for the text is the cell's width less the style's margin on both sides and six
      // pixels more. With a margin of 2, a cell 200 wide has room for 190, so a text of 191 gets
      // the tooltip.
      const int room =
          view->visualRect(index).width() - 2 * view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) - 6;
      if (option.fontMetrics.horizontalAdvance(text) > room) {
        QToolTip::showText(event->globalPos(), text + QStringLiteral("\n") + index.data(Qt::ToolTipRole).toString(),
                           view);
        // Saying that the event is handled keeps the view from asking further; falling through to
        // the base class would put the model's own tooltip in place of the whole text.
        return true;
      }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
  }
};

// The longest name the table gives its name column room for, in average
// characters: a longer one is cut with an ellipsis, so the columns after
// it stay on screen.
constexpr int kNameColumnCharacters = 32;
constexpr int kPupilChoiceCharacters = 28;
// The most common kind's column of the per-question view, in average
// characters: a longer kind wraps onto a second line, so that the index
// and the note after it stay on screen.
constexpr int kCommonKindCharacters = 40;
// The rows of the mistakes' table always on screen; more scroll.
constexpr int kMistakeRowsShown = 6;
// The rows a column is measured over when a table first fills, the shown
// ones first: measuring a thousand rows of every column kept the window
// from answering for tens of milliseconds. Names are measured whole (FitNewNames).
constexpr int kMeasuredRows = 100;
constexpr int kShownNameRole = Qt::UserRole + 1; // a pupil choice's name, by which the choices are ordered

// The column is first sized to its contents and only then cut back, so short names keep a narrow
// column. With an average character of 7 pixels the limit is 7 * 32 = 224: a column of 180 stays
// as it is, one of 300 becomes 224.
void FitNameColumn(QTableView *table) {
  table->resizeColumnToContents(ResultsTableModel::Name);
  const int limit = table->fontMetrics().averageCharWidth() * kNameColumnCharacters;
  if (table->columnWidth(ResultsTableModel::Name) > limit) table->setColumnWidth(ResultsTableModel::Name, limit);
}

// A row inserted or removed repaints only the rows it moves on screen:
// QTableView lays out and repaints its whole viewport for every change of
// its row count, though a hand-in sorted below the last visible row moves
// nothing there. Its geometry (the scroll bar's range) is updated all the same.
void RepaintOnlyMovedRows(QTableView *table) {
  QHeaderView *rows = table->verticalHeader();
  QObject::disconnect(rows, &QHeaderView::sectionCountChanged, table, nullptr);
  auto first = std::make_shared<int>(-1); // the first row that moves; -1 for all
  QAbstractItemModel *model = table->model();
  const auto from = [first](const QModelIndex &parent, int row, int) { *first = parent.isValid() ? -1 : row; };
  QObject::connect(model, &QAbstractItemModel::rowsAboutToBeInserted, table, from);
  QObject::connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, table, from);
  QObject::connect(model, &QAbstractItemModel::modelAboutToBeReset, table, [first] { *first = -1; });
  QObject::connect(model, &QAbstractItemModel::layoutAboutToBeChanged, table, [first] { *first = -1; });
  QObject::connect(rows, &QHeaderView::sectionCountChanged, table, [table, first](int, int) {
    QMetaObject::invokeMethod(table, "updateGeometries");
    QWidget *viewport = table->viewport();
    const int row = std::exchange(*first, -1);
    const int count = table->model()->rowCount();
    // Where the first moved row now starts; for the last rows gone, where they started.
    int top = -1;
    if (row >= 0 && row < count) {
      top = table->rowViewportPosition(row);
    } else if (row > 0 && row == count) {
      const int above = table->rowViewportPosition(row - 1);
      top = above < 0 ? -1 : above + table->rowHeight(row - 1);
    }
    if (top < 0)
      viewport->update(); // moved above the top, or not known: all of it
    else if (top < viewport->height())
      viewport->update(QRect(0, top, viewport->width(), viewport->height() - top));
  });
}

// A scroll bar that keeps what it drew and shows it again while nothing it
// shows has changed. The table's scroll area lays its bars out again, and
// so repaints both, at every change of the row count; a hand-in into a long
// table leaves the slider where it was, and the style's gradients would
// cost more to paint again than the rest of the hand-in.
class SteadyScrollBar : public QScrollBar {
public:
  using QScrollBar::QScrollBar;

protected:
  void paintEvent(QPaintEvent *event) override {
    // Under the mouse or held, the style marks the part in hand: drawn afresh.
    if (underMouse() || isSliderDown() || QGuiApplication::mouseButtons() != Qt::NoButton) {
      drawn_.reset();
      QScrollBar::paintEvent(event);
      return;
    }
    QStyleOptionSlider option;
    initStyleOption(&option);
    option.subControls = QStyle::SC_All;
    option.activeSubControls = QStyle::SC_None;
    const Look look = LookOf(option);
    if (!drawn_ || !(drawn_->look == look)) {
      const qreal ratio = devicePixelRatioF();
      QPixmap pixmap(size() * ratio);
      pixmap.setDevicePixelRatio(ratio);
      pixmap.fill(Qt::transparent);
      QPainter painter(&pixmap);
      style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, this);
      painter.end();
      drawn_ = Drawn{look, std::move(pixmap)};
    }
    QPainter(this).drawPixmap(0, 0, drawn_->pixmap);
  }

private:
  // All the style draws from: the bar's state and palette, and the places
  // of its parts, which the range and value decide.
  struct Look {
    const QStyle *style = nullptr;
    QRect rect;
    QStyle::State state;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    qint64 palette = 0;
    qreal ratio = 1;
    bool upsideDown = false;
    std::array<QRect, 5> parts{};
    bool empty = false;
    bool atStart = false;
    bool atEnd = false;
    bool operator==(const Look &) const = default;
  };
  struct Drawn {
    Look look;
    QPixmap pixmap;
  };
  Look LookOf(const QStyleOptionSlider &option) const {
    Look look{
        style(),          option.rect, option.state, option.direction, option.palette.cacheKey(), devicePixelRatioF(),
        option.upsideDown};
    const std::array<QStyle::SubControl, 5> parts = {QStyle::SC_ScrollBarSlider, QStyle::SC_ScrollBarAddPage,
                                                     QStyle::SC_ScrollBarSubPage, QStyle::SC_ScrollBarAddLine,
                                                     QStyle::SC_ScrollBarSubLine};
    for (size_t i = 0; i < parts.size(); ++i)
      look.parts.at(i) = style()->subControlRect(QStyle::CC_ScrollBar, &option, parts.at(i), this);
    look.empty = option.minimum == option.maximum;
    look.atStart = option.sliderValue == option.minimum;
    look.atEnd = option.sliderValue == option.maximum;
    return look;
  }
  std::optional<Drawn> drawn_;
};

} // namespace

struct ClassWindow::Filters {
  QComboBox *classFolder = nullptr;
  QComboBox *test = nullptr;
  QDateEdit *from = nullptr;
  QDateEdit *to = nullptr;
  QComboBox *pupil = nullptr;
  QPushButton *history = nullptr;
  QPushButton *newTest = nullptr;
  QPushButton *key = nullptr;
  QPushButton *paper = nullptr;
  QPushButton *retire = nullptr;
  QPushButton *tree = nullptr;
};

ClassWindow::ClassWindow(QWidget *parent) : QMainWindow(parent), ui_(std::make_unique<Ui::ClassWindow>()) {
  ui_->setupUi(this);
  if (dynamic_cast<FocusRingStyle *>(QApplication::style()) == nullptr) {
    // The application owns its style.
    auto *style = new FocusRingStyle(QStyleFactory::create(QApplication::style()->name()));
    style->setParent(QCoreApplication::instance());
    QApplication::setStyle(style);
  }
  SetUpKeysAndName(ui_->tableResults, QStringLiteral("Rezultati učencev"));
  // The table takes them, and drops its own.
  ui_->tableResults->setVerticalScrollBar(new SteadyScrollBar(Qt::Vertical));
  ui_->tableResults->setHorizontalScrollBar(new SteadyScrollBar(Qt::Horizontal));
  SetUpKeysAndName(ui_->tableQuestions, QStringLiteral("Po nalogah"));
  SetUpKeysAndName(ui_->tableWrongAnswers, QStringLiteral("Napačni odgovori"));
  SetUpKeysAndName(ui_->tableMistakes, QStringLiteral("Napake po vrstah"));
  SetUpKeysAndName(ui_->tableRefused, QStringLiteral("Neberljive datoteke"));
  SetUpChartTables();
  SetUpTable(ui_->tableResults, resultsSorted_, results_, QHeaderView::Interactive);
  SetUpTable(ui_->tableQuestions, questionsSorted_, questions_, QHeaderView::ResizeToContents);
  // In the order of the counts, the blanks last: not sorted.
  SetUpTable(ui_->tableWrongAnswers, wrongAnswers_, QHeaderView::ResizeToContents);
  SetUpTable(ui_->tableMistakes, mistakesSorted_, mistakes_, QHeaderView::ResizeToContents);
  SetUpTable(ui_->tableRefused, refused_, QHeaderView::Interactive);
  ui_->tableResults->sortByColumn(ResultsTableModel::Name, Qt::AscendingOrder);
  ui_->tableQuestions->sortByColumn(QuestionsModel::Slot, Qt::AscendingOrder);
  ui_->tableMistakes->sortByColumn(0, Qt::AscendingOrder); // the kinds' own order, simpler first
  // Its numbers beside each other; as high as its rows where there is room
  // (kMistakeRowsShown at least), the chart below takes the rest.
  ui_->tableMistakes->horizontalHeader()->setStretchLastSection(false);
  ui_->tableMistakes->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
  connect(ui_->tableQuestions->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          &ClassWindow::ShowWrongAnswers);
  ui_->tableRefused->horizontalHeader()->setStretchLastSection(true);
  ui_->tableRefused->verticalHeader()->hide();
  ui_->tableRefused->verticalHeader()->setDefaultSectionSize(ui_->tableRefused->fontMetrics().height() + 8);
  ui_->tableQuestions->setItemDelegateForColumn(QuestionsModel::Share, new ShareBarDelegate(ui_->tableQuestions));
  // Twelve rows, each as high as its wrapped texts.
  ui_->tableQuestions->setWordWrap(true);
  ui_->tableQuestions->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  ui_->tableQuestions->horizontalHeader()->setSectionResizeMode(QuestionsModel::CommonKind, QHeaderView::Interactive);
  // The name takes what it needs up to its limit and is cut beyond it; the note takes the rest.
  QHeaderView *resultsHeader = ui_->tableResults->horizontalHeader();
  resultsHeader->setSectionResizeMode(ResultsTableModel::Name, QHeaderView::Interactive);
  resultsHeader->setResizeContentsPrecision(kMeasuredRows);
  ui_->tableResults->setTextElideMode(Qt::ElideRight);
  ui_->tableResults->setItemDelegateForColumn(ResultsTableModel::Name, new WholeTextDelegate(ui_->tableResults));
  SetUpFilters();
  RepaintOnlyMovedRows(ui_->tableResults);
  OpenRowsOf(ui_->tableResults, [this](const QModelIndex &index) { ShowAttempt(index); });

  // What is said once of the folders, above the tabs; hidden when nothing is.
  notices_ = new QLabel(this);
  notices_->setObjectName(QStringLiteral("lblNotices"));
  notices_->setWordWrap(true);
  notices_->setTextFormat(Qt::PlainText);
  notices_->hide();
  ui_->mainLayout->insertWidget(ui_->mainLayout->indexOf(ui_->tabs), notices_);
  // The test being written: a tab of its own, shown only while the folders hold one.
  lessonTab_ = new QWidget(this);
  lessonTab_->setObjectName(QStringLiteral("tabLesson"));
  auto *lessonLayout = new QVBoxLayout(lessonTab_);
  lessonCounts_ = new QLabel(lessonTab_);
  lessonCounts_->setObjectName(QStringLiteral("lblLessonCounts"));
  lessonLayout->addWidget(lessonCounts_);
  lessonTable_ = new QTableWidget(0, 5, lessonTab_);
  lessonTable_->setObjectName(QStringLiteral("tableLesson"));
  lessonTable_->setHorizontalHeaderLabels({QStringLiteral("Ime"), QStringLiteral("Račun"), QStringLiteral("Začetek"),
                                           QStringLiteral("Preostali čas"), QStringLiteral("Stanje")});
  lessonTable_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lessonTable_->verticalHeader()->hide();
  lessonTable_->horizontalHeader()->setStretchLastSection(true);
  SetUpKeysAndName(lessonTable_, QStringLiteral("Potek preizkusa"));
  lessonLayout->addWidget(lessonTable_);
  lessonTab_->hide();
  lessonTick_.setInterval(1000);
  connect(&lessonTick_, &QTimer::timeout, this, &ClassWindow::ShowLesson);
  connect(ui_->tableResults->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          &ClassWindow::SelectionChanged);

  watcher_.OnBatch([this](ResultsWatcher::Batch &batch) { Apply(batch); });
  watcher_.OnReadingDone([this] { ReadingDone(); });
  // Every look is said, also one that had nothing to read: the teacher sees the watch is alive.
  watcher_.OnQuietLook([this] {
    lastLook_ = QDateTime::currentDateTime();
    ShowStatus();
  });
  // A long reading shows how far it is; a short one never shows the bar.
  progress_ = new QProgressBar(this);
  progress_->setObjectName(QStringLiteral("progressReading"));
  progress_->setAccessibleName(QStringLiteral("Branje datotek"));
  progress_->setFormat(QStringLiteral("%v od %m datotek"));
  progress_->setMaximumWidth(progress_->fontMetrics().averageCharWidth() * 32);
  progress_->hide();
  statusBar()->addPermanentWidget(progress_);
  progressTick_.setInterval(kProgressMs);
  connect(&progressTick_, &QTimer::timeout, this, &ClassWindow::ShowProgress);
  connect(ui_->tabs, &QTabWidget::currentChanged, this, [this] {
    if (countsStale_) ShowCounts();
  });
  connect(ui_->btnOpen, &QPushButton::clicked, this, &ClassWindow::ChooseFolder);
  connect(ui_->btnCsv, &QPushButton::clicked, this, &ClassWindow::ExportCsv);
  connect(ui_->btnXlsx, &QPushButton::clicked, this, &ClassWindow::ExportXlsx);
  connect(ui_->btnPdf, &QPushButton::clicked, this, &ClassWindow::ExportPdf);
  Show();
}

// Written here and not in the class, because destroying the held filters needs the full definition
// of Filters, which only this file has.
ClassWindow::~ClassWindow() = default;

void ClassWindow::OpenFolder(const QString &folder) { OpenFolders({folder}); }

void ClassWindow::OpenFolders(const QStringList &folders, const QString &root) {
  if (folders.isEmpty()) return;
  if (!accepted_) accepted_ = std::make_shared<AcceptedRows>(AcceptedRows::DefaultFile());
  ReaderChecks checks;
  checks.accepted = accepted_;
  watcher_.SetChecks(checks);
  folderNotices_.clear();
  lesson_ = {};
  folders_.clear();
  for (const QString &folder : folders) folders_ << QDir(folder).absolutePath();
  folder_ = root.isEmpty() ? folders_.front() : QDir(root).absolutePath();
  problem_.clear();
  watcher_.Discard(results_.SwapIn({}));
  refused_.SetFiles({});
  watcher_.Open(folders_, root.isEmpty() ? QString() : folder_);
  progressTick_.start();
  FindOwnTests();
  FillFilterChoices();
  ShowLesson();
  Show();
}

void ClassWindow::Refresh() {
  if (watcher_.opened() && !watcher_.reading()) progressTick_.start();
  watcher_.Look();
}

void ClassWindow::ReadingDone() {
  progressTick_.stop();
  progress_->hide();
}

void ClassWindow::ShowProgress() {
  const FolderReader::Progress now = watcher_.progress();
  if (!watcher_.reading() || now.toRead < kProgressFiles || now.read >= now.toRead) {
    progress_->hide();
    return;
  }
  progress_->setMaximum(static_cast<int>(now.toRead));
  progress_->setValue(static_cast<int>(now.read));
  progress_->show();
}

void ClassWindow::Apply(ResultsWatcher::Batch &batch) {
  lastLook_ = QDateTime::currentDateTime();
  FolderChanges &changes = batch.changes;
  if (changes.notices) folderNotices_ = std::move(*changes.notices);
  if (changes.lesson) {
    lesson_ = std::move(*changes.lesson);
    ShowLesson();
  }
  const bool rowsChanged = batch.table || !changes.arrivedRows.empty() || !changes.goneRows.empty();
  const bool refusedChanged = !changes.arrivedRefused.empty() || !changes.goneRefused.empty();
  if (rowsChanged) accountNotice_.clear(); // found again below
  if (!rowsChanged && !refusedChanged && problem_ == batch.problem) {
    ShowNotices();
    ShowStatus(); // every look, so the teacher sees the watch is alive
    return;
  }
  problem_ = batch.problem;
  if (batch.table) {
    // Worked out on the reading thread: here it is only swapped in, and
    // the rows it replaces are freed there too.
    const bool first = results_.rows().empty();
    watcher_.Discard(results_.SwapIn(std::move(*batch.table)));
    if (batch.choices) FillFilterChoices(*batch.choices);
    if (first) {
      ui_->tableResults->resizeColumnsToContents();
      FitNameColumn(ui_->tableResults);
    }
    if (batch.choices) FitNewNames(batch.choices->namesLongestFirst);
  }
  if (!changes.arrivedRows.empty() || !changes.goneRows.empty()) {
    const bool first = results_.rows().empty() && changes.goneRows.empty();
    const std::vector<ClassRow> arriving = first ? std::vector<ClassRow>() : changes.arrivedRows;
    if (first) {
      results_.SetRows(std::move(changes.arrivedRows));
      FillFilterChoices();
      ui_->tableResults->resizeColumnsToContents();
      FitNameColumn(ui_->tableResults);
      FitNewNames(NamesLongestFirst(results_.rows()));
    } else {
      results_.Update(std::move(changes.arrivedRows), changes.goneRows);
      if (changes.goneRows.empty())
        AddChoices(arriving);
      else
        FillFilterChoices();
      FitNewNames(NamesLongestFirst(arriving));
    }
  }
  if (refusedChanged) {
    if (refused_.files().empty() && changes.goneRefused.empty())
      refused_.SetFiles(std::move(changes.arrivedRefused));
    else
      refused_.Update(std::move(changes.arrivedRefused), changes.goneRefused);
    ui_->tableRefused->resizeColumnToContents(RefusedTableModel::File);
  }
  if (rowsChanged) accountNotice_ = OneAccountNotice(results_.rows());
  ShowNotices();
  SelectionChanged();
  Show();
}

void ClassWindow::ShowNotices() {
  QStringList all = folderNotices_;
  if (!accountNotice_.isEmpty()) all << accountNotice_;
  const QString text = all.join(QLatin1Char('\n'));
  if (notices_->text() != text) notices_->setText(text);
  notices_->setVisible(!text.isEmpty());
}

// Who started, how long each has left, who handed in: counted afresh each
// second while anyone writes.
void ClassWindow::ShowLesson() {
  const int at = ui_->tabs->indexOf(lessonTab_);
  if (!lesson_.test) {
    if (at >= 0) ui_->tabs->removeTab(at);
    lessonTick_.stop();
    return;
  }
  if (at < 0) ui_->tabs->insertTab(0, lessonTab_, QStringLiteral("Potek preizkusa"));
  const QDateTime now = lessonNow_ ? lessonNow_() : QDateTime::currentDateTime();
  const std::vector<LessonPupil> &pupils = lesson_.pupils;
  const LessonCounts counts = CountLesson(pupils, now);
  lessonCounts_->setText(LessonCountsText(counts));
  lessonTable_->setRowCount(static_cast<int>(pupils.size()));
  const auto cell = [this](int row, int column, const QString &text) {
    QTableWidgetItem *item = lessonTable_->item(row, column);
    if (item == nullptr) lessonTable_->setItem(row, column, item = new QTableWidgetItem);
    if (item->text() != text) item->setText(text);
  };
  for (size_t i = 0; i < pupils.size(); ++i) {
    const LessonPupil &pupil = pupils[i];
    const int row = static_cast<int>(i);
    cell(row, 0, pupil.name);
    cell(row, 1, pupil.account);
    cell(row, 2, pupil.clockKnown ? pupil.started.toLocalTime().toString(QStringLiteral("hh:mm:ss")) : QString());
    cell(row, 3, pupil.handedIn ? QString() : TimeLeftText(pupil, now));
    QString state = LessonStateText(StateOf(pupil, now));
    if (pupil.secondRun) state += QStringLiteral(" (drugo reševanje)");
    cell(row, 4, state);
  }
  if (counts.writing > 0 && !lessonTick_.isActive())
    lessonTick_.start();
  else if (counts.writing == 0)
    lessonTick_.stop();
}

void ClassWindow::SelectionChanged() {
  const QModelIndex current = resultsSorted_.mapToSource(ui_->tableResults->currentIndex());
  const auto &rows = results_.rows();
  accept_->setEnabled(current.isValid() && current.row() < static_cast<int>(rows.size()) &&
                      HeldForAccount(rows[static_cast<size_t>(current.row())]));
  if (filters_) filters_->history->setEnabled(!HistoryPupil().isEmpty());
}

// The pupil whose history the button opens: the filter's, else the selected row's.
QString ClassWindow::HistoryPupil() const {
  if (QString chosen = filters_->pupil->currentData().toString(); !chosen.isEmpty()) return chosen;
  const QModelIndex current = resultsSorted_.mapToSource(ui_->tableResults->currentIndex());
  const auto &rows = results_.rows();
  if (!current.isValid() || current.row() >= static_cast<int>(rows.size())) return {};
  return PupilKeyOf(rows[static_cast<size_t>(current.row())]);
}

// The teacher vouches for a row an account mark holds back: kept in the
// teacher's own data, and the row counted from now on.
void ClassWindow::AcceptSelected() {
  const QModelIndex current = resultsSorted_.mapToSource(ui_->tableResults->currentIndex());
  const auto &rows = results_.rows();
  if (!current.isValid() || current.row() >= static_cast<int>(rows.size())) return;
  ClassRow row = rows[static_cast<size_t>(current.row())];
  if (!HeldForAccount(row) || !accepted_) return;
  if (const QString problem = accepted_->Accept(row); !problem.isEmpty()) {
    Warn(problem);
    return;
  }
  row.accepted = true;
  const EntryId id = IdOf(row);
  results_.Update({std::move(row)}, {id});
  SelectionChanged();
  Show();
}

void ClassWindow::Show() {
  const size_t refused = refused_.files().size();
  const int refusedTab = ui_->tabs->indexOf(ui_->tabRefused);
  const QString refusedTitle =
      refused == 0 ? QStringLiteral("Neberljive datoteke") : QStringLiteral("Neberljive datoteke (%1)").arg(refused);
  // Set only when it changes: a tab's new text lays the tabs out and paints them again.
  if (ui_->tabs->tabText(refusedTab) != refusedTitle) ui_->tabs->setTabText(refusedTab, refusedTitle);
  // Counted only where seen: a hand-in into a large table costs no recount
  // until the counts are looked at.
  const QWidget *current = ui_->tabs->currentWidget();
  countsStale_ = true;
  if (current == ui_->tabQuestions || current == ui_->tabMistakes || current == ui_->tabCharts) ShowCounts();
  ShowStatus();
}

// Gives current counts even while another tab is in front: Show only marks them stale, and a
// caller who took the model directly would read old numbers.
QuestionsModel &ClassWindow::questionsModel() {
  if (countsStale_) ShowCounts();
  return questions_;
}

WrongAnswersModel &ClassWindow::wrongAnswersModel() {
  if (countsStale_) ShowCounts();
  return wrongAnswers_;
}

MistakesModel &ClassWindow::mistakesModel() {
  if (countsStale_) ShowCounts();
  return mistakes_;
}

namespace {

// A kind's name on two lines at its middle space, so that the chart's
// labels stay short: "premaknjena\ndecimalna vejica".
QString TwoLines(const QString &name) {
  int best = -1;
  for (int at = name.indexOf(QLatin1Char(' ')); at >= 0; at = name.indexOf(QLatin1Char(' '), at + 1))
    if (best < 0 || std::abs(2 * at - name.size()) < std::abs(2 * best - name.size())) best = at;
  if (best < 0) return name;
  QString lines = name;
  lines[best] = QLatin1Char('\n');
  return lines;
}

} // namespace

// The per-question view, the mistakes and the charts count the rows the filter shows.
void ClassWindow::ShowCounts() {
  countsStale_ = false;
  const std::vector<ClassRow> &rows = results_.rows();
  const RowFilter &filter = resultsSorted_.filter();
  const bool all = filter.classFolder.isEmpty() && filter.testCode.isEmpty() && !filter.from.isValid() &&
                   !filter.to.isValid() && filter.pupil.isEmpty();
  std::vector<ClassRow> shownRows;
  if (!all)
    for (const ClassRow &row : rows)
      if (PassesFilter(row, filter)) shownRows.push_back(row);
  const std::vector<ClassRow> &counted = all ? rows : shownRows;
  const ClassSummary summary = SummaryOf(counted);
  const std::array<QuestionStats, results::kSlotCount> stats = QuestionStatsOf(counted);
  const int chosenColumn = std::max(ui_->tableQuestions->currentIndex().column(), 0);
  questions_.SetStats(stats);
  // The questions' texts only where some question was the same for all (a class test's).
  const bool anyQuestion =
      std::any_of(stats.begin(), stats.end(), [](const QuestionStats &slot) { return !slot.question.isEmpty(); });
  for (const int column : {QuestionsModel::Question, QuestionsModel::Correct})
    ui_->tableQuestions->setColumnHidden(column, !anyQuestion);
  QTableView *questions = ui_->tableQuestions;
  // Measured on one line: the view's own measure of a wrapping column is
  // never wider than the column already is. The margins as the style draws
  // them, and a character's room, which the wrapping layout takes besides.
  const int margins = 2 * (questions->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, questions) + 1) +
                      questions->fontMetrics().averageCharWidth();
  int kindWidth = questions->horizontalHeader()->sectionSizeHint(QuestionsModel::CommonKind);
  for (int slot = 0; slot < questions_.rowCount(); ++slot)
    kindWidth = std::max(kindWidth, questions->fontMetrics().horizontalAdvance(
                                        questions_.index(slot, QuestionsModel::CommonKind).data().toString()) +
                                        margins);
  questions->setColumnWidth(QuestionsModel::CommonKind,
                            std::min(kindWidth, questions->fontMetrics().averageCharWidth() * kCommonKindCharacters));
  // The question chosen before stays chosen; the first at the start.
  ui_->tableQuestions->setCurrentIndex(
      questionsSorted_.mapFromSource(questions_.index(wrongAnswersSlot_, chosenColumn)));
  ShowWrongAnswers();
  const MistakeCounts mistakes = MistakeCountsOf(counted);
  mistakes_.SetCounts(mistakes);
  QTableView *kinds = ui_->tableMistakes;
  int kindsHeight = kinds->horizontalHeader()->sizeHint().height() + 2 * kinds->frameWidth();
  for (int row = 0; row < std::min(mistakes_.rowCount(), kMistakeRowsShown); ++row)
    kindsHeight += kinds->rowHeight(row);
  kinds->setMinimumHeight(kindsHeight);
  QStringList kindLabels;
  std::vector<int> kindTotals;
  int allMistakes = 0;
  for (const MistakeKind kind : mistakes_.kinds()) {
    const std::string_view name = InfoOf(kind).name;
    kindLabels << TwoLines(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    kindTotals.push_back(mistakes.ByKind(kind));
    allMistakes += kindTotals.back();
  }
  ui_->chartMistakes->SetData(
      QStringLiteral("Vrste napak (%1)").arg(CountText(allMistakes, "napaka", "napaki", "napake", "napak")), kindLabels,
      kindTotals);
  FillChartTable(*ui_->chartMistakes, chartTables_[2]);
  QStringList gradeLabels;
  for (int grade = 1; grade <= 5; ++grade)
    gradeLabels << QStringLiteral("%1\n%2").arg(grade).arg(
        QString::fromUtf8(GradeNameOf(grade).words.data(), GradeNameOf(grade).words.size()));
  // Red to green, each at least 3:1 against a white base, and its lighter
  // twin against a dark one.
  const std::vector<QColor> gradeColours = {QColor(198, 40, 40), QColor(180, 83, 9), QColor(138, 109, 0),
                                            QColor(85, 139, 47), QColor(46, 125, 50)};
  const std::vector<QColor> gradeColoursOnDark = {QColor(239, 154, 154), QColor(255, 183, 77), QColor(255, 224, 130),
                                                  QColor(174, 213, 129), QColor(129, 199, 132)};
  ui_->chartGrades->SetData(
      QStringLiteral("Ocene (%1)").arg(CountText(summary.pupils, "učenec", "učenca", "učenci", "učencev")), gradeLabels,
      {summary.grades.begin(), summary.grades.end()}, gradeColours, gradeColoursOnDark);
  QStringList bandLabels;
  for (int band = 0; band < 10; ++band)
    bandLabels << (band < 9 ? QStringLiteral("%1–%2").arg(band * 10).arg(band * 10 + 9) : QStringLiteral("90–100"));
  ui_->chartPercent->SetData(QStringLiteral("Odstotki točk"), bandLabels,
                             {summary.percentBands.begin(), summary.percentBands.end()});
  FillChartTable(*ui_->chartGrades, chartTables_[0]);
  FillChartTable(*ui_->chartPercent, chartTables_[1]);
}

// The chosen question's wrong answers, under the questions.
void ClassWindow::ShowWrongAnswers() {
  const QModelIndex current = questionsSorted_.mapToSource(ui_->tableQuestions->currentIndex());
  if (current.isValid()) wrongAnswersSlot_ = current.row();
  const QuestionStats &stats = questions_.stats(wrongAnswersSlot_);
  wrongAnswers_.SetQuestion(stats);
  QString which = QStringLiteral("Naloga %1").arg(wrongAnswersSlot_ + 1);
  which += stats.question.isEmpty() ? QStringLiteral(" (%1)").arg(SlotTopic(wrongAnswersSlot_))
                                    : QStringLiteral(" (%1, pravilno %2)").arg(stats.question, stats.correct);
  const QString text = stats.results == 0              ? which + QStringLiteral(": ni rezultatov.")
                       : wrongAnswers_.rowCount() == 0 ? which + QStringLiteral(": vsi odgovori so pravilni.")
                                                       : which + QStringLiteral(" – napačni odgovori:");
  ui_->lblWrongAnswers->setText(text);
  ui_->tableWrongAnswers->setAccessibleDescription(text);
}

void ClassWindow::ShowStatus() {
  const bool open = watcher_.opened();
  const std::vector<ClassRow> &rows = results_.rows();
  const std::vector<RefusedFile> &refused = refused_.files();
  // The test's columns only where some row is a test's: any other table is as it always was.
  bool testColumnsShown = false;
  for (const int column :
       {ResultsTableModel::TestCode, ResultsTableModel::HandedInByLimit, ResultsTableModel::ExtraTime})
    if (ui_->tableResults->isColumnHidden(column) == results_.anyTest()) {
      ui_->tableResults->setColumnHidden(column, !results_.anyTest());
      testColumnsShown = results_.anyTest();
    }
  // They come after the column that was last, stretched, and so never
  // sized to its contents: it is sized now, and so are they.
  if (testColumnsShown)
    for (int column = ResultsTableModel::CommonMistake; column < ResultsTableModel::ColumnCount; ++column)
      ui_->tableResults->resizeColumnToContents(column);
  ui_->btnCsv->setEnabled(!rows.empty());
  ui_->btnXlsx->setEnabled(!rows.empty());
  ui_->btnPdf->setEnabled(!rows.empty());
  filters_->newTest->setEnabled(open && folders_.size() == 1);
  filters_->retire->setEnabled(open && folders_.size() == 1 && !ownTests_.empty() &&
                               ownTests_.front().folder == folders_.front());
  if (!open) {
    ui_->lblFolder->setText(QStringLiteral("Mapa z rezultati ni izbrana."));
    statusBar()->showMessage(QStringLiteral("Izberite mapo z rezultati z gumbom »Odpri mapo …«."));
    return;
  }
  ui_->lblFolder->setText((folders_.size() > 1 ? QStringLiteral("Mape z rezultati (%1): ").arg(folders_.size())
                                               : QStringLiteral("Mapa z rezultati: ")) +
                          QDir::toNativeSeparators(folder_));
  QString status = problem_.isEmpty()
                       ? CountText(static_cast<int>(rows.size()), "rezultat", "rezultata", "rezultati", "rezultatov")
                       : problem_;
  if (const int leftOut = results_.leftOut(); leftOut > 0)
    status += QStringLiteral(" (neštetih: %1 – neujemajočih, prepozno oddanih, brez zapisa o začetku ali zadržanih "
                             "zaradi računa)")
                  .arg(leftOut);
  if (!refused.empty())
    status += QStringLiteral(", ") + CountText(static_cast<int>(refused.size()), "neberljiva datoteka",
                                               "neberljivi datoteki", "neberljive datoteke", "neberljivih datotek");
  const int filtered = resultsSorted_.rowCount();
  if (filtered != static_cast<int>(rows.size())) status += QStringLiteral(", prikazanih %1").arg(filtered);
  const QDateTime look = lastLook_.isValid() ? lastLook_ : QDateTime::currentDateTime();
  status += QStringLiteral(" · mapa pregledana ob ") + look.time().toString(QStringLiteral("hh:mm:ss"));
  statusBar()->showMessage(status);
}

// Under each chart its numbers as a table of one row: the chart's text
// alternative, reached with Tab, read cell by cell, the labels as headers.
void ClassWindow::SetUpChartTables() {
  chartTables_[0] = AddChartTable(ui_->chartsLayout, ui_->chartGrades, QStringLiteral("Učencev"));
  chartTables_[1] = AddChartTable(ui_->chartsLayout, ui_->chartPercent, QStringLiteral("Učencev"));
  chartTables_[2] = AddChartTable(ui_->mistakesLayout, ui_->chartMistakes, QStringLiteral("Napak"));
  // Many kinds, long names: each on two lines rather than cut.
  chartTables_[2]->horizontalHeader()->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
}

QTableWidget *ClassWindow::AddChartTable(QBoxLayout *layout, BarChart *chart, const QString &rowName) {
  const int at = layout->indexOf(chart);
  const int stretch = layout->stretch(at);
  layout->removeWidget(chart);
  auto *column = new QVBoxLayout;
  column->addWidget(chart, 1);
  auto *table = new QTableWidget(1, 0, chart->parentWidget());
  table->setObjectName(chart->objectName() + QStringLiteral("Table"));
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setTabKeyNavigation(false);
  table->setVerticalHeaderItem(0, new QTableWidgetItem(rowName));
  table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  table->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  column->addWidget(table);
  layout->insertLayout(at, column, std::max(stretch, 1));
  return table;
}

void ClassWindow::FillChartTable(const BarChart &chart, QTableWidget *table) {
  table->setAccessibleName(chart.title() + QStringLiteral(", preglednica"));
  const QStringList &labels = chart.labels();
  table->setColumnCount(static_cast<int>(chart.values().size()));
  for (int i = 0; i < table->columnCount(); ++i) {
    QString label = i < labels.size() ? labels.at(i) : QString::number(i + 1);
    table->setHorizontalHeaderItem(i, new QTableWidgetItem(label.replace(QLatin1Char('\n'), QLatin1Char(' '))));
    auto *cell = new QTableWidgetItem(QString::number(chart.values()[static_cast<size_t>(i)]));
    cell->setTextAlignment(Qt::AlignCenter);
    table->setItem(0, i, cell);
  }
  table->resizeRowsToContents();
  QHeaderView *header = table->horizontalHeader();
  // Labels that wrap have room for two lines.
  if ((header->defaultAlignment() & Qt::TextWordWrap) != 0)
    header->setMinimumHeight(header->sizeHint().height() + header->fontMetrics().lineSpacing());
  const int height = std::max(header->sizeHint().height(), header->minimumHeight()) + table->rowHeight(0) +
                     2 * table->frameWidth() +
                     (table->horizontalScrollBar()->isVisible() ? table->horizontalScrollBar()->height() : 0);
  table->setFixedHeight(height);
}

void ClassWindow::ChooseFolder() {
  const QString start = watcher_.opened() ? folder_ : QDir::homePath();
  const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("Izberite mapo z rezultati"), start);
  if (!folder.isEmpty()) OpenFolder(folder);
}

// A saved export is said in a message box, which a screen reader reads as
// an alert, and stays in the status bar; the status bar alone is read by nobody.
void ClassWindow::Announce(const QString &text) {
  statusBar()->showMessage(text);
  // Where a callback is set it takes the text in place of the box, so nothing waits for a click.
  // The status bar gets the text either way.
  if (announce_) {
    announce_(text);
    return;
  }
  QMessageBox box(QMessageBox::Information, windowTitle(), text, QMessageBox::Ok, this);
  // Texts contain file paths and command output; as plain text, a "<" in them is shown and not
  // read as markup.
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

namespace {

// A name the teacher typed, with the export's suffix; never a .json, so an
// export cannot take a result file's place.
QString ExportPath(QString path, const QString &suffix) {
  // An empty path means a cancelled dialog and stays empty. The suffix is compared without regard
  // to case: "ocene.CSV" is kept, "ocene" becomes "ocene.csv", and "ocene.json" becomes
  // "ocene.json.csv".
  if (path.isEmpty()) return {};
  if (QFileInfo(path).suffix().compare(suffix, Qt::CaseInsensitive) != 0) path += QLatin1Char('.') + suffix;
  return path;
}

// Today's name in the home folder, for the save dialog to start from.
QString SuggestedPath(const QString &stem, const QString &suffix) {
  return QDir::home().filePath(
      QStringLiteral("%1-%2.%3").arg(stem, QDate::currentDate().toString(Qt::ISODate), suffix));
}

QString SuggestedPath(const char *stem, const QString &suffix) { return SuggestedPath(QLatin1String(stem), suffix); }

// What an export takes where the filter hides rows, "12 od 40 vrstic, kot
// jih kaže filter"; empty where it takes them all.
QString ShownRowsText(size_t shown, size_t all) {
  if (shown == all) return {};
  return QStringLiteral("%1 od %2 %3, kot jih kaže filter")
      .arg(shown)
      .arg(all)
      .arg(all % 100 == 1 ? QStringLiteral("vrstice") : QStringLiteral("vrstic"));
}

QString TitleWith(const QString &title, const QString &rowsText) {
  return rowsText.isEmpty() ? title : title + QStringLiteral(" – ") + rowsText;
}

} // namespace

std::optional<ClassWindow::ExportTarget> ClassWindow::AskExportPath(QWidget *parent, const QString &title,
                                                                    const QString &filter, const QString &suffix,
                                                                    QString suggested) {
  for (;;) {
    // The dialog asks nothing of a name that exists: the suffix may yet be
    // added, and the question must be about the file that is written.
    const QString path = ExportPath(
        QFileDialog::getSaveFileName(parent, title, suggested, filter, nullptr, QFileDialog::DontConfirmOverwrite),
        suffix);
    if (path.isEmpty()) return std::nullopt;
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) return ExportTarget{path, false};
    QMessageBox question(QMessageBox::Warning, title,
                         QStringLiteral("Datoteka »%1« že obstaja.\nAli jo želite zamenjati?").arg(info.fileName()),
                         QMessageBox::Yes | QMessageBox::No, parent);
    question.setTextFormat(Qt::PlainText);
    question.button(QMessageBox::Yes)->setText(QStringLiteral("&Zamenjaj"));
    question.button(QMessageBox::No)->setText(QStringLiteral("&Drugo ime …"));
    question.setDefaultButton(QMessageBox::No);
    if (question.exec() == QMessageBox::Yes) return ExportTarget{path, true};
    suggested = path;
  }
}

// Through the one publisher: a new name never takes another's file, even
// one that appeared after the question; a confirmed one is replaced whole.
// Either way the file has the ordinary mode of a new file (the umask's).
void ClassWindow::SaveBytes(const ExportTarget &target, const QByteArray &bytes, const QString &rowsText) {
  const std::filesystem::path file(QFile::encodeName(target.path).toStdString());
  const std::string_view view(bytes.constData(), static_cast<size_t>(bytes.size()));
  const Published published = target.replace ? ReplaceFileAtomically(file, view) : PublishNewFile(file, view);
  const QString shown = QDir::toNativeSeparators(target.path);
  if (!published.error) {
    Announce(QStringLiteral("Shranjeno: ") + shown +
             (rowsText.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(rowsText)));
    return;
  }
  const StepError &error = published.error;
  const QString why = error.step == Step::CreateFile && error.code == std::errc::file_exists
                          ? QStringLiteral("medtem je nastala datoteka s tem imenom, ki je izvoz ne zamenja")
                      : error.step == Step::ProtectedFile ? QStringLiteral("datoteka je zaščitena pred pisanjem")
                                                          : QString::fromLocal8Bit(error.code.message());
  QMessageBox::warning(this, windowTitle(), QStringLiteral("Datoteke %1 ni bilo mogoče shraniti: %2").arg(shown, why));
}

// The rows the filter shows, in the table's own order.
std::vector<ClassRow> ClassWindow::ShownRows() const {
  const RowFilter &filter = resultsSorted_.filter();
  std::vector<ClassRow> shown;
  for (const ClassRow &row : results_.rows())
    if (PassesFilter(row, filter)) shown.push_back(row);
  return SortedRows(std::move(shown));
}

void ClassWindow::ExportCsv() {
  const std::vector<ClassRow> rows = ShownRows();
  const QString told = ShownRowsText(rows.size(), results_.rows().size());
  const auto target = AskExportPath(this, TitleWith(QStringLiteral("Izvozi preglednico CSV"), told),
                                    QStringLiteral("Preglednica CSV (*.csv)"), QStringLiteral("csv"),
                                    SuggestedPath("razred", QStringLiteral("csv")));
  if (target) SaveBytes(*target, ClassCsv(rows, QLocale::system()), told);
}

void ClassWindow::ExportXlsx() {
  const std::vector<ClassRow> rows = ShownRows();
  const QString told = ShownRowsText(rows.size(), results_.rows().size());
  const auto target = AskExportPath(this, TitleWith(QStringLiteral("Izvozi preglednico XLSX"), told),
                                    QStringLiteral("Preglednica Excel (*.xlsx)"), QStringLiteral("xlsx"),
                                    SuggestedPath("razred", QStringLiteral("xlsx")));
  if (!target) return;
  try {
    SaveBytes(*target, ClassXlsx(rows, QDateTime::currentDateTime()), told);
  } catch (const XlsxError &error) {
    QMessageBox::warning(this, windowTitle(),
                         QStringLiteral("Preglednice XLSX ni bilo mogoče sestaviti: ") +
                             QString::fromUtf8(error.what()));
  }
}

void ClassWindow::ExportPdf() {
  const std::vector<ClassRow> rows = ShownRows();
  const QString told = ShownRowsText(rows.size(), results_.rows().size());
  const auto target =
      AskExportPath(this, TitleWith(QStringLiteral("Izvozi pregled PDF"), told), QStringLiteral("Dokument PDF (*.pdf)"),
                    QStringLiteral("pdf"), SuggestedPath("razred", QStringLiteral("pdf")));
  if (!target) return;
  try {
    SaveBytes(*target,
              // The folder that cannot be read, as the status bar tells it: the watcher tells the first.
              ClassSummaryPdf(rows, folder_, QDateTime::currentDateTime(), static_cast<int>(refused_.files().size()),
                              NotMatchingCount(rows), problem_.isEmpty() ? QStringList() : QStringList{problem_}),
              told);
  } catch (const std::exception &error) {
    QMessageBox::warning(this, windowTitle(),
                         QStringLiteral("Dokumenta PDF ni bilo mogoče sestaviti: ") +
                             QString::fromLocal8Bit(error.what()));
  }
}

namespace {

// Tab leaves a date filter that shows "—" as it leaves one with a date:
// QDateEdit keeps the focus on its special value.
class DateFilterEdit : public QDateEdit {
public:
  using QDateEdit::QDateEdit;

  // Its calendar opens at the date shown, and at today's month while "—"
  // shows: the lowest date, which stands for no limit, is no page to begin at.
  void OpenCalendarAtToday() {
    if (QCalendarWidget *calendar = calendarWidget()) calendar->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::Show && date() == minimumDate())
      if (auto *calendar = qobject_cast<QCalendarWidget *>(watched)) {
        const QDate today = QDate::currentDate();
        calendar->setCurrentPage(today.year(), today.month());
      }
    return QDateEdit::eventFilter(watched, event);
  }

  void keyPressEvent(QKeyEvent *event) override {
    const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    if (tab && date() == minimumDate() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
      const bool forward = event->key() == Qt::Key_Tab && !event->modifiers().testFlag(Qt::ShiftModifier);
      // Past QDateTimeEdit's own, which would stay.
      if (QWidget::focusNextPrevChild(forward)) { // NOLINT(bugprone-parent-virtual-call)
        event->accept();
        return;
      }
    }
    QDateEdit::keyPressEvent(event);
  }
};

} // namespace

void ClassWindow::SetUpFilters() {
  filters_ = std::make_unique<Filters>();
  Filters &f = *filters_;
  auto *bar = new QHBoxLayout;
  const auto labelled = [&](const QString &text, QWidget *widget) {
    auto *label = new QLabel(text, ui_->tabResults);
    label->setBuddy(widget);
    bar->addWidget(label);
    bar->addWidget(widget);
  };
  f.classFolder = new QComboBox(ui_->tabResults);
  f.classFolder->setObjectName(QStringLiteral("filterClassFolder"));
  labelled(QStringLiteral("&Mapa:"), f.classFolder);
  f.test = new QComboBox(ui_->tabResults);
  f.test->setObjectName(QStringLiteral("filterTest"));
  labelled(QStringLiteral("Pre&izkus:"), f.test);
  const auto dateEdit = [&](const char *name) {
    auto *edit = new DateFilterEdit(ui_->tabResults);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("d. M. yyyy"));
    // The lowest date stands for no limit.
    edit->setMinimumDate(QDate(2000, 1, 1));
    edit->setSpecialValueText(QStringLiteral("—"));
    edit->setDate(edit->minimumDate());
    edit->OpenCalendarAtToday();
    return edit;
  };
  f.from = dateEdit("filterFrom");
  labelled(QStringLiteral("&Od:"), f.from);
  f.to = dateEdit("filterTo");
  labelled(QStringLiteral("&Do:"), f.to);
  f.pupil = new QComboBox(ui_->tabResults);
  f.pupil->setObjectName(QStringLiteral("filterPupil"));
  // Sized by a length, not by measuring every pupil of a school year at each new one.
  f.pupil->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  f.pupil->setMinimumContentsLength(kPupilChoiceCharacters);
  labelled(QStringLiteral("&Učenec:"), f.pupil);
  f.history = new QPushButton(QStringLiteral("&Zgodovina učenca …"), ui_->tabResults);
  f.history->setObjectName(QStringLiteral("btnHistory"));
  bar->addWidget(f.history);
  accept_ = new QPushButton(QStringLiteral("&Sprejmi označeni rezultat"), ui_->tabResults);
  accept_->setObjectName(QStringLiteral("btnAccept"));
  accept_->setToolTip(QStringLiteral("Vrstico z drugim računom ali z isto oznako reševanja pod drugim imenom šteje, "
                                     "ko ste preverili, da je prava."));
  accept_->setEnabled(false);
  connect(accept_, &QPushButton::clicked, this, &ClassWindow::AcceptSelected);
  bar->addWidget(accept_);
  bar->addStretch(1);
  ui_->resultsLayout->insertLayout(0, bar);

  auto *tests = new QHBoxLayout;
  f.tree = new QPushButton(QStringLiteral("Odpri šolsko leto …"), this);
  f.tree->setObjectName(QStringLiteral("btnOpenTree"));
  f.newTest = new QPushButton(QStringLiteral("Nov preizkus …"), this);
  f.newTest->setObjectName(QStringLiteral("btnNewTest"));
  f.key = new QPushButton(QStringLiteral("Rešitve preizkusa …"), this);
  f.key->setObjectName(QStringLiteral("btnKey"));
  f.paper = new QPushButton(QStringLiteral("Preizkus na papirju …"), this);
  f.paper->setObjectName(QStringLiteral("btnPaper"));
  f.retire = new QPushButton(QStringLiteral("Zaključi preizkus …"), this);
  f.retire->setObjectName(QStringLiteral("btnRetireTest"));
  f.retire->setToolTip(QStringLiteral("Kvizi preizkusa ne vzamejo več; njegova datoteka ostane v mapi z datumom v "
                                      "imenu. Nato lahko naredite nov preizkus."));
  for (QPushButton *button : {f.tree, f.newTest, f.key, f.paper, f.retire}) tests->addWidget(button);
  tests->addStretch(1);
  ui_->mainLayout->insertLayout(1, tests);

  for (QComboBox *box : {f.classFolder, f.test, f.pupil})
    connect(box, &QComboBox::currentIndexChanged, this, &ClassWindow::FilterChanged);
  for (QDateEdit *edit : {f.from, f.to}) connect(edit, &QDateEdit::dateChanged, this, &ClassWindow::FilterChanged);
  connect(f.history, &QPushButton::clicked, this, &ClassWindow::ShowHistory);
  connect(f.tree, &QPushButton::clicked, this, &ClassWindow::ChooseTree);
  connect(f.newTest, &QPushButton::clicked, this, &ClassWindow::NewTest);
  connect(f.key, &QPushButton::clicked, this, [this] { SaveTestSheet(TestSheet::AnswerKey); });
  connect(f.paper, &QPushButton::clicked, this, [this] { SaveTestSheet(TestSheet::PaperVersion); });
  connect(f.retire, &QPushButton::clicked, this, &ClassWindow::RetireTest);
  FillFilterChoices();
}

namespace {

// Refills a choice box with (text, key) pairs, keeping the chosen key where it is still there.
void Refill(QComboBox *box, const std::vector<std::pair<QString, QString>> &choices) {
  const QString chosen = box->currentData().toString();
  // Clearing and adding items would each report a new current choice, and FilterChanged would run
  // with half-filled boxes and lose the filter. The caller therefore has to call FilterChanged
  // itself once all boxes are filled.
  const QSignalBlocker quiet(box);
  box->clear();
  for (const auto &[text, key] : choices) box->addItem(text, key);
  // The key is looked up and not the position, since new entries shift positions. A key that is
  // gone falls back to the first entry, which lifts that restriction.
  const int at = box->findData(chosen);
  box->setCurrentIndex(at >= 0 ? at : 0);
}

} // namespace

void ClassWindow::FillFilterChoices() { FillFilterChoices(ChoicesOf(results_.rows())); }

void ClassWindow::FillFilterChoices(const TableChoices &choices) {
  if (!filters_) return;
  Filters &f = *filters_;
  std::vector<std::pair<QString, QString>> folders = {{QStringLiteral("vse"), {}}};
  for (const QString &folder : choices.classFolders) folders.emplace_back(folder, folder);
  Refill(f.classFolder, folders);
  f.classFolder->setEnabled(!choices.classFolders.isEmpty());

  std::vector<std::pair<QString, QString>> tests = {{QStringLiteral("vsi"), {}},
                                                    {QStringLiteral("brez preizkusa"), QStringLiteral("-")}};
  // This teacher's own tests, before any result of theirs has come in.
  QStringList codes = choices.testCodes;
  for (const OwnTestIn &own : ownTests_)
    if (const QString code = QString::fromStdString(own.test.code.Text()); !codes.contains(code)) codes << code;
  codes.sort();
  for (const QString &code : codes) tests.emplace_back(code, code);
  Refill(f.test, tests);

  std::vector<std::pair<QString, QString>> pupils = {{QStringLiteral("vsi"), {}}};
  for (const PupilChoice &choice : choices.pupils) pupils.emplace_back(choice.label, choice.key);
  Refill(f.pupil, pupils);
  for (size_t i = 0; i < choices.pupils.size(); ++i)
    f.pupil->setItemData(static_cast<int>(i) + 1, choices.pupils[i].shownName, kShownNameRole);
  FilterChanged();
}

// Arriving rows add their pupils in their places; a class folder or a test
// not chosen before fills those choices again (there are few of them).
void ClassWindow::AddChoices(const std::vector<ClassRow> &arriving) {
  if (!filters_) return;
  Filters &f = *filters_;
  bool refill = false;
  for (const ClassRow &row : arriving) {
    if (!row.classFolder.isEmpty() && f.classFolder->findData(row.classFolder) < 0) refill = true;
    if (row.result().test && row.mismatch.isEmpty() &&
        f.test->findData(QString::fromStdString(row.result().test->code)) < 0)
      refill = true;
  }
  if (refill) {
    FillFilterChoices();
    return;
  }
  // Made once: a collator is costly to open, and this runs on the window's thread alone.
  static const QCollator collator = SlovenianCollator();
  const QSignalBlocker quiet(f.pupil);
  for (const PupilChoice &choice : PupilChoicesOf(arriving)) {
    if (f.pupil->findData(choice.key) >= 0) continue;
    // After "vsi", in the names' order.
    int low = 1;
    int high = f.pupil->count();
    while (low < high) {
      const int middle = (low + high) / 2;
      if (collator.compare(f.pupil->itemData(middle, kShownNameRole).toString(), choice.shownName) <= 0)
        low = middle + 1;
      else
        high = middle;
    }
    f.pupil->insertItem(low, choice.label, choice.key);
    f.pupil->setItemData(low, choice.shownName, kShownNameRole);
  }
}

// A new name wider than the column widens it, up to the column's limit.
void ClassWindow::FitNewNames(const std::vector<QString> &namesLongestFirst) {
  QTableView *table = ui_->tableResults;
  const QFontMetrics metrics = table->fontMetrics();
  const int limit = metrics.averageCharWidth() * kNameColumnCharacters;
  // The cell's margins, as the style draws them around its text.
  const int margins = 2 * (table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1);
  int widest = table->columnWidth(ResultsTableModel::Name);
  if (widest >= limit) return;
  // Each name measured once, the longest first, until a name even of the
  // font's widest glyphs could not be wider: a school year's batch has
  // tens of thousands of rows and few names.
  for (const QString &name : namesLongestFirst) {
    if (name.size() * metrics.maxWidth() + margins <= widest || widest >= limit) break;
    widest = std::max(widest, std::min(limit, metrics.horizontalAdvance(name) + margins));
  }
  if (widest > table->columnWidth(ResultsTableModel::Name)) table->setColumnWidth(ResultsTableModel::Name, widest);
}

void ClassWindow::FilterChanged() {
  const Filters &f = *filters_;
  RowFilter filter;
  filter.classFolder = f.classFolder->currentData().toString();
  filter.testCode = f.test->currentData().toString();
  if (f.from->date() != f.from->minimumDate()) filter.from = f.from->date();
  if (f.to->date() != f.to->minimumDate()) filter.to = f.to->date();
  filter.pupil = f.pupil->currentData().toString();
  f.history->setEnabled(!HistoryPupil().isEmpty());
  const bool ownTest = SheetTest().has_value();
  f.key->setEnabled(ownTest);
  f.paper->setEnabled(ownTest);
  if (filter.classFolder == resultsSorted_.filter().classFolder &&
      filter.testCode == resultsSorted_.filter().testCode && filter.from == resultsSorted_.filter().from &&
      filter.to == resultsSorted_.filter().to && filter.pupil == resultsSorted_.filter().pupil)
    return;
  resultsSorted_.SetFilter(filter);
  ShowCounts();
  ShowStatus();
}

// Goes through the boxes, so they and the filter in force cannot disagree. A key that a box does
// not have selects its first entry. Each box that changes already calls FilterChanged; the last
// call covers the case that none did and returns early otherwise.
void ClassWindow::SetFilter(const RowFilter &filter) {
  Filters &f = *filters_;
  const auto choose = [](QComboBox *box, const QString &key) {
    const int at = box->findData(key);
    box->setCurrentIndex(at >= 0 ? at : 0);
  };
  choose(f.classFolder, filter.classFolder);
  choose(f.test, filter.testCode);
  choose(f.pupil, filter.pupil);
  f.from->setDate(filter.from.isValid() ? filter.from : f.from->minimumDate());
  f.to->setDate(filter.to.isValid() ? filter.to : f.to->minimumDate());
  FilterChanged();
}

void ClassWindow::ChooseTree() {
  const QString start = watcher_.opened() ? folder_ : QDir::homePath();
  const QString root = QFileDialog::getExistingDirectory(
      this, QStringLiteral("Izberite mapo šolskega leta (z mapo za vsak razred ali preizkus)"), start);
  if (!root.isEmpty()) OpenFolders(FoldersOfTree(root), root);
}

void ClassWindow::ShowHistory() {
  const QString key = HistoryPupil();
  if (key.isEmpty()) return;
  const PupilHistory history = HistoryOf(results_.rows(), key);
  PupilHistoryDialog dialog(history, this);
  const QString stem =
      QStringLiteral("zgodovina-") + FileNamePartOf(history.rows.empty() ? QString() : history.rows.back().shownName);
  connect(&dialog, &PupilHistoryDialog::pdfRequested, &dialog, [this, &history, &dialog, &stem] {
    const auto target =
        AskExportPath(&dialog, QStringLiteral("Izvozi zgodovino učenca PDF"), QStringLiteral("Dokument PDF (*.pdf)"),
                      QStringLiteral("pdf"), SuggestedPath(stem, QStringLiteral("pdf")));
    if (!target) return;
    try {
      SaveBytes(*target, PupilHistoryPdf(history, QDateTime::currentDateTime()));
    } catch (const std::exception &error) {
      QMessageBox::warning(&dialog, windowTitle(),
                           QStringLiteral("Dokumenta PDF ni bilo mogoče sestaviti: ") +
                               QString::fromLocal8Bit(error.what()));
    }
  });
  if (historyShown_)
    historyShown_(dialog);
  else
    dialog.exec();
}

void ClassWindow::ShowAttempt(const QModelIndex &index) {
  const QModelIndex source = resultsSorted_.mapToSource(index);
  if (!source.isValid() || static_cast<size_t>(source.row()) >= results_.rows().size()) return;
  // In the locale the table shows its points in.
  const PupilAttempt attempt = AttemptOf(results_.rows()[static_cast<size_t>(source.row())], QLocale::system());
  PupilAttemptDialog dialog(attempt, this);
  connect(&dialog, &PupilAttemptDialog::pdfRequested, &dialog, [this, &attempt, &dialog] {
    const auto target =
        AskExportPath(&dialog, QStringLiteral("Shrani reševanje učenca PDF"), QStringLiteral("Dokument PDF (*.pdf)"),
                      QStringLiteral("pdf"), QDir::home().filePath(attempt.fileName));
    if (!target) return;
    try {
      SaveBytes(*target, PupilAttemptPdf(attempt, QDateTime::currentDateTime()));
    } catch (const std::exception &error) {
      QMessageBox::warning(&dialog, windowTitle(),
                           QStringLiteral("Dokumenta PDF ni bilo mogoče sestaviti: ") +
                               QString::fromLocal8Bit(error.what()));
    }
  });
  if (attemptShown_)
    attemptShown_(dialog);
  else
    dialog.exec();
}

namespace {

// The teacher's separators, for the sheets and the extra time's factor.
NumberFormat WindowNumberFormat() {
  const QLocale locale;
  return {locale.decimalPoint().toStdString(), locale.groupSeparator().toStdString()};
}

QString Shown(const std::filesystem::path &path) {
  return QDir::toNativeSeparators(QFile::decodeName(QByteArray::fromStdString(path.native())));
}

QString ErrorText(const std::error_code &error) { return QString::fromLocal8Bit(error.message()); }

// What became of a new test, in the window's words; empty when it was made.
QString NewTestProblem(const TestActionResult &made, const NewTestRequest &request) {
  const QString folder = Shown(request.folder);
  switch (made.outcome) {
  case TestActionOutcome::Done: return {};
  case TestActionOutcome::FolderUnreadable:
    return QStringLiteral("Mape z rezultati %1 ni mogoče odpreti: %2.").arg(folder, ErrorText(made.error));
  case TestActionOutcome::FolderNotOwned:
    return QStringLiteral("Mapa %1 ni vaša (njen lastnik je %2), zato bi kvizi učencev preizkus zavrnili. Preizkus "
                          "naj naredi lastnik mape.")
        .arg(folder, VisibleText(made.owner));
  case TestActionOutcome::TestExists:
    if (!made.owner.empty()) {
      return QStringLiteral("V mapi %1 že je preizkus (%2), zapisal ga je uporabnik %3, ne vi. Starega najprej "
                            "umaknite iz mape; novega čezenj program ne zapiše.")
          .arg(folder, QLatin1String(kTestDefinitionFileName), Shown(made.owner));
    }
    return QStringLiteral("V mapi %1 že je preizkus (%2). Starega najprej zaključite (»Zaključi preizkus«); novega "
                          "čezenj program ne zapiše.")
        .arg(folder, QLatin1String(kTestDefinitionFileName));
  case TestActionOutcome::UnknownGroup:
    return QStringLiteral("Skupine »%1« v tem sistemu ni; skupina z več časa mora biti obstoječa skupina Unix.")
        .arg(VisibleText(request.extraTime->group));
  case TestActionOutcome::KeyUnavailable:
    return QStringLiteral("Vašega ključa za podpis preizkusov %1 ni mogoče prebrati ali narediti: %2.")
        .arg(Shown(made.file), ErrorText(made.error));
  case TestActionOutcome::KeyBroken:
    return QStringLiteral("Vašega ključa za podpis preizkusov %1 ni mogoče prebrati: datoteka ne drži ključa. "
                          "Umaknite jo; program naredi nov ključ.")
        .arg(Shown(made.file));
  default: return QStringLiteral("Preizkusa ni mogoče zapisati v %1: %2.").arg(Shown(made.file), ErrorText(made.error));
  }
}

QString SheetProblem(const TestActionResult &written) {
  switch (written.outcome) {
  case TestActionOutcome::Done: return {};
  case TestActionOutcome::SheetNotBuilt:
    return QStringLiteral("PDF-ja ni mogoče sestaviti: %1.").arg(ErrorText(written.error));
  case TestActionOutcome::FileExists:
    return QStringLiteral("Datoteka %1 že obstaja; izberite drugo ime.").arg(Shown(written.file));
  default:
    return QStringLiteral("Datoteke %1 ni mogoče zapisati: %2.").arg(Shown(written.file), ErrorText(written.error));
  }
}

} // namespace

ClassTestContext ClassWindow::TestContext() const {
  return testContext_ ? *testContext_ : SystemClassTestContext(WindowNumberFormat());
}

void ClassWindow::Warn(const QString &text) {
  statusBar()->showMessage(text);
  if (warn_) {
    warn_(text);
    return;
  }
  QMessageBox::warning(this, windowTitle(), text);
}

void ClassWindow::NewTest() {
  if (folders_.size() != 1) return;
  NewTestDialog dialog(this);
  if ((newTestShown_ ? newTestShown_(dialog) : dialog.exec()) != QDialog::Accepted) return;
  const auto asked = dialog.Request(QFile::encodeName(folders_.front()).toStdString());
  if (const QString *why = std::get_if<QString>(&asked)) {
    Warn(*why);
    return;
  }
  const NewTestRequest &request = std::get<NewTestRequest>(asked);
  const ClassTestContext context = TestContext();
  const TestActionResult made = MakeClassTest(request, context);
  if (const QString problem = NewTestProblem(made, request); !problem.isEmpty()) {
    Warn(problem);
    return;
  }
  QString told = QStringLiteral("Preizkus je narejen v mapi %1. Koda za tablo: %2.")
                     .arg(Shown(request.folder), QString::fromStdString(made.test.code.Text()));
  if (made.test.minutes) {
    told += QStringLiteral(" Čas reševanja: %1 min").arg(*made.test.minutes);
    if (made.test.extraTime)
      told += QStringLiteral("; skupina %1 ima %2-krat toliko časa")
                  .arg(QString::fromStdString(made.test.extraTime->group),
                       QString::fromStdString(GeneralNumberText(made.test.extraTime->factor, context.number)));
    told += QLatin1Char('.');
  }
  // Its code in the filter at once, chosen, before any result comes in.
  FindOwnTests();
  FillFilterChoices();
  const int at = filters_->test->findData(QString::fromStdString(made.test.code.Text()));
  if (at >= 0) filters_->test->setCurrentIndex(at);
  ShowStatus();
  Announce(told);
}

void ClassWindow::FindOwnTests() {
  ownTests_.clear();
  const ClassTestContext context = TestContext();
  for (const QString &folder : folders_) {
    const OwnTest own = DefinitionOfOwnTest(QFile::encodeName(folder).toStdString(), std::nullopt, context);
    if (own.problem == OwnTestProblem::None) ownTests_.push_back({folder, own.test});
  }
}

std::optional<ClassWindow::OwnTestIn> ClassWindow::SheetTest() const {
  if (!filters_) return std::nullopt;
  const QString code = filters_->test->currentData().toString();
  if (code.isEmpty()) return ownTests_.size() == 1 ? std::optional(ownTests_.front()) : std::nullopt;
  for (const OwnTestIn &own : ownTests_)
    if (QString::fromStdString(own.test.code.Text()) == code) return own;
  return std::nullopt;
}

void ClassWindow::SaveTestSheet(TestSheet sheet) {
  const std::optional<OwnTestIn> test = SheetTest();
  if (!test) return;
  const QString code = QString::fromStdString(test->test.code.Text());
  const bool key = sheet == TestSheet::AnswerKey;
  const QString suggested = QDir::home().filePath(
      QStringLiteral("%1-%2.pdf").arg(key ? QStringLiteral("resitve") : QStringLiteral("preizkus"), code));
  // Never over an existing file: the action refuses one, and the dialog does not offer to replace it.
  const QString path =
      saveSheetPath_
          ? saveSheetPath_(suggested)
          : ExportPath(QFileDialog::getSaveFileName(this,
                                                    key ? QStringLiteral("Shrani rešitve preizkusa")
                                                        : QStringLiteral("Shrani preizkus za reševanje na papirju"),
                                                    suggested, QStringLiteral("Dokument PDF (*.pdf)"), nullptr,
                                                    QFileDialog::DontConfirmOverwrite),
                       QStringLiteral("pdf"));
  if (path.isEmpty()) return;
  TestSheetRequest request;
  request.sheet = sheet;
  request.folder = QFile::encodeName(test->folder).toStdString();
  request.code = test->test.code;
  request.file = QFile::encodeName(path).toStdString();
  // The action reads the definition again: it may have changed since the folder was opened.
  const TestActionResult written = WriteTestSheet(request, TestContext());
  if (written.outcome == TestActionOutcome::NotOwnTest) {
    Warn(QString::fromStdString(OwnTestProblemMessage(written.own, request.folder)));
    FindOwnTests();
    FillFilterChoices();
    return;
  }
  if (const QString problem = SheetProblem(written); !problem.isEmpty()) {
    Warn(problem);
    return;
  }
  Announce((key ? QStringLiteral("Rešitve preizkusa %1 so shranjene v %2.")
                : QStringLiteral("Preizkus %1 za reševanje na papirju je shranjen v %2."))
               .arg(code, Shown(request.file)));
}

void ClassWindow::RetireTest() {
  if (folders_.size() != 1 || ownTests_.empty()) return;
  const QString code = QString::fromStdString(ownTests_.front().test.code.Text());
  const QString question = QStringLiteral("Zaključim preizkus %1? Kvizi ga ne bodo več vzeli; njegova datoteka ostane "
                                          "v mapi z datumom v imenu. Nato lahko naredite nov preizkus.")
                               .arg(code);
  const bool yes = confirm_ ? confirm_(question)
                            : QMessageBox::question(this, windowTitle(), question, QMessageBox::Yes | QMessageBox::No,
                                                    QMessageBox::No) == QMessageBox::Yes;
  if (!yes) return;
  const std::filesystem::path folder = QFile::encodeName(folders_.front()).toStdString();
  const TestActionResult retired = RetireClassTest(folder, TestContext());
  FindOwnTests();
  FillFilterChoices();
  ShowStatus();
  if (retired.outcome == TestActionOutcome::NotOwnTest) {
    Warn(QString::fromStdString(OwnTestProblemMessage(retired.own, folder)));
    return;
  }
  if (retired.outcome != TestActionOutcome::Done) {
    Warn(QStringLiteral("Preizkusa v mapi %1 ni mogoče zaključiti: %2.").arg(Shown(folder), ErrorText(retired.error)));
    return;
  }
  Announce(QStringLiteral("Preizkus %1 je zaključen: kvizi ga ne vzamejo več, njegova datoteka je zdaj %2. Zdaj lahko "
                          "naredite nov preizkus.")
               .arg(code, Shown(retired.file)));
}

} // namespace kalvero::classview
