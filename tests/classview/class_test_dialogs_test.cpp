// SPDX-License-Identifier: MIT
// A new test made from the window's dialog and from the command line goes
// through the same action: one table of requests, the same outcome and the
// same file either way.

#include <QApplication>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <sstream>

#include "class_test_command_line.h"
#include "class_test_teacher.h"
#include "class_window.h"
#include "sample_definition.h"

namespace kalvero::classview {
namespace {

// Checks what making a new class test leaves in a folder and what it tells the teacher. Each case
// gives a ClassWindow a Teacher context, catches its messages in lists, and swaps the dialog for a
// callback that may fill fields by object name and then accepts. Only then does it open the folder
// and click btnNewTest, since the click uses all of that. The table-driven case also sends the
// same values through ParseCommandLine and RunTestCommand into a second folder. Results are judged
// by message texts or counts, the exit status and the definition's bytes on disk.
enum class Told { Made, Refused };

using testing::Teacher;

// A failed stat gives 0, so a caller can't tell it from a folder owned by uid 0.
uid_t OwnerOf(const QString &folder) {
  struct stat status {};
  return ::stat(QFile::encodeName(folder).constData(), &status) == 0 ? status.st_uid : 0;
}

// A file that can't be opened reads as empty bytes, which lets a refused row expect "no file" with
// a plain QByteArray().
QByteArray Definition(const QString &folder) {
  QFile file(folder + QStringLiteral("/kalvero-preizkus.json"));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Stands in the folder before the request; a refusal has to leave exactly these bytes behind.
const char *const kEarlier = "{\"format\": \"kalvero-test\"}\n";

} // namespace

// Qt Test runs each private slot as a case of its own and pairs a slot with its table through the
// _data suffix, so the two names must change together.
class ClassTestDialogsTest : public QObject {
  Q_OBJECT

private slots:
  void sameActionBothWays_data() {
    QTest::addColumn<int>("minutes"); // 0: none
    QTest::addColumn<QString>("group");
    QTest::addColumn<double>("factor");
    QTest::addColumn<QString>("grades");
    QTest::addColumn<bool>("othersFolder");
    QTest::addColumn<bool>("testThere");
    // Told travels as int, a type Qt's meta-type system already knows, so the enum needs no
    // registration.
    QTest::addColumn<int>("told");
    // The whole file expected in both folders. Whole bytes can be compared because Teacher fixes
    // the time, the account, the random numbers and the key.
    QTest::addColumn<QByteArray>("file");
    // Each signed with her key; the second is the definition of no limit and
    // the usual grade limits.
    QTest::newRow("a limit, extra time and grade limits")
        << 30 << "dodatni-cas" << 1.5 << "50,62,76,88" << false << false << int(Told::Made)
        << QByteArray(testing::kSignedFullJson);
    // The factor of 1.5 is set here without a group: the command never gets it, the window's
    // dialog does, and both must still write this same file.
    QTest::newRow("no limit, the usual grade limits")
        << 0 << "" << 1.5 << "45,64,78,90" << false << false << int(Told::Made)
        << QByteArray(
               "{\n  \"format\": \"kalvero-test\",\n  \"formatVersion\": 2,\n  \"definition\": "
               "\"ewogICJmb3JtYXQiOiAia2FsdmVyby10ZXN0IiwKICAiZm9ybWF0VmVyc2lvbiI6IDEsCiAgImNvZGUiOiAiMzQ1LTY3"
               "OEQiLAogICJncmFkZUxpbWl0cyI6IFs0NSwgNjQsIDc4LCA5MF0sCiAgImNyZWF0ZWQiOiAiMjAyNi0xMi0yMFQwODowMDow"
               "MCswMTowMCIsCiAgImNyZWF0ZWRCeSI6ICJtb2pjYS5rb3ZhxI0iCn0K\",\n"
               "  \"publicKey\": \"ebVWLo/mVPlAeLES6KmLp5AfhTrmlb7X4OORC60ElmQ=\",\n  \"signature\": "
               "\"sElucwRaUf61PaQ8HvhVWYCnkaoYAqX9+4jYkQG7tQJXrYw9wNFVdlINxkGudzt+h7efcpLGazFKh0o1CpPEBg==\"\n}\n");
    QTest::newRow("another account's folder")
        << 30 << "" << 1.5 << "45,64,78,90" << true << false << int(Told::Refused) << QByteArray();
    QTest::newRow("a test already there")
        << 30 << "" << 1.5 << "45,64,78,90" << false << true << int(Told::Refused) << QByteArray(kEarlier);
  }

