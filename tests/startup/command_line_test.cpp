// SPDX-License-Identifier: MIT
// The command lines of kalvero and kalvero-razred, run as child processes
// under each LANG, with no display at all or with Qt's offscreen one: the
// status, the first line of what they print, and no English text of Qt's
// in any of it. Then the settings files read as written.

#include <sys/stat.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include "command_line.h"
#include "settings_text.h"

namespace {

// Texts of Qt's command-line parser and of its start-up failures.
const QStringList kQtEnglish{
    QStringLiteral("Usage"),       QStringLiteral("Options:"),   QStringLiteral("Arguments:"),
    QStringLiteral("Displays"),    QStringLiteral("Unknown"),    QStringLiteral("Missing value"),
    QStringLiteral("Unexpected"),  QStringLiteral("unexpected"), QStringLiteral("information"),
    QStringLiteral("plugin"),      QStringLiteral("Aborted"),    QStringLiteral("could not"),
    QStringLiteral("Could not"),   QStringLiteral("Try "),       QStringLiteral("commandline"),
    QStringLiteral("application"),
};

// Starts from the environment of the test run, so the child keeps things like its library paths,
// and then replaces whatever would change its language, display or folders. The results of a row
// thus depend on its arguments and not on the machine.
QProcessEnvironment Environment(const QString &lang, bool display, const QString &home) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // LC_ALL and LC_MESSAGES outrank LANG, and LANGUAGE can override the choice of message language,
  // so LANG would decide nothing if they stayed. The other three would let a child that should
  // have no display find one.
  for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LC_ALL", "LC_MESSAGES", "LANGUAGE"})
    environment.remove(QString::fromLatin1(name));
  environment.insert(QStringLiteral("LANG"), lang);
  if (display) environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  // No settings of the machine's: an empty results/folder of our own.
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + "/config");
  // Nothing here creates this folder, so no system-wide settings are found.
  environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), home + "/etc");
  // Files that a program keeps for its user land under the scratch home; razredTeacherKey looks
  // for the secret key there.
  environment.insert(QStringLiteral("XDG_DATA_HOME"), home + "/data");
  return environment;
}

} // namespace

// Runs the two programs as child processes and compares status and output, and calls the
// command-line parser and the settings reader directly for the finer cases. Qt Test runs the
// private slots in the order declared; a slot ending in _data is not a test but fills the table
// for the slot of the same name, which then runs once for each row. The child processes get their
// surroundings from Environment, with a scratch home wherever files matter.
class CommandLineTest : public QObject {
  Q_OBJECT

private slots:
  void programs_data();
  void programs();
  void quizHelp();
  void parser_data();
  void parser();
  void settingsAsWritten_data();
  void settingsAsWritten();
  void razredReadsCommaFolder();
  void razredTeacherKey();
};

