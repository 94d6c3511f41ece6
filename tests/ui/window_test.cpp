// SPDX-License-Identifier: MIT
// The quiz window as the pupil meets it: the real TfrmKalvero, fed with
// fixed draws, a fixed time of day and recorders for the message box and
// Exit, driven by key events, clicks and timer ticks. A fresh window per row.

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTime>
#include <QTimeZone>
#include <QTimer>
#include <QTimerEvent>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>
#include <variant>
#include <vector>

#include "checking.h"
#include "class_results.h"
#include "contrast.h"
#include "result_check.h"
#include "result_file.h"
#include "slot_draws.h"
#include "unitformapdf.h"
#include "window_harness.h"

namespace kalvero {
namespace {

// Which edges of a control the layout fixes: a box is fixed on all four
// sides, a label that fits its text only on the side it grows away from.
enum class Anchor { Box, LeftEdge, RightEdge };

// How the name field comes to have the focus.
enum class NameFocus { WindowOpens, BacktabFromStart, TabRound, ScreenReader, MouseAtItsEnd };

} // namespace
} // namespace kalvero

Q_DECLARE_METATYPE(kalvero::Anchor)
Q_DECLARE_METATYPE(kalvero::NameFocus)
Q_DECLARE_METATYPE(kalvero::testing::StartBy)

namespace kalvero {
namespace {

const NumberFormat kComma{",", "."};
const QString kPlaceholder = QStringLiteral("vnesi !!!");
const QString kRefused = QStringLiteral("Vnesi ime, priimek in razred!");

using testing::StartBy;

using SlotDraws = std::map<int, QList<double>>;

// One quiz: every draw 0.5 except the slots given. With all draws 0.5,
// slot 0 asks "15,8 dm" in m, slot 10 "71 dni" in h and slot 11 splits
// "50000 min" into 34 dni 17 h 20 min.
std::vector<double> Quiz(const SlotDraws &overrides = {}) {
  std::map<int, std::vector<double>> bySlot;
  for (const auto &[slot, values] : overrides) bySlot[slot] = {values.begin(), values.end()};
  return testing::QuizDraws(bySlot);
}

// Three quizzes in a row. Their slot 0 asks "15,8 km" in cm, then
// "15,81 mm" in km, then "15,8 dm" in m.
std::vector<double> ThreeQuizzes() {
  return testing::Concat({Quiz({{0, {0.9, 0.3, 0.5, 0.5, 0.5}}}), Quiz({{0, {0.1, 0.9, 0.9, 0.5, 0.5}}}), Quiz()});
}

// A window with everything it takes from outside under the test's control.
using Harness = testing::WindowHarness;

testing::HarnessOptions Options(bool testMode = false, std::vector<double> draws = ThreeQuizzes(),
                                TimeFormat time = {}) {
  testing::HarnessOptions options;
  options.testMode = testMode;
  options.draws = std::move(draws);
  options.time = std::move(time);
  return options;
}

QRect InWindow(const QWidget *control) { return {control->mapTo(control->window(), QPoint(0, 0)), control->size()}; }

int RightEdge(const QWidget *control) { return InWindow(control).x() + control->width(); }

// The whole text fits: a label that kept its design width would cut it.
bool FitsItsText(const QLabel *label) {
  return label->width() >= label->fontMetrics().horizontalAdvance(label->text());
}

const QStringList kAnswerFields = {
    "txtP0", "txtP1", "txtP2", "txtP3",  "txtP4",  "txtP5",  "txtP6",
    "txtP7", "txtP8", "txtP9", "txtP10", "txtP12", "txtP13", "txtP14",
};

// In tab order: down the left column, down the right one, then the split
// from left to right.
const QStringList kAnswersInTabOrder = {
    "txtP0", "txtP1", "txtP2", "txtP3", "txtP4",  "txtP10", "txtP5",
    "txtP6", "txtP7", "txtP8", "txtP9", "txtP14", "txtP13", "txtP12",
};

} // namespace

class WindowTest : public QObject {
  Q_OBJECT

private slots:
  void geometry_data();
  void geometry();
  void labelsGrowAwayFromTheirAnchor_data();
  void labelsGrowAwayFromTheirAnchor();
  void fixedProperties_data();
  void fixedProperties();
  void nameCheck_data();
  void nameCheck();
  void enterKeys_data();
  void enterKeys();
  void heldEnterStartsOnce_data();
  void heldEnterStartsOnce();
  void enterReleasedWithoutItsPress_data();
  void enterReleasedWithoutItsPress();
  void enterAfterButtonStart_data();
  void enterAfterButtonStart();
  void clock_data();
  void clock();
  void clockOnTheSecond();
  void systemClockSteps_data();
  void systemClockSteps();
  void refusedNameGivesTheFocusBack_data();
  void refusedNameGivesTheFocusBack();
  void nameFieldTypedOver_data();
  void nameFieldTypedOver();
  void colourAndFont_data();
  void colourAndFont();
  void groupBoxesShowTheWindowColour_data();
  void groupBoxesShowTheWindowColour();
  void looksAsItDid_data();
  void looksAsItDid();
  void staysReachableOnASmallScreen();
  void decimalPointThroughout();
  void resultFileOfAFinishedQuiz();
  void pressCancelPressIsOneRunCountedOnce();
  void noResultsFolderNoResultFile();
  void resultThatCannotBeWrittenCostsNothing();
  void modes_data();
  void modes();
  void testButton_data();
  void testButton();
  void bottomBoxToAssistiveTechnology_data();
  void bottomBoxToAssistiveTechnology();
  void visibility_data();
  void visibility();
  void tabOrder_data();
  void tabOrder();
  void exitAtAnyMoment_data();
  void exitAtAnyMoment();
  void closingMidQuizAsksToo_data();
  void closingMidQuizAsksToo();
  void finishKeys_data();
  void finishKeys();
  void heldFinishKeysFinishOnce();
  void focusAfterStart_data();
  void focusAfterStart();
  void questionsShownAreAnnounced();
  void answerDescriptions_data();
  void answerDescriptions();
  void finishButtonTellsItsShortcut();
  void highContrastMeetsWcagAA();
  void highContrastKeepsTheLayout();
  void scaledToFitTheScreen_data();
  void scaledToFitTheScreen();
  void closingTheWindowEndsTheProgram();
  void accessibleNames_data();
  void accessibleNames();
  void slotControls_data();
  void slotControls();
};

// Window coordinates: a control inside a group box sits at the box's
// position plus the box's client offset (2, 26 for groupBox and GroupBox2,
// 2, 17 for GroupBox3) plus its own client position.
void WindowTest::geometry_data() {
  QTest::addColumn<QString>("control");
  QTest::addColumn<Anchor>("anchor");
  QTest::addColumn<int>("x"); // the left edge, or for RightEdge left + width
  QTest::addColumn<int>("y");
  QTest::addColumn<int>("width"); // only for a Box
  QTest::addColumn<int>("height");
  QTest::addColumn<bool>("testMode"); // measured in a test-mode window, the only one that has it

  const auto box = [](const char *name, int x, int y, int w, int h) {
    QTest::newRow(name) << QString::fromLatin1(name) << Anchor::Box << x << y << w << h << false;
  };
  const auto fromLeft = [](const char *name, int x, int y) {
    QTest::newRow(name) << QString::fromLatin1(name) << Anchor::LeftEdge << x << y << 0 << 23 << false;
  };
  const auto toRight = [](const char *name, int right, int y) {
    QTest::newRow(name) << QString::fromLatin1(name) << Anchor::RightEdge << right << y << 0 << 23 << false;
  };
  const auto testModeBox = [](const char *name, int x, int y, int w, int h) {
    QTest::addRow("%s, test mode", name) << QString::fromLatin1(name) << Anchor::Box << x << y << w << h << true;
  };

  box("memo", 911, 26, 262, 397);
  box("groupBox", 9, 97, 879, 328);
  box("GroupBox2", 9, 9, 879, 87);
  box("GroupBox3", 9, 432, 879, 87);

  fromLeft("lblTime", 806, 60);
  box("txtImePriimek", 27, 43, 382, 31);
  box("btnStart", 441, 56, 111, 32);

  box("btnOK", 635, 457, 234, 48);
  testModeBox("btnTst", 207, 465, 88, 40);
  box("btnIzhod", 26, 457, 104, 48);
  testModeBox("chkTestMode", 362, 461, 41, 19);

  // Left column: question ends at 125, "=" at 133, field at 155, unit at 333.
  toRight("lblM0", 125, 162), box("Label4", 133, 161, 12, 23), box("txtP0", 155, 159, 168, 31),
      fromLeft("lblMP0", 333, 162);
  toRight("lblM1", 125, 204), box("Label6", 133, 203, 12, 23), box("txtP1", 155, 201, 168, 31),
      fromLeft("lblMP1", 333, 204);
  toRight("lblM2", 125, 246), box("Label9", 133, 245, 12, 23), box("txtP2", 155, 243, 168, 31),
      fromLeft("lblMP2", 333, 246);
  toRight("lblM3", 125, 288), box("Label12", 133, 287, 12, 23), box("txtP3", 155, 285, 168, 31),
      fromLeft("lblMP3", 333, 288);
  toRight("lblM4", 125, 331), box("Label15", 133, 330, 12, 23), box("txtP4", 155, 328, 168, 31),
      fromLeft("lblMP4", 333, 331);
  toRight("lblM10", 125, 374), box("Label2", 133, 373, 12, 23), box("txtP10", 155, 371, 168, 31),
      fromLeft("lblMP10", 333, 374);

  // Right column: question ends at 554, "=" at 564, field at 586, unit at 764.
  toRight("lblM5", 554, 161), box("Label8", 564, 160, 12, 23), box("txtP5", 586, 157, 169, 31),
      fromLeft("lblMP5", 764, 161);
  toRight("lblM6", 554, 203), box("Label11", 564, 202, 12, 23), box("txtP6", 586, 199, 169, 31),
      fromLeft("lblMP6", 764, 203);
  toRight("lblM7", 554, 245), box("Label16", 564, 244, 12, 23), box("txtP7", 586, 241, 169, 31),
      fromLeft("lblMP7", 764, 245);
  toRight("lblM8", 554, 287), box("Label19", 564, 286, 12, 23), box("txtP8", 586, 283, 169, 31),
      fromLeft("lblMP8", 764, 287);
  toRight("lblM9", 554, 330), box("Label22", 564, 329, 12, 23), box("txtP9", 586, 327, 169, 31),
      fromLeft("lblMP9", 764, 330);

  // The time split: its question ends one pixel further right, at 555.
  toRight("lblM11", 555, 374);
  box("Label5", 566, 373, 12, 23);
  box("txtP14", 586, 371, 48, 31), fromLeft("lblMP14", 637, 374);
  box("txtP13", 674, 371, 48, 31), fromLeft("lblMP13", 724, 374);
  box("txtP12", 761, 371, 48, 31), fromLeft("lblMP12", 811, 374);
}

void WindowTest::geometry() {
  QFETCH(QString, control);
  QFETCH(Anchor, anchor);
  QFETCH(int, x);
  QFETCH(int, y);
  QFETCH(int, width);
  QFETCH(int, height);
  QFETCH(bool, testMode);

  // After Start every label holds its real text, the clock included.
  Harness h(Options(testMode));
  h.start(StartBy::Button);
  const QWidget *widget = h.get(control);
  const QRect rect = InWindow(widget);

  QCOMPARE(rect.y(), y);
  QCOMPARE(rect.height(), height);
  switch (anchor) {
  case Anchor::Box:
    QCOMPARE(rect.x(), x);
    QCOMPARE(rect.width(), width);
    break;
  case Anchor::LeftEdge: QCOMPARE(rect.x(), x); break;
  case Anchor::RightEdge: QCOMPARE(RightEdge(widget), x); break;
  }
  if (const auto *label = qobject_cast<const QLabel *>(widget)) QVERIFY(FitsItsText(label));
}

// Two quizzes that differ in one slot: its label keeps the anchored edge and
// the longer text moves the other edge outwards.
void WindowTest::labelsGrowAwayFromTheirAnchor_data() {
  QTest::addColumn<QString>("label");
  QTest::addColumn<Anchor>("anchor");
  QTest::addColumn<int>("edge");
  QTest::addColumn<int>("slot");
  QTest::addColumn<QList<double>>("shortDraws");
  QTest::addColumn<QString>("shortText");
  QTest::addColumn<QList<double>>("longDraws");
  QTest::addColumn<QString>("longText");

  QTest::newRow("left-column question") << "lblM0" << Anchor::RightEdge << 125 << 0
                                        << QList<double>{0.9, 0.3, 0.0, 0.5, 0.0} << "2,031 km"
                                        << QList<double>{0.9, 0.3, 0.9, 0.99, 0.99} << "923,92 km";
  QTest::newRow("right-column question") << "lblM5" << Anchor::RightEdge << 554 << 5
                                         << QList<double>{0.9, 0.3, 0.0, 0.5, 0.0} << "2,031 km"
                                         << QList<double>{0.9, 0.3, 0.9, 0.99, 0.99} << "923,92 km";
  QTest::newRow("time-split question") << "lblM11" << Anchor::RightEdge << 555 << 11 << QList<double>{0.0, 0.01}
                                       << "1000 s" << QList<double>{0.5, 0.999995} << "99999 min";
  QTest::newRow("left-column unit") << "lblMP0" << Anchor::LeftEdge << 333 << 0
                                    << QList<double>{0.9, 0.7, 0.5, 0.5, 0.5} << "m"
                                    << QList<double>{0.9, 0.1, 0.5, 0.5, 0.5} << "mm";
  QTest::newRow("right-column unit") << "lblMP5" << Anchor::LeftEdge << 764 << 5
                                     << QList<double>{0.9, 0.7, 0.5, 0.5, 0.5} << "m"
                                     << QList<double>{0.9, 0.1, 0.5, 0.5, 0.5} << "mm";
  QTest::newRow("time unit") << "lblMP10" << Anchor::LeftEdge << 333 << 10 << QList<double>{0.9, 0.0, 0.5} << "s"
                             << QList<double>{0.9, 0.3, 0.5} << "min";
  QTest::newRow("split unit") << "lblMP12" << Anchor::LeftEdge << 811 << 11 << QList<double>{0.0, 0.5} << "s"
                              << QList<double>{0.5, 0.5} << "min";
}

void WindowTest::labelsGrowAwayFromTheirAnchor() {
  QFETCH(QString, label);
  QFETCH(Anchor, anchor);
  QFETCH(int, edge);
  QFETCH(int, slot);
  QFETCH(QList<double>, shortDraws);
  QFETCH(QString, shortText);
  QFETCH(QList<double>, longDraws);
  QFETCH(QString, longText);

  Harness shortOne(Options(false, Quiz({{slot, shortDraws}})));
  Harness longOne(Options(false, Quiz({{slot, longDraws}})));
  const QLabel *shorter = shortOne.get<QLabel>(label);
  const QLabel *longer = longOne.get<QLabel>(label);
  QCOMPARE(shorter->text(), shortText);
  QCOMPARE(longer->text(), longText);
  QVERIFY(FitsItsText(shorter));
  QVERIFY(FitsItsText(longer));

  if (anchor == Anchor::RightEdge) {
    QCOMPARE(RightEdge(shorter), edge);
    QCOMPARE(RightEdge(longer), edge);
    QVERIFY(InWindow(longer).x() < InWindow(shorter).x());
  } else {
    QCOMPARE(InWindow(shorter).x(), edge);
    QCOMPARE(InWindow(longer).x(), edge);
    QVERIFY(RightEdge(longer) > RightEdge(shorter));
  }
}

void WindowTest::fixedProperties_data() {
  QTest::addColumn<bool>("testMode");
  QTest::addColumn<int>("width");
  QTest::newRow("normal mode") << false << 920;
  QTest::newRow("test mode") << true << 1182;
}

// What never changes while the window is open: size, caption, alignment,
// and no button that Enter or Escape would press.
void WindowTest::fixedProperties() {
  QFETCH(bool, testMode);
  QFETCH(int, width);

  Harness h(Options(testMode));
  QVERIFY(h.showActive());
  QCOMPARE(h.window->size(), QSize(width, 551));
  QCOMPARE(h.window->minimumSize(), QSize(width, 551));
  QCOMPARE(h.window->maximumSize(), QSize(width, 551));
  QCOMPARE(h.window->windowTitle(), QStringLiteral("Kalvero - P R E T V O R B E   M E R S K I H   E N O T"));

  for (const QString &name : kAnswerFields) {
    const QLineEdit *field = h.get<QLineEdit>(name);
    QVERIFY2(field->alignment() & Qt::AlignRight, qPrintable(name));
    // Right-aligned, yet "-1,5" and "1E15" read as typed.
    QCOMPARE(field->layoutDirection(), Qt::LeftToRight);
  }
  QVERIFY(h.nameField()->alignment() & Qt::AlignLeft);
  QCOMPARE(h.nameField()->layoutDirection(), Qt::LeftToRight);

  for (const QPushButton *button : h.window->findChildren<QPushButton *>()) {
    QVERIFY2(!button->isDefault(), qPrintable(button->objectName()));
    QVERIFY2(!button->autoDefault(), qPrintable(button->objectName()));
    QVERIFY2(!button->text().contains(QLatin1Char('&')), qPrintable(button->objectName()));
  }
  if (testMode) QVERIFY(!h.get<QCheckBox>(QStringLiteral("chkTestMode"))->text().contains(QLatin1Char('&')));

  // A screen reader has a name to speak for each of these.
  for (const char *name : {"txtImePriimek", "btnStart", "btnOK", "btnIzhod"})
    QVERIFY2(!h.get(QString::fromLatin1(name))->accessibleName().trimmed().isEmpty(), name);
}

void WindowTest::nameCheck_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<StartBy>("how");
  QTest::addColumn<bool>("accepted");