  void sameActionBothWays() {
    QFETCH(int, minutes);
    QFETCH(QString, group);
    QFETCH(double, factor);
    QFETCH(QString, grades);
    QFETCH(bool, othersFolder);
    QFETCH(bool, testThere);
    QFETCH(int, told);
    QFETCH(QByteArray, file);

    // Two folders, because a test made by the command would otherwise be found there by the
    // window, which refuses a folder that has one.
    QTemporaryDir byCommand;
    QTemporaryDir byWindow;
    for (const QTemporaryDir *folder : {&byCommand, &byWindow}) {
      if (!testThere) continue;
      // The file object closes at the end of each round, so the bytes are on disk before either
      // action runs.
      QFile earlier(folder->path() + QStringLiteral("/kalvero-preizkus.json"));
      QVERIFY(earlier.open(QIODevice::WriteOnly));
      earlier.write(kEarlier);
    }
    // Both folders are made by this process, so one owner serves for both. With othersFolder, an
    // owner of 1000 gives a teacher of 5001, who doesn't own either folder.
    const uid_t teacher = OwnerOf(byCommand.path()) + (othersFolder ? 4001 : 0);

    std::vector<std::string> arguments = {"--new-test", "--grades", grades.toStdString()};
    // A limit of 0 is expressed by leaving the option out, while the dialog below gets the 0
    // itself.
    if (minutes > 0) arguments.insert(arguments.end(), {"--minutes", std::to_string(minutes)});
    // QString::number writes 1.5 with a point whatever the locale.
    if (!group.isEmpty())
      arguments.insert(arguments.end(), {"--extra-time-group", group.toStdString(), "--extra-time-factor",
                                         QString::number(factor).toStdString()});
    arguments.push_back(QFile::encodeName(byCommand.path()).toStdString());
    const ParsedCommandLine line = ParseCommandLine(ClassViewCommandLineForm(QStringLiteral("0.1.0")), arguments);
    QVERIFY(line.run);
    std::ostringstream out;
    std::ostringstream err;
    const ExitStatus status = RunTestCommand(line, Teacher(teacher), out, err);
    QCOMPARE(status, told == int(Told::Made) ? ExitStatus::Ok : ExitStatus::Failed);

    ClassWindow window;
    // A fresh Teacher, not the one the command used: its random counter starts again at 0, so both
    // ways draw 1, 2, 3 and so on and reach the same code.
    window.SetClassTestContext(Teacher(teacher));
    QStringList announced;
    QStringList warned;
    window.SetAnnouncer([&announced](const QString &text) { announced << text; });
    window.SetWarner([&warned](const QString &text) { warned << text; });
    window.SetDialogRunners({},
                            [&](QDialog &dialog) {
                              // Fields are found by object name; renaming one in the dialog makes
                              // findChild return null and this callback crash.
                              dialog.findChild<QSpinBox *>("newTestMinutes")->setValue(minutes);
                              dialog.findChild<QLineEdit *>("newTestGroup")->setText(group);
                              dialog.findChild<QDoubleSpinBox *>("newTestFactor")->setValue(factor);
                              dialog.findChild<QLineEdit *>("newTestGrades")->setText(grades);
                              return static_cast<int>(QDialog::Accepted);
                            },
                            {});
    window.OpenFolder(byWindow.path());
    window.findChild<QPushButton *>("btnNewTest")->click();
    // Exactly one message is due: 1 announced and 0 warned when made, 0 and 1 when refused.
    QCOMPARE(announced.size(), told == int(Told::Made) ? 1 : 0);
    QCOMPARE(warned.size(), told == int(Told::Made) ? 0 : 1);

    QCOMPARE(Definition(byCommand.path()), file);
    QCOMPARE(Definition(byWindow.path()), file);
  }