// Lists each command line once and, at the end, multiplies it by three languages and two display
// states, so one entry in the list becomes six test rows.
void CommandLineTest::programs_data() {
  QTest::addColumn<QString>("program");
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<int>("status");
  QTest::addColumn<bool>("toStdout");
  // "@" stands for a scratch results folder; a "*" at the end matches the rest
  // (the CSV header's separator follows the locale).
  QTest::addColumn<QString>("firstLine");

  // Both paths are macros that must be defined when this is compiled, and name the programs to
  // start.
  const QString quiz = QStringLiteral(KALVERO_PROGRAM);
  const QString razred = QStringLiteral(KALVERO_RAZRED);
  struct Row {
    const char *name;
    QString program;
    QStringList arguments;
    // In this table 0 is success, 2 a command line or folder that was refused, and 1 an output
    // file that could not be saved.
    int status;
    // Tells which stream firstLine is looked for in. When false, standard output must also be
    // empty.
    bool toStdout;
    QString firstLine;
  };
  // The options that Qt's own application classes would take for themselves, such as -platform,
  // -style and -qmljsdebugger, must be refused as unknown like --bogus. The pair --help --bogus
  // shows that help does not hide a mistake. For --xlsx over a file, the target "@" is the scratch
  // folder itself, which cannot be written as a file.
  const QList<Row> rows{
      {"kalvero --help", quiz, {"--help"}, 0, true, "Uporaba: kalvero [možnosti]"},
      {"kalvero -h", quiz, {"-h"}, 0, true, "Uporaba: kalvero [možnosti]"},
      {"kalvero --version", quiz, {"--version"}, 0, true, "kalvero 0.1.0"},
      {"kalvero -v", quiz, {"-v"}, 0, true, "kalvero 0.1.0"},
      {"kalvero unknown option", quiz, {"--bogus"}, 2, false, "kalvero: neznana možnost »--bogus«"},
      {"kalvero --help-all", quiz, {"--help-all"}, 2, false, "kalvero: neznana možnost »--help-all«"},
      {"kalvero -platform", quiz, {"-platform", "xcb"}, 2, false, "kalvero: neznana možnost »-platform«"},
      {"kalvero -style", quiz, {"-style=fusion"}, 2, false, "kalvero: neznana možnost »-style=fusion«"},
      {"kalvero -qmljsdebugger",
       quiz,
       {"-qmljsdebugger=port:1234"},
       2,
       false,
       "kalvero: neznana možnost »-qmljsdebugger=port:1234«"},
      {"kalvero --report-dir without a value",
       quiz,
       {"--report-dir"},
       2,
       false,
       "kalvero: možnosti »--report-dir« manjka vrednost <mapa>"},
      {"kalvero empty --report-dir=",
       quiz,
       {"--report-dir="},
       2,
       false,
       "kalvero: vrednost možnosti »--report-dir« je prazna"},
      {"kalvero empty --results-dir=",
       quiz,
       {"--results-dir="},
       2,
       false,
       "kalvero: vrednost možnosti »--results-dir« je prazna"},
      {"kalvero empty --results-dir value",
       quiz,
       {"--results-dir", ""},
       2,
       false,
       "kalvero: vrednost možnosti »--results-dir« je prazna"},
      {"kalvero an argument", quiz, {"quiz.txt"}, 2, false, "kalvero: odvečen argument »quiz.txt«"},
      {"kalvero --help with an unknown option",
       quiz,
       {"--help", "--bogus"},
       2,
       false,
       "kalvero: neznana možnost »--bogus«"},
      {"razred --help", razred, {"--help"}, 0, true, "Uporaba: kalvero-razred [možnosti] [mapa …]"},
      {"razred --version", razred, {"--version"}, 0, true, "kalvero-razred 0.1.0"},
      {"razred unknown option", razred, {"--bogus"}, 2, false, "kalvero-razred: neznana možnost »--bogus«"},
      {"razred --help-all", razred, {"--help-all"}, 2, false, "kalvero-razred: neznana možnost »--help-all«"},
      {"razred -platform", razred, {"-platform", "xcb"}, 2, false, "kalvero-razred: neznana možnost »-platform«"},
      {"razred -qmljsdebugger",
       razred,
       {"-qmljsdebugger=port:1234"},
       2,
       false,
       "kalvero-razred: neznana možnost »-qmljsdebugger=port:1234«"},
      {"razred --csv=x", razred, {"--csv=x"}, 2, false, "kalvero-razred: možnost »--csv« ne sprejme vrednosti"},
      {"razred --csv of two folders", razred, {"--csv", "@", "@"}, 0, true, "\"Ime\"*"},
      {"razred --csv of two folders, one missing",
       razred,
       {"--csv", "@", "@/missing"},
       2,
       false,
       "kalvero-razred: @/missing: Mapa ne obstaja."},
      {"razred --csv of a tree", razred, {"--csv", "--tree", "@"}, 0, true, "\"Ime\"*"},
      {"razred --csv of a folder", razred, {"--csv", "@"}, 0, true, "\"Ime\"*"},
      {"razred --csv of no folder",
       razred,
       {"--csv", "@/missing"},
       2,
       false,
       "kalvero-razred: @/missing: Mapa ne obstaja."},
      {"razred --csv without a folder",
       razred,
       {"--csv"},
       2,
       false,
       "kalvero-razred: mapa z rezultati ni podana; navedite jo ali jo nastavite v nastavitvah (results/folder)."},
      {"razred --questions-csv=x",
       razred,
       {"--questions-csv=x"},
       2,
       false,
       "kalvero-razred: možnost »--questions-csv« ne sprejme vrednosti"},
      {"razred --questions-csv of a folder", razred, {"--questions-csv", "@"}, 0, true, "\"Naloga\"*"},
      {"razred --questions-csv of a tree", razred, {"--tree", "--questions-csv", "@"}, 0, true, "\"Naloga\"*"},
      {"razred --questions-csv without a folder",
       razred,
       {"--questions-csv"},
       2,
       false,
       "kalvero-razred: mapa z rezultati ni podana; navedite jo ali jo nastavite v nastavitvah (results/folder)."},
      {"razred --questions-csv with --csv",
       razred,
       {"--csv", "--questions-csv", "@"},
       2,
       false,
       "kalvero-razred: --questions-csv ne gre skupaj z --csv ali --xlsx."},
      {"razred --questions-csv with --xlsx",
       razred,
       {"--questions-csv", "--xlsx", "@/razred.xlsx", "@"},
       2,
       false,
       "kalvero-razred: --questions-csv ne gre skupaj z --csv ali --xlsx."},
      {"razred --xlsx of a folder", razred, {"--xlsx", "@/razred.xlsx", "@"}, 0, true, ""},
      {"razred --xlsx over a file",
       razred,
       {"--xlsx", "@", "@"},
       1,
       false,
       "kalvero-razred: datoteke @ ni mogoče shraniti: *"},
      {"razred --new-test",
       razred,
       {"--new-test", "--minutes", "30", "@"},
       0,
       true,
       "Preizkus je zapisan v @/kalvero-preizkus.json."},
      {"razred --extra-time-factor with two commas",
       razred,
       {"--new-test", "--minutes", "30", "--extra-time-group", "dc", "--extra-time-factor", "1,5,0", "@"},
       2,
       false,
       "kalvero-razred: --extra-time-factor mora biti število, večje od 1 in največ 4 (na primer 1,5 ali 1.5), ne "
       "»1,5,0«."},
      {"razred --minutes that are not whole",
       razred,
       {"--new-test", "--minutes", "2,5", "@"},
       2,
       false,
       "kalvero-razred: --minutes mora biti celo število minut od 1 do 600, ne »2,5«."},
      {"razred a test's option alone",
       razred,
       {"--minutes", "30", "@"},
       2,
       false,
       "kalvero-razred: --minutes, --grades in --extra-time-* veljajo le z --new-test."},
      {"razred --key of a mistyped code",
       razred,
       {"--key", "NT5-ACM5", "@/k.pdf"},
       2,
       false,
       "kalvero-razred: Koda preizkusa »NT5-ACM5« ni pravilna: zadnji, kontrolni znak se ne ujema. Preverite, ali ste "
       "jo "
       "prav prepisali."},
  };
  // The row's name carries data: programs() reads the language and the display state back out of
  // it. Keep "LANG=", the comma after the language and the final "offscreen" in step with that
  // code.
  for (const Row &row : rows)
    for (const char *lang : {"sl_SI.UTF-8", "C", "en_US.UTF-8"})
      for (const bool display : {false, true})
        QTest::addRow("%s, LANG=%s, %s", row.name, lang, display ? "offscreen" : "no display")
            << row.program << row.arguments << row.status << row.toStdout << row.firstLine;
}