  const struct {
    const char *row;
    QString name;
    bool accepted;
  } names[] = {
      {"placeholder", QStringLiteral("vnesi !!!"), false},
      {"empty", QString(), false},
      {"placeholder in capitals", QStringLiteral("VNESI !!!"), true},
      {"placeholder with a trailing blank", QStringLiteral("vnesi !!! "), true},
      {"blanks only", QStringLiteral("   "), true},
      {"a pupil's name", QStringLiteral("Ana Novak 6.b"), true},
  };
  for (const auto &n : names) {
    QTest::addRow("%s, Start button", n.row) << n.name << StartBy::Button << n.accepted;
    QTest::addRow("%s, Enter", n.row) << n.name << StartBy::Enter << n.accepted;
  }
}

void WindowTest::nameCheck() {
  QFETCH(QString, name);
  QFETCH(StartBy, how);
  QFETCH(bool, accepted);

  Harness h(Options());
  QCOMPARE(h.nameField()->text(), kPlaceholder);
  QVERIFY(!h.timer()->isActive());
  h.start(how, name);

  QCOMPARE(h.messages, accepted ? QStringList() : QStringList{kRefused});
  QCOMPARE(h.nameField()->text(), name);
  QCOMPARE(h.shown("groupBox"), accepted);
  QCOMPARE(h.shown("btnOK"), accepted);
  QCOMPARE(h.shown("lblTime"), accepted);
  QCOMPARE(h.shown("btnStart"), !accepted);
  QCOMPARE(h.timer()->isActive(), accepted);
  // Only an accepted Enter locks the name.
  QCOMPARE(h.nameField()->isEnabled(), !(accepted && how == StartBy::Enter));
}

void WindowTest::enterKeys_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
  QTest::addColumn<bool>("released");
  QTest::addColumn<bool>("starts");

  const Qt::KeyboardModifiers none = Qt::NoModifier, keypad = Qt::KeypadModifier;
  QTest::newRow("Return") << int(Qt::Key_Return) << none << true << true;
  QTest::newRow("Shift+Return") << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ShiftModifier) << true << true;
  QTest::newRow("Ctrl+Return") << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ControlModifier) << true << true;
  QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << keypad << true << true;
  QTest::newRow("Shift+keypad Enter") << int(Qt::Key_Enter) << (keypad | Qt::ShiftModifier) << true << true;
  QTest::newRow("Ctrl+keypad Enter") << int(Qt::Key_Enter) << (keypad | Qt::ControlModifier) << true << true;
  QTest::newRow("Return pressed, not yet released") << int(Qt::Key_Return) << none << false << false;
  QTest::newRow("keypad Enter pressed, not yet released") << int(Qt::Key_Enter) << keypad << false << false;
  QTest::newRow("letter") << int(Qt::Key_A) << none << true << false;
  QTest::newRow("space") << int(Qt::Key_Space) << none << true << false;
  QTest::newRow("Escape") << int(Qt::Key_Escape) << none << true << false;
  QTest::newRow("Shift alone") << int(Qt::Key_Shift) << Qt::KeyboardModifiers(Qt::ShiftModifier) << true << false;
}

void WindowTest::enterKeys() {
  QFETCH(int, key);
  QFETCH(Qt::KeyboardModifiers, modifiers);
  QFETCH(bool, released);
  QFETCH(bool, starts);

  Harness h(Options());
  h.nameField()->setText(QStringLiteral("Ana"));
  QTest::keyPress(h.nameField(), Qt::Key(key), modifiers);
  if (released) QTest::keyRelease(h.nameField(), Qt::Key(key), modifiers);

  QCOMPARE(h.shown("groupBox"), starts);
  QCOMPARE(h.timer()->isActive(), starts);
  QCOMPARE(h.nameField()->isEnabled(), !starts);
  QVERIFY(h.messages.isEmpty());
}

// Holding Enter down repeats press and release; only the last, real release
// counts. A refused name shows how often Start ran: one message per run.
void WindowTest::heldEnterStartsOnce_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<bool>("starts");
  QTest::addColumn<int>("messages");

  QTest::newRow("accepted name") << "Ana" << true << 0;
  QTest::newRow("placeholder") << "vnesi !!!" << false << 1;
}

