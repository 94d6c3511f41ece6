// SPDX-License-Identifier: MIT
// The quiz under a class test, through the real window and a fake clock:
// the code and the time left, counted from the run's first Start; at the
// limit the answers lock and the quiz hands itself in.

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#include "class_test_terms.h"
#include "window_harness.h"

namespace kalvero {
namespace {

using Harness = testing::WindowHarness;

const QString kTimeUp = QStringLiteral("Čas za preizkus je potekel: tvoji odgovori so oddani.");

// 345-678D with `seconds` to solve it and the grade limits 50, 62, 76, 88.
TestSitting Terms(std::int64_t seconds) {
  TestSitting terms;
  terms.test.code = ReadTestCode("345-678D").code;
  terms.test.minutes = static_cast<int>(seconds / 60);
  terms.test.gradeLimits = {{50, 62, 76, 88}};
  terms.test.created = "2026-12-20T08:00:00+01:00";
  terms.allowance = {.limited = seconds > 0, .seconds = seconds, .extraTimeGranted = false};
  return terms;
}

testing::HarnessOptions UnderTest(std::int64_t seconds) {
  testing::HarnessOptions options;
  options.test = Terms(seconds);
  return options;
}

QString TestLabel(const Harness &h) { return h.get<QLabel>(QStringLiteral("lblTest"))->text(); }
QString TestLabelName(const Harness &h) { return h.get<QLabel>(QStringLiteral("lblTest"))->accessibleName(); }

QStringList JsonFiles(const QString &folder) {
  return QDir(folder).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
}

class ClassTestWindowTest : public QObject {
  Q_OBJECT

private slots:
  // An ordinary quiz has no test label at all, so it looks as it always does.
  void anOrdinaryQuizShowsNoTest() {
    Harness h;
    QVERIFY(!h.window->findChild<QLabel *>(QStringLiteral("lblTest")));
  }

