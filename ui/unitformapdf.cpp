#include "unitformapdf.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTime>

#include <algorithm>
#include <chrono>
#include <utility>

#include "build_config.h"
#include "checking.h"
#include "executable.h"
#include "group_box_style.h"
#include "number_text.h"
#include "prepare_tasks.h"
#include "ui_unitformapdf.h"

namespace kalvero {
namespace {

const QString kCaption = QStringLiteral("Kalvero - P R E T V O R B E   M E R S K I H   E N O T");
const QString kPlaceholder = QStringLiteral("vnesi !!!");
const QString kNameRefused = QStringLiteral("Vnesi ime, priimek in razred!");
const QString kSampleName = QStringLiteral("Vzorni Ucenec");
const QString kFileExists = QStringLiteral("Datoteka s tem imenom že obstaja! Prosim, določite drugo ime.");

constexpr int kClockInterval = 1000; // milliseconds
constexpr int kWindowHeight = 551;

const QColor kBackground(0xFF, 0xFF, 0xCA);
const QColor kBlue(0, 0, 255);
const QColor kPurple(128, 0, 128);
const QColor kGrey(128, 128, 128);

QString Q(const std::string &text) { return QString::fromStdString(text); }

QFont ArialPixels(int pixels) {
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(pixels);
  return font;
}

// A font and, where given, a text colour for every role a control paints
// text with (labels and captions, edit fields, button faces).
void Style(QWidget *widget, const QFont &font, const QColor &colour = QColor()) {
  widget->setFont(font);
  if (!colour.isValid()) return;
  QPalette palette = widget->palette();
  for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) palette.setColor(role, colour);
  widget->setPalette(palette);
}

// Labels size themselves to their text: a right-aligned label keeps its
// right edge and grows to the left, any other keeps its left edge.
void SetFittedText(QLabel *label, const QString &text) {
  label->setText(text);
  const QRect old = label->geometry();
  const int width = label->sizeHint().width();
  const int left = label->alignment() & Qt::AlignRight ? old.right() + 1 - width : old.left();
  label->setGeometry(left, old.top(), width, old.height());
}

void ShowPlainMessage(QWidget *parent, const QString &text) {
  QMessageBox box(QMessageBox::NoIcon, ApplicationTitle(), text, QMessageBox::Ok, parent);
  // A name or a path may hold markup; it is shown as typed, never rendered.
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

bool IsEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

QString Native(const std::filesystem::path &path) {
  return QFile::decodeName(QByteArray::fromStdString(path.native()));
}

} // namespace

LocalDateTime CurrentLocalDateTime() {
  const QDateTime now = QDateTime::currentDateTime();
  const QDate date = now.date();
  const QTime time = now.time();
  return {{date.year(), date.month(), date.day()}, time.hour(), time.minute(), time.second()};
}

std::int64_t SteadyNanoseconds() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

double CurrentTimeOfDay() {
  return QTime::currentTime().msecsSinceStartOfDay() / static_cast<double>(kMillisecondsPerDay);
}

WindowServices::WindowServices() : showMessage(ShowPlainMessage), quit([] { QCoreApplication::quit(); }) {}

TfrmKalvero::TfrmKalvero(WindowServices services, QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::TfrmKalvero>()), services_(std::move(services)) {
  ui->setupUi(this);
  ui->chkTestMode->setChecked(services_.testMode);
  StyleControls();
  SetTabOrder();

  for (int slot = 0; slot < kSlotCount; ++slot) {
    const SlotPlan &plan = PlanOf(slot);
    SlotControls &controls = slotControls_[slot];
    controls.question = findChild<QLabel *>(QString::fromUtf8(plan.questionLabel));
    controls.parts = slot == kSplitSlot ? 3 : 1;
    for (int part = 0; part < controls.parts; ++part) {
      controls.fields[part] = findChild<QLineEdit *>(QString::fromUtf8(plan.answerFields[part]));
      controls.units[part] = findChild<QLabel *>(QString::fromUtf8(plan.unitLabels[part]));
    }
  }

  tmr.setObjectName(QStringLiteral("tmr"));
  tmr.setInterval(kClockInterval);
  // A coarse timer may fire up to 5 % early, and a tick at 950 ms would
  // show the old second once more: the clock would run a second behind.
  tmr.setTimerType(Qt::PreciseTimer);
  connect(&tmr, &QTimer::timeout, this, &TfrmKalvero::tmrTimer);
  connect(ui->btnStart, &QPushButton::clicked, this, &TfrmKalvero::btnStartClick);
  connect(ui->btnOK, &QPushButton::clicked, this, &TfrmKalvero::btnOKClick);
  connect(ui->btnTst, &QPushButton::clicked, this, &TfrmKalvero::btnTstClick);
  connect(ui->btnIzhod, &QPushButton::clicked, this, &TfrmKalvero::btnIzhodClick);
  ui->txtImePriimek->installEventFilter(this);

  FormCreate();
}

TfrmKalvero::~TfrmKalvero() = default;

void TfrmKalvero::StyleControls() {
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, kBackground);
  setPalette(palette);
  Style(this, ArialPixels(11));
  // Owned by the window; a widget's style does not reach its children.
  auto *boxStyle = new GroupBoxFrameStyle;
  boxStyle->setParent(this);
  for (QWidget *box : {static_cast<QWidget *>(ui->groupBox), static_cast<QWidget *>(ui->GroupBox2),
                       static_cast<QWidget *>(ui->GroupBox3)})
    box->setStyle(boxStyle);