void WindowTest::heldEnterStartsOnce() {
  QFETCH(QString, name);
  QFETCH(bool, starts);
  QFETCH(int, messages);

  Harness h(Options());
  h.nameField()->setText(name);
  const auto send = [&](QEvent::Type type, bool autoRepeat) {
    QKeyEvent event(type, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), autoRepeat);
    QApplication::sendEvent(h.nameField(), &event);
  };
  send(QEvent::KeyPress, false);
  for (int repeat = 0; repeat < 3; ++repeat) {
    send(QEvent::KeyRelease, true);
    send(QEvent::KeyPress, true);
  }
  QVERIFY(!h.shown("groupBox"));
  QVERIFY(h.messages.isEmpty());
  QVERIFY(h.nameField()->isEnabled());

  send(QEvent::KeyRelease, false);
  QCOMPARE(h.shown("groupBox"), starts);
  QCOMPARE(h.messages.size(), messages);
}

// The Enter that closes a message box or the save dialog is pressed there
// and released in the name field once the box is gone: it starts nothing,
// neither the refused-name message once more nor a new clock.
void WindowTest::enterReleasedWithoutItsPress_data() {
  QTest::addColumn<bool>("quizRunning");
  QTest::addColumn<int>("messages");
  QTest::addColumn<QString>("clock");

  QTest::newRow("after the refused-name message") << false << 1 << "";
  QTest::newRow("in a running quiz") << true << 0 << "0:02:00";
}

void WindowTest::enterReleasedWithoutItsPress() {
  QFETCH(bool, quizRunning);
  QFETCH(int, messages);
  QFETCH(QString, clock);

  Harness h(Options());
  if (quizRunning) {
    h.start(StartBy::Button);
  } else {
    h.start(StartBy::Enter, kPlaceholder);
  }
  h.setTime(QTime(8, 2, 0));
  h.tick();
  QTest::keyRelease(h.nameField(), Qt::Key_Return);
  QCOMPARE(h.messages.size(), messages);
  QCOMPARE(h.shown("groupBox"), quizRunning);
  QVERIFY(h.nameField()->isEnabled());
  if (quizRunning) QCOMPARE(h.clock()->text(), clock);
}

// After a Start by the button the name field stays open, and Enter in it
// runs Start again.
void WindowTest::enterAfterButtonStart_data() {
  QTest::addColumn<QString>("secondName");
  QTest::addColumn<bool>("restarts");

  QTest::newRow("same name") << "Ana Novak 6.b" << true;
  QTest::newRow("name changed") << "Ana Novak 6.c" << true;
  QTest::newRow("name emptied") << "" << false;
  QTest::newRow("placeholder typed again") << "vnesi !!!" << false;
}

void WindowTest::enterAfterButtonStart() {
  QFETCH(QString, secondName);
  QFETCH(bool, restarts);

  Harness h(Options());
  h.setTime(QTime(9, 0, 0));
  h.start(StartBy::Button);
  QVERIFY(h.nameField()->isEnabled());
  h.setTime(QTime(9, 2, 0));
  h.tick();
  QCOMPARE(h.clock()->text(), QStringLiteral("0:02:00"));

  h.nameField()->setText(secondName);
  QTest::keyClick(h.nameField(), Qt::Key_Return);
  QCOMPARE(h.clock()->text(), restarts ? QStringLiteral("0:00:00") : QStringLiteral("0:02:00"));
  QCOMPARE(h.messages, restarts ? QStringList() : QStringList{kRefused});
  QCOMPARE(h.nameField()->isEnabled(), !restarts);
  QVERIFY(h.shown("groupBox"));

  h.setTime(QTime(9, 2, 1));
  h.tick();
  QCOMPARE(h.clock()->text(), restarts ? QStringLiteral("0:00:01") : QStringLiteral("0:02:01"));
}

void WindowTest::clock_data() {
  QTest::addColumn<QTime>("start");
  QTest::addColumn<QTime>("later");
  QTest::addColumn<bool>("hoursLeadingZero");
  QTest::addColumn<QString>("atStart");
  QTest::addColumn<QString>("afterwards");

  QTest::newRow("unchanged") << QTime(10, 0) << QTime(10, 0) << false << "0:00:00"
                             << "0:00:00";
  QTest::newRow("999 ms later") << QTime(10, 0) << QTime(10, 0, 0, 999) << false << "0:00:00"
                                << "0:00:00";
  QTest::newRow("one second later") << QTime(10, 0) << QTime(10, 0, 1) << false << "0:00:00"
                                    << "0:00:01";
  QTest::newRow("one hour, two minutes, three seconds") << QTime(10, 0) << QTime(11, 2, 3) << false << "0:00:00"
                                                        << "1:02:03";
  QTest::newRow("ten hours") << QTime(8, 0) << QTime(18, 0) << false << "0:00:00"
                             << "10:00:00";
  QTest::newRow("across midnight") << QTime(23, 59) << QTime(0, 1) << false << "0:00:00"
                                   << "0:02:00";
  QTest::newRow("leading zero, one second") << QTime(10, 0) << QTime(10, 0, 1) << true << "00:00:00"
                                            << "00:00:01";
  QTest::newRow("leading zero, one hour on") << QTime(10, 0) << QTime(11, 2, 3) << true << "00:00:00"
                                             << "01:02:03";
  QTest::newRow("leading zero, across midnight") << QTime(23, 59) << QTime(0, 1) << true << "00:00:00"
                                                 << "00:02:00";
}

void WindowTest::clock() {
  QFETCH(QTime, start);
  QFETCH(QTime, later);
  QFETCH(bool, hoursLeadingZero);
  QFETCH(QString, atStart);
  QFETCH(QString, afterwards);

  Harness h(Options(false, ThreeQuizzes(), TimeFormat{":", hoursLeadingZero}));
  QCOMPARE(h.timer()->interval(), 1000);
  QCOMPARE(h.timer()->timerType(), Qt::PreciseTimer);
  QVERIFY(!h.timer()->isActive());

  h.setTime(start);
  h.start(StartBy::Button);
  QVERIFY(h.timer()->isActive());
  QCOMPARE(h.clock()->text(), atStart);

  h.setTime(later);
  h.tick();
  QCOMPARE(h.clock()->text(), afterwards);
  // The clock grows to the right from a fixed left edge.
  QCOMPARE(InWindow(h.clock()).x(), 806);
  QVERIFY(FitsItsText(h.clock()));
}

// Ticks that come exactly one interval apart move the clock by one second
// each, from the first tick on.
void WindowTest::clockOnTheSecond() {
  Harness h(Options());
  h.start(StartBy::Button);
  QCOMPARE(h.clock()->text(), QStringLiteral("0:00:00"));
  for (const char *expected : {"0:00:01", "0:00:02", "0:00:03", "0:00:04", "0:00:05"}) {
    h.advance(h.timer()->interval());
    h.tick();
    QCOMPARE(h.clock()->text(), QString::fromLatin1(expected));
  }
}

// The system clock set back or forth while the quiz runs changes nothing:
// the clock shows the time that really went by.
void WindowTest::systemClockSteps_data() {
  QTest::addColumn<QTime>("start");
  QTest::addColumn<int>("secondsBefore");
  QTest::addColumn<QTime>("steppedTo");
  QTest::addColumn<int>("secondsAfter");
  QTest::addColumn<QString>("clock");

  QTest::newRow("set back ten minutes") << QTime(10, 0) << 5 << QTime(9, 50, 5) << 0 << "0:00:05";
  QTest::newRow("summer time ends at 03:00") << QTime(2, 59) << 60 << QTime(2, 0) << 60 << "0:02:00";
  QTest::newRow("summer time begins at 02:00") << QTime(1, 59) << 60 << QTime(3, 0) << 60 << "0:02:00";
  QTest::newRow("set a day back across midnight") << QTime(0, 0, 30) << 30 << QTime(23, 59) << 1 << "0:00:31";
}

void WindowTest::systemClockSteps() {
  QFETCH(QTime, start);
  QFETCH(int, secondsBefore);
  QFETCH(QTime, steppedTo);
  QFETCH(int, secondsAfter);
  QFETCH(QString, clock);

  Harness h(Options());
  h.setTime(start);
  h.start(StartBy::Button);
  h.advance(1000LL * secondsBefore);
  h.stepSystemClock(steppedTo);
  h.advance(1000LL * secondsAfter);
  h.tick();
  QCOMPARE(h.clock()->text(), clock);
}

// Once the refusal is read the pupil types on in the name field.
void WindowTest::refusedNameGivesTheFocusBack_data() {
  QTest::addColumn<StartBy>("how");
  QTest::addColumn<QString>("name");

  QTest::newRow("Enter, placeholder") << StartBy::Enter << kPlaceholder;
  QTest::newRow("Enter, empty") << StartBy::Enter << QString();
  QTest::newRow("Start button, placeholder") << StartBy::Button << kPlaceholder;
}

void WindowTest::refusedNameGivesTheFocusBack() {
  QFETCH(StartBy, how);
  QFETCH(QString, name);

  Harness h(Options());
  QVERIFY(h.showActive());
  h.nameField()->setFocus();
  if (how == StartBy::Button) h.get(QStringLiteral("btnStart"))->setFocus();
  h.start(how, name);
  QCOMPARE(h.messages, QStringList{kRefused});
  QCOMPARE(QApplication::focusWidget(), h.nameField());
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Ana"));
  QCOMPARE(h.nameField()->text(), name + QStringLiteral("Ana"));
}

// Keyboard and screen-reader users type over the placeholder; a click
// puts the cursor where it fell, as ever, and the window opens with no
// selection shown.
void WindowTest::nameFieldTypedOver_data() {
  QTest::addColumn<NameFocus>("how");
  QTest::addColumn<QString>("selected"); // before the first key
  QTest::addColumn<QString>("typed");

  QTest::newRow("the window opens") << NameFocus::WindowOpens << QString() << QStringLiteral("Ana Novak 6.b");
  QTest::newRow("Shift+Tab from Start") << NameFocus::BacktabFromStart << kPlaceholder
                                        << QStringLiteral("Ana Novak 6.b");
  QTest::newRow("Tab round the chain") << NameFocus::TabRound << kPlaceholder << QStringLiteral("Ana Novak 6.b");
  QTest::newRow("a screen reader's focus")
      << NameFocus::ScreenReader << kPlaceholder << QStringLiteral("Ana Novak 6.b");
  QTest::newRow("a click after the text")
      << NameFocus::MouseAtItsEnd << QString() << QStringLiteral("vnesi !!!Ana Novak 6.b");
}

void WindowTest::nameFieldTypedOver() {
  QFETCH(NameFocus, how);
  QFETCH(QString, selected);
  QFETCH(QString, typed);

  Harness h(Options());
  QVERIFY(h.showActive());
  QLineEdit *name = h.nameField();
  QCOMPARE(QApplication::focusWidget(), name);
  auto *start = h.get<QPushButton>(QStringLiteral("btnStart"));
  if (how != NameFocus::WindowOpens) start->setFocus(Qt::OtherFocusReason);
  switch (how) {
  case NameFocus::WindowOpens: break;
  case NameFocus::BacktabFromStart: QTest::keyClick(start, Qt::Key_Backtab, Qt::ShiftModifier); break;
  case NameFocus::TabRound:
    for (int i = 0; i < 10 && QApplication::focusWidget() != name; ++i)
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    break;
  case NameFocus::ScreenReader:
    QAccessible::queryAccessibleInterface(name)->actionInterface()->doAction(
        QAccessibleActionInterface::setFocusAction());
    break;
  case NameFocus::MouseAtItsEnd: QTest::mouseClick(name, Qt::LeftButton, {}, {name->width() - 10, 15}); break;
  }
  QCOMPARE(QApplication::focusWidget(), name);
  QCOMPARE(name->selectedText(), selected);
  QTest::keyClicks(name, QStringLiteral("Ana Novak 6.b"));
  QCOMPARE(name->text(), typed);
}