// Runs one row: fills in the scratch folder, starts the program, then checks the way it ended, its
// status, its first line and finally all its output for Qt's English.
void CommandLineTest::programs() {
  QFETCH(QString, program);
  QFETCH(QStringList, arguments);
  QFETCH(int, status);
  QFETCH(bool, toStdout);
  QFETCH(QString, firstLine);
  const QString tag = QString::fromUtf8(QTest::currentDataTag());
  // From "kalvero -h, LANG=C, no display" the first section leaves "C, no display" and the second
  // "C". Cutting at "LANG=" first makes commas in the row's own name harmless.
  const QString lang = tag.section(QStringLiteral("LANG="), 1).section(QLatin1Char(','), 0, 0);
  const bool display = tag.endsWith(QStringLiteral("offscreen"));

  // Each row has its own folder, removed on return, so a file saved by one row, such as
  // razred.xlsx, is never there for the next.
  QTemporaryDir home;
  QVERIFY(home.isValid());
  // The same replacement is made in firstLine below, since messages repeat the path: "@/missing"
  // must become the same text in both.
  for (QString &argument : arguments) argument.replace(QLatin1Char('@'), home.path());
  QProcess child;
  child.setProcessEnvironment(Environment(lang, display, home.path()));
  child.start(program, arguments);
  QVERIFY(child.waitForFinished(20000));
  // Comes before the exit code, which means nothing after a crash. Qt aborts the process when it
  // finds no usable display, and that would show here.
  QCOMPARE(child.exitStatus(), QProcess::NormalExit);
  QCOMPARE(child.exitCode(), status);
  // fromUtf8 drops a leading byte order mark, so the expected CSV line can begin with its
  // quotation mark; razredReadsCommaFolder checks the mark in the raw bytes.
  const QString out = QString::fromUtf8(child.readAllStandardOutput());
  const QString err = QString::fromUtf8(child.readAllStandardError());
  const QString shown = toStdout ? out : err;
  firstLine.replace(QLatin1Char('@'), home.path());
  QString first = shown.section(QLatin1Char('\n'), 0, 0);
  // For "\"Ime\"*" the star is cut off and the line found is shortened to the five characters
  // left. A line shorter than that stays as it is and fails the comparison.
  if (firstLine.endsWith(QLatin1Char('*'))) {
    firstLine.chop(1);
    first.truncate(firstLine.size());
  }
  QCOMPARE(first, firstLine);
  // Messages of a refusal belong on standard error alone, so that a redirected CSV never contains
  // them.
  if (!toStdout) QVERIFY2(out.isEmpty(), qPrintable(out));
  // Both streams are searched in full, not just the first line. The search is case-sensitive,
  // which is why some words are listed in two spellings.
  for (const QString &english : kQtEnglish)
    QVERIFY2(!(out + err).contains(english), qPrintable(english + QStringLiteral(" in: ") + out + err));
}