  const QFont big = ArialPixels(20);
  Style(ui->groupBox, big, kBlue);
  for (QWidget *child : ui->groupBox->findChildren<QWidget *>()) Style(child, big, kBlue);
  Style(ui->GroupBox2, big, kPurple);
  Style(ui->txtImePriimek, big, kPurple);
  Style(ui->lblTime, big, kGrey);
  Style(ui->btnStart, big, kBlue);
  Style(ui->btnOK, big, kBlue);
  Style(ui->btnIzhod, big, kBlue);
  Style(ui->btnTst, big);

  ui->txtImePriimek->setAccessibleName(QStringLiteral("Ime, priimek in razred"));
  ui->btnStart->setAccessibleName(ui->btnStart->text());
  ui->btnOK->setAccessibleName(ui->btnOK->text());
  ui->btnIzhod->setAccessibleName(ui->btnIzhod->text());
}

// Tab moves among the name field, Start and the answer fields only; the
// buttons of the bottom group and the report lines are no tab stops.
void TfrmKalvero::SetTabOrder() {
  const std::array<QWidget *, 21> order = {
      ui->txtImePriimek, ui->btnStart, ui->txtP0, ui->txtP1,    ui->txtP2,  ui->txtP3,       ui->txtP4,
      ui->txtP10,        ui->txtP5,    ui->txtP6, ui->txtP7,    ui->txtP8,  ui->txtP9,       ui->txtP14,
      ui->txtP13,        ui->txtP12,   ui->btnOK, ui->btnIzhod, ui->btnTst, ui->chkTestMode, ui->memo,
  };
  for (std::size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

void TfrmKalvero::FormCreate() {
  if (ui->chkTestMode->isChecked()) {
    ui->btnTst->show();
    setFixedSize(width(), kWindowHeight);
  } else {
    // Cuts the report lines off at the window's edge: 911 + 9 = 920.
    setFixedSize(ui->memo->x() + ui->groupBox->x(), kWindowHeight);
    ui->memo->hide();
  }
  setWindowTitle(kCaption);
  namePlaceholder = kPlaceholder;
  ui->txtImePriimek->setText(namePlaceholder);
  PrepareTasks();
}

void TfrmKalvero::PrepareTasks() {
  kalvero::PrepareTasks(tasks_, *services_.draws, services_.settings.number);
  for (const int slot : kSlotOrder) ShowSlot(slot);
}

void TfrmKalvero::ShowSlot(int slot) {
  const SlotControls &controls = slotControls_[slot];
  SetFittedText(controls.question, Q(tasks_.questionText[slot]));
  const std::array<const std::string *, 3> units = {&tasks_.unitLabel[slot], &tasks_.unitLabel2[slot],
                                                    &tasks_.unitLabel3[slot]};
  for (int part = 0; part < controls.parts; ++part) {
    controls.fields[part]->clear();
    SetFittedText(controls.units[part], Q(*units[part]));
    // A screen reader speaks the question with the unit the field asks for.
    controls.fields[part]->setAccessibleName(Q(tasks_.questionText[slot]) + QStringLiteral(" v ") + Q(*units[part]));
  }
}

bool TfrmKalvero::eventFilter(QObject *watched, QEvent *event) {
  if (watched != ui->txtImePriimek) return QWidget::eventFilter(watched, event);
  const auto *keyEvent = dynamic_cast<const QKeyEvent *>(event);
  // Holding Enter down repeats its press and release; only the real
  // press and release count, so Start runs once.
  if (!keyEvent || keyEvent->isAutoRepeat()) return QWidget::eventFilter(watched, event);
  const bool enter = IsEnter(keyEvent->key());
  if (event->type() == QEvent::KeyPress && enter) enterPressedInName_ = true;
  if (event->type() != QEvent::KeyRelease) return QWidget::eventFilter(watched, event);
  // The Enter that closes a message box or the save dialog is released
  // here once the box is gone; it was never pressed here and starts nothing.
  if (enter && !std::exchange(enterPressedInName_, false)) return false;
  int key = keyEvent->key();
  txtImePriimekKeyUp(key, keyEvent->modifiers());
  return key == 0;
}

void TfrmKalvero::txtImePriimekKeyUp(int &key, Qt::KeyboardModifiers) {
  if (!IsEnter(key)) return;
  key = 0;
  ui->txtImePriimek->setEnabled(false);
  btnStartClick();
}

void TfrmKalvero::btnStartClick() {
  const QString name = ui->txtImePriimek->text();
  if (name.isEmpty() || name == namePlaceholder) {
    services_.showMessage(this, kNameRefused);
    ui->txtImePriimek->setEnabled(true);
    // Disabling the field moved the focus to Start, where typing goes
    // nowhere and Space would start again.
    ui->txtImePriimek->setFocus(Qt::OtherFocusReason);
    return;
  }
  ui->lblTime->show();
  ui->btnStart->hide();
  ui->groupBox->show();
  ui->btnOK->show();
  startTime = services_.timeOfDay();
  startSteady_ = services_.steadyNanoseconds();
  tmr.start();
  tmrTimer();
}

void TfrmKalvero::tmrTimer() {
  const std::int64_t elapsed = ElapsedMilliseconds(startSteady_, services_.steadyNanoseconds());
  SetFittedText(ui->lblTime, Q(LongTimeText(elapsed, services_.settings.time)));
}

void TfrmKalvero::btnTstClick() {
  PrepareTasks();
  ui->txtImePriimek->setText(kSampleName);
  const TypedAnswers answers = CorrectAnswers(tasks_, services_.settings.number);
  for (int slot = 0; slot < kSplitSlot; ++slot) slotControls_[slot].fields[0]->setText(Q(answers.single[slot]));
  const std::array<QLineEdit *, 3> &split = slotControls_[kSplitSlot].fields;
  split[0]->setText(Q(answers.split.low));
  split[1]->setText(Q(answers.split.mid));
  split[2]->setText(Q(answers.split.high));
  ui->btnStart->click();
}

void TfrmKalvero::btnIzhodClick() { services_.quit(); }

std::filesystem::path TfrmKalvero::ReportFolder() const {
  if (!services_.reportFolder.empty()) return services_.reportFolder;
  return ExecutableFolder();
}

ReportInput TfrmKalvero::GatherReportInput() const {
  ReportInput input;
  for (int slot = 0; slot < kSplitSlot; ++slot)
    input.answers.single[slot] = slotControls_[slot].fields[0]->text().toStdString();
  const std::array<QLineEdit *, 3> &split = slotControls_[kSplitSlot].fields;
  input.answers.split = {.high = split[2]->text().toStdString(),
                         .mid = split[1]->text().toStdString(),
                         .low = split[0]->text().toStdString()};
  input.pupilName = ui->txtImePriimek->text().toStdString();
  input.elapsedText = ui->lblTime->text().toStdString();
  input.now = services_.now();
  input.settings = services_.settings;
  input.applicationTitle = ApplicationTitle().toStdString();
  input.logoHost = build::kLogoHost;
  return input;
}

// Grades the quiz, writes output.html and offers the PDF for saving. A
// result is never lost: the HTML report is replaced whole or not at all,
// the PDF never overwrites a file, and a failed save leaves the window open
// so the pupil can try another name or folder.
void TfrmKalvero::btnOKClick() {
  const QString name = ui->txtImePriimek->text();
  FinishedReports reports;
  try {
    reports = BuildReports(tasks_, GatherReportInput());
  } catch (const std::exception &failure) { // the PDF writer out of memory
    services_.showMessage(this, QString::fromLocal8Bit(failure.what()));
    return;
  }

  QStringList lines;
  lines.reserve(static_cast<qsizetype>(reports.htmlLines.size()));
  for (const std::string &line : reports.htmlLines) lines.append(Q(line));
  ui->memo->setPlainText(lines.join(QLatin1Char('\n')));

  const std::filesystem::path folder = ReportFolder();
  if (const auto reason = ReplaceFileAtomically(folder / "output.html", reports.htmlBytes)) {
    services_.showMessage(this, QStringLiteral("Poročila output.html ni mogoče zapisati v mapo %1: %2\n"
                                               "Kalvero mora biti nameščen v mapo, v katero lahko pišete.")
                                    .arg(Native(folder), Q(*reason)));
    return;
  }

  const std::optional<QString> chosen = services_.askPdfFileName(this, SuggestedPdfFileName(name), services_.pdfFolder);
  if (!chosen) return;
  const SaveResult saved = SaveNewFile(QFile::encodeName(*chosen).toStdString(), reports.pdfBytes, services_.pdfWriter);
  switch (saved.outcome) {
  case SaveOutcome::AlreadyExists: services_.showMessage(this, kFileExists); return;
  case SaveOutcome::CannotCreate:
    services_.showMessage(this, QStringLiteral("Datoteke %1 ni mogoče ustvariti: %2").arg(*chosen, Q(saved.reason)));
    return;
  case SaveOutcome::WriteFailed:
    services_.showMessage(this, QStringLiteral("Datoteke %1 ni bilo mogoče zapisati: %2\nPoročilo ni shranjeno; "
                                               "shranite ga še enkrat.")
                                    .arg(*chosen, Q(saved.reason)));
    return;
  case SaveOutcome::Saved:
    if (!ui->chkTestMode->isChecked()) ui->btnIzhod->click();
    return;
  }
}

void TfrmKalvero::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  if (placed_) return;
  placed_ = true;
  if (const QScreen *screen = this->screen()) {
    // Centred; on a screen smaller than the window the top-left corner
    // stays on the screen, so the name field and Izhod can be reached.
    const QRect available = screen->availableGeometry();
    QRect frame = frameGeometry();
    frame.moveCenter(available.center());
    move(std::max(frame.left(), available.left()), std::max(frame.top(), available.top()));
  }
}

} // namespace kalvero