// What each control looks like as drawn: its font as resolved on this
// system and the colours of its text and background.
void WindowTest::colourAndFont_data() {
  QTest::addColumn<QString>("control");
  QTest::addColumn<int>("pixelSize");
  QTest::addColumn<QColor>("text");
  QTest::addColumn<QColor>("background");
  QTest::addColumn<QPoint>("clear"); // a point of the control that no text covers

  const QColor blue(0, 0, 255), purple(128, 0, 128), grey(128, 128, 128), black(0, 0, 0);
  const QColor window(255, 255, 202), field(255, 255, 255);
  const QColor face; // a button's face is the style's
  const auto row = [](const char *control, int pixelSize, const QColor &text, const QColor &background, QPoint clear) {
    QTest::newRow(control) << QString::fromLatin1(control) << pixelSize << text << background << clear;
  };
  row("groupBox", 20, blue, window, {870, 320});
  row("GroupBox2", 20, purple, window, {870, 80});
  row("lblTime", 20, grey, window, {60, 0});
  row("txtImePriimek", 20, purple, field, {370, 15});
  row("btnStart", 20, blue, face, {});
  row("btnOK", 20, blue, face, {});
  row("btnTst", 20, black, face, {});
  row("btnIzhod", 20, blue, face, {});
  row("lblM0", 20, blue, window, {0, 0});
  row("Label4", 20, blue, window, {11, 0});
  row("txtP0", 20, blue, field, {5, 15});
  row("lblMP0", 20, blue, window, {0, 0});
  row("lblM11", 20, blue, window, {0, 0});
  row("txtP12", 20, blue, field, {4, 4});
  row("lblMP14", 20, blue, window, {0, 0});
  row("memo", 11, black, field, {60, 200});
}

// How many pixels of `image` have this colour, give or take what the
// anti-aliasing of small text leaves of it.
int CountOf(const QImage &image, const QColor &colour) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor pixel = image.pixelColor(x, y);
      const int most = std::max({std::abs(pixel.red() - colour.red()), std::abs(pixel.green() - colour.green()),
                                 std::abs(pixel.blue() - colour.blue())});
      count += most <= 24 ? 1 : 0;
    }
  }
  return count;
}

void WindowTest::colourAndFont() {
  QFETCH(QString, control);
  QFETCH(int, pixelSize);
  QFETCH(QColor, text);
  QFETCH(QColor, background);
  QFETCH(QPoint, clear);

  Harness h(Options(true));
  // Start is on view only until the quiz starts.
  if (control != QStringLiteral("btnStart")) h.start(StartBy::TestButton);
  QWidget *widget = h.get(control);
  if (auto *memo = qobject_cast<QPlainTextEdit *>(widget)) memo->setPlainText(QStringLiteral("<html>"));
  if (auto *field = qobject_cast<QLineEdit *>(widget); field != nullptr && field->text().isEmpty())
    field->setText(QStringLiteral("1580000"));

  // Arial is not on a Debian system; fontconfig gives its metric twin.
  const QFontInfo font(widget->font());
  QCOMPARE(font.family(), QStringLiteral("Liberation Sans"));
  QCOMPARE(font.pixelSize(), pixelSize);
  QCOMPARE(font.weight(), static_cast<int>(QFont::Normal));
  QVERIFY(!font.italic());

  // Glyph stems come out in the text colour itself, not only blended.
  h.window->show();
  const QImage drawn = h.window->grab(QRect(InWindow(widget).topLeft(), widget->size())).toImage();
  QVERIFY2(CountOf(drawn, text) >= 5,
           qPrintable(QStringLiteral("%1 pixels of %2").arg(CountOf(drawn, text)).arg(text.name())));
  if (background.isValid()) QCOMPARE(drawn.pixelColor(clear).name(), background.name());
}

// Inside each frame, away from every child, the box shows the window's own
// pale yellow, not a shade of it.
void WindowTest::groupBoxesShowTheWindowColour_data() {
  QTest::addColumn<QString>("box");
  QTest::addColumn<QPoint>("inside"); // in the box, clear of its children

  QTest::newRow("groupBox") << "groupBox" << QPoint(440, 310);
  QTest::newRow("GroupBox2") << "GroupBox2" << QPoint(700, 70);
  QTest::newRow("GroupBox3") << "GroupBox3" << QPoint(500, 60);
}

void WindowTest::groupBoxesShowTheWindowColour() {
  QFETCH(QString, box);
  QFETCH(QPoint, inside);

  Harness h(Options());
  h.start(StartBy::Button);
  h.window->show();
  const QImage drawn = h.window->grab().toImage();
  const QWidget *widget = h.get(box);
  QCOMPARE(drawn.pixelColor(InWindow(widget).topLeft() + inside).name(), QStringLiteral("#ffffca"));
}

// The whole window, pixel by pixel, against pictures kept with the tests.
// Font rendering is the same for the same Debian release, so only a tiny
// difference of anti-aliased edges is let through. KALVERO_WRITE_REFERENCES=1
// writes the pictures anew (look at them before committing).
void WindowTest::looksAsItDid_data() {
  QTest::addColumn<bool>("testMode");
  QTest::addColumn<bool>("started");

  QTest::newRow("normal, waiting for the name") << false << false;
  QTest::newRow("normal, quiz running") << false << true;
  QTest::newRow("test mode, waiting for the name") << true << false;
  QTest::newRow("test mode, quiz running") << true << true;
}

void WindowTest::looksAsItDid() {
  QFETCH(bool, testMode);
  QFETCH(bool, started);

  Harness h(Options(testMode));
  if (started) h.start(testMode ? StartBy::TestButton : StartBy::Button);
  h.window->show();
  const QImage drawn = h.window->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QString file = QStringLiteral(KALVERO_REFERENCE_DIR "/window-%1-%2.png")
                           .arg(testMode ? QStringLiteral("test-mode") : QStringLiteral("normal"),
                                started ? QStringLiteral("running") : QStringLiteral("waiting"));
  if (qEnvironmentVariableIntValue("KALVERO_WRITE_REFERENCES") == 1) QVERIFY(drawn.save(file));

  const QImage reference = QImage(file).convertToFormat(QImage::Format_RGB32);
  QVERIFY2(!reference.isNull(), qPrintable(file));
  QCOMPARE(drawn.size(), reference.size());
  int differing = 0;
  for (int y = 0; y < drawn.height(); ++y) {
    for (int x = 0; x < drawn.width(); ++x) {
      const QRgb a = drawn.pixel(x, y), b = reference.pixel(x, y);
      const int most =
          std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
      if (most > 0) ++differing;
      QVERIFY2(most <= 24, qPrintable(QStringLiteral("pixel (%1, %2) differs by %3").arg(x).arg(y).arg(most)));
    }
  }
  // A few edge pixels at most: a moved or recoloured control changes hundreds.
  QVERIFY2(differing <= 50, qPrintable(QStringLiteral("%1 pixels differ").arg(differing)));
}

// Qt's offscreen screen is 800 x 800, narrower than the window: centring
// would push its left edge, with the name field and Izhod, off the screen.
void WindowTest::staysReachableOnASmallScreen() {
  Harness h(Options());
  QVERIFY(h.showActive());
  const QRect available = h.window->screen()->availableGeometry();
  QCOMPARE(available.size(), QSize(800, 800));
  const QRect frame = h.window->frameGeometry();
  QCOMPARE(frame.left(), available.left());
  QCOMPARE(frame.top(), available.top() + (available.height() - frame.height()) / 2);
}

// Regional settings with a decimal point: the questions, what the test
// button types and both reports all write it.
void WindowTest::decimalPointThroughout() {
  QTemporaryDir folder;
  const QString pdf = folder.filePath(QStringLiteral("Vzorni.pdf"));
  testing::HarnessOptions options = Options(true);
  options.number = {".", ","};
  options.reportFolder = folder.path();
  options.pdfName = pdf;
  Harness h(std::move(options));
  QCOMPARE(h.get<QLabel>(QStringLiteral("lblM0"))->text(), QStringLiteral("15.8 km"));
  h.start(StartBy::TestButton);
  QCOMPARE(h.get<QLabel>(QStringLiteral("lblM0"))->text(), QStringLiteral("15.81 mm"));
  QCOMPARE(h.text("txtP0"), QStringLiteral("0.00001581"));
  h.get<QPushButton>(QStringLiteral("btnOK"))->click();
  QVERIFY(h.messages.isEmpty());

  QFile html(folder.filePath(QStringLiteral("output.html")));
  QVERIFY(html.open(QIODevice::ReadOnly));
  const QByteArray page = html.readAll();
  QVERIFY(page.contains("<td><p>15.81 mm = 0.00001581 km<br>\r\n"));
  QVERIFY(page.contains(" &nbsp To\xe8k:12.5 &nbsp &nbsp 100.00 % <br>\r\n"));
  QFile sheet(pdf);
  QVERIFY(sheet.open(QIODevice::ReadOnly));
  const QByteArray document = sheet.readAll(); // libharu writes ( ) % in octal
  QVERIFY(document.contains("(15.81 mm = 0.00001581 km )"));
  QVERIFY(document.contains(R"((Pravilnih: 12   Napacnih: 0   Tock: 12.5 t \050100.00 \045\051) Tj)"));
  QVERIFY(document.contains(R"(Dobro\0503\051 od 8.00 t \05064 \045\051;)"));
}