// The whole help of the quiz, as its manual page describes the options.
void CommandLineTest::quizHelp() {
  QProcess child;
  // Under LANG=C the Slovenian letters must still come out as UTF-8, as the comparison decodes
  // them so. No display is offered: help has to work without one.
  child.setProcessEnvironment(Environment(QStringLiteral("C"), false, QDir::tempPath()));
  child.start(QStringLiteral(KALVERO_PROGRAM), {QStringLiteral("--help")});
  QVERIFY(child.waitForFinished());
  // The text is compared to the last newline, so a new option, a changed description or a
  // different line wrap has to be entered here too.
  QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()),
           QStringLiteral("Uporaba: kalvero [možnosti]\n"
                          "Kviz o pretvarjanju merskih enot za učence osnovne šole.\n"
                          "\n"
                          "Možnosti:\n"
                          "  -h, --help              Izpiše to pomoč in konča.\n"
                          "  -v, --version           Izpiše različico in konča.\n"
                          "  --report-dir <mapa>     Poročilo output.html zapiše v <mapa>, pred vsako mapo\n"
                          "                          iz nastavitev.\n"
                          "  --results-dir <mapa>    Ob vsakem zaključku pusti v <mapa> datoteko z\n"
                          "                          rezultatom, za pregled razreda kalvero-razred; pred\n"
                          "                          nastavitvijo results/folder.\n"
                          "  --high-contrast         Kviz v visokem kontrastu: svetlo besedilo na črni\n"
                          "                          podlagi (kot nastavitev view/contrast=high).\n"
                          "  --test <koda>           Reši preizkus s to kodo: vsi z isto kodo dobijo ista\n"
                          "                          vprašanja; pred preizkusom v mapi z rezultati in\n"
                          "                          nastavitvijo test/code.\n"
                          "\n"
                          "Poročilo output.html gre v prvo od teh map: mapa iz --report-dir; mapa iz\n"
                          "nastavitve reports/folder (najprej uporabnikova datoteka\n"
                          "~/.config/Kalvero/Kalvero.conf, nato sistemska /etc/xdg/Kalvero/Kalvero.conf);\n"
                          "mapa programa, če je uporabnikova; uporabnikova podatkovna mapa\n"
                          "~/.local/share/Kalvero/Kalvero. Več pove man kalvero.\n"));
}

