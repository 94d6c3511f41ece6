// SPDX-License-Identifier: MIT
#include "class_window.h"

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
#include <QSaveFile>
#include <QStyledItemDelegate>
#include <QThreadPool>
#include <QTime>

#include <algorithm>

#include "class_pdf.h"
#include "class_xlsx.h"
#include "ui_class_window.h"

namespace kalvero::classview {
namespace {

constexpr int kSoonMs = 150;
constexpr int kPollMs = 1000;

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

// The share of pupils who got a question right, as a bar behind its text:
// the hard conversions stand out at a glance.
class ShareBarDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
    const double share = std::clamp(index.data(SortRole).toDouble(), 0.0, 100.0);
    QRectF bar = QRectF(option.rect).adjusted(2, 3, -2, -3);
    bar.setWidth(bar.width() * share / 100);
    painter->fillRect(bar, share < 50 ? QColor(239, 154, 154) : QColor(165, 214, 167));
    QStyleOptionViewItem plain = option;
    plain.backgroundBrush = Qt::NoBrush;
    QStyledItemDelegate::paint(painter, plain, index);
  }
};

} // namespace

ClassWindow::ClassWindow(QWidget *parent) : QMainWindow(parent), ui_(std::make_unique<Ui::ClassWindow>()) {
  ui_->setupUi(this);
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
  }
  ui_->tableRefused->resizeColumnToContents(0);
  const int refusedTab = ui_->tabs->indexOf(ui_->tabRefused);
  ui_->tabs->setTabText(refusedTab, refused.empty() ? QStringLiteral("Neberljive datoteke")
                                                    : QStringLiteral("Neberljive datoteke (%1)").arg(refused.size()));

  const QStringList gradeLabels = {"1\nnezadostno", "2\nzadostno", "3\ndobro", "4\nprav dobro", "5\nodlično"};
  const std::vector<QColor> gradeColours = {QColor(229, 57, 53), QColor(251, 140, 0), QColor(253, 216, 53),
                                            QColor(124, 179, 66), QColor(67, 160, 71)};
  ui_->chartGrades->SetData(
      QStringLiteral("Ocene (%1)").arg(CountText(summary.pupils, "učenec", "učenca", "učenci", "učencev")), gradeLabels,
      {summary.grades.begin(), summary.grades.end()}, gradeColours);
  QStringList bandLabels;
  for (int band = 0; band < 10; ++band)
    bandLabels << (band < 9 ? QStringLiteral("%1–%2").arg(band * 10).arg(band * 10 + 9) : QStringLiteral("90–100"));
  ui_->chartPercent->SetData(QStringLiteral("Odstotki točk"), bandLabels,
                             {summary.percentBands.begin(), summary.percentBands.end()});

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

void ClassWindow::ChooseFolder() {
  const QString start = reader_ ? folder_ : QDir::homePath();
  const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("Izberite mapo z rezultati"), start);
  if (!folder.isEmpty()) OpenFolder(folder);
}

void ClassWindow::SaveBytes(const QString &path, const QByteArray &bytes) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
    QMessageBox::warning(this, windowTitle(),
                         QStringLiteral("Datoteke %1 ni bilo mogoče shraniti: %2")
                             .arg(QDir::toNativeSeparators(path), file.errorString()));
  else
    statusBar()->showMessage(QStringLiteral("Shranjeno: ") + QDir::toNativeSeparators(path), 5000);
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
  if (!path.isEmpty()) SaveBytes(path, ClassCsv(results_.rows(), QLocale().decimalPoint().front()));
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