  // The window says it in its own words: the code for the board, no program name.
  void theWindowTellsTheCode() {
    QTemporaryDir folder;
    ClassWindow window;
    window.SetClassTestContext(Teacher(OwnerOf(folder.path())));
    QStringList announced;
    window.SetAnnouncer([&announced](const QString &text) { announced << text; });
    // Accepts the dialog untouched, so the 30 minutes in the message below come from the dialog's
    // own starting values.
    window.SetDialogRunners({}, [](QDialog &) { return static_cast<int>(QDialog::Accepted); }, {});
    window.OpenFolder(folder.path());
    window.findChild<QPushButton *>("btnNewTest")->click();
    QCOMPARE(announced, QStringList{QStringLiteral("Preizkus je narejen v mapi %1. Koda za tablo: 345-678D. Čas "
                                                   "reševanja: 30 min.")
                                        .arg(folder.path())});
  }

  void aGroupThatIsNoGroupIsRefusedBeforeAnythingIsWritten() {
    QTemporaryDir folder;
    ClassWindow window;
    window.SetClassTestContext(Teacher(OwnerOf(folder.path())));
    QStringList warned;
    window.SetWarner([&warned](const QString &text) { warned << text; });
    window.SetDialogRunners({},
                            [](QDialog &dialog) {
                              // The space and semicolon make this fail as a name, with a different
                              // message from that for a well-formed but unknown group.
                              dialog.findChild<QLineEdit *>("newTestGroup")->setText("a;rm -rf");
                              return static_cast<int>(QDialog::Accepted);
                            },
                            {});
    window.OpenFolder(folder.path());
    window.findChild<QPushButton *>("btnNewTest")->click();
    QCOMPARE(warned, QStringList{QStringLiteral("»a;rm -rf« ni ime skupine Unix.")});
    QVERIFY(Definition(folder.path()).isEmpty());
  }

  // A name that could be a group's, but no group of this system's.
  void aGroupTheSystemDoesNotKnowIsRefusedByName() {
    QTemporaryDir folder;
    ClassWindow window;
    window.SetClassTestContext(Teacher(OwnerOf(folder.path())));
    QStringList warned;
    window.SetWarner([&warned](const QString &text) { warned << text; });
    window.SetDialogRunners({},
                            [](QDialog &dialog) {
                              dialog.findChild<QLineEdit *>("newTestGroup")->setText("ni-te-skupine");
                              return static_cast<int>(QDialog::Accepted);
                            },
                            {});
    window.OpenFolder(folder.path());
    window.findChild<QPushButton *>("btnNewTest")->click();
    QCOMPARE(warned, QStringList{QStringLiteral("Skupine »ni-te-skupine« v tem sistemu ni; skupina z več časa mora "
                                                "biti obstoječa skupina Unix.")});
    QVERIFY(Definition(folder.path()).isEmpty());
  }

  // No test without the key that signs it, and the teacher is told why.
  void aKeyFileThatHoldsNoKeyIsTold() {
    QTemporaryDir folder;
    QTemporaryDir data;
    QFile junk(data.path() + QStringLiteral("/skrivni-kljuc-preizkusov"));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("to ni ključ\n");
    // Closing flushes the text; otherwise the window could find an empty file.
    junk.close();
    ClassTestContext teacher = Teacher(OwnerOf(folder.path()));
    // Points this one context at the junk file; the key folder shared by the whole test program
    // stays as it is.
    teacher.keyFolder = QFile::encodeName(data.path()).toStdString();
    ClassWindow window;
    window.SetClassTestContext(teacher);
    QStringList warned;
    window.SetWarner([&warned](const QString &text) { warned << text; });
    window.SetDialogRunners({}, [](QDialog &) { return static_cast<int>(QDialog::Accepted); }, {});
    window.OpenFolder(folder.path());
    window.findChild<QPushButton *>("btnNewTest")->click();
    QCOMPARE(warned, QStringList{QStringLiteral("Vašega ključa za podpis preizkusov %1/skrivni-kljuc-preizkusov ni "
                                                "mogoče prebrati: datoteka ne drži ključa. Umaknite jo; program "
                                                "naredi nov ključ.")
                                     .arg(data.path())});
    QVERIFY(Definition(folder.path()).isEmpty());
  }
};

} // namespace kalvero::classview

// Supplies main with the application object that widgets need. The moc include after it is
// required because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(kalvero::classview::ClassTestDialogsTest)
#include "class_test_dialogs_test.moc"
