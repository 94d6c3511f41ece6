// SPDX-License-Identifier: MIT
#include "class_window.h"

#include <QApplication>
#include <QColor>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLocale>
#include <QMessageBox>
#include <QPainter>
#include <QPromise>
#include <QProxyStyle>
#include <QSaveFile>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOption>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QThreadPool>
#include <QTime>
#include <QVBoxLayout>

#include <algorithm>

#include "class_pdf.h"
#include "class_xlsx.h"
#include "ui_class_window.h"

namespace kalvero::classview {
namespace {

constexpr int kSoonMs = 150;
constexpr int kPollMs = 1000;

// Tab leaves a table for the next control (the arrow keys move among the
// cells); the name is what a screen reader calls it.
void SetUpKeysAndName(QTableView *table, const QString &name) {
  table->setTabKeyNavigation(false);
  table->setAccessibleName(name);
}

void SetUpTable(QTableView *table, QSortFilterProxyModel &proxy, QAbstractItemModel &model) {
  proxy.setSourceModel(&model);
  proxy.setSortRole(SortRole);
  table->setModel(&proxy);
  table->verticalHeader()->hide();
  // Compact rows: a class of thirty fits on one screen.
  table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 8);
  table->horizontalHeader()->setStretchLastSection(true);
  table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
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
    painter->drawRect(QRectF(option->rect).adjusted(1, 1, -1, -1));
    painter->restore();
  }
};

// The share of pupils who got a question right, as a bar behind its text:
// the hard conversions stand out at a glance.
class ShareBarDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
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

} // namespace

ClassWindow::ClassWindow(QWidget *parent) : QMainWindow(parent), ui_(std::make_unique<Ui::ClassWindow>()) {
  ui_->setupUi(this);
  if (dynamic_cast<FocusRingStyle *>(QApplication::style()) == nullptr) {
    // The application owns its style.
    auto *style = new FocusRingStyle(QStyleFactory::create(QApplication::style()->name()));
    style->setParent(QCoreApplication::instance());
    QApplication::setStyle(style);
  }
  SetUpKeysAndName(ui_->tableResults, QStringLiteral("Rezultati učencev"));
  SetUpKeysAndName(ui_->tableQuestions, QStringLiteral("Pravilni odgovori po nalogah"));
  SetUpKeysAndName(ui_->tableRefused, QStringLiteral("Neberljive datoteke"));
  SetUpChartTables();
  SetUpTable(ui_->tableResults, resultsSorted_, results_);
  SetUpTable(ui_->tableQuestions, questionsSorted_, questions_);
  ui_->tableResults->sortByColumn(ResultsTableModel::Name, Qt::AscendingOrder);
  ui_->tableQuestions->sortByColumn(QuestionsModel::Slot, Qt::AscendingOrder);
  ui_->tableRefused->horizontalHeader()->setStretchLastSection(true);
  ui_->tableRefused->verticalHeader()->hide();
  ui_->tableRefused->verticalHeader()->setDefaultSectionSize(ui_->tableRefused->fontMetrics().height() + 8);
  ui_->tableQuestions->setItemDelegateForColumn(QuestionsModel::Share, new ShareBarDelegate(ui_->tableQuestions));

  soon_.setSingleShot(true);
  soon_.setInterval(kSoonMs);
  poll_.setInterval(kPollMs);
  connect(&soon_, &QTimer::timeout, this, &ClassWindow::Refresh);
  connect(&poll_, &QTimer::timeout, this, &ClassWindow::Refresh);
  connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { soon_.start(); });
  connect(ui_->btnOpen, &QPushButton::clicked, this, &ClassWindow::ChooseFolder);
  connect(ui_->btnCsv, &QPushButton::clicked, this, &ClassWindow::ExportCsv);
  connect(ui_->btnXlsx, &QPushButton::clicked, this, &ClassWindow::ExportXlsx);
  connect(ui_->btnPdf, &QPushButton::clicked, this, &ClassWindow::ExportPdf);
  connect(&reading_, &QFutureWatcher<FolderState>::finished, this, &ClassWindow::ShowRead);
  Show();
}

ClassWindow::~ClassWindow() = default;

void ClassWindow::OpenFolder(const QString &folder) {
  if (!watcher_.directories().isEmpty()) watcher_.removePaths(watcher_.directories());
  folder_ = QDir(folder).absolutePath();
  reader_ = std::make_shared<FolderReader>(folder_);
  shown_ = {};
  watcher_.addPath(folder_);
  poll_.start();
  Show();
  Refresh();
}