// Each press of Finish leaves one result file for the class overview, with
// what the reports say: here the second quiz (the test button's), every
// answer right but slot 0's, 20 minutes after a Start at 8:45:03.
void WindowTest::resultFileOfAFinishedQuiz() {
  QTemporaryDir results, pdfs;
  testing::HarnessOptions options = Options(true);
  options.resultsFolder = results.path();
  options.pdfName = pdfs.filePath(QStringLiteral("Vzorni.pdf"));
  Harness h(std::move(options));
  h.moment = QDateTime(QDate(2024, 3, 7), QTime(8, 45, 3), QTimeZone(3600));
  h.start(StartBy::TestButton);
  h.get<QLineEdit>(QStringLiteral("txtP0"))->setText(QStringLiteral("0.0000158"));
  h.advance(20 * 60 * 1000);
  h.tick();
  h.moment = QDateTime(QDate(2024, 3, 7), QTime(9, 5, 3), QTimeZone(3600));
  h.get<QPushButton>(QStringLiteral("btnOK"))->click();
  QVERIFY(h.messages.isEmpty());

  const QStringList files = QDir(results.path()).entryList(QDir::Files);
  QCOMPARE(files.size(), 1);
  QVERIFY2(QRegularExpression(QStringLiteral("^2024-03-07T09-05-03_Vzorni_Ucenec_.+_\\d+_[a-z2-7]{8}\\.json$"))
               .match(files[0])
               .hasMatch(),
           qPrintable(files[0]));
  QCOMPARE(QFileInfo(results.filePath(files[0])).permissions() & ~(QFile::ReadUser | QFile::WriteUser),
           QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
  const auto read = results::ReadResultFile(QFile::encodeName(results.filePath(files[0])).toStdString());
  QVERIFY(std::holds_alternative<results::QuizResult>(read));
  const auto &result = std::get<results::QuizResult>(read);
  QCOMPARE(result.programVersion, std::string("0.1.0"));
  QCOMPARE(result.name, std::string("Vzorni Ucenec"));
  QCOMPARE(result.started, std::string("2024-03-07T08:45:03+01:00"));
  QCOMPARE(result.finished, std::string("2024-03-07T09:05:03+01:00"));
  QCOMPARE(result.elapsedText, std::string("0:20:00"));
  QCOMPARE(result.elapsedSeconds, 1200);
  QCOMPARE(result.formatVersion, 2);
  QCOMPARE(result.decimalSeparator, std::string(","));
  QCOMPARE(result.thousandsSeparator, std::string("."));
  QCOMPARE(result.finishNumber, 1);
  QCOMPARE(result.runId.size(), size_t{32});
  const results::SlotResult slot0{"15,81 mm", "0,00001581 km", {"0.0000158"}, false, 0, 15.81,
                                  "mm",       {"km"},          {1.581e-05}};
  QVERIFY(result.tasks[0] == slot0);
  const results::SlotResult slot10{"71 dni", "1704 h", {"1704"}, true, 1, 71, "dni", {"h"}, {1704}};
  QVERIFY(result.tasks[10] == slot10);
  const results::SlotResult slot11{"50000 min", "34 dni 17 h 20 min", {"34", "17", "20"}, true, 1.5, 50000,
                                   "min",       {"dni", "h", "min"},  {34, 17, 20}};
  QVERIFY(result.tasks[11] == slot11);
  const results::Totals totals{11, 1, 11.5, 92, "11,5", "92,00", 5};
  QVERIFY(result.totals == totals);
  QCOMPARE(results::MismatchOf(result), std::string());

  // A second press is a second file of the same run; the first stays as it was.
  const QByteArray first = testing::ReadAll(results.filePath(files[0]));
  h.pdfName = pdfs.filePath(QStringLiteral("Vzorni-2.pdf"));
  h.get<QPushButton>(QStringLiteral("btnOK"))->click();
  const QStringList both = QDir(results.path()).entryList(QDir::Files);
  QCOMPARE(both.size(), 2);
  QCOMPARE(testing::ReadAll(results.filePath(files[0])), first);
  const QString second = both[0] == files[0] ? both[1] : both[0];
  const auto again =
      std::get<results::QuizResult>(results::ReadResultFile(QFile::encodeName(results.filePath(second)).toStdString()));
  QCOMPARE(again.runId, result.runId);
  QCOMPARE(again.finishNumber, 2);

  // The test button's new questions are a new run.
  h.start(StartBy::TestButton);
  h.pdfName = pdfs.filePath(QStringLiteral("Vzorni-3.pdf"));
  h.get<QPushButton>(QStringLiteral("btnOK"))->click();
  QStringList three = QDir(results.path()).entryList(QDir::Files);
  QCOMPARE(three.size(), 3);
  three.removeOne(files[0]);
  three.removeOne(second);
  const auto fresh = std::get<results::QuizResult>(
      results::ReadResultFile(QFile::encodeName(results.filePath(three[0])).toStdString()));
  QVERIFY(fresh.runId != result.runId);
  QCOMPARE(fresh.finishNumber, 1);
}

// Finish, Cancel in the save dialog, Finish again: two result files of one
// run, which the overview counts once, by the last; so is a Start again on
// the same questions. The quiz started anew is a new run.
void WindowTest::pressCancelPressIsOneRunCountedOnce() {
  QTemporaryDir results, pdfs;
  testing::HarnessOptions options = Options(false);
  options.resultsFolder = results.path();
  Harness h(std::move(options));
  h.moment = QDateTime(QDate(2024, 3, 7), QTime(9, 0, 0), QTimeZone(3600));
  h.start(StartBy::Button);
  const auto press = [](Harness &on, int seconds, std::optional<QString> pdf) {
    on.advance(std::int64_t{seconds} * 1000);
    on.tick();
    on.moment = on.moment.addSecs(seconds);
    on.pdfName = std::move(pdf);
    on.get<QPushButton>(QStringLiteral("btnOK"))->click();
  };
  press(h, 10 * 60, std::nullopt);
  press(h, 30, pdfs.filePath(QStringLiteral("Ana.pdf")));
  QVERIFY(h.messages.isEmpty());
  QCOMPARE(h.quits, 1);
  QCOMPARE(QDir(results.path()).entryList(QDir::Files).size(), 2);

  classview::FolderReader reader(results.path());
  reader.Refresh();
  QVERIFY(reader.Refused().empty());
  std::vector<classview::ClassRow> rows = reader.Rows();
  QCOMPARE(rows.size(), size_t{1});
  QCOMPARE(rows[0].result().finishNumber, 2);
  QCOMPARE(rows[0].result().elapsedText, std::string("0:10:30"));
  QCOMPARE(classview::NoteText(rows[0]), QStringLiteral("zaključeno 2-krat"));
  QCOMPARE(classview::SummaryOf(rows).pupils, 1);

  // Enter in the name field starts again on the same questions: the same run.
  QTest::keyClick(h.get<QLineEdit>(QStringLiteral("txtImePriimek")), Qt::Key_Return);
  press(h, 5 * 60, pdfs.filePath(QStringLiteral("Ana-2.pdf")));
  reader.Refresh();
  rows = reader.Rows();
  QCOMPARE(rows.size(), size_t{1});
  QCOMPARE(classview::NoteText(rows[0]), QStringLiteral("zaključeno 3-krat"));
  QCOMPARE(rows[0].mismatch, QString());

  // The quiz started again, on new questions, is a new run.
  testing::HarnessOptions next = Options(false, Quiz());
  next.resultsFolder = results.path();
  Harness again(std::move(next));
  again.moment = h.moment;
  again.start(StartBy::Button, QStringLiteral("Vzorni Ucenec"));
  press(again, 60, pdfs.filePath(QStringLiteral("Vzorni.pdf")));
  reader.Refresh();
  rows = reader.Rows();
  QCOMPARE(rows.size(), size_t{2});
  QCOMPARE(classview::SummaryOf(rows).pupils, 2);
}

// With no results folder the quiz writes what it always wrote.
void WindowTest::noResultsFolderNoResultFile() {
  QTemporaryDir pdfs;
  testing::HarnessOptions options = Options(true);
  options.pdfName = pdfs.filePath(QStringLiteral("Vzorni.pdf"));
  Harness h(std::move(options));
  h.start(StartBy::TestButton);
  h.get<QPushButton>(QStringLiteral("btnOK"))->click();
  QVERIFY(h.messages.isEmpty());
  QCOMPARE(QDir(h.folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("output.html")});
  QCOMPARE(QDir(pdfs.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Vzorni.pdf")});
}

// A results folder that is not there: the pupil is told, and the PDF is
// saved all the same; outside test mode the program then ends as usual.
void WindowTest::resultThatCannotBeWrittenCostsNothing() {
  QTemporaryDir pdfs;
  const QString missing = pdfs.filePath(QStringLiteral("rezultati-7a"));
  testing::HarnessOptions options = Options(false);
  options.resultsFolder = missing;
  options.pdfName = pdfs.filePath(QStringLiteral("Ana.pdf"));
  Harness h(std::move(options));
  h.start(StartBy::Button);
  h.get<QPushButton>(QStringLiteral("btnOK"))->click();
  QCOMPARE(h.messages,
           QStringList{QStringLiteral("Rezultata ni bilo mogoče shraniti v mapo z rezultati %1: %2\n"
                                      "Poročilo PDF lahko kljub temu shranite.")
                           .arg(missing, QString::fromLocal8Bit(
                                             std::make_error_code(std::errc::no_such_file_or_directory).message()))});
  QVERIFY(testing::ReadAll(pdfs.filePath(QStringLiteral("Ana.pdf"))).startsWith("%PDF-"));
  QVERIFY(QFile::exists(h.path(QStringLiteral("output.html"))));
  QCOMPARE(h.quits, 1);
}

// The same two windows as above.
void WindowTest::modes_data() { fixedProperties_data(); }

void WindowTest::modes() {
  QFETCH(bool, testMode);
  QFETCH(int, width);

  Harness h(Options(testMode));
  QVERIFY(h.showActive());
  QCOMPARE(h.window->width(), width);
  const auto *memo = h.get<QPlainTextEdit>(QStringLiteral("memo"));
  QCOMPARE(memo->isVisible(), testMode);
  // Outside test mode the test button and its check box are not there at all.
  const QPushButton *button = h.window->findChild<QPushButton *>(QStringLiteral("btnTst"));
  const auto *box = h.window->findChild<QCheckBox *>(QStringLiteral("chkTestMode"));
  QCOMPARE(button != nullptr, testMode);
  QCOMPARE(box != nullptr, testMode);
  if (testMode) {
    QVERIFY(button->isVisible());
    QVERIFY(!box->isVisible());
    QVERIFY(box->isChecked());
    // The report lines whole inside the window, none cut by its edge.
    QCOMPARE(memo->visibleRegion().boundingRect(), QRect(0, 0, 262, 397));
  }

  // Start changes neither.
  h.start(StartBy::Button);
  QCOMPARE(h.window->width(), width);
  QCOMPARE(memo->isVisible(), testMode);
  QVERIFY(h.window->findChild<QPushButton *>(QStringLiteral("btnTst")) == button);
  if (testMode) QVERIFY(button->isVisible());
}

// The test button makes a new quiz each time, types the sample name, fills
// every field with a correct answer and (re)starts the clock.
void WindowTest::testButton_data() {
  QTest::addColumn<bool>("startFirst");
  QTest::addColumn<int>("presses");
  QTest::addColumn<QString>("question0");
  QTest::addColumn<QString>("answer0");

  QTest::newRow("first press") << false << 1 << "15,81 mm"
                               << "0,00001581";
  QTest::newRow("after an earlier Start") << true << 1 << "15,81 mm"
                                          << "0,00001581";
  QTest::newRow("second press") << false << 2 << "15,8 dm"
                                << "1,58";
}

void WindowTest::testButton() {
  QFETCH(bool, startFirst);
  QFETCH(int, presses);
  QFETCH(QString, question0);
  QFETCH(QString, answer0);

  Harness h(Options(true));
  QCOMPARE(h.get<QLabel>(QStringLiteral("lblM0"))->text(), QStringLiteral("15,8 km"));
  h.setTime(QTime(8, 0, 0));
  if (startFirst) {
    h.start(StartBy::Button);
    h.setTime(QTime(8, 5, 0));
    h.tick();
    QCOMPARE(h.clock()->text(), QStringLiteral("0:05:00"));
  }
  for (int press = 1; press <= presses; ++press) {
    h.setTime(QTime(8, 10 * press, 0));
    h.start(StartBy::TestButton);
  }

  QCOMPARE(h.get<QLabel>(QStringLiteral("lblM0"))->text(), question0);
  QCOMPARE(h.nameField()->text(), QStringLiteral("Vzorni Ucenec"));
  QCOMPARE(h.text("txtP0"), answer0);
  QCOMPARE(h.text("txtP10"), QStringLiteral("1704")); // 71 dni in h
  QCOMPARE(h.text("txtP14"), QStringLiteral("34"));   // 50000 min = 34 dni 17 h 20 min
  QCOMPARE(h.text("txtP13"), QStringLiteral("17"));
  QCOMPARE(h.text("txtP12"), QStringLiteral("20"));
  for (const QString &name : kAnswerFields) QVERIFY2(!h.text(name).isEmpty(), qPrintable(name));

  // What the fields hold is what the grading calls right.
  TypedAnswers typed;
  for (int slot = 0; slot <= 10; ++slot) typed.single[slot] = h.text(QStringLiteral("txtP%1").arg(slot)).toStdString();
  typed.split = {.high = h.text("txtP14").toStdString(),
                 .mid = h.text("txtP13").toStdString(),
                 .low = h.text("txtP12").toStdString()};
  const GradedPass graded = RunHtmlPass(h.window->Tasks(), typed, kComma);
  QCOMPARE(graded.state.points, 12.5);
  QCOMPARE(graded.state.correctCount, 12);
  QCOMPARE(graded.state.wrongCount, 0);
  QCOMPARE(graded.grade, 5);

  QVERIFY(h.messages.isEmpty());
  QVERIFY(h.shown("groupBox"));
  QVERIFY(h.shown("btnOK"));
  QVERIFY(!h.shown("btnStart"));
  QVERIFY(h.nameField()->isEnabled());
  QVERIFY(h.timer()->isActive());
  QCOMPARE(h.clock()->text(), QStringLiteral("0:00:00"));
  h.setTime(QTime(8, 10 * presses, 1));
  h.tick();
  QCOMPARE(h.clock()->text(), QStringLiteral("0:00:01"));
}

// What assistive technology finds in the bottom box after Start: outside
// test mode the two buttons a pupil uses and nothing else, so nothing can
// press a test button; in test mode its button and check box too.
void WindowTest::bottomBoxToAssistiveTechnology_data() {
  QTest::addColumn<bool>("testMode");
  QTest::addColumn<QStringList>("names");

  QTest::newRow("normal") << false << QStringList{"Izhod", "Zaključi in oceni"};
  QTest::newRow("test mode") << true << QStringList{"Izhod", "Test", "Zaključi in oceni", "btnTst"};
}

void WindowTest::bottomBoxToAssistiveTechnology() {
  QFETCH(bool, testMode);
  QFETCH(QStringList, names);

  Harness h(Options(testMode));
  QVERIFY(h.showActive());
  h.start(StartBy::Button);
  QAccessibleInterface *box = QAccessible::queryAccessibleInterface(h.get(QStringLiteral("GroupBox3")));
  QVERIFY(box);
  QStringList found;
  for (int i = 0; i < box->childCount(); ++i) found << box->child(i)->text(QAccessible::Name);
  found.sort();
  QCOMPARE(found, names);

  // Nor anywhere else in the window.
  QStringList testControls;
  std::function<void(QAccessibleInterface *)> walk = [&](QAccessibleInterface *node) {
    if (node->role() == QAccessible::CheckBox || node->text(QAccessible::Name) == QStringLiteral("btnTst"))
      testControls << node->text(QAccessible::Name);
    for (int i = 0; i < node->childCount(); ++i) walk(node->child(i));
  };
  walk(QAccessible::queryAccessibleInterface(h.window.get()));
  const QStringList expected = testMode ? QStringList{"btnTst", "Test"} : QStringList{};
  QCOMPARE(testControls, expected);
}

void WindowTest::visibility_data() {
  QTest::addColumn<bool>("testMode");
  QTest::addColumn<QString>("control");
  QTest::addColumn<bool>("before");
  QTest::addColumn<bool>("after");

  const auto row = [](bool testMode, const char *control, bool before, bool after) {
    QTest::addRow("%s%s", control, testMode ? ", test mode" : "")
        << testMode << QString::fromLatin1(control) << before << after;
  };
  row(false, "GroupBox2", true, true);
  row(false, "txtImePriimek", true, true);
  row(false, "btnStart", true, false);
  row(false, "groupBox", false, true);
  row(false, "lblM0", false, true);
  row(false, "txtP12", false, true);
  row(false, "lblTime", false, true);
  row(false, "GroupBox3", true, true);
  row(false, "btnOK", false, true);
  row(false, "btnIzhod", true, true);
  row(false, "memo", false, false);
  row(true, "btnTst", true, true);
  row(true, "memo", true, true);
  row(true, "groupBox", false, true);
  row(true, "btnStart", true, false);
}

void WindowTest::visibility() {
  QFETCH(bool, testMode);
  QFETCH(QString, control);
  QFETCH(bool, before);
  QFETCH(bool, after);

  Harness h(Options(testMode));
  QVERIFY(h.showActive());
  QCOMPARE(h.get(control)->isVisible(), before);
  h.start(StartBy::Button);
  QCOMPARE(h.get(control)->isVisible(), after);
}

void WindowTest::tabOrder_data() {
  QTest::addColumn<bool>("testMode");
  QTest::addColumn<StartBy>("how");
  QTest::addColumn<QStringList>("chain");

  const QStringList nameFirst = QStringList{"txtImePriimek"} + kAnswersInTabOrder + QStringList{"txtImePriimek"};
  const QStringList answersOnly = kAnswersInTabOrder + QStringList{"txtP0"};
  QTest::newRow("before Start") << false << StartBy::Nothing
                                << QStringList{"txtImePriimek", "btnStart", "txtImePriimek"};
  QTest::newRow("before Start, test mode")
      << true << StartBy::Nothing << QStringList{"txtImePriimek", "btnStart", "txtImePriimek"};
  QTest::newRow("after the Start button") << false << StartBy::Button << nameFirst;
  QTest::newRow("after the test button") << true << StartBy::TestButton << nameFirst;
  QTest::newRow("after Enter, name field disabled") << false << StartBy::Enter << answersOnly;
}

void WindowTest::tabOrder() {
  QFETCH(bool, testMode);
  QFETCH(StartBy, how);
  QFETCH(QStringList, chain);

  Harness h(Options(testMode));
  QVERIFY(h.showActive());
  h.start(how);
  h.get(chain.first())->setFocus(Qt::OtherFocusReason);
  QCOMPARE(QApplication::focusWidget(), h.get(chain.first()));
  for (qsizetype i = 1; i < chain.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(QApplication::focusWidget());
    QCOMPARE(QApplication::focusWidget()->objectName(), chain[i]);
  }
}

// What the pupil has done before Izhod, for the question before leaving.
enum class Before { Nothing, TypedAnswer, SavedFinish, EditedAfterSave, CancelledSave };

void WindowTest::exitAtAnyMoment_data() {
  QTest::addColumn<bool>("testMode");
  QTest::addColumn<StartBy>("how");
  QTest::addColumn<QString>("name");
  QTest::addColumn<int>("before");
  QTest::addColumn<bool>("answer"); // the pupil's: true for "Da"
  QTest::addColumn<bool>("asked");
  QTest::addColumn<int>("quits");

  const auto row = [](const char *title, bool testMode, StartBy how, const char *name, Before before, bool answer,
                      bool asked, int quits) {
    QTest::newRow(title) << testMode << how << QString::fromUtf8(name) << static_cast<int>(before) << answer << asked
                         << quits;
  };
  // Nothing to lose: Izhod leaves at once, as it always did.
  row("before Start", false, StartBy::Nothing, "", Before::Nothing, false, false, 1);
  row("before Start, an answer typed unseen", false, StartBy::Nothing, "", Before::TypedAnswer, false, false, 1);
  row("after a refused Start", false, StartBy::Button, "vnesi !!!", Before::Nothing, false, false, 1);
  row("mid-quiz, nothing typed", false, StartBy::Button, "Ana", Before::Nothing, false, false, 1);
  row("after a saved finish, test mode", true, StartBy::TestButton, "", Before::SavedFinish, false, false, 1);
  // Answers that would be lost: asked, and "Ne" keeps the quiz.
  row("mid-quiz, Start button, Ne", false, StartBy::Button, "Ana", Before::TypedAnswer, false, true, 0);
  row("mid-quiz, Enter, Ne", false, StartBy::Enter, "Ana", Before::TypedAnswer, false, true, 0);
  row("mid-quiz, Enter, Da", false, StartBy::Enter, "Ana", Before::TypedAnswer, true, true, 1);
  row("mid-quiz, test button, Ne", true, StartBy::TestButton, "", Before::Nothing, false, true, 0);
  row("answers changed after the save, Ne", true, StartBy::TestButton, "", Before::EditedAfterSave, false, true, 0);
  row("save dialog cancelled, Ne", false, StartBy::Button, "Ana", Before::CancelledSave, false, true, 0);
  row("save dialog cancelled, Da", false, StartBy::Button, "Ana", Before::CancelledSave, true, true, 1);
}

void WindowTest::exitAtAnyMoment() {
  QFETCH(bool, testMode);
  QFETCH(StartBy, how);
  QFETCH(QString, name);
  QFETCH(int, before);
  QFETCH(bool, answer);
  QFETCH(bool, asked);
  QFETCH(int, quits);

  Harness h(Options(testMode));
  QVERIFY(h.showActive());
  h.start(how, name);
  h.leaveAnswer = answer;
  const auto typeAnswer = [&h] {
    h.get<QLineEdit>(QStringLiteral("txtP0"))->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(h.get(QStringLiteral("txtP0")), QStringLiteral("77"));
  };
  switch (static_cast<Before>(before)) {
  case Before::Nothing: break;
  case Before::TypedAnswer: typeAnswer(); break;
  case Before::CancelledSave:
    typeAnswer();
    h.pdfName.reset();
    h.get<QPushButton>(QStringLiteral("btnOK"))->click();
    QCOMPARE(h.suggestedNames.size(), 1);
    break;
  case Before::SavedFinish:
  case Before::EditedAfterSave:
    h.pdfName = h.path(QStringLiteral("Ana.pdf"));
    h.get<QPushButton>(QStringLiteral("btnOK"))->click();
    QVERIFY(QFile::exists(h.path(QStringLiteral("Ana.pdf"))));
    if (static_cast<Before>(before) == Before::EditedAfterSave) {
      h.get<QLineEdit>(QStringLiteral("txtP3"))->setFocus(Qt::OtherFocusReason);
      QTest::keyClick(h.get(QStringLiteral("txtP3")), Qt::Key_Backspace);
    }
    break;
  }
  const QStringList answersBefore = {h.text(QStringLiteral("txtP0")), h.text(QStringLiteral("txtP3")),
                                     h.text(QStringLiteral("txtP12"))};
  const QStringList messagesBefore = h.messages;

  QTest::mouseClick(h.get(QStringLiteral("btnIzhod")), Qt::LeftButton);
  QCOMPARE(h.leaveQuestions, asked
                                 ? QStringList{QStringLiteral(
                                       "Kviz še ni zaključen in tvoji odgovori niso shranjeni. Ali res želiš končati?")}
                                 : QStringList{});
  QCOMPARE(h.quits, quits);
  QCOMPARE(h.messages, messagesBefore);
  // "Ne" keeps every answer and the quiz where it was.
  QCOMPARE(
      (QStringList{h.text(QStringLiteral("txtP0")), h.text(QStringLiteral("txtP3")), h.text(QStringLiteral("txtP12"))}),
      answersBefore);
  QVERIFY(h.window->isVisible());
}

// The frame's close button loses the answers as Izhod would: the same
// question, and "Ne" keeps the window open.
void WindowTest::closingMidQuizAsksToo_data() {
  QTest::addColumn<bool>("answer");
  QTest::addColumn<bool>("closed");
  QTest::newRow("Ne") << false << false;
  QTest::newRow("Da") << true << true;
}

void WindowTest::closingMidQuizAsksToo() {
  QFETCH(bool, answer);
  QFETCH(bool, closed);

  Harness h(Options());
  QVERIFY(h.showActive());
  h.start(StartBy::Enter);
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("158"));
  h.leaveAnswer = answer;
  QCOMPARE(h.window->close(), closed);
  QCOMPARE(h.leaveQuestions.size(), 1);
  QCOMPARE(h.window->isVisible(), !closed);
  QCOMPARE(h.text(QStringLiteral("txtP0")), QStringLiteral("158"));
}

// The window has no close handler of its own: closing it is accepted and,
// as the last window, ends the event loop with status 0.
void WindowTest::closingTheWindowEndsTheProgram() {
  Harness h(Options());
  QVERIFY(h.showActive());
  h.start(StartBy::Button);
  QVERIFY(QApplication::quitOnLastWindowClosed());
  QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);

  int status = -1;
  QTimer closer;
  closer.setSingleShot(true);
  QObject::connect(&closer, &QTimer::timeout, h.window.get(), [&] { QVERIFY(h.window->close()); });
  closer.start(0);
  status = QApplication::exec();
  QCOMPARE(status, 0);
  QCOMPARE(lastClosed.size(), 1);
  QVERIFY(!h.window->isVisible());
  QCOMPARE(h.quits, 0);
  QVERIFY(h.messages.isEmpty());
}

// Ctrl+Return, or Ctrl with the keypad's Enter, in any answer field does
// what a click of "Zaključi in oceni" does; no other Enter finishes.
void WindowTest::finishKeys_data() {
  QTest::addColumn<QString>("field");
  QTest::addColumn<int>("key");
  QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
  QTest::addColumn<bool>("finishes");

  const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
  const Qt::KeyboardModifiers ctrlKeypad = Qt::ControlModifier | Qt::KeypadModifier;
  QTest::newRow("Ctrl+Return, first field") << "txtP0" << int(Qt::Key_Return) << ctrl << true;
  QTest::newRow("Ctrl+Return, right column") << "txtP7" << int(Qt::Key_Return) << ctrl << true;
  QTest::newRow("Ctrl+keypad Enter, last split field") << "txtP12" << int(Qt::Key_Enter) << ctrlKeypad << true;
  QTest::newRow("Ctrl+Shift+Return") << "txtP14" << int(Qt::Key_Return) << (ctrl | Qt::ShiftModifier) << true;
  QTest::newRow("Return alone") << "txtP0" << int(Qt::Key_Return) << Qt::KeyboardModifiers() << false;
  QTest::newRow("keypad Enter alone") << "txtP0" << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier)
                                      << false;
  QTest::newRow("Shift+Return") << "txtP0" << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ShiftModifier) << false;
  QTest::newRow("Alt+Z") << "txtP0" << int(Qt::Key_Z) << Qt::KeyboardModifiers(Qt::AltModifier) << false;
  // Ctrl+Return in the name field is its Enter: Start again, no report.
  QTest::newRow("Ctrl+Return in the name field") << "txtImePriimek" << int(Qt::Key_Return) << ctrl << false;
}

