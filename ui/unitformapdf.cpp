// SPDX-License-Identifier: MIT
#include "unitformapdf.h"

#include <QAccessible>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QTime>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

#include "accessibility.h"
#include "account_name.h"
#include "build_config.h"
#include "checking.h"
#include "executable.h"
#include "finish_messages.h"
#include "finish_quiz.h"
#include "group_box_style.h"
#include "high_contrast.h"
#include "number_text.h"
#include "prepare_tasks.h"
#include "result_file.h"
#include "start_record_writer.h"
#include "ui_unitformapdf.h"
#include "unit_words.h"

namespace kalvero {
namespace {

const QString kCaption = QStringLiteral("Kalvero - P R E T V O R B E   M E R S K I H   E N O T");
const QString kPlaceholder = QStringLiteral("vnesi !!!");
const QString kNameRefused = QStringLiteral("Vnesi ime, priimek in razred!");
const QString kSampleName = QStringLiteral("Vzorni Ucenec");
// For assistive technology: the caption without its letter spacing, the
// quiz area once Start has shown it, the finish key and the question before
// leaving with unsaved answers.
const QString kAccessibleCaption = QStringLiteral("Kalvero - Pretvorbe merskih enot");
const QString kQuestionsShown = QStringLiteral("Prikazanih je dvanajst vprašanj.");
const QString kTimeUp = QStringLiteral("Čas za preizkus je potekel: tvoji odgovori so oddani.");
const QString kFinishKeys = QStringLiteral("Ctrl+Return");
const QString kFinishHint = QStringLiteral("Ko končaš, pritisni Ctrl+Enter, da zaključiš in oceniš kviz.");
const QString kLeaveQuestion =
    QStringLiteral("Kviz še ni zaključen in tvoji odgovori niso shranjeni. Ali res želiš končati?");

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

} // namespace

void ShowPlainMessage(QWidget *parent, const QString &text) {
  QMessageBox box(QMessageBox::NoIcon, ApplicationTitle(), text, QMessageBox::Ok, parent);
  // A name or a path may hold markup; it is shown as typed, never rendered.
  box.setTextFormat(Qt::PlainText);
  FollowHighContrast(&box, parent);
  box.exec();
}

namespace {

bool IsEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

// Only a test-mode window has the check box.
bool TestModeTicked(const Ui::TfrmKalvero &ui) { return ui.chkTestMode != nullptr && ui.chkTestMode->isChecked(); }

// What a field's unit and the question's are, in words, and how to finish.
QString AnswerDescription(const std::string &question, const std::string &unit) {
  QString text;
  if (const std::string_view words = UnitWords(unit); !words.empty())
    text += QStringLiteral("Enota odgovora: %1. ").arg(Q(std::string(words)));
  if (const std::string_view words = UnitWords(QuestionUnit(question)); !words.empty())
    text += QStringLiteral("Dana enota: %1. ").arg(Q(std::string(words)));
  return text + kFinishHint;
}

// "Še 2:45" of "Preizkus 73V-N2DJ\nŠe 2:45": the label's line under the title.
QString TimeLeftOf(const QString &shown) {
  const qsizetype line = shown.indexOf(QLatin1Char('\n'));
  return line < 0 ? QString() : shown.mid(line + 1);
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

TfrmKalvero::TfrmKalvero(WindowSettings settings, PupilDialogs &pupil, WindowSources sources, QWidget *parent)
    : QWidget(parent), ui_(std::make_unique<Ui::TfrmKalvero>()), settings_(std::move(settings)), pupil_(pupil),
      sources_(std::move(sources)) {
  // Every pupil of a test gets the same questions, whatever draws were given.
  if (settings_.test) {
    sources_.draws = TestCodeDraws(settings_.test->test.code);
    testClock_.emplace(*settings_.test);
  }
  ui_->setupUi(this);
  // The test button and its check box belong to test mode alone: any other
  // window loses them before it can be shown, so no click, key or
  // assistive technology reaches them.
  if (settings_.testMode) {
    ui_->chkTestMode->setChecked(true);
  } else {
    delete std::exchange(ui_->btnTst, nullptr);
    delete std::exchange(ui_->chkTestMode, nullptr);
  }
  MakeTestLabel();
  StyleControls();
  SetTabOrder();
  slotControls_ = SlotControlsOf(*ui_);
  setAccessibleName(kAccessibleCaption);
  ExposeAsWindow(this);
  ExposeShortcut(ui_->btnOK, kFinishKeys);

  tmr_.setObjectName(QStringLiteral("tmr"));
  tmr_.setInterval(kClockInterval);
  // A coarse timer may fire up to 5 % early, and a tick at 950 ms would
  // show the old second once more: the clock would run a second behind.
  tmr_.setTimerType(Qt::PreciseTimer);
  connect(&tmr_, &QTimer::timeout, this, &TfrmKalvero::tmrTimer);
  problemTimer_.setSingleShot(true);
  connect(&problemTimer_, &QTimer::timeout, this, [this] { pupil_.ShowMessage(this, Q(settings_.testProblem)); });
  connect(ui_->btnStart, &QPushButton::clicked, this, &TfrmKalvero::btnStartClick);
  connect(ui_->btnOK, &QPushButton::clicked, this, &TfrmKalvero::btnOKClick);
  if (ui_->btnTst) connect(ui_->btnTst, &QPushButton::clicked, this, &TfrmKalvero::btnTstClick);
  connect(ui_->btnIzhod, &QPushButton::clicked, this, &TfrmKalvero::btnIzhodClick);
  ui_->txtImePriimek->installEventFilter(this);
  for (const SlotControls &controls : slotControls_)
    for (int part = 0; part < controls.parts; ++part) {
      controls.fields[part]->installEventFilter(this);
      connect(controls.fields[part], &QLineEdit::textChanged, this, &TfrmKalvero::KeepRun);
    }

  FormCreate();
  FitToScreen();
}

// The scale the teacher set, made smaller where the window would not fit
// the screen it opens on; at the usual 1 nothing moves by a pixel.
void TfrmKalvero::FitToScreen() {
  double factor = settings_.scale > 0 ? settings_.scale : 1.0;
  if (settings_.fitToScreen) {
    if (const QScreen *screen = this->screen()) {
      // Room for the frame a window manager adds.
      constexpr int kFrameWidth = 16;
      constexpr int kFrameHeight = 48;
      const QRect available = screen->availableGeometry();
      factor = std::min({factor, (available.width() - kFrameWidth) / static_cast<double>(width()),
                         (available.height() - kFrameHeight) / static_cast<double>(height())});
    }
  }
  if (std::abs(factor - 1.0) < 0.005) return;
  ScaleLayout(factor);
}

void TfrmKalvero::ScaleLayout(double factor) {
  layoutScale_ = factor;
  const auto scaled = [factor](int pixels) { return static_cast<int>(std::lround(pixels * factor)); };
  for (QWidget *control : findChildren<QWidget *>()) {
    const QRect at = control->geometry();
    control->setGeometry(scaled(at.x()), scaled(at.y()), scaled(at.width()), scaled(at.height()));
  }
  // Fonts set on a control are scaled there; the others follow their parent.
  QList<QWidget *> styled = findChildren<QWidget *>();
  styled.prepend(this);
  for (QWidget *control : styled) {
    if (control != this && !control->testAttribute(Qt::WA_SetFont)) continue;
    QFont font = control->font();
    if (font.pixelSize() > 0) font.setPixelSize(std::max(1, scaled(font.pixelSize())));
    control->setFont(font);
  }
  setFixedSize(scaled(width()), scaled(height()));
  // Labels fit their texts again in the scaled fonts.
  for (const int slot : kSlotOrder) {
    const SlotControls &controls = slotControls_[slot];
    SetFittedText(controls.question, controls.question->text());
    for (int part = 0; part < controls.parts; ++part) SetFittedText(controls.units[part], controls.units[part]->text());
  }
}

TfrmKalvero::~TfrmKalvero() = default;

// Slot by slot, the controls uic made: a renamed control fails to compile.
// The split's fields and unit labels go smallest unit first: txtP12 and
// lblMP12 hold the smallest unit, txtP14 and lblMP14, shown first, the largest.
std::array<TfrmKalvero::SlotControls, kSlotCount> TfrmKalvero::SlotControlsOf(const Ui::TfrmKalvero &ui) {
  return {{
      {ui.lblM0, {ui.txtP0}, {ui.lblMP0}, 1},
      {ui.lblM1, {ui.txtP1}, {ui.lblMP1}, 1},
      {ui.lblM2, {ui.txtP2}, {ui.lblMP2}, 1},
      {ui.lblM3, {ui.txtP3}, {ui.lblMP3}, 1},
      {ui.lblM4, {ui.txtP4}, {ui.lblMP4}, 1},
      {ui.lblM5, {ui.txtP5}, {ui.lblMP5}, 1},
      {ui.lblM6, {ui.txtP6}, {ui.lblMP6}, 1},
      {ui.lblM7, {ui.txtP7}, {ui.lblMP7}, 1},
      {ui.lblM8, {ui.txtP8}, {ui.lblMP8}, 1},
      {ui.lblM9, {ui.txtP9}, {ui.lblMP9}, 1},
      {ui.lblM10, {ui.txtP10}, {ui.lblMP10}, 1},
      {ui.lblM11, {ui.txtP12, ui.txtP13, ui.txtP14}, {ui.lblMP12, ui.lblMP13, ui.lblMP14}, 3},
  }};
}

void TfrmKalvero::StyleControls() {
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, kBackground);
  setPalette(palette);
  Style(this, ArialPixels(11));
  // Owned by the window; a widget's style does not reach its children.
  auto *boxStyle = new GroupBoxFrameStyle;
  boxStyle->setParent(this);
  for (QWidget *box : {static_cast<QWidget *>(ui_->groupBox), static_cast<QWidget *>(ui_->GroupBox2),
                       static_cast<QWidget *>(ui_->GroupBox3)})
    box->setStyle(boxStyle);

  const QFont big = ArialPixels(20);
  Style(ui_->groupBox, big, kBlue);
  for (QWidget *child : ui_->groupBox->findChildren<QWidget *>()) Style(child, big, kBlue);
  Style(ui_->GroupBox2, big, kPurple);
  Style(ui_->txtImePriimek, big, kPurple);
  Style(ui_->lblTime, big, kGrey);
  Style(ui_->btnStart, big, kBlue);
  Style(ui_->btnOK, big, kBlue);
  Style(ui_->btnIzhod, big, kBlue);
  if (ui_->btnTst) Style(ui_->btnTst, big);
  if (lblTest_) Style(lblTest_, big, kBlue);

  if (settings_.highContrast) ApplyHighContrast(this);

  ui_->txtImePriimek->setAccessibleName(QStringLiteral("Ime, priimek in razred"));
  ui_->btnStart->setAccessibleName(ui_->btnStart->text());
  ui_->btnOK->setAccessibleName(ui_->btnOK->text());
  ui_->btnIzhod->setAccessibleName(ui_->btnIzhod->text());
}

// Tab moves among the name field, Start and the answer fields only; the
// buttons of the bottom group and the report lines are no tab stops.
void TfrmKalvero::SetTabOrder() {
  const std::array<QWidget *, 21> order = {
      ui_->txtImePriimek, ui_->btnStart, ui_->txtP0, ui_->txtP1,    ui_->txtP2,  ui_->txtP3,       ui_->txtP4,
      ui_->txtP10,        ui_->txtP5,    ui_->txtP6, ui_->txtP7,    ui_->txtP8,  ui_->txtP9,       ui_->txtP14,
      ui_->txtP13,        ui_->txtP12,   ui_->btnOK, ui_->btnIzhod, ui_->btnTst, ui_->chkTestMode, ui_->memo,
  };
  // Outside test mode the test controls are gone and drop out of the chain.
  QWidget *previous = nullptr;
  for (QWidget *control : order) {
    if (!control) continue;
    if (previous) setTabOrder(previous, control);
    previous = control;
  }
}

void TfrmKalvero::FormCreate() {
  if (TestModeTicked(*ui_)) {
    ui_->btnTst->show();
    // The report lines whole, with the questions' margin on their right: 911 + 262 + 9 = 1182.
    const QRect memo = ui_->memo->geometry();
    setFixedSize(memo.x() + memo.width() + ui_->groupBox->x(), kWindowHeight);
  } else {
    // Cuts the report lines off at the window's edge: 911 + 9 = 920.
    setFixedSize(ui_->memo->x() + ui_->groupBox->x(), kWindowHeight);
    ui_->memo->hide();
  }
  setWindowTitle(kCaption);
  namePlaceholder_ = kPlaceholder;
  ui_->txtImePriimek->setText(namePlaceholder_);
  PrepareNewQuiz();
}

void TfrmKalvero::PrepareNewQuiz() {
  // A new quiz is a new run: the one kept stays as it was.
  keptRun_.reset();
  PrepareTasks(tasks_, *sources_.draws, settings_.regional.number);
  runId_.clear();
  finishCount_ = 0;
  handedIn_ = false;
  if (testClock_) testClock_->Reset();
  for (const SlotControls &controls : slotControls_)
    for (int part = 0; part < controls.parts; ++part) controls.fields[part]->setReadOnly(false);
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
    controls.fields[part]->setAccessibleDescription(AnswerDescription(tasks_.questionText[slot], *units[part]));
  }
}

bool TfrmKalvero::eventFilter(QObject *watched, QEvent *event) {
  const auto *keyEvent = dynamic_cast<const QKeyEvent *>(event);
  if (watched != ui_->txtImePriimek) {
    if (keyEvent && FinishKey(*keyEvent)) return true;
    return QWidget::eventFilter(watched, event);
  }
  NameFieldEvent(*event);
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

// A keyboard or screen-reader user who comes to the name field types over
// its text, not after it: Tab selects it (QLineEdit's own way), so does a
// screen reader's focus. A mouse click keeps the cursor where it fell. The
// field that has the focus as the window opens shows no selection, as
// ever; the first key typed there replaces the untouched placeholder.
void TfrmKalvero::NameFieldEvent(const QEvent &event) {
  QLineEdit *field = ui_->txtImePriimek;
  switch (event.type()) {
  case QEvent::FocusIn: {
    const Qt::FocusReason reason = static_cast<const QFocusEvent &>(event).reason();
    typingReplacesName_ = reason == Qt::ActiveWindowFocusReason && field->text() == namePlaceholder_;
    if (reason == Qt::OtherFocusReason && !focusingName_) field->selectAll();
    return;
  }
  case QEvent::KeyPress:
    if (std::exchange(typingReplacesName_, false) && field->text() == namePlaceholder_ && !field->hasSelectedText() &&
        !static_cast<const QKeyEvent &>(event).text().isEmpty() &&
        static_cast<const QKeyEvent &>(event).text().front().isPrint())
      field->selectAll();
    return;
  case QEvent::MouseButtonPress:
  case QEvent::FocusOut: typingReplacesName_ = false; return;
  default: return;
  }
}

// Ctrl+Return (or Ctrl with the keypad's Enter) finishes like a click of
// "Zaključi in oceni", on the release like Enter in the name field: a key
// held down would otherwise repeat into the save dialog and confirm it.
bool TfrmKalvero::FinishKey(const QKeyEvent &key) {
  if (!IsEnter(key.key())) return false;
  if (key.type() == QEvent::KeyPress) {
    if (!key.modifiers().testFlag(Qt::ControlModifier)) return false;
    if (!key.isAutoRepeat()) finishPressed_ = true;
    return true;
  }
  if (key.type() != QEvent::KeyRelease || key.isAutoRepeat() || !std::exchange(finishPressed_, false)) return false;
  ui_->btnOK->click();
  return true;
}

void TfrmKalvero::txtImePriimekKeyUp(int &key, Qt::KeyboardModifiers) {
  if (!IsEnter(key)) return;
  key = 0;
  ui_->txtImePriimek->setEnabled(false);
  btnStartClick();
}

void TfrmKalvero::btnStartClick() {
  const QString name = ui_->txtImePriimek->text();
  if (name.isEmpty() || name == namePlaceholder_) {
    pupil_.ShowMessage(this, kNameRefused);
    ui_->txtImePriimek->setEnabled(true);
    // Disabling the field moved the focus to Start, where typing goes
    // nowhere and Space would start again. The pupil types on after the
    // text as it stands.
    const QScopedValueRollback own(focusingName_, true);
    typingReplacesName_ = false;
    ui_->txtImePriimek->setFocus(Qt::OtherFocusReason);
    return;
  }
  if (runId_.empty()) TakeTestAtStart();
  ui_->lblTime->show();
  ui_->btnStart->hide();
  ui_->groupBox->show();
  ui_->btnOK->show();
  startTime_ = sources_.timeOfDay();
  startSteady_ = sources_.steadyNanoseconds();
  startMoment_ = sources_.moment();
  // A Start again on the same questions goes on with the same run, and
  // with the time it has left.
  if (runId_.empty()) BeginRun(name);
  tmr_.start();
  tmrTimer();
  // Told once the questions are there (Qt before 6.8 has no announcement
  // event: a screen reader speaks the new name of the area the focus enters).
  ui_->groupBox->setAccessibleName(QString());
  ui_->groupBox->setAccessibleName(kQuestionsShown + QLatin1Char(' ') + ui_->groupBox->title());
  ui_->txtP0->setFocus(Qt::OtherFocusReason);
}

void TfrmKalvero::tmrTimer() {
  const std::int64_t elapsed = ElapsedMilliseconds(startSteady_, sources_.steadyNanoseconds());
  SetFittedText(ui_->lblTime, Q(LongTimeText(elapsed, settings_.regional.time)));
  ShowTimeLeft();
}

// A quiz opened before the teacher made the test takes it at its first
// Start, in the order the start-up chose in (a code given on the command
// line still wins); before Start the pupil has seen no question.
void TfrmKalvero::TakeTestAtStart() {
  if (!settings_.testSources || settings_.resultsFolder.empty()) return;
  ClassTestSources sources = *settings_.testSources;
  if (settings_.test && sources.folderDefinition.problem == DefinitionProblem::None &&
      settings_.test->test == sources.folderDefinition.definition)
    return;
  sources.folderDefinition = ReadTestDefinition(settings_.resultsFolder, sources.trust);
  sources.definitionFile = settings_.resultsFolder / kTestDefinitionFileName;
  ClassTestChoice choice = ChooseClassTest(sources);
  settings_.testSources->folderDefinition = sources.folderDefinition;
  // A refusal already told is not told again at every run.
  if (!choice.problem.empty() && choice.problem != settings_.testProblem) {
    settings_.testProblem = choice.problem;
    pupil_.ShowMessage(this, Q(choice.problem));
  }
  if (!choice.test || choice.test == settings_.test) return;
  settings_.test = std::move(choice.test);
  sources_.draws = TestCodeDraws(settings_.test->test.code);
  testClock_.emplace(*settings_.test);
  const bool made = lblTest_ == nullptr;
  MakeTestLabel();
  if (made) {
    // As StyleControls and ScaleLayout would have made it.
    const auto scaled = [this](int pixels) { return static_cast<int>(std::lround(pixels * layoutScale_)); };
    const QRect at = lblTest_->geometry();
    lblTest_->setGeometry(scaled(at.x()), scaled(at.y()), scaled(at.width()), scaled(at.height()));
    Style(lblTest_, ArialPixels(std::max(1, scaled(20))), kBlue);
    if (settings_.highContrast) ApplyHighContrast(this);
    lblTest_->show();
  }
  PrepareNewQuiz();
}

void TfrmKalvero::BeginRun(const QString &name) {
  if (ContinueSavedRun(name)) return;
  runId_ = NewRunId();
  limitStartSteady_ = startSteady_;
  if (!settings_.test) return;
  PublishStartOfRun(name);
  if (settings_.runFolder.empty()) return;
  const TimeAllowance &allowance = settings_.test->allowance;
  keptRun_ = SavedRun{.code = settings_.test->test.code.Text(),
                      .runId = runId_,
                      .name = name.toStdString(),
                      .started = results::IsoDateTimeText(startMoment_),
                      .limitSeconds = allowance.limited ? allowance.seconds : 0,
                      .answers = {},
                      .handedIn = false};
  KeepRun();
}

// The same pupil's run of this test, not yet handed in, goes on: its run
// id, its answers, and its time counted from its first Start by the wall
// clock, since a restart has no steady clock to go on from.
bool TfrmKalvero::ContinueSavedRun(const QString &name) {
  if (!settings_.test || settings_.runFolder.empty()) return false;
  std::optional<SavedRun> saved = ReadSavedRun(settings_.runFolder, settings_.test->test.code);
  if (!saved || saved->handedIn || saved->name != name.toStdString() ||
      saved->answers.size() != static_cast<std::size_t>(AnswerTexts().size()))
    return false;
  const QDateTime firstStart = QDateTime::fromString(Q(saved->started), Qt::ISODate);
  if (!firstStart.isValid()) return false;
  const std::int64_t elapsed = std::max<std::int64_t>(0, firstStart.msecsTo(startMoment_));
  runId_ = saved->runId;
  limitStartSteady_ = startSteady_ - elapsed * 1'000'000;
  // The clock, the sheet and the result tell the whole run, not the part
  // since the restart.
  startSteady_ = limitStartSteady_;
  startMoment_ = firstStart;
  {
    const QScopedValueRollback quiet(restoring_, true);
    std::size_t at = 0;
    for (const SlotControls &controls : slotControls_)
      for (int part = 0; part < controls.parts; ++part) controls.fields[part]->setText(Q(saved->answers[at++]));
  }
  keptRun_ = std::move(saved);
  return true;
}

// Who started which test on what terms, for the teacher; the moment is the
// file's own. A folder that can't take it stops nobody: the finish tells
// of the folder.
void TfrmKalvero::PublishStartOfRun(const QString &name) {
  if (settings_.resultsFolder.empty()) return;
  const TimeAllowance &allowance = settings_.test->allowance;
  const results::StartRecord record{.runId = runId_,
                                    .name = name.toStdString(),
                                    .account = AccountName(::geteuid()),
                                    .host = results::ThisProcess().host,
                                    .machine = results::ThisMachineId(),
                                    .code = settings_.test->test.code.Text(),
                                    .limitSeconds = allowance.limited ? allowance.seconds : 0,
                                    .extraTimeGranted = allowance.extraTimeGranted,
                                    .programVersion = build::kVersion};
  const Published published = results::PublishStartRecord(record, settings_.resultsFolder);
  if (published.error)
    qCWarning(lcKalveroResults).noquote()
        << QStringLiteral("the start record in %1 failed: %2")
               .arg(QFile::decodeName(settings_.resultsFolder.c_str()), ReasonText(published.error));
}

void TfrmKalvero::KeepRun() {
  if (!keptRun_ || restoring_) return;
  keptRun_->answers.clear();
  for (const QString &answer : AnswerTexts()) keptRun_->answers.push_back(answer.toStdString());
  if (const StepError failed = SaveRun(settings_.runFolder, *keptRun_))
    qCWarning(lcKalveroFiles).noquote() << QStringLiteral("the run kept in %1 failed: %2")
                                               .arg(QFile::decodeName(settings_.runFolder.c_str()), ReasonText(failed));
}

// In the bottom box, between Izhod and the finish button, where nothing
// else stands; made only under a test, so an ordinary quiz looks as ever.
void TfrmKalvero::MakeTestLabel() {
  if (!testClock_) return;
  if (!lblTest_) {
    lblTest_ = new QLabel(ui_->GroupBox3);
    lblTest_->setObjectName(QStringLiteral("lblTest"));
    lblTest_->setGeometry(300, 20, 320, 58);
    lblTest_->setAlignment(Qt::AlignCenter);
  }
  lblTest_->setText(Q(testClock_->title()));
  lblTest_->setAccessibleName(lblTest_->text());
}

void TfrmKalvero::ShowTimeLeft() {
  if (!lblTest_ || !testClock_->limited() || runId_.empty() || handedIn_) return;
  const TestClockReading reading =
      testClock_->Tick(ElapsedMilliseconds(limitStartSteady_, sources_.steadyNanoseconds()));
  lblTest_->setText(Q(reading.text));
  // The time left is there whenever a screen reader asks; a description's
  // change is not spoken, a name's would be. The warnings alone are told.
  lblTest_->setAccessibleDescription(TimeLeftOf(lblTest_->text()));
  if (reading.warningMinutes != 0) {
    lblTest_->setAccessibleName(Q(testClock_->title() + ". " + reading.warning));
    QAccessibleEvent alert(lblTest_, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
  }
  if (reading.expired) HandInByLimit();
}

// The answers lock as they stand and the quiz is handed in: output.html,
// the result file marked as handed in by the limit, then the PDF.
void TfrmKalvero::HandInByLimit() {
  handedIn_ = true;
  for (const SlotControls &controls : slotControls_)
    for (int part = 0; part < controls.parts; ++part) controls.fields[part]->setReadOnly(true);
  lblTest_->setText(Q(testClock_->TimeUpText()));
  lblTest_->setAccessibleName(Q(testClock_->title() + ". ") + kTimeUp);
  lblTest_->setAccessibleDescription(TimeLeftOf(lblTest_->text()));
  // Out of time while saving a finish already made: that one stands.
  if (finishing_) return;
  tellTimeUp_ = true;
  Finish();
}

std::optional<results::TestRecord> TfrmKalvero::TestRecordOfRun() const {
  if (!settings_.test) return std::nullopt;
  return results::TestRecordOf(*settings_.test, handedIn_);
}

void TfrmKalvero::btnTstClick() {
  PrepareNewQuiz();
  ui_->txtImePriimek->setText(kSampleName);
  const TypedAnswers answers = CorrectAnswers(tasks_, settings_.regional.number);
  for (int slot = 0; slot < kSplitSlot; ++slot) slotControls_[slot].fields[0]->setText(Q(answers.single[slot]));
  const std::array<QLineEdit *, 3> &split = slotControls_[kSplitSlot].fields;
  split[0]->setText(Q(answers.split.low));
  split[1]->setText(Q(answers.split.mid));
  split[2]->setText(Q(answers.split.high));
  ui_->btnStart->click();
}

void TfrmKalvero::btnIzhodClick() {
  if (!MayLeave()) return;
  pupil_.Quit();
}

QStringList TfrmKalvero::AnswerTexts() const {
  QStringList texts;
  for (const SlotControls &controls : slotControls_)
    for (int part = 0; part < controls.parts; ++part) texts << controls.fields[part]->text();
  return texts;
}

// Before Start, with no answer typed, and once the answers on screen are
// those of the saved PDF, nothing is lost: leave at once.
bool TfrmKalvero::MayLeave() {
  if (leaving_ || !ui_->groupBox->isVisibleTo(this)) return true;
  const QStringList answers = AnswerTexts();
  const bool typed = std::any_of(answers.begin(), answers.end(), [](const QString &text) { return !text.isEmpty(); });
  if (!typed || answers == savedAnswers_) return true;
  leaving_ = pupil_.ConfirmLeaving(this, kLeaveQuestion);
  if (!leaving_) {
    // Back where the pupil was typing, even where no window manager hands
    // the focus back when the question closes.
    activateWindow();
    if (QWidget *field = focusWidget()) field->setFocus(Qt::OtherFocusReason);
  }
  return leaving_;
}

// Quit asks the window to close as well; the pupil has answered by then.
void TfrmKalvero::closeEvent(QCloseEvent *event) {
  if (MayLeave()) {
    leaving_ = true;
    event->accept();
  } else {
    event->ignore();
  }
}

std::filesystem::path TfrmKalvero::ReportFolder() const {
  if (!settings_.reportFolder.empty()) return settings_.reportFolder;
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
  input.pupilName = ui_->txtImePriimek->text().toStdString();
  input.elapsedText = ui_->lblTime->text().toStdString();
  input.now = sources_.now();
  input.settings = settings_.regional;
  input.applicationTitle = ApplicationTitle().toStdString();
  input.logoHost = build::kLogoHost;
  if (settings_.test) input.gradeLimits = settings_.test->test.gradeLimits;
  return input;
}

// Grades the quiz, writes output.html and the result file and offers the
// PDF for saving, through the finish routine (finish_quiz.h); the window
// only asks and tells. A result is never lost: the HTML report is replaced
// whole or not at all, the result file and the PDF never overwrite a file,
// and a failure leaves the window open so the pupil can try again.
void TfrmKalvero::btnOKClick() { Finish(); }

void TfrmKalvero::Finish() {
  // The save dialog or a message keeps the clock ticking; a limit reached
  // meanwhile must not start a second finish on top of this one.
  if (finishing_) return;
  const QScopedValueRollback running(finishing_, true);
  const QString name = ui_->txtImePriimek->text();
  const std::filesystem::path folder = ReportFolder();
  const ReportInput input = GatherReportInput();
  const ResultMoments moments{
      startMoment_, sources_.moment(), ElapsedMilliseconds(startSteady_, sources_.steadyNanoseconds()),
      runId_,       ++finishCount_,    TestRecordOfRun()};
  const FinishedQuiz finished =
      FinishQuiz(tasks_, input,
                 {folder, settings_.resultsFolder,
                  settings_.reportFolderSet ? std::optional<unsigned>(kSharedReportMode) : std::nullopt},
                 moments);
  if (finished.report.outcome == FinishOutcome::ReportsNotBuilt) {
    if (std::exchange(tellTimeUp_, false)) pupil_.ShowMessage(this, kTimeUp);
    LogFinishFailure(finished.report, QStringLiteral("the reports"));
    pupil_.ShowMessage(this, FinishMessage(finished.report, folder));
    return;
  }
  // Handed in: a restart begins a new run, as after any hand-in.
  if (keptRun_ && !keptRun_->handedIn) {
    keptRun_->handedIn = true;
    KeepRun();
  }

  QStringList lines;
  lines.reserve(static_cast<qsizetype>(finished.reports.htmlLines.size()));
  for (const std::string &line : finished.reports.htmlLines) lines.append(Q(line));
  ui_->memo->setPlainText(lines.join(QLatin1Char('\n')));

  LogResultFailure(finished.result, settings_.resultsFolder);
  if (finished.result.outcome == ResultOutcome::NotWritten)
    pupil_.ShowMessage(this, ResultMessage(finished.result, settings_.resultsFolder));
  if (finished.report.outcome != FinishOutcome::ReportWritten) {
    if (std::exchange(tellTimeUp_, false)) pupil_.ShowMessage(this, kTimeUp);
    LogFinishFailure(finished.report,
                     QFile::decodeName(QByteArray::fromStdString((folder / kReportFileName).native())));
    pupil_.ShowMessage(this, FinishMessage(finished.report, folder));
    return;
  }

  // Handed in by the time limit into a folder set for the sheets, the PDF
  // is saved there at once, numbered if its name is taken, so nothing
  // depends on the pupil's last seconds; otherwise the pupil names it.
  // Either way the pupil is told that the time is up only once the files
  // are written: a message box waits for the pupil.
  const bool timeUp = std::exchange(tellTimeUp_, false);
  const bool saveAtOnce = handedIn_ && !settings_.pdfFolder.empty();
  std::optional<QString> chosen;
  if (saveAtOnce) {
    chosen = QFile::decodeName(QByteArray::fromStdString(settings_.pdfFolder.native())) + QLatin1Char('/') +
             SuggestedPdfFileName(name);
  } else {
    if (timeUp) pupil_.ShowMessage(this, kTimeUp);
    chosen = pupil_.AskPdfFileName(this, SuggestedPdfFileName(name), settings_.pdfFolder);
  }
  if (!chosen) return;
  const std::filesystem::path chosenPath = QFile::encodeName(*chosen).toStdString();
  const FinishResult saved = PublishPdfReport(finished.reports, chosenPath,
                                              {.numbered = saveAtOnce,
                                               .mode = PdfSheetMode(chosenPath, settings_.pdfFolder),
                                               .write = sources_.pdfWriter,
                                               .link = {}});
  if (saveAtOnce && timeUp) pupil_.ShowMessage(this, kTimeUp);
  if (saved.outcome != FinishOutcome::PdfSaved) {
    LogFinishFailure(saved, *chosen);
    pupil_.ShowMessage(this, FinishMessage(saved, folder, *chosen));
    return;
  }
  savedAnswers_ = AnswerTexts();
  if (!TestModeTicked(*ui_)) ui_->btnIzhod->click();
}

void TfrmKalvero::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  if (placed_) return;
  placed_ = true;
  // A refused test code or definition is told once the window is there;
  // the quiz is then an ordinary one.
  if (!settings_.testProblem.empty()) problemTimer_.start(0);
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