void ClassWindow::Refresh() {
  if (!reader_) return;
  // The folder may have appeared since, or been replaced.
  if (watcher_.directories().isEmpty()) watcher_.addPath(folder_);
  if (reading_.isRunning()) {
    readAgain_ = true;
    return;
  }
  auto promise = std::make_shared<QPromise<FolderState>>();
  reading_.setFuture(promise->future());
  promise->start();
  QThreadPool::globalInstance()->start([promise, reader = reader_] {
    FolderState state;
    state.reader = reader.get();
    state.changed = reader->Refresh();
    state.problem = reader->problem();
    state.rows = reader->Rows();
    state.refused = reader->Refused();
    promise->addResult(std::move(state));
    promise->finish();
  });
}

void ClassWindow::ShowRead() {
  if (reading_.future().resultCount() > 0) {
    FolderState state = reading_.future().takeResult();
    // Only a reading of the folder now open is shown.
    if (state.reader == reader_.get() && (state.changed || shown_.problem != state.problem)) {
      shown_ = std::move(state);
      Show();
    }
  }
  if (std::exchange(readAgain_, false)) Refresh();
}

void ClassWindow::Show() {
  const bool open = reader_ != nullptr;
  const std::vector<ClassRow> &rows = shown_.rows;
  const std::vector<RefusedFile> &refused = shown_.refused;
  results_.SetRows(rows);
  const ClassSummary summary = SummaryOf(rows);
  questions_.SetSummary(summary);

  ui_->tableRefused->setRowCount(static_cast<int>(refused.size()));
  for (int i = 0; i < static_cast<int>(refused.size()); ++i) {
    ui_->tableRefused->setItem(i, 0, new QTableWidgetItem(refused[static_cast<size_t>(i)].fileName));
    ui_->tableRefused->setItem(i, 1, new QTableWidgetItem(refused[static_cast<size_t>(i)].reason));
    // A screen reader names the row by its file; the header stays hidden.
    ui_->tableRefused->setVerticalHeaderItem(i, new QTableWidgetItem(refused[static_cast<size_t>(i)].fileName));
  }
  ui_->tableRefused->resizeColumnToContents(0);
  const int refusedTab = ui_->tabs->indexOf(ui_->tabRefused);
  ui_->tabs->setTabText(refusedTab, refused.empty() ? QStringLiteral("Neberljive datoteke")
                                                    : QStringLiteral("Neberljive datoteke (%1)").arg(refused.size()));

  const QStringList gradeLabels = {"1\nnezadostno", "2\nzadostno", "3\ndobro", "4\nprav dobro", "5\nodlično"};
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

  ui_->btnCsv->setEnabled(!rows.empty());
  ui_->btnXlsx->setEnabled(!rows.empty());
  ui_->btnPdf->setEnabled(!rows.empty());
  if (!open) {
    ui_->lblFolder->setText(QStringLiteral("Mapa z rezultati ni izbrana."));
    statusBar()->showMessage(QStringLiteral("Izberite mapo z rezultati z gumbom »Odpri mapo …«."));
    return;
  }
  ui_->lblFolder->setText(QStringLiteral("Mapa z rezultati: ") + QDir::toNativeSeparators(folder_));
  QString status = shown_.problem.isEmpty()
                       ? CountText(static_cast<int>(rows.size()), "rezultat", "rezultata", "rezultati", "rezultatov")
                       : shown_.problem;
  const int notMatching = NotMatchingCount(rows);
  if (notMatching > 0) status += QStringLiteral(" (neujemajočih, zato neštetih: %1)").arg(notMatching);
  if (!refused.empty())
    status += QStringLiteral(", ") + CountText(static_cast<int>(refused.size()), "neberljiva datoteka",
                                               "neberljivi datoteki", "neberljive datoteke", "neberljivih datotek");
  status += QStringLiteral(" · osveženo ob ") + QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
  statusBar()->showMessage(status);
}