void WindowTest::finishKeys() {
  QFETCH(QString, field);
  QFETCH(int, key);
  QFETCH(Qt::KeyboardModifiers, modifiers);
  QFETCH(bool, finishes);

  // A twin window finished by the click, for what the keys must match.
  Harness clicked(Options());
  clicked.start(StartBy::Button);
  QTest::keyClicks(clicked.get(QStringLiteral("txtP0")), QStringLiteral("1580"));
  clicked.get<QPushButton>(QStringLiteral("btnOK"))->click();

  Harness h(Options());
  QVERIFY(h.showActive());
  h.start(StartBy::Button);
  QTest::keyClicks(h.get(QStringLiteral("txtP0")), QStringLiteral("1580"));
  h.get(field)->setFocus(Qt::OtherFocusReason);
  QTest::keyClick(h.get(field), static_cast<Qt::Key>(key), modifiers);
  if (finishes) {
    QCOMPARE(h.suggestedNames, QStringList{QStringLiteral("Ana Novak 6.b.pdf")});
    QCOMPARE(h.html(), clicked.html());
    QVERIFY(h.html().contains("Pravilnih: 0 &nbsp Napa"));
  } else {
    QVERIFY(h.suggestedNames.isEmpty());
    QVERIFY(!QFile::exists(h.path(QStringLiteral("output.html"))));
  }
  QVERIFY(h.text(QStringLiteral("txtP0")).startsWith(QStringLiteral("1580")));
}