// The rows are read against the small form built in parser(): an option --dir with a value, a
// switch --flag and one argument. Where run is false the last two columns are only placeholders,
// because parser() returns before comparing them.
void CommandLineTest::parser_data() {
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<bool>("run");
  QTest::addColumn<QString>("folder"); // the value of --dir; "-" for none
  QTest::addColumn<QStringList>("positional");

  QTest::newRow("nothing") << QStringList{} << true << "-" << QStringList{};
  QTest::newRow("--dir value") << QStringList{"--dir", "/a b"} << true << "/a b" << QStringList{};
  // The value is all that follows the equals sign; a comma does not split it.
  QTest::newRow("--dir=value") << QStringList{"--dir=/a,b"} << true << "/a,b" << QStringList{};
  QTest::newRow("the last --dir wins") << QStringList{"--dir=/a", "--dir=/b"} << true << "/b" << QStringList{};
  // Whatever follows --dir is its value, even with dashes in front, so --x is not reported as
  // unknown.
  QTest::newRow("a value that looks like an option") << QStringList{"--dir", "--x"} << true << "--x" << QStringList{};
  QTest::newRow("an argument") << QStringList{"/f"} << true << "-" << QStringList{"/f"};
  QTest::newRow("a lone dash is an argument") << QStringList{"-"} << true << "-" << QStringList{"-"};
  // The "--" itself is consumed and does not appear among the arguments.
  QTest::newRow("after -- an option is an argument")
      << QStringList{"--", "-platform"} << true << "-" << QStringList{"-platform"};
  // The form names a single argument, so a second one is refused and not silently dropped.
  QTest::newRow("two arguments") << QStringList{"/f", "/g"} << false << "-" << QStringList{};
  QTest::newRow("short options are not grouped") << QStringList{"-hv"} << false << "-" << QStringList{};
  QTest::newRow("a switch with a value") << QStringList{"--flag=1"} << false << "-" << QStringList{};
}

// Calls ParseCommandLine in this process, so the rules of parsing are checked apart from the
// options of either program.
void CommandLineTest::parser() {
  QFETCH(QStringList, arguments);
  QFETCH(bool, run);
  QFETCH(QString, folder);
  QFETCH(QStringList, positional);

  kalvero::CommandLineForm form;
  form.program = QStringLiteral("p");
  // The name of a value, here "mapa", is what makes --dir take one. For --flag it is empty, so the
  // row --flag=1 must be refused.
  form.options = {{"dir", '\0', QStringLiteral("mapa"), QStringLiteral("d")}, {"flag", '\0', {}, QStringLiteral("f")}};
  form.argumentName = QStringLiteral("mapa");
  // The parser takes the arguments as byte strings, as main receives them, so they are converted
  // from QString first.
  std::vector<std::string> bytes;
  for (const QString &argument : arguments) bytes.push_back(argument.toStdString());
  const kalvero::ParsedCommandLine line = kalvero::ParseCommandLine(form, bytes);
  QCOMPARE(line.run, run);
  // A refused line must carry the same status 2 that the programs exit with in programs().
  QCOMPARE(ExitCode(line.exitStatus), run ? 0 : 2);
  if (!run) return;
  // "-" stands for an option not given, which keeps it apart from one given with an empty value.
  QCOMPARE(QString::fromStdString(line.value("dir").value_or("-")), folder);
  QStringList got;
  for (const std::string &argument : line.arguments) got << QString::fromStdString(argument);
  QCOMPARE(got, positional);
}

// Each row is a small settings file, the key to look up as group/name, and the text expected. The
// values must arrive as a person typed them.
void CommandLineTest::settingsAsWritten_data() {
  QTest::addColumn<QByteArray>("file");
  QTest::addColumn<QString>("key");
  QTest::addColumn<QString>("value"); // "-" for absent

  // QSettings' own INI reader would split this value at the comma into a list; here it has to stay
  // one path.
  QTest::newRow("a comma in a path") << QByteArray("[results]\nfolder=/srv/rez,7a\n") << "results/folder"
                                     << "/srv/rez,7a";
  // Blanks around the key and the value go, and so does the carriage return of a Windows line end,
  // but the blank inside the path stays.
  QTest::newRow("blanks around") << QByteArray("[results]\r\n  folder =  /srv/a b  \r\n") << "results/folder"
                                 << "/srv/a b";
  // Without the C++ escapes the line reads folder="/srv/a,\"b\"". The outer quotes are removed and
  // each \" becomes a plain quotation mark.
  QTest::newRow("quoted, as Qt writes it") << QByteArray("[reports]\nfolder=\"/srv/a,\\\"b\\\"\"\n") << "reports/folder"
                                           << "/srv/a,\"b\"";
  QTest::newRow("Slovenian letters") << QByteArray("[reports]\nfolder=/srv/učilnica\n") << "reports/folder"
                                     << "/srv/učilnica";
  QTest::newRow("a comment") << QByteArray("[reports]\n;folder=/x\n#folder=/y\n") << "reports/folder"
                             << "-";
  QTest::newRow("another group") << QByteArray("[pdf]\nfolder=/x\n") << "reports/folder"
                                 << "-";
  // Keys in [General] are stored without a group in front, as QSettings does, so the key is "key"
  // and not "General/key".
  QTest::newRow("the general group") << QByteArray("[General]\nkey=v\n") << "key"
                                     << "v";
  // A key with nothing after the equals sign is present and empty, which differs from the "-" of
  // an absent one.
  QTest::newRow("empty") << QByteArray("[results]\nfolder=\n") << "results/folder"
                         << "";
}

