// SPDX-License-Identifier: MIT
// A class test's run beyond one process, through the real window with a
// fake clock: the start record published at the run's first Start, the run
// kept in the pupil's data folder and continued after a restart, a planted
// or garbled saved run ignored, and a definition made after the quiz opened
// taken at Začni.

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <pwd.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <optional>
#include <string>

#include "build_config.h"
#include "class_test_definition.h"
#include "class_test_terms.h"
#include "result_file.h"
#include "saved_run.h"
#include "start_record.h"
#include "window_harness.h"

namespace kalvero {
namespace {

using Harness = testing::WindowHarness;

// The name carries the test's code, so one data folder holds one kept run per test, and a new run
// of the same test replaces the last.
const QString kKeptRunFile = QStringLiteral("preizkus-345-678D.json");
const QString kTimeUp = QStringLiteral("Čas za preizkus je potekel: tvoji odgovori so oddani.");

// The allowance is set apart from the test's own ten minutes, so a case can give 900 s on a
// ten-minute test. `limited` stays true whatever `seconds` is, so zero here does not mean a test
// without a limit.
TestSitting Terms(std::int64_t seconds, bool extraTime = false) {
  TestSitting terms;
  terms.test.code = ReadTestCode("345-678D").code;
  terms.test.minutes = 10;
  terms.test.created = "2026-12-20T08:00:00+01:00";
  terms.allowance = {.limited = true, .seconds = seconds, .extraTimeGranted = extraTime};
  return terms;
}

// A results folder and the pupil's data folder, shared by the runs of one test.
struct Folders {
  // Must stay the first member: the two paths below are built from it, and members are initialised
  // in the order they are declared.
  QTemporaryDir scratch;
  QString results = scratch.filePath(QStringLiteral("rezultati"));
  QString runs = scratch.filePath(QStringLiteral("podatki"));
  // Only the results folder is made. The data folder is left for the quiz to create, so a case can
  // tell from its absence that nothing was kept.
  Folders() { QDir().mkpath(results); }