// Held down, the keys repeat their press: the quiz is finished once, and no
// repeat reaches the save dialog to confirm it.
void WindowTest::heldFinishKeysFinishOnce() {
  Harness h(Options());
  QVERIFY(h.showActive());
  h.start(StartBy::Enter);
  QWidget *field = QApplication::focusWidget();
  QVERIFY(field);
  QTest::keyPress(field, Qt::Key_Return, Qt::ControlModifier);
  for (int i = 0; i < 5; ++i) {
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::ControlModifier, QString(), true);
    QApplication::sendEvent(field, &repeat);
  }
  QVERIFY(h.suggestedNames.isEmpty()); // the release finishes
  QTest::keyRelease(field, Qt::Key_Return, Qt::ControlModifier);
  QCOMPARE(h.suggestedNames.size(), 1);
}

// After an accepted Start the first answer field has the focus, so what
// the pupil types at once lands there; a refused name keeps it in the name field.
void WindowTest::focusAfterStart_data() {
  QTest::addColumn<bool>("testMode");
  QTest::addColumn<StartBy>("how");
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("focused");

  QTest::newRow("Enter") << false << StartBy::Enter << "Ana"
                         << "txtP0";
  QTest::newRow("Start button") << false << StartBy::Button << "Ana"
                                << "txtP0";
  QTest::newRow("test button") << true << StartBy::TestButton << ""
                               << "txtP0";
  QTest::newRow("refused by Enter") << false << StartBy::Enter << ""
                                    << "txtImePriimek";
  QTest::newRow("refused by the button") << false << StartBy::Button << "vnesi !!!"
                                         << "txtImePriimek";
}

void WindowTest::focusAfterStart() {
  QFETCH(bool, testMode);
  QFETCH(StartBy, how);
  QFETCH(QString, name);
  QFETCH(QString, focused);

  Harness h(Options(testMode));
  QVERIFY(h.showActive());
  h.start(how, name);
  QVERIFY(QApplication::focusWidget());
  QCOMPARE(QApplication::focusWidget()->objectName(), focused);
  if (focused != QStringLiteral("txtP0")) return;
  QLineEdit *first = h.get<QLineEdit>(QStringLiteral("txtP0"));
  first->clear();
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("77"));
  QCOMPARE(first->text(), QStringLiteral("77"));
}

// Qt 6.4 has no announcement event: the quiz area takes a name that says
// the questions are shown, and then the first field takes the focus, so a
// screen reader speaks the name as the focus enters the area.
void WindowTest::questionsShownAreAnnounced() {
  Harness h(Options());
  QVERIFY(h.showActive());
  QCOMPARE(h.get(QStringLiteral("groupBox"))->accessibleName(), QString());
  h.start(StartBy::Enter);
  // The events themselves need a platform with assistive technology: the
  // AT-SPI test listens for them.
  QCOMPARE(h.get(QStringLiteral("groupBox"))->accessibleName(),
           QStringLiteral("Prikazanih je dvanajst vprašanj. Pretvori v zahtevano enoto oba stolpca:"));
  QCOMPARE(QApplication::focusWidget(), h.get(QStringLiteral("txtP0")));
  // The title without its letter spacing; the caption stays as it is.
  QCOMPARE(h.window->accessibleName(), QStringLiteral("Kalvero - Pretvorbe merskih enot"));
  QAccessibleInterface *window = QAccessible::queryAccessibleInterface(h.window.get());
  QVERIFY(window);
  QCOMPARE(window->role(), QAccessible::Window);
  QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Kalvero - Pretvorbe merskih enot"));
  QCOMPARE(h.window->windowTitle(), QStringLiteral("Kalvero - P R E T V O R B E   M E R S K I H   E N O T"));
}

void WindowTest::answerDescriptions_data() {
  QTest::addColumn<QString>("control");
  QTest::addColumn<QString>("description");

  const QString finish = QStringLiteral("Ko končaš, pritisni Ctrl+Enter, da zaključiš in oceniš kviz.");
  QTest::newRow("txtP0") << "txtP0"
                         << "Enota odgovora: centimetri. Dana enota: kilometri. " + finish;
  QTest::newRow("txtP5") << "txtP5"
                         << "Enota odgovora: metri. Dana enota: decimetri. " + finish;
  QTest::newRow("txtP10") << "txtP10"
                          << "Enota odgovora: ure. Dana enota: dnevi. " + finish;
  QTest::newRow("txtP14") << "txtP14"
                          << "Enota odgovora: dnevi. Dana enota: minute. " + finish;
  QTest::newRow("txtP13") << "txtP13"
                          << "Enota odgovora: ure. Dana enota: minute. " + finish;
  QTest::newRow("txtP12") << "txtP12"
                          << "Enota odgovora: minute. Dana enota: minute. " + finish;
}

void WindowTest::answerDescriptions() {
  QFETCH(QString, control);
  QFETCH(QString, description);

  Harness h(Options());
  QCOMPARE(h.get(control)->accessibleDescription(), description);
  // The screen shows the abbreviations as before.
  QVERIFY(!h.get<QLabel>(QStringLiteral("lblMP0"))->text().contains(QStringLiteral("centimetri")));
}