void CommandLineTest::settingsAsWritten() {
  QFETCH(QByteArray, file);
  QFETCH(QString, key);
  QFETCH(QString, value);
  // The buffer reads straight from file without a copy, so file has to outlive it.
  QBuffer buffer(&file);
  QVERIFY(buffer.open(QIODevice::ReadOnly));
  QSettings::SettingsMap map;
  QVERIFY(kalvero::ReadSettingsAsWritten(buffer, map));
  // contains() is asked first because value() of an absent key would also turn into an empty
  // string, and the two cases could not be told apart.
  QCOMPARE(map.contains(key) ? map.value(key).toString() : QStringLiteral("-"), value);
}

// The real program: a results folder whose name has a comma, from the settings.
void CommandLineTest::razredReadsCommaFolder() {
  QTemporaryDir home;
  QVERIFY(home.isValid());
  const QString folder = home.path() + "/rez,7a";
  QVERIFY(QDir().mkpath(folder));
  // This is where the child looks for its user settings, since Environment points XDG_CONFIG_HOME
  // at config under the same home.
  QVERIFY(QDir().mkpath(home.path() + "/config/Kalvero"));
  QFile settings(home.path() + "/config/Kalvero/Kalvero.conf");
  QVERIFY(settings.open(QIODevice::WriteOnly));
  // Written without quotes, as someone editing by hand would do it. Qt itself would quote a value
  // with a comma and so miss the case.
  settings.write("[results]\nfolder=" + folder.toUtf8() + "\n");
  settings.close();
  QProcess child;
  child.setProcessEnvironment(Environment(QStringLiteral("C"), false, home.path()));
  // No folder is given, so it can only come from the settings. Without one this command ends with
  // status 2, as a row of programs_data shows.
  child.start(QStringLiteral(KALVERO_RAZRED), {QStringLiteral("--csv")});
  QVERIFY(child.waitForFinished());
  // Checked before the status, so that a failure shows the program's own message.
  QCOMPARE(QString::fromUtf8(child.readAllStandardError()), QString());
  QCOMPARE(child.exitCode(), 0);
  // The raw bytes are compared: the UTF-8 byte order mark, then the first column's heading. The
  // header is printed although the folder holds no results.
  QVERIFY(child.readAllStandardOutput().startsWith("\xEF\xBB\xBF\"Ime\""));
}

// The key pair is made in the teacher's data folder on first use and kept:
// the same public key both times, the secret for her eyes alone.
void CommandLineTest::razredTeacherKey() {
  // The home is made once, outside the loop: the second run must find the key left by the first. A
  // new home for each run would give a new key pair.
  QTemporaryDir home;
  QStringList printed;
  for (int run = 0; run < 2; ++run) {
    QProcess child;
    child.setProcessEnvironment(Environment(QStringLiteral("C"), false, home.path()));
    child.start(QStringLiteral(KALVERO_RAZRED), {QStringLiteral("--teacher-key")});
    QVERIFY(child.waitForFinished(20000));
    QCOMPARE(child.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(child.readAllStandardError()), QString());
    printed << QString::fromUtf8(child.readAllStandardOutput());
  }
  // The exact length also rules out any other text on standard output, so the key can be piped or
  // copied as it is.
  QCOMPARE(printed[0].size(), 45); // 44 characters of base64 and the line's end
  QCOMPARE(printed[1], printed[0]);
  // Follows from XDG_DATA_HOME in Environment, with the organisation and program folders below it.
  // encodeName turns the path into the bytes that stat expects.
  const QByteArray secret =
      QFile::encodeName(home.path() + QStringLiteral("/data/Kalvero/kalvero-razred/skrivni-kljuc-preizkusov"));
  struct stat status {};
  QCOMPARE(::stat(secret.constData(), &status), 0);
  // An exact comparison: any right for group or others fails, and so does a missing right of the
  // owner.
  QCOMPARE(status.st_mode & 07777, 0600u);
}

// Creates a QCoreApplication only, so the test runs without a display; just the child processes
// may need one.
QTEST_GUILESS_MAIN(CommandLineTest)
#include "command_line_test.moc"