  // Each call gives fresh options over the same two folders. A second window built from them
  // therefore finds what the first one left, as after a restart.
  testing::HarnessOptions Options(std::int64_t seconds = 600) const {
    testing::HarnessOptions options;
    options.test = Terms(seconds);
    options.resultsFolder = results;
    options.runFolder = runs;
    return options;
  }
  QString keptRun() const { return runs + QLatin1Char('/') + kKeptRunFile; }
};

// Hidden and system entries are listed too, so a leftover temporary with a leading dot or a FIFO
// would show up in the counts. A folder that does not exist gives an empty list.
QStringList Entries(const QString &folder, const QString &pattern) {
  return QDir(folder).entryList({pattern}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// QVERIFY returns without a value, so it can't be used in a function that returns a record; an
// unreadable one ends the whole test program through qFatal instead.
results::StartRecord StartRecordIn(const QString &path) {
  const QByteArray bytes = testing::ReadAll(path);
  const auto parsed = results::ParseStartRecord(std::string_view(bytes.constData(), bytes.size()));
  if (!std::holds_alternative<results::StartRecord>(parsed)) qFatal("no start record in %s", qPrintable(path));
  return std::get<results::StartRecord>(parsed);
}

// Empty when the bytes don't parse as a saved run. Callers that dereference it at once rely on an
// earlier Start having kept one.
std::optional<SavedRun> KeptRun(const QString &path) {
  const QByteArray bytes = testing::ReadAll(path);
  return ParseSavedRun(std::string_view(bytes.constData(), bytes.size()));
}

// Expects exactly one result in the folder. Otherwise it returns a bracketed text such as "(0
// result files)", which equals no run id, so the caller's comparison fails and prints the reason.
std::string RunIdOfResult(const QString &folder) {
  const QStringList written = Entries(folder, QStringLiteral("*.json"));
  if (written.size() != 1) return "(" + std::to_string(written.size()) + " result files)";
  const auto read =
      results::ReadResultFile(QFile::encodeName(folder + QLatin1Char('/') + written.first()).toStdString());
  return std::holds_alternative<results::QuizResult>(read) ? std::get<results::QuizResult>(read).runId : "(unread)";
}

// Reads the twelve labels lblM0 to lblM11. They are filled as soon as the window is built, so two
// windows can be compared without a Start.
QStringList Questions(const Harness &h) {
  QStringList texts;
  for (int slot = 0; slot < 12; ++slot) texts << h.get<QLabel>(QStringLiteral("lblM%1").arg(slot))->text();
  return texts;
}

QString TestLabel(const Harness &h) { return h.get<QLabel>(QStringLiteral("lblTest"))->text(); }
QLineEdit *Field(const Harness &h, const char *name) { return h.get<QLineEdit>(QString::fromLatin1(name)); }
// lstat looks at the entry itself and not at a link's target. The value for a failed call lies
// above the 07777 mask, so it can't equal a real mode.
unsigned ModeOf(const QString &path) {
  struct stat status {};
  return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 01000000;
}
// Tells a file replaced by a rename from one rewritten in place: the replacement exists beside the
// old file for a moment, so the two have different inodes. Zero stands for no file.
ino_t InodeOf(const QString &path) {
  struct stat status {};
  return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}

std::string ThisLogin() {
  const passwd *account = ::getpwuid(::geteuid());
  // An account without a passwd entry, as in some containers, is named by its numeric user id.
  return account ? account->pw_name : std::to_string(::geteuid());
}
// The buffer starts zeroed and its last byte is held back from gethostname, so the text is
// terminated even if the name was cut short.
std::string ThisHost() {
  std::array<char, HOST_NAME_MAX + 1> host{};
  ::gethostname(host.data(), host.size() - 1);
  return host.data();
}

// The first run: started at 9:05:03 (+01:00), two answers typed, then the
// process ends without a hand-in (killed, or Izhod).
void FirstRun(const Folders &folders, const QString &name = QStringLiteral("Ana Novak 6.b")) {
  // The window lives only as long as this function. Nothing presses btnOK, so the kept run stays
  // behind with `handedIn` false.
  Harness h(folders.Options());
  h.start(testing::StartBy::Button, name);
  Field(h, "txtP0")->setText(QStringLiteral("12,5"));
  h.advance(150'000);
  h.tick();
  // Typed after the last tick, so it reaches the kept run only if the change of the answer itself
  // saves it.
  Field(h, "txtP14")->setText(QStringLiteral("3"));
}

// Each case works in folders of its own. A process that ends and starts again is played by
// destroying one Harness and building another over the same Folders; every new Harness begins at
// the same fake moment, 9:05:03, so later restarts must move `moment` themselves.
class KeptRunTest : public QObject {
  Q_OBJECT

private slots:
  // Who started which test on what terms, once per run: not at a second
  // Start in the same process, nor at a restart that continues the run.
  void theStartRecordIsPublishedOnceAtTheFirstStart() {
    Folders folders;
    // 900 s against the test's ten minutes: the record must give the pupil's allowance, 900, and
    // not the 600 that the minutes would make.
    testing::HarnessOptions options = folders.Options(900);
    options.test->allowance.extraTimeGranted = true;
    std::string runId;
    {
      // The inner scope destroys this window before the next one is built, as when the process
      // ends. The options are copied, since both windows need them.
      Harness h(options);
      // Opening the window publishes nothing; the record waits for the first Start.
      QVERIFY(Entries(folders.results, QStringLiteral("*")).isEmpty());
      h.start(testing::StartBy::Button, QStringLiteral("Ana Novak 6.b"));
      const QStringList records = Entries(folders.results, QStringLiteral("*"));
      QCOMPARE(records.size(), 1);
      QVERIFY(records.first().endsWith(QStringLiteral(".zacetek")));
      const QString path = folders.results + QLatin1Char('/') + records.first();
      // The owner may write, the group may read, and others get nothing.
      QCOMPARE(ModeOf(path), 0640u);
      const results::StartRecord record = StartRecordIn(path);
      runId = record.runId;
      // The file's name and the id inside must agree, since the id is what ties a start record to
      // its result.
      QCOMPARE(records.first(), QString::fromStdString(runId + ".zacetek"));
      QCOMPARE(record.name, std::string("Ana Novak 6.b"));
      QCOMPARE(record.account, ThisLogin());
      QCOMPARE(record.host, ThisHost());
      const QByteArray machine = testing::ReadAll(QStringLiteral("/etc/machine-id")).trimmed();
      QCOMPARE(record.machine, machine.toStdString());
      QCOMPARE(record.code, std::string("345-678D"));
      QCOMPARE(record.limitSeconds, std::int64_t{900});
      QCOMPARE(record.extraTimeGranted, true);
      QCOMPARE(record.programVersion, std::string(build::kVersion));

      // Enter in the name field is a second Start of the same window, ten seconds on. It must not
      // add a record.
      h.advance(10'000);
      QTest::keyClick(h.nameField(), Qt::Key_Return);
      QCOMPARE(Entries(folders.results, QStringLiteral("*")).size(), 1);
    }
    Harness again(options);
    again.start(testing::StartBy::Button, QStringLiteral("Ana Novak 6.b"));
    // Comparing the whole list, not just its size, shows that the restart left the first record in
    // place under the first run's id.
    QCOMPARE(Entries(folders.results, QStringLiteral("*")), QStringList{QString::fromStdString(runId + ".zacetek")});
    again.get<QPushButton>(QStringLiteral("btnOK"))->click();
    QCOMPARE(RunIdOfResult(folders.results), runId);
  }

  // A results folder that can't be written stops nobody.
  void aFolderThatRefusesTheRecordStopsNobody() {
    Folders folders;
    testing::HarnessOptions options = folders.Options();
    // This folder is never created, so publishing fails even for root, whom the permission bits of
    // a read-only folder would not stop.
    options.resultsFolder = folders.scratch.filePath(QStringLiteral("ni-mape"));
    Harness h(std::move(options));
    h.start(testing::StartBy::Button);
    QVERIFY(h.shown(QStringLiteral("groupBox")));
    QCOMPARE(TestLabel(h), QStringLiteral("Preizkus 345-678D\nŠe 10:00"));
    QVERIFY(h.messages.isEmpty());
    // The kept run goes to the pupil's own folder, so it doesn't depend on the record having been
    // published.
    QVERIFY(KeptRun(folders.keptRun()).has_value());
  }

  // An ordinary quiz publishes and keeps nothing.
  void anOrdinaryQuizLeavesNoStartNorRun() {
    Folders folders;
    testing::HarnessOptions options = folders.Options();
    // Both folders stay set, so the absent test is the only reason for nothing being written.
    // Typing an answer below covers the save on change as well as the one at Start.
    options.test.reset();
    Harness h(std::move(options));
    h.start(testing::StartBy::Button);
    Field(h, "txtP0")->setText(QStringLiteral("1"));
    QVERIFY(Entries(folders.results, QStringLiteral("*")).isEmpty());
    QVERIFY(!QDir(folders.runs).exists());
  }

  // Kept at the first Start and at every change of an answer, 0600, each
  // time a new file renamed over the last, with no temporary left.
  void theRunIsKeptAtEveryChange() {
    Folders folders;
    Harness h(folders.Options());
    h.start(testing::StartBy::Button);
    const QString path = folders.keptRun();
    QCOMPARE(Entries(folders.runs, QStringLiteral("*")), QStringList{kKeptRunFile});
    QCOMPARE(ModeOf(path), 0600u);
    std::optional<SavedRun> kept = KeptRun(path);
    QVERIFY(kept);
    const std::string runId = kept->runId;
    // value(0) gives an empty string when there is no record, so the comparison fails instead of
    // reading past the end of the list.
    QCOMPARE(QString::fromStdString(runId + ".zacetek"), Entries(folders.results, QStringLiteral("*")).value(0));
    QCOMPARE(kept->code, std::string("345-678D"));
    QCOMPARE(kept->name, std::string("Ana Novak 6.b"));
    QCOMPARE(kept->started, std::string("2024-03-07T09:05:03+01:00"));
    QCOMPARE(kept->limitSeconds, std::int64_t{600});
    // Fourteen empty answers: the run is kept at Start, before anything is typed.
    QCOMPARE(kept->answers, std::vector<std::string>(14));
    QCOMPARE(kept->handedIn, false);

    const ino_t before = InodeOf(path);
    // A single key on purpose of the inode check: one change makes one rename. After a second
    // rename the file system could hand the first inode out again, and the comparison would prove
    // nothing.
    QTest::keyClicks(Field(h, "txtP0"), QStringLiteral("7"));
    QVERIFY(InodeOf(path) != before);
    QCOMPARE(ModeOf(path), 0600u);
    // setText emits textChanged but not textEdited, so this also requires changes made by code to
    // be kept.
    Field(h, "txtP13")->setText(QStringLiteral("2 dm"));
    kept = KeptRun(path);
    QVERIFY(kept);
    std::vector<std::string> typed(14);
    typed[0] = "7";
    typed[12] = "2 dm"; // txtP13: the split's middle field, the window's 13th
    QCOMPARE(kept->answers, typed);
    QCOMPARE(kept->runId, runId);
    QCOMPARE(Entries(folders.runs, QStringLiteral("*")), QStringList{kKeptRunFile});

    h.get<QPushButton>(QStringLiteral("btnOK"))->click();
    kept = KeptRun(path);
    QVERIFY(kept);
    // Finishing writes the run once more, marked as handed in, with the answers unchanged. That
    // mark is what makes the next Start begin a new run.
    QCOMPARE(kept->handedIn, true);
    QCOMPARE(kept->answers, typed);
  }

  // A restart by the same name goes on with the run: its questions, its
  // run id, its answers, and the time counted from the first Start.
  void aRestartContinuesTheRun() {
    Folders folders;
    QStringList questions;
    {
      Harness first(folders.Options());
      // Taken from a window that is never started, so it leaves no run behind for FirstRun to
      // continue.
      questions = Questions(first);
    }
    FirstRun(folders);
    const std::string runId = KeptRun(folders.keptRun())->runId;

    Harness h(folders.Options());
    QCOMPARE(Questions(h), questions);
    h.moment = h.moment.addSecs(400); // 400 s since the first Start, whatever the steady clock says
    h.start(testing::StartBy::Button);
    // 600 - 400 = 200 s, shown as 3:20. Counting only the 150 s that the first process ran would
    // show 7:30.
    QCOMPARE(TestLabel(h), QStringLiteral("Preizkus 345-678D\nŠe 3:20"));
    QCOMPARE(h.text(QStringLiteral("txtP0")), QStringLiteral("12,5"));
    QCOMPARE(h.text(QStringLiteral("txtP14")), QStringLiteral("3"));
    QCOMPARE(h.text(QStringLiteral("txtP1")), QString());
    // Still the first run's record alone; continuing a run publishes no second one.
    QCOMPARE(Entries(folders.results, QStringLiteral("*.zacetek")).size(), 1);
    QCOMPARE(KeptRun(folders.keptRun())->runId, runId);
    QCOMPARE(KeptRun(folders.keptRun())->started, std::string("2024-03-07T09:05:03+01:00"));

    // 400 + 199 = 599 s of the 600 are gone, so one second is left. The next second reaches the
    // limit and hands the quiz in.
    h.advance(199'000);
    h.tick();
    QCOMPARE(TestLabel(h), QStringLiteral("Preizkus 345-678D\nŠe 0:01"));
    h.advance(1'000);
    h.tick();
    QCOMPARE(h.messages, QStringList{kTimeUp});
    QCOMPARE(RunIdOfResult(folders.results), runId);
    QCOMPARE(KeptRun(folders.keptRun())->handedIn, true);
    // The result tells the whole run: from the first Start, 600 s in all.
    const QString written =
        folders.results + QLatin1Char('/') + Entries(folders.results, QStringLiteral("*.json")).first();
    const auto read = results::ReadResultFile(QFile::encodeName(written).toStdString());
    QVERIFY(std::holds_alternative<results::QuizResult>(read));
    QCOMPARE(std::get<results::QuizResult>(read).started, std::string("2024-03-07T09:05:03+01:00"));
    // The whole run counts, not the 200 s that passed in this second window.
    QCOMPARE(std::get<results::QuizResult>(read).elapsedSeconds, 600);
  }

  // A run whose time ran out while the quiz was gone is handed in at once.
  void aRestartAfterTheLimitHandsInAtOnce() {
    Folders folders;
    FirstRun(folders);
    Harness h(folders.Options());
    // An hour is far past the 600 s limit. No tick follows, so Start itself must find the time
    // used up, lock the fields and hand in.
    h.moment = h.moment.addSecs(3600);
    h.start(testing::StartBy::Button);
    QCOMPARE(TestLabel(h), QStringLiteral("Preizkus 345-678D\nČas je potekel"));
    QVERIFY(Field(h, "txtP0")->isReadOnly());
    // The kept answers must be put back before the hand-in, or the result would be written without
    // them.
    QCOMPARE(h.text(QStringLiteral("txtP0")), QStringLiteral("12,5"));
    QCOMPARE(RunIdOfResult(folders.results), KeptRun(folders.keptRun())->runId);
  }

  // Another name, or a run already handed in: a new run, with a start
  // record of its own and the whole time.
  void aNewRunStarts_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("handInFirst");
    QTest::newRow("another name") << QStringLiteral("Bor Kos 6.b") << false;
    // Names are compared with their case, so this counts as another pupil.
    QTest::newRow("the name with another case") << QStringLiteral("ana novak 6.b") << false;
    QTest::newRow("handed in before") << QStringLiteral("Ana Novak 6.b") << true;
  }
  void aNewRunStarts() {
    QFETCH(QString, name);
    QFETCH(bool, handInFirst);
    Folders folders;
    FirstRun(folders);
    // This window continues the first run and hands it in, which publishes no record of its own.
    // So this row too ends with two records: the first run's and the new one's.
    if (handInFirst) {
      Harness h(folders.Options());
      h.start(testing::StartBy::Button);
      h.get<QPushButton>(QStringLiteral("btnOK"))->click();
    }
    // Read before the new Start, which writes its own run over the same file.
    const std::string firstRunId = KeptRun(folders.keptRun())->runId;
    Harness h(folders.Options());
    // Sets the outcomes apart: a continued run would show 3:20 here, a new one shows 10:00.
    h.moment = h.moment.addSecs(400);
    h.start(testing::StartBy::Button, name);
    QCOMPARE(TestLabel(h), QStringLiteral("Preizkus 345-678D\nŠe 10:00"));
    QCOMPARE(h.text(QStringLiteral("txtP0")), QString());
    QCOMPARE(Entries(folders.results, QStringLiteral("*.zacetek")).size(), 2);
    const std::optional<SavedRun> kept = KeptRun(folders.keptRun());
    QVERIFY(kept);
    QVERIFY(kept->runId != firstRunId);
    QCOMPARE(kept->name, name.toStdString());
    // 9:05:03 plus 400 s (6 min 40 s) is 9:11:43, the new run's own Start.
    QCOMPARE(kept->started, std::string("2024-03-07T09:11:43+01:00"));
    QCOMPARE(kept->handedIn, false);
  }

  // Whatever lies under the saved run's name that is not the pupil's own
  // run of this test is passed over: the run starts afresh.
  void aPlantedOrGarbledRunIsIgnored_data() {
    QTest::addColumn<QString>("kind");
    for (const char *kind : {"garbled", "too large", "another test's code", "answers missing", "a symbolic link",
                             "a FIFO", "another account's"})
      QTest::newRow(kind) << QString::fromLatin1(kind);
  }
  void aPlantedOrGarbledRunIsIgnored() {
    QFETCH(QString, kind);
    Folders folders;
    QVERIFY(QDir().mkpath(folders.runs));
    const QString path = folders.keptRun();
    // A run that would pass as the pupil's own: right code, name and number of answers. Each kind
    // below then spoils one thing, so a row shows that this one thing is enough to have the run
    // passed over.
    SavedRun planted{.code = "345-678D",
                     .runId = "0123456789abcdef0123456789abcdef",
                     .name = "Ana Novak 6.b",
                     .started = "2024-03-07T09:00:00+01:00",
                     .limitSeconds = 6000,
                     .answers = std::vector<std::string>(14, "9"),
                     .handedIn = false};
    std::string bytes = SavedRunBytes(planted);
    if (kind == "garbled") bytes.resize(bytes.size() / 2);
    // A mebibyte of padding goes in as one more key before "name". The JSON stays well formed, so
    // a parse error can't be what rejects it.
    if (kind == "too large")
      bytes.insert(bytes.find("\"name\""), "\"padding\": \"" + std::string(1 << 20, 'x') + "\",");
    if (kind == "another test's code") {
      // Only the code inside changes; the file keeps the name that belongs to 345-678D.
      planted.code = "ACD-EFHF";
      bytes = SavedRunBytes(planted);
    }
    if (kind == "answers missing") {
      planted.answers.resize(3);
      bytes = SavedRunBytes(planted);
    }
    const QString real = folders.scratch.filePath(QStringLiteral("drugje.json"));
    // For the link the good bytes go to another file and the link to it takes the saved run's
    // name. The content is valid, so the link itself must be the reason for refusal.
    const QString target = kind == "a symbolic link" ? real : path;
    if (kind == "a FIFO") {
      // Opening a FIFO for reading normally waits for a writer, and there is none here, so a
      // careless read would hang the test rather than fail it.
      QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else {
      QFile file(target);
      QVERIFY(file.open(QIODevice::WriteOnly));
      QCOMPARE(file.write(bytes.data(), static_cast<qint64>(bytes.size())), static_cast<qint64>(bytes.size()));
    }
    if (kind == "a symbolic link") QVERIFY(QFile::link(real, path));
    if (kind == "another account's") {
      // Skips this row alone; the other kinds run under any account.
      if (::geteuid() != 0) QSKIP("only root can give a file to another account");
      QCOMPARE(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
    }
    Harness h(folders.Options());
    // It is now 9:06:03, 363 s after the planted start. Had the planted run been taken, the label
    // would not show the full 10:00 and txtP0 would hold "9".
    h.moment = h.moment.addSecs(60);
    h.start(testing::StartBy::Button);
    QCOMPARE(TestLabel(h), QStringLiteral("Preizkus 345-678D\nŠe 10:00"));
    QCOMPARE(h.text(QStringLiteral("txtP0")), QString());
    const QStringList records = Entries(folders.results, QStringLiteral("*.zacetek"));
    QCOMPARE(records.size(), 1);
    QVERIFY(records.first() != QStringLiteral("0123456789abcdef0123456789abcdef.zacetek"));
  }

  // A quiz opened before the teacher made the test takes it at Začni, in
  // the start-up's order: a code from the command line still wins.
  void aDefinitionMadeLaterIsTakenAtStart_data() {
    QTest::addColumn<QString>("commandLineCode");
    QTest::addColumn<QString>("definitionCode"); // empty: none is made
    QTest::addColumn<QString>("label");          // empty: no test
    QTest::newRow("the definition") << QString() << QStringLiteral("345-678D")
                                    << QStringLiteral("Preizkus 345-678D\nŠe 10:00");
    QTest::newRow("the same code on the command line")
        << QStringLiteral("345-678D") << QStringLiteral("345-678D") << QStringLiteral("Preizkus 345-678D\nŠe 10:00");
    // The definition's ten minutes belong to another code, so this test has no time limit and its
    // label shows the code alone.
    QTest::newRow("another code on the command line")
        << QStringLiteral("ACD-EFHF") << QStringLiteral("345-678D") << QStringLiteral("Preizkus ACD-EFHF");
    QTest::newRow("no definition at all") << QString() << QString() << QString();
  }
  void aDefinitionMadeLaterIsTakenAtStart() {
    QFETCH(QString, commandLineCode);
    QFETCH(QString, definitionCode);
    QFETCH(QString, label);
    Folders folders;
    testing::HarnessOptions options = folders.Options();
    // The window opens as if start-up had looked for a definition and found none; `testSources`
    // lets it look again at Start.
    options.test.reset();
    ClassTestSources sources;
    sources.folderDefinition.problem = DefinitionProblem::Missing;
    // The admin's folder, where an unsigned definition is trusted.
    sources.trust.systemResultsFolder = QFile::encodeName(folders.results).toStdString();
    if (!commandLineCode.isEmpty()) {
      sources.commandLineCode = commandLineCode.toStdString();
      // A code alone carries no minutes. In the row with the same code on both sides, the 10:00 on
      // the label can therefore come only from the definition read at Start.
      TestSitting bare;
      bare.test.code = ReadTestCode(commandLineCode.toStdString()).code;
      options.test = bare;
    }
    options.testSources = sources;
    Harness h(std::move(options));
    QVERIFY(h.showActive());
    QCOMPARE(h.window->findChild<QLabel *>(QStringLiteral("lblTest")) != nullptr, !commandLineCode.isEmpty());

    // Written only after the window is showing, so start-up can't have seen it.
    if (!definitionCode.isEmpty()) {
      ClassTest definition;
      definition.code = ReadTestCode(definitionCode.toStdString()).code;
      definition.minutes = 10;
      definition.created = "2026-12-20T08:00:00+01:00";
      definition.createdBy = "ucitelj";
      QVERIFY(!WriteTestDefinition(QFile::encodeName(folders.results).toStdString(), definition));
    }
    h.start(testing::StartBy::Button);

    // Looked up again after Start, since a quiz opened without a test gets its label only then.
    const auto *shownLabel = h.window->findChild<QLabel *>(QStringLiteral("lblTest"));
    if (label.isEmpty()) {
      QVERIFY(!shownLabel);
      QCOMPARE(Entries(folders.results, QStringLiteral("*.zacetek")).size(), 0);
      QVERIFY(!QDir(folders.runs).exists());
      return;
    }
    QVERIFY(shownLabel && shownLabel->isVisible());
    QCOMPARE(shownLabel->text(), label);
    QCOMPARE(shownLabel->font().pixelSize(), 20);
    QCOMPARE(Entries(folders.results, QStringLiteral("*.zacetek")).size(), 1);
    // The questions are the code's, as a quiz opened under the test asks them.
    testing::HarnessOptions underTest;
    underTest.test = Terms(600);
    // "Preizkus " is nine characters and a code eight, so mid(9, 8) cuts "345-678D" out of the
    // label and leaves off the line with the time.
    underTest.test->test.code = ReadTestCode(label.mid(9, 8).toStdString()).code;
    const Harness opened(std::move(underTest));
    QCOMPARE(Questions(h), Questions(opened));
  }
};

} // namespace
} // namespace kalvero

// The class has Q_OBJECT in a source file, so its moc output must be included below, or its
// meta-object would be undefined at link time.
QTEST_MAIN(kalvero::KeptRunTest)
#include "kept_run_test.moc"