// The finish button stays out of the tab order, but tells assistive
// technology its shortcut, and its press action finishes like a click.
void WindowTest::finishButtonTellsItsShortcut() {
  Harness h(Options());
  QVERIFY(h.showActive());
  h.start(StartBy::Button);
  QAccessibleInterface *button = QAccessible::queryAccessibleInterface(h.get(QStringLiteral("btnOK")));
  QVERIFY(button);
  QCOMPARE(button->role(), QAccessible::Button);
  QCOMPARE(button->text(QAccessible::Name), QStringLiteral("Zaključi in oceni"));
  QCOMPARE(button->text(QAccessible::Accelerator), QStringLiteral("Ctrl+Return"));
  QAccessibleActionInterface *actions = button->actionInterface();
  QVERIFY(actions);
  QCOMPARE(actions->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
  QCOMPARE(actions->keyBindingsForAction(QAccessibleActionInterface::pressAction()),
           QStringList{QStringLiteral("Ctrl+Return")});
  QCOMPARE(h.get(QStringLiteral("btnOK"))->focusPolicy(), Qt::NoFocus);
  // The press returns before the save dialog opens, which comes after it.
  actions->doAction(QAccessibleActionInterface::pressAction());
  QCOMPARE(h.suggestedNames.size(), 0);
  QTRY_COMPARE(h.suggestedNames.size(), 1);
}

// The high-contrast look, measured from a screenshot of the running quiz:
// every text at least 4.5:1 against what is behind it, the fields' and
// buttons' frames and the focus ring at least 3:1.
void WindowTest::highContrastMeetsWcagAA() {
  testing::HarnessOptions options = Options();
  options.highContrast = true;
  Harness h(std::move(options));
  QVERIFY(h.showActive());
  h.start(StartBy::Button);
  QTest::keyClicks(h.get(QStringLiteral("txtP0")), QStringLiteral("1580"));
  h.get(QStringLiteral("txtP1"))->setFocus(Qt::TabFocusReason);
  QCoreApplication::processEvents();
  const QImage shot = h.window->grab().toImage().convertToFormat(QImage::Format_RGB32);

  const auto area = [&h](const char *name) { return InWindow(h.get(QString::fromLatin1(name))); };
  using testing::MostCommonColour;
  using testing::MostCommonOtherColour;
  std::vector<testing::ContrastRow> rows;
  // A text: the colour most of its pixels have against the commonest one.
  const auto text = [&](const QString &what, const QRect &where) {
    const QColor behind = MostCommonColour(shot, where);
    rows.push_back({what, testing::TextColour(shot, where, behind), behind, 4.5});
  };
  // A frame's left edge against the window just outside it, and a ring
  // also against the field inside it.
  const auto frame = [&](const QString &what, const QRect &where, bool inside) {
    const QRect edge(where.left(), where.top() + 4, 2, where.height() - 8);
    const QColor line = MostCommonColour(shot, edge);
    rows.push_back({what + QStringLiteral(", against the window"), line,
                    MostCommonColour(shot, QRect(where.left() - 3, where.top() + 4, 2, where.height() - 8)), 3.0});
    if (inside)
      rows.push_back({what + QStringLiteral(", against the field"), line,
                      MostCommonColour(shot, QRect(where.left() + 5, where.top() + 5, 4, where.height() - 10)), 3.0});
  };
  text(QStringLiteral("question (lblM0)"), area("lblM0"));
  text(QStringLiteral("unit (lblMP0)"), area("lblMP0"));
  text(QStringLiteral("question of the split (lblM11)"), area("lblM11"));
  text(QStringLiteral("the quiz area's caption"), QRect(area("groupBox").topLeft() + QPoint(8, 0), QSize(300, 22)));
  text(QStringLiteral("the name group's caption"), QRect(area("GroupBox2").topLeft() + QPoint(8, 0), QSize(300, 22)));
  text(QStringLiteral("name typed (txtImePriimek)"), area("txtImePriimek").adjusted(4, 4, -4, -4));
  text(QStringLiteral("answer typed (txtP0)"), area("txtP0").adjusted(4, 4, -4, -4));
  text(QStringLiteral("clock (lblTime)"), area("lblTime"));
  text(QStringLiteral("button text (btnOK)"), area("btnOK").adjusted(5, 5, -5, -5));
  text(QStringLiteral("button text (btnIzhod)"), area("btnIzhod").adjusted(5, 5, -5, -5));
  frame(QStringLiteral("field frame (txtP0)"), area("txtP0"), false);
  frame(QStringLiteral("name field frame"), area("txtImePriimek"), false);
  frame(QStringLiteral("focus ring (txtP1)"), area("txtP1"), true);
  frame(QStringLiteral("button frame (btnOK)"), area("btnOK"), false);
  // The focused field stands out from the others by its colour.
  rows.push_back({QStringLiteral("focus ring (txtP1), against another field's frame (txtP0)"), rows[12].foreground,
                  rows[10].foreground, 3.0});
  qInfo().noquote() << "\n" + testing::ContrastTable(rows);
  for (const testing::ContrastRow &row : rows) QVERIFY2(row.meets(), qPrintable(row.what));
  // And by its width: the frame's pixels from the left edge, halfway down.
  const auto width = [&shot](const QRect &where, const QColor &line) {
    int pixels = 0;
    while (pixels < where.width() && shot.pixelColor(where.left() + pixels, where.center().y()) == line) ++pixels;
    return pixels;
  };
  const int ring = width(area("txtP1"), rows[12].foreground);
  const int other = width(area("txtP0"), rows[10].foreground);
  QVERIFY2(ring >= other + 2 && other >= 1, qPrintable(QStringLiteral("ring %1 px, frame %2 px").arg(ring).arg(other)));
}

// Positions, sizes, fonts and texts are those of the usual look.
void WindowTest::highContrastKeepsTheLayout() {
  testing::HarnessOptions options = Options();
  options.highContrast = true;
  Harness contrast(std::move(options));
  Harness usual(Options());
  contrast.start(StartBy::Button);
  usual.start(StartBy::Button);
  QCOMPARE(contrast.window->size(), usual.window->size());
  for (QWidget *control : usual.window->findChildren<QWidget *>()) {
    if (control->objectName().isEmpty() || control->objectName().startsWith(QStringLiteral("qt_"))) continue;
    QWidget *twin = contrast.get(control->objectName());
    QCOMPARE(twin->geometry(), control->geometry());
    QCOMPARE(twin->font(), control->font());
    if (const auto *label = qobject_cast<QLabel *>(control))
      QCOMPARE(qobject_cast<QLabel *>(twin)->text(), label->text());
  }
}

// view/scale makes the whole layout and its fonts larger or smaller; with
// it set (or QT_SCALE_FACTOR), a window that would not fit the screen is
// made smaller until it does, never cut off. Qt's offscreen screen is 800 x 800.
void WindowTest::scaledToFitTheScreen_data() {
  QTest::addColumn<double>("scale");
  QTest::addColumn<bool>("fit");
  QTest::addColumn<int>("width");
  QTest::addColumn<int>("height");
  QTest::addColumn<int>("questionFont");

  // 784 = 800 less room for a frame; 784 / 920 = 0.852.
  QTest::newRow("view/scale 2, on a small screen") << 2.0 << true << 784 << 470 << 17;
  QTest::newRow("QT_SCALE_FACTOR set, scale 1") << 1.0 << true << 784 << 470 << 17;
  QTest::newRow("view/scale 0.8") << 0.8 << true << 736 << 441 << 16;
  QTest::newRow("nothing set: as always") << 1.0 << false << 920 << 551 << 20;
}

void WindowTest::scaledToFitTheScreen() {
  QFETCH(double, scale);
  QFETCH(bool, fit);
  QFETCH(int, width);
  QFETCH(int, height);
  QFETCH(int, questionFont);

  testing::HarnessOptions options = Options();
  options.scale = scale;
  options.fitToScreen = fit;
  Harness h(std::move(options));
  h.start(StartBy::Button);
  QVERIFY(h.showActive());
  QCOMPARE(h.window->size(), QSize(width, height));
  QCOMPARE(h.get(QStringLiteral("lblM0"))->font().pixelSize(), questionFont);
  QCOMPARE(h.get(QStringLiteral("txtP0"))->font().pixelSize(), questionFont);
  const QRect window = h.window->rect();
  for (const QString &name : kAnswerFields) QVERIFY2(window.contains(InWindow(h.get(name))), qPrintable(name));
  for (const char *name : {"btnOK", "btnIzhod", "txtImePriimek", "lblTime"})
    QVERIFY2(window.contains(InWindow(h.get(QString::fromLatin1(name)))), name);
  for (int slot = 0; slot <= 11; ++slot) {
    const auto *question = h.get<QLabel>(QStringLiteral("lblM%1").arg(slot));
    QVERIFY2(FitsItsText(question), qPrintable(question->objectName()));
  }
  QVERIFY(FitsItsText(h.clock()));
}

void WindowTest::accessibleNames_data() {
  QTest::addColumn<QString>("control");
  QTest::addColumn<QString>("accessibleName");

  QTest::newRow("txtP0") << "txtP0"
                         << "15,8 km v cm";
  QTest::newRow("txtP5") << "txtP5"
                         << "15,8 dm v m";
  QTest::newRow("txtP10") << "txtP10"
                          << "71 dni v h";
  QTest::newRow("txtP14") << "txtP14"
                          << "50000 min v dni";
  QTest::newRow("txtP13") << "txtP13"
                          << "50000 min v h";
  QTest::newRow("txtP12") << "txtP12"
                          << "50000 min v min";
}

void WindowTest::accessibleNames() {
  QFETCH(QString, control);
  QFETCH(QString, accessibleName);

  Harness h(Options());
  QCOMPARE(h.get(control)->accessibleName(), accessibleName);
}

// Which controls show each slot. The split's fields and labels are listed
// smallest unit first: txtP12 and lblMP12 hold the smallest unit, txtP14
// and lblMP14, shown first on the screen, the largest.
void WindowTest::slotControls_data() {
  QTest::addColumn<int>("slot");
  QTest::addColumn<QString>("question");
  QTest::addColumn<QStringList>("fields");
  QTest::addColumn<QStringList>("units");

  for (int slot = 0; slot <= 10; ++slot) {
    QTest::addRow("slot %d", slot) << slot << QStringLiteral("lblM%1").arg(slot)
                                   << QStringList{QStringLiteral("txtP%1").arg(slot)}
                                   << QStringList{QStringLiteral("lblMP%1").arg(slot)};
  }
  QTest::newRow("slot 11") << 11 << "lblM11" << QStringList{"txtP12", "txtP13", "txtP14"}
                           << QStringList{"lblMP12", "lblMP13", "lblMP14"};
}

void WindowTest::slotControls() {
  QFETCH(int, slot);
  QFETCH(QString, question);
  QFETCH(QStringList, fields);
  QFETCH(QStringList, units);

  Harness h(Options(true));
  h.start(StartBy::TestButton);
  const QuizTasks &tasks = h.window->Tasks();
  QCOMPARE(h.get<QLabel>(question)->text(), QString::fromStdString(tasks.questionText[slot]));
  const std::array<QString, 3> unitTexts = {QString::fromStdString(tasks.unitLabel[slot]),
                                            QString::fromStdString(tasks.unitLabel2[slot]),
                                            QString::fromStdString(tasks.unitLabel3[slot])};
  const std::array<double, 3> answers = {tasks.answerValue[slot], tasks.answerMid[slot], tasks.answerHigh[slot]};
  QVERIFY(fields.size() == units.size() && fields.size() <= 3);
  for (std::size_t part = 0; part < static_cast<std::size_t>(fields.size()); ++part) {
    const auto at = static_cast<qsizetype>(part);
    QCOMPARE(h.get<QLabel>(units[at])->text(), unitTexts[part]);
    QCOMPARE(h.text(fields[at]), QString::fromStdString(PlainNumberText(answers[part], kComma)));
  }
}

} // namespace kalvero

QTEST_MAIN(kalvero::WindowTest)
#include "window_test.moc"