// Under each chart its numbers as a table of one row: the chart's text
// alternative, reached with Tab, read cell by cell, the labels as headers.
void ClassWindow::SetUpChartTables() {
  QHBoxLayout *charts = ui_->chartsLayout;
  const std::array<BarChart *, 2> shown = {ui_->chartGrades, ui_->chartPercent};
  for (std::size_t i = 0; i < shown.size(); ++i) {
    BarChart *chart = shown[i];
    const int at = charts->indexOf(chart);
    charts->removeWidget(chart);
    auto *column = new QVBoxLayout;
    column->addWidget(chart, 1);
    auto *table = new QTableWidget(1, 0, ui_->tabCharts);
    table->setObjectName(chart->objectName() + QStringLiteral("Table"));
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setTabKeyNavigation(false);
    table->setVerticalHeaderItem(0, new QTableWidgetItem(QStringLiteral("Učencev")));
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    column->addWidget(table);
    charts->insertLayout(at, column, 1);
    chartTables_[i] = table;
  }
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
  const int height = table->horizontalHeader()->sizeHint().height() + table->rowHeight(0) + 2 * table->frameWidth() +
                     (table->horizontalScrollBar()->isVisible() ? table->horizontalScrollBar()->height() : 0);
  table->setFixedHeight(height);
}

void ClassWindow::ChooseFolder() {
  const QString start = reader_ ? folder_ : QDir::homePath();
  const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("Izberite mapo z rezultati"), start);
  if (!folder.isEmpty()) OpenFolder(folder);
}

// A saved export is said in a message box, which a screen reader reads as
// an alert, and stays in the status bar; the status bar alone is read by nobody.
void ClassWindow::Announce(const QString &text) {
  statusBar()->showMessage(text);
  if (announce_) {
    announce_(text);
    return;
  }
  QMessageBox box(QMessageBox::Information, windowTitle(), text, QMessageBox::Ok, this);
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

void ClassWindow::SaveBytes(const QString &path, const QByteArray &bytes) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
    QMessageBox::warning(this, windowTitle(),
                         QStringLiteral("Datoteke %1 ni bilo mogoče shraniti: %2")
                             .arg(QDir::toNativeSeparators(path), file.errorString()));
  else
    Announce(QStringLiteral("Shranjeno: ") + QDir::toNativeSeparators(path));
}

namespace {

// A name the teacher typed, with the export's suffix; never a .json, so an
// export cannot take a result file's place.
QString ExportPath(QString path, const QString &suffix) {
  if (path.isEmpty()) return {};
  if (QFileInfo(path).suffix().compare(suffix, Qt::CaseInsensitive) != 0) path += QLatin1Char('.') + suffix;
  return path;
}

// The save dialog, in the home folder with today's name; empty if cancelled.
QString AskExportPath(QWidget *parent, const QString &title, const QString &filter, const QString &suffix) {
  const QString suggested =
      QDir::home().filePath(QStringLiteral("razred-%1.%2").arg(QDate::currentDate().toString(Qt::ISODate), suffix));
  return ExportPath(QFileDialog::getSaveFileName(parent, title, suggested, filter), suffix);
}

} // namespace

void ClassWindow::ExportCsv() {
  const QString path = AskExportPath(this, QStringLiteral("Izvozi preglednico CSV"),
                                     QStringLiteral("Preglednica CSV (*.csv)"), QStringLiteral("csv"));
  if (!path.isEmpty()) SaveBytes(path, ClassCsv(results_.rows(), QLocale::system()));
}

void ClassWindow::ExportXlsx() {
  const QString path = AskExportPath(this, QStringLiteral("Izvozi preglednico XLSX"),
                                     QStringLiteral("Preglednica Excel (*.xlsx)"), QStringLiteral("xlsx"));
  if (path.isEmpty()) return;
  try {
    SaveBytes(path, ClassXlsx(results_.rows(), QDateTime::currentDateTime()));
  } catch (const XlsxError &error) {
    QMessageBox::warning(this, windowTitle(),
                         QStringLiteral("Preglednice XLSX ni bilo mogoče sestaviti: ") +
                             QString::fromUtf8(error.what()));
  }
}

void ClassWindow::ExportPdf() {
  const QString path = AskExportPath(this, QStringLiteral("Izvozi pregled PDF"), QStringLiteral("Dokument PDF (*.pdf)"),
                                     QStringLiteral("pdf"));
  if (path.isEmpty()) return;
  try {
    SaveBytes(path, ClassSummaryPdf(results_.rows(), folder_, QDateTime::currentDateTime(),
                                    static_cast<int>(shown_.refused.size()), NotMatchingCount(results_.rows())));
  } catch (const std::exception &error) {
    QMessageBox::warning(this, windowTitle(),
                         QStringLiteral("Dokumenta PDF ni bilo mogoče sestaviti: ") +
                             QString::fromLocal8Bit(error.what()));
  }
}

} // namespace kalvero::classview