  void showsTheCodeAndTheTimeLeftWithWarnings() {
    Harness h(UnderTest(600));
    QCOMPARE(TestLabel(h), QStringLiteral("Preizkus 345-678D"));
    h.start(testing::StartBy::Button);
    QCOMPARE(TestLabel(h), QStringLiteral("Preizkus 345-678D\nŠe 10:00"));
    h.advance(299'500);
    h.tick();
    QCOMPARE(TestLabel(h), QStringLiteral("Preizkus 345-678D\nŠe 5:01"));
    QCOMPARE(TestLabelName(h), QStringLiteral("Preizkus 345-678D"));
    h.advance(500);
    h.tick();
    QCOMPARE(TestLabel(h), QStringLiteral("Preizkus 345-678D\nŠe 5:00"));
    QCOMPARE(TestLabelName(h), QStringLiteral("Preizkus 345-678D. Še 5 minut."));
    h.advance(240'000);
    h.tick();
    QCOMPARE(TestLabel(h), QStringLiteral("Preizkus 345-678D\nŠe 1:00"));
    QCOMPARE(TestLabelName(h), QStringLiteral("Preizkus 345-678D. Še 1 minuta."));
    QVERIFY(h.messages.isEmpty());
  }

  // A warning is given when the time crosses it, never at the start: a
  // three-minute test hears only the last minute.
  // A screen reader reads the time left from the label's description at
  // any moment; its name, which a screen reader speaks as it changes, stays
  // the code but at the warnings, so nothing is spoken at each second.
  void timeLeftReadableAtAnyMoment() {
    Harness h(UnderTest(600));
    h.start(testing::StartBy::Button);
    QAccessibleInterface *read = QAccessible::queryAccessibleInterface(h.get<QLabel>(QStringLiteral("lblTest")));
    QVERIFY(read);
    const struct {
      std::int64_t after; // milliseconds since the last reading
      const char *description;
      const char *name;
    } readings[] = {
        {0, "Še 10:00", "Preizkus 345-678D"},
        {165'000, "Še 7:15", "Preizkus 345-678D"},
        {134'000, "Še 5:01", "Preizkus 345-678D"},
        {1'000, "Še 5:00", "Preizkus 345-678D. Še 5 minut."},
        {1'000, "Še 4:59", "Preizkus 345-678D. Še 5 minut."},
        {239'000, "Še 1:00", "Preizkus 345-678D. Še 1 minuta."},
        {15'000, "Še 0:45", "Preizkus 345-678D. Še 1 minuta."},
    };
    for (const auto &reading : readings) {
      h.advance(reading.after);
      h.tick();
      QCOMPARE(read->text(QAccessible::Description), QString::fromUtf8(reading.description));
      QCOMPARE(read->text(QAccessible::Name), QString::fromUtf8(reading.name));
    }
    h.advance(45'000);
    h.tick();
    QCOMPARE(read->text(QAccessible::Description), QStringLiteral("Čas je potekel"));
  }

  void aShortTestWarnsOnlyOfItsLastMinute() {
    Harness h(UnderTest(180));
    h.start(testing::StartBy::Button);
    QCOMPARE(TestLabelName(h), QStringLiteral("Preizkus 345-678D"));
    h.advance(119'000);
    h.tick();
    QCOMPARE(TestLabelName(h), QStringLiteral("Preizkus 345-678D"));
    h.advance(1'000);
    h.tick();
    QCOMPARE(TestLabel(h), QStringLiteral("Preizkus 345-678D\nŠe 1:00"));
    QCOMPARE(TestLabelName(h), QStringLiteral("Preizkus 345-678D. Še 1 minuta."));
  }

  // Start again (Enter in the name field, left editable by the button)
  // restarts the clock as ever, but not the test's time.
  void aSecondStartGivesNoMoreTime() {
    Harness h(UnderTest(600));
    h.start(testing::StartBy::Button);
    h.advance(400'000);
    h.tick();
    QTest::keyClick(h.nameField(), Qt::Key_Return);
    QCOMPARE(h.clock()->text(), QStringLiteral("0:00:00"));
    QCOMPARE(TestLabel(h), QStringLiteral("Preizkus 345-678D\nŠe 3:20"));
  }

  void theLimitLocksTheAnswersAndHandsTheQuizIn_data() {
    QTest::addColumn<bool>("pdfFolderSet");
    QTest::addColumn<bool>("nameTaken");
    QTest::addColumn<QString>("savedAs"); // empty: the pupil is asked
    QTest::newRow("the save dialog as after a press") << false << false << QString();
    QTest::newRow("saved into pdf/folder at once") << true << false << QStringLiteral("Ana Novak 6.b.pdf");
    QTest::newRow("numbered where the name is taken") << true << true << QStringLiteral("Ana Novak 6.b_2.pdf");
  }
  void theLimitLocksTheAnswersAndHandsTheQuizIn() {
    QFETCH(bool, pdfFolderSet);
    QFETCH(bool, nameTaken);
    QFETCH(QString, savedAs);
    QTemporaryDir scratch;
    const QString results = scratch.filePath(QStringLiteral("rezultati"));
    const QString pdfs = scratch.filePath(QStringLiteral("pdf"));
    QVERIFY(QDir().mkpath(results) && QDir().mkpath(pdfs));
    if (nameTaken) {
      QFile taken(pdfs + QStringLiteral("/Ana Novak 6.b.pdf"));
      QVERIFY(taken.open(QIODevice::WriteOnly) && taken.write("kept") == 4);
    }
    testing::HarnessOptions options = UnderTest(60);
    options.resultsFolder = results;
    if (pdfFolderSet) options.pdfFolder = pdfs;
    Harness h(std::move(options));
    h.start(testing::StartBy::Button);
    auto *first = h.get<QLineEdit>(QStringLiteral("txtP0"));
    first->setText(QStringLiteral("123"));
    h.advance(59'000);
    h.tick();
    QVERIFY(!first->isReadOnly());
    h.advance(1'000);
    h.tick();

    QVERIFY(first->isReadOnly());
    QVERIFY(h.get<QLineEdit>(QStringLiteral("txtP14"))->isReadOnly());
    QCOMPARE(TestLabel(h), QStringLiteral("Preizkus 345-678D\nČas je potekel"));
    QCOMPARE(h.messages, QStringList{kTimeUp});
    QVERIFY(QFile::exists(h.path(QStringLiteral("output.html"))));
    const QStringList written = JsonFiles(results);
    QCOMPARE(written.size(), 1);
    const QByteArray json = testing::ReadAll(results + QLatin1Char('/') + written.first());
    QVERIFY(json.contains("\"code\": \"345-678D\""));
    QVERIFY(json.contains("\"handedInByLimit\": true"));
    QVERIFY(json.contains("\"limitSeconds\": 60"));
    QVERIFY(json.contains("\"typed\": [\n                \"123\"\n            ]"));

    if (savedAs.isEmpty()) {
      QCOMPARE(h.suggestedNames, QStringList{QStringLiteral("Ana Novak 6.b.pdf")});
      QCOMPARE(h.quits, 0);
    } else {
      QVERIFY(h.suggestedNames.isEmpty());
      QVERIFY(testing::ReadAll(pdfs + QLatin1Char('/') + savedAs).startsWith("%PDF-"));
      if (nameTaken) QCOMPARE(testing::ReadAll(pdfs + QStringLiteral("/Ana Novak 6.b.pdf")), QByteArray("kept"));
      QCOMPARE(h.quits, 1);
    }
    // Nothing more is handed in at the next ticks.
    h.advance(5'000);
    h.tick();
    QCOMPARE(JsonFiles(results).size(), 1);
  }

  // The limit reached while the pupil saves a finish already made: that
  // finish stands, the answers lock, and no second finish starts on top.
  void theLimitDuringTheSaveDialogStartsNoSecondFinish() {
    QTemporaryDir results;
    testing::HarnessOptions options = UnderTest(60);
    options.resultsFolder = results.path();
    Harness h(std::move(options));
    h.start(testing::StartBy::Button);
    h.whileSaveDialogOpen = [&h] {
      h.advance(61'000);
      h.tick();
    };
    h.get<QPushButton>(QStringLiteral("btnOK"))->click();
    QCOMPARE(h.suggestedNames.size(), 1);
    QCOMPARE(JsonFiles(results.path()).size(), 1);
    QVERIFY(h.get<QLineEdit>(QStringLiteral("txtP0"))->isReadOnly());
    QCOMPARE(TestLabel(h), QStringLiteral("Preizkus 345-678D\nČas je potekel"));
    QVERIFY(h.messages.isEmpty());
  }

  // A pupil who finishes in time: the result carries the test's terms and
  // its grade limits, and the PDF's criteria line prints them.
  void aResultInTimeCarriesTheTestsTerms() {
    QTemporaryDir results;
    testing::HarnessOptions options = UnderTest(0);
    options.test->test.minutes.reset();
    options.resultsFolder = results.path();
    Harness h(std::move(options));
    h.start(testing::StartBy::Button);
    QCOMPARE(TestLabel(h), QStringLiteral("Preizkus 345-678D"));
    h.get<QPushButton>(QStringLiteral("btnOK"))->click();
    const QStringList written = JsonFiles(results.path());
    QCOMPARE(written.size(), 1);
    const QByteArray json = testing::ReadAll(results.filePath(written.first()));
    QVERIFY(json.contains("\"handedInByLimit\": false"));
    QVERIFY(json.contains("\"limitSeconds\": 0"));
    QVERIFY(!json.contains("\"minutes\""));
    QVERIFY(json.contains(
        "\"gradeLimits\": [\n            50,\n            62,\n            76,\n            88\n        ]"));
  }

  // A refused code or definition is told once the window shows; the quiz
  // is an ordinary one.
  void aRefusedTestIsToldOnce() {
    testing::HarnessOptions options;
    options.testProblem = "Koda preizkusa »345-678E« ni pravilna.";
    Harness h(std::move(options));
    QVERIFY(h.showActive());
    QTRY_COMPARE(h.messages, QStringList{QStringLiteral("Koda preizkusa »345-678E« ni pravilna.")});
    h.window->hide();
    QVERIFY(h.showActive());
    QTest::qWait(20);
    QCOMPARE(h.messages.size(), 1);
    QVERIFY(!h.window->findChild<QLabel *>(QStringLiteral("lblTest")));
  }
};

} // namespace
} // namespace kalvero

QTEST_MAIN(kalvero::ClassTestWindowTest)
#include "class_test_window_test.moc"
