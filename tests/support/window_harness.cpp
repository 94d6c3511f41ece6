// SPDX-License-Identifier: MIT
#include "window_harness.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTime>
#include <QTimer>
#include <QTimerEvent>

#include <cmath>

#include "checking.h"
#include "fixed_draws.h"

namespace kalvero::testing {

// Builds a real window around clocks, draws and dialogs that the test controls, and drives it
// through its own controls. The constructor turns the options into settings and sources; the
// window then reads time through callbacks into the harness, so changing a member is enough to
// move its clock. Dialog calls come back to the harness, which records them before it answers.
// Times of day are fractions of a day: 6:00 is 21'600'000 ms of 86'400'000, or 0.25.
double At(int h, int m, int s, int ms) { return QTime(h, m, s, ms).msecsSinceStartOfDay() / 86'400'000.0; }

QByteArray ReadAll(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

WindowHarness::WindowHarness(HarnessOptions options)
    : now(At(8, 0, 0)), pdfName(std::move(options.pdfName)), realSaveDialog_(options.realSaveDialog),
      realMessageBox_(options.realMessageBox), number_(options.number) {
  WindowSettings settings;
  settings.regional.number = options.number;
  settings.regional.time = std::move(options.time);
  settings.testMode = options.testMode;
  settings.highContrast = options.highContrast;
  settings.scale = options.scale;
  settings.fitToScreen = options.fitToScreen;
  // The scratch folder is a member, so it already exists here, and it is declared before the
  // window and outlives it.
  settings.reportFolder =
      QFile::encodeName(options.reportFolder.isEmpty() ? folder.path() : options.reportFolder).toStdString();
  settings.reportFolderSet = options.reportFolderSet;
  settings.resultsFolder = QFile::encodeName(options.resultsFolder).toStdString();
  settings.pdfFolder = QFile::encodeName(options.pdfFolder).toStdString();
  settings.testProblem = options.testProblem;
  settings.testSources = std::move(options.testSources);
  settings.runFolder = QFile::encodeName(options.runFolder).toStdString();
  WindowSources sources;
  settings.test = options.test;
  if (options.draws.empty()) {
    // The tick is the same at each call, so the quiz does not depend on when the test runs.
    sources.draws = std::make_unique<TickSeededDraws>([] { return 2024u; });
  } else {
    // A fixed list throws once the window asks for more draws than it holds.
    sources.draws = std::make_unique<FixedDraws>(std::move(options.draws));
  }
  // These callbacks hold the harness's address, which is one reason it cannot be copied. The
  // finishing time below is a copy instead and stays fixed.
  sources.timeOfDay = [this] { return now; };
  sources.steadyNanoseconds = [this] { return steady; };
  sources.now = [at = options.finishedAt] { return at; };
  sources.moment = [this] { return moment; };
  sources.pdfWriter = std::move(options.pdfWriter);
  window = std::make_unique<TfrmKalvero>(std::move(settings), *this, std::move(sources));
}

WindowHarness::~WindowHarness() = default;

std::optional<QString> WindowHarness::AskPdfFileName(QWidget *parent, const QString &suggestedName,
                                                     const std::filesystem::path &startFolder) {
  suggestedNames << suggestedName;
  // Runs before the answer is read, so the hook can still change pdfName.
  if (whileSaveDialogOpen) whileSaveDialogOpen();
  startFolders << QFile::decodeName(QByteArray::fromStdString(startFolder.native()));
  // The namespace is needed: the bare name would find this method and call it without end.
  if (realSaveDialog_) return kalvero::AskPdfFileName(parent, suggestedName, startFolder);
  return pdfName;
}

void WindowHarness::ShowMessage(QWidget *parent, const QString &text) {
  messages << text;
  if (realMessageBox_) ShowPlainMessage(parent, text);
}

bool WindowHarness::ConfirmLeaving(QWidget *, const QString &question) {
  leaveQuestions << question;
  return leaveAnswer;
}

// Only counts, so the test program goes on after an Exit.
void WindowHarness::Quit() { ++quits; }

void WindowHarness::Missing(const QString &name) { qFatal("the window has no control named %s", qPrintable(name)); }

QLineEdit *WindowHarness::nameField() const { return get<QLineEdit>(QStringLiteral("txtImePriimek")); }
QLabel *WindowHarness::clock() const { return get<QLabel>(QStringLiteral("lblTime")); }
QTimer *WindowHarness::timer() const { return get<QTimer>(QStringLiteral("tmr")); }
QString WindowHarness::text(const QString &name) const { return get<QLineEdit>(name)->text(); }
// Asks about visibility relative to the window, so it works even when the window itself was never
// shown.
bool WindowHarness::shown(const QString &name) const { return get(name)->isVisibleTo(window.get()); }

void WindowHarness::setTime(QTime time) {
  const double later = time.msecsSinceStartOfDay() / 86'400'000.0;
  // Adding 1 before the remainder carries the step past midnight. From 23:00 to 1:00 it is 0.0417
  // - 0.9583 + 1 = 0.0833 of a day, so the steady clock gains 7'200'000 ms, in nanoseconds. This
  // must come before now is overwritten.
  steady += std::llround(std::fmod(later - now + 1, 1.0) * 86'400'000) * 1'000'000;
  now = later;
}

void WindowHarness::stepSystemClock(QTime time) { now = time.msecsSinceStartOfDay() / 86'400'000.0; }

void WindowHarness::advance(std::int64_t milliseconds) {
  steady += milliseconds * 1'000'000;
  now += static_cast<double>(milliseconds) / 86'400'000;
}

void WindowHarness::tick() const {
  // QTimer answers only an event with its own id. sendEvent delivers at once, so the tick has been
  // handled on return.
  QTimerEvent event(timer()->timerId());
  QCoreApplication::sendEvent(timer(), &event);
}

void WindowHarness::start(StartBy how, const QString &name) {
  switch (how) {
  case StartBy::Nothing: return;
  case StartBy::Button:
    nameField()->setText(name);
    get<QPushButton>(QStringLiteral("btnStart"))->click();
    return;
  case StartBy::Enter:
    nameField()->setText(name);
    QTest::keyClick(nameField(), Qt::Key_Return);
    return;
  case StartBy::TestButton: get<QPushButton>(QStringLiteral("btnTst"))->click(); return;
  case StartBy::RightAnswers:
    // The quiz must have started first, as the answers are worked out from the window's tasks.
    start(StartBy::Button, name);
    typeRightAnswers();
    return;
  }
}

void WindowHarness::typeRightAnswers() const {
  const TypedAnswers right = CorrectAnswers(window->Tasks(), number_);
  const auto type = [this](const QString &field, const std::string &text) {
    QLineEdit *edit = get<QLineEdit>(field);
    edit->clear();
    // Real key events pass through the field's input checks as a pupil's typing does, which
    // setText would not.
    QTest::keyClicks(edit, QString::fromStdString(text));
  };
  for (int slot = 0; slot < kSplitSlot; ++slot) type(QStringLiteral("txtP%1").arg(slot), right.single[slot]);
  // The split answer goes from the largest unit to the smallest: 12345 min is 8 days, 13 h and 45
  // min, typed in that order.
  type(QStringLiteral("txtP14"), right.split.high);
  type(QStringLiteral("txtP13"), right.split.mid);
  type(QStringLiteral("txtP12"), right.split.low);
}

bool WindowHarness::showActive() const {
  window->show();
  QApplication::setActiveWindow(window.get());
  return QTest::qWaitForWindowActive(window.get());
}

// Reads the scratch folder even when the options name another report folder; empty while there is
// no such file.
QByteArray WindowHarness::html() const { return ReadAll(path(QStringLiteral("output.html"))); }

} // namespace kalvero::testing
