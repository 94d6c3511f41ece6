// SPDX-License-Identifier: MIT
// The start-up of the real program: the settings files as Qt finds them,
// and the program's own folder, each in a child process with its own
// environment (Qt reads the settings paths once per process).

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "quiz_startup.h"
#include "settings_text.h"
#include "slovenian_texts.h"

namespace {

constexpr char kProbe[] = "--probe";
constexpr char kViewProbe[] = "--view-probe";

// The look the settings and the command line after the probe's name ask for:
// contrast, scale, whether the scale was set.
int ViewProbe(int argc, char **argv) {
  kalvero::SetIdentity();
  QCoreApplication application(argc, argv);
  std::vector<std::string> arguments = kalvero::ArgumentsOf(argc, argv);
  arguments.erase(arguments.begin());
  const kalvero::CommandLine line = kalvero::ReadCommandLine(arguments);
  const kalvero::ViewSettings view = kalvero::ReadViewSettings(kalvero::ReadSettingsFiles());
  std::printf("%s %g %s\n", line.highContrast || view.highContrast ? "high" : "usual", view.scale,
              view.scaleSet ? "set" : "unset");
  for (const std::string &warning : view.warnings) std::printf("%s\n", warning.c_str());
  return line.run ? 0 : kalvero::ExitCode(line.exitStatus);
}

// The folders the program would choose, one line each: the report folder,
// the save dialog's folder, then the warnings.
int Probe(int argc, char **argv) {
  kalvero::SetIdentity();
  QCoreApplication application(argc, argv);
  const kalvero::FolderChoice choice =
      kalvero::ChooseFolders(kalvero::GatherFolderInputs(std::nullopt, std::nullopt, kalvero::ReadSettingsFiles()));
  std::printf("%s\n%s\n", choice.reportFolder.c_str(), choice.pdfFolder.c_str());
  for (const std::string &warning : choice.warnings) std::printf("%s\n", warning.c_str());
  return 0;
}

QProcessEnvironment Clean() {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char *name :
       {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME"})
    environment.remove(QString::fromLatin1(name));
  return environment;
}

void Write(const QString &path, const QByteArray &bytes) {
  QVERIFY(QDir().mkpath(QFileInfo(path).path()));
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

} // namespace

class StartupTest : public QObject {
  Q_OBJECT

private slots:
  void settingsFiles_data();
  void settingsFiles();
  void rootsProgramFolder();
  void viewSettings_data();
  void viewSettings();
  void realQuizWarnsOfRefusedScale();
};

void StartupTest::settingsFiles_data() {
  QTest::addColumn<QByteArray>("user");   // the user's file; "dir" makes a folder in its place
  QTest::addColumn<QByteArray>("system"); // the system-wide file
  QTest::addColumn<QString>("expected");  // "@" stands for the test's folder

  // The data folder is named for the organisation and the application, not
  // for the executable.
  const QString data = QStringLiteral("@/data/Kalvero/Kalvero");
  QTest::newRow("nothing set: the data folder, as the test's folder is not the program's")
      << QByteArray() << QByteArray() << data + "\n\n";
  QTest::newRow("system-wide folder") << QByteArray() << QByteArray("[reports]\nfolder=@/lab\n[pdf]\nfolder=@/handin\n")
                                      << "@/lab\n@/handin\n";
  QTest::newRow("a comma in the folder's name")
      << QByteArray() << QByteArray("[reports]\nfolder=@/lab,7a\n[pdf]\nfolder = @/handin\n") << "@/lab,7a\n@/handin\n";
  QTest::newRow("the user's folder first")
      << QByteArray("[reports]\nfolder=@/mine\n") << QByteArray("[reports]\nfolder=@/lab\n") << "@/mine\n\n";
  QTest::newRow("an unreadable user file") << QByteArray("dir") << QByteArray("[reports]\nfolder=@/lab\n")
                                           << "@/lab\n\nnastavitvene datoteke \"@/home/Kalvero/Kalvero.conf\" ni "
                                              "mogoče prebrati (ni je mogoče odpreti), zato "
                                              "se ne uporabi\noutput.html gre v \"@/lab\"\n";
  QTest::newRow("a relative system folder")
      << QByteArray() << QByteArray("[reports]\nfolder=reports\n")
      << data +
             "\n\nreports/folder v \"@/etc/Kalvero/Kalvero.conf\" je \"reports\": pot ni absolutna, zato se ne "
             "uporabi\noutput.html gre v \"" +
             data + "\"\n";
}

void StartupTest::settingsFiles() {
  QFETCH(QByteArray, user);
  QFETCH(QByteArray, system);
  QFETCH(QString, expected);

  QTemporaryDir root;
  QVERIFY(root.isValid());
  const QByteArray at = root.path().toUtf8();
  for (const char *folder : {"lab", "lab,7a", "mine", "handin"})
    QVERIFY(QDir(root.path()).mkpath(QString::fromLatin1(folder)));
  const QString userFile = root.path() + "/home/Kalvero/Kalvero.conf";
  if (user == "dir")
    QVERIFY(QDir().mkpath(userFile));
  else if (!user.isEmpty())
    Write(userFile, QByteArray(user).replace('@', at));
  if (!system.isEmpty()) Write(root.path() + "/etc/Kalvero/Kalvero.conf", QByteArray(system).replace('@', at));
  // Made by root, read by nobody: folders 0755 and files 0644 by the umask.

  QProcessEnvironment environment = Clean();
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), root.path() + "/home");
  environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), root.path() + "/etc");
  environment.insert(QStringLiteral("XDG_DATA_HOME"), root.path() + "/data");
  // The probe runs from the test's folder, which the test keeps read-only
  // for the program's folder row: a copy in a folder it cannot write to.
  const QString bin = root.path() + "/bin";
  QVERIFY(QDir().mkpath(bin));
  const QString probe = bin + "/startup_tests";
  QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), probe));
  QVERIFY(QFile::setPermissions(bin, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));

  // Root may write anywhere, so as root the probe runs as nobody, in a tree
  // it may read and a data folder it may write to.
  const QFile::Permissions open =
      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
  QVERIFY(QDir(root.path()).mkpath(QStringLiteral("data")));
  for (const QString &folder : {QString(), QStringLiteral("/data")})
    QVERIFY(QFile::setPermissions(root.path() + folder, open));
  QProcess child;
  child.setChildProcessModifier([] {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
  });
  child.setProcessEnvironment(environment);
  child.start(probe, {QString::fromLatin1(kProbe)});
  QVERIFY(child.waitForFinished());
  QFile::setPermissions(bin, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  QCOMPARE(child.exitCode(), 0);
  QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()), QString(expected).replace('@', root.path()));
}

// Root runs the program from a folder of root's, as from /usr/bin or an
// install under /srv: output.html goes to root's data folder, never beside
// the program, though root may write there.
void StartupTest::rootsProgramFolder() {
  if (::geteuid() != 0) QSKIP("needs root: the folder must belong to root and the program run as root");
  QTemporaryDir root;
  QVERIFY(root.isValid());
  const QString bin = root.path() + "/srv/kalvero/bin";
  QVERIFY(QDir().mkpath(bin));
  const QString probe = bin + "/startup_tests";
  QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), probe));
  QProcessEnvironment environment = Clean();
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), root.path() + "/home");
  environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), root.path() + "/etc");
  environment.insert(QStringLiteral("XDG_DATA_HOME"), root.path() + "/data");
  QProcess child;
  child.setProcessEnvironment(environment);
  child.start(probe, {QString::fromLatin1(kProbe)});
  QVERIFY(child.waitForFinished());
  QCOMPARE(child.exitCode(), 0);
  QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()), root.path() + "/data/Kalvero/Kalvero\n\n");
  QVERIFY(QFileInfo(root.path() + "/data/Kalvero/Kalvero").isDir());
}

void StartupTest::viewSettings_data() {
  QTest::addColumn<QByteArray>("user");
  QTest::addColumn<QByteArray>("system");
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<QString>("expected");

  QTest::newRow("nothing set") << QByteArray() << QByteArray() << QStringList() << "usual 1 unset\n";
  QTest::newRow("--high-contrast") << QByteArray() << QByteArray() << QStringList{"--high-contrast"}
                                   << "high 1 unset\n";
  QTest::newRow("the user's setting") << QByteArray("[view]\ncontrast=high\n") << QByteArray() << QStringList()
                                      << "high 1 unset\n";
  QTest::newRow("the system-wide setting, with a scale")
      << QByteArray() << QByteArray("[view]\ncontrast=High\nscale=1.5\n") << QStringList() << "high 1.5 set\n";
  QTest::newRow("the user's scale first")
      << QByteArray("[view]\nscale=0.75\n") << QByteArray("[view]\nscale=2\n") << QStringList() << "usual 0.75 set\n";
  QTest::newRow("another contrast word") << QByteArray("[view]\ncontrast=normal\n") << QByteArray() << QStringList()
                                         << "usual 1 unset\n";
  // "@" stands for the user's settings file, "%" for the system's.
  const QString expected = QStringLiteral(" to ni število od 0,5 do 3 (na primer 1,5 ali 1.5), zato se ne uporabi\n");
  QTest::newRow("a scale out of range") << QByteArray("[view]\nscale=10\n") << QByteArray() << QStringList()
                                        << "usual 1 unset\nview/scale v \"@\" je \"10\":" + expected;
  QTest::newRow("a scale that is no number") << QByteArray("[view]\nscale=large\n") << QByteArray() << QStringList()
                                             << "usual 1 unset\nview/scale v \"@\" je \"large\":" + expected;
  QTest::newRow("a scale with a decimal comma")
      << QByteArray("[view]\nscale=1,5\n") << QByteArray() << QStringList() << "usual 1.5 set\n";
  QTest::newRow("the system's scale with a comma, blanks around")
      << QByteArray() << QByteArray("[view]\nscale = 0,75 \n") << QStringList() << "usual 0.75 set\n";
  QTest::newRow("a quoted scale with blanks inside the quotes")
      << QByteArray("[view]\nscale=\" 1.25 \"\n") << QByteArray() << QStringList() << "usual 1.25 set\n";
  QTest::newRow("a scale with two commas") << QByteArray() << QByteArray("[view]\nscale=1,5,0\n") << QStringList()
                                           << "usual 1 unset\nview/scale v \"%\" je \"1,5,0\":" + expected;
  QTest::newRow("a negative scale") << QByteArray("[view]\nscale=-1,5\n") << QByteArray() << QStringList()
                                    << "usual 1 unset\nview/scale v \"@\" je \"-1,5\":" + expected;
  // The user's file is read first, as for every setting: its value refused,
  // the system's is not taken in its place.
  QTest::newRow("the user's scale refused, the system's not taken")
      << QByteArray("[view]\nscale=abc\n") << QByteArray("[view]\nscale=2\n") << QStringList()
      << "usual 1 unset\nview/scale v \"@\" je \"abc\":" + expected;
}

void StartupTest::viewSettings() {
  QFETCH(QByteArray, user);
  QFETCH(QByteArray, system);
  QFETCH(QStringList, arguments);
  QFETCH(QString, expected);

  QTemporaryDir root;
  QVERIFY(root.isValid());
  if (!user.isEmpty()) Write(root.path() + "/home/Kalvero/Kalvero.conf", user);
  if (!system.isEmpty()) Write(root.path() + "/etc/Kalvero/Kalvero.conf", system);
  QProcessEnvironment environment = Clean();
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), root.path() + "/home");
  environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), root.path() + "/etc");
  QProcess child;
  child.setProcessEnvironment(environment);
  child.start(QCoreApplication::applicationFilePath(), QStringList{QString::fromLatin1(kViewProbe)} + arguments);
  QVERIFY(child.waitForFinished());
  QCOMPARE(child.exitCode(), 0);
  QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()),
           QString(expected)
               .replace('@', root.path() + "/home/Kalvero/Kalvero.conf")
               .replace('%', root.path() + "/etc/Kalvero/Kalvero.conf"));
}

// The real quiz says on standard error which setting it refused, in which
// file, what was written there and what it takes; the window opens anyway.
void StartupTest::realQuizWarnsOfRefusedScale() {
  QTemporaryDir root;
  QVERIFY(root.isValid());
  Write(root.path() + "/home/Kalvero/Kalvero.conf", "[view]\nscale=1,5,0\n");
  QProcessEnvironment environment = Clean();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  environment.insert(QStringLiteral("LANG"), QStringLiteral("sl_SI.UTF-8"));
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), root.path() + "/home");
  environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), root.path() + "/etc");
  environment.insert(QStringLiteral("XDG_DATA_HOME"), root.path() + "/data");
  QProcess quiz;
  quiz.setProcessEnvironment(environment);
  quiz.setWorkingDirectory(root.path());
  quiz.setReadChannel(QProcess::StandardError);
  quiz.start(QStringLiteral(KALVERO_PROGRAM), QStringList());
  QVERIFY(quiz.waitForStarted());
  const QString line = QStringLiteral("kalvero: view/scale v \"") + root.path() +
                       "/home/Kalvero/Kalvero.conf\" je \"1,5,0\": to ni število od 0,5 do 3 (na primer 1,5 ali "
                       "1.5), zato se ne uporabi\n";
  QString err;
  // Until the line is there or the quiz ends; it never ends by itself.
  while (!err.contains(line) && quiz.state() == QProcess::Running) {
    quiz.waitForReadyRead(30000);
    err += QString::fromUtf8(quiz.readAllStandardError());
  }
  const bool running = quiz.state() == QProcess::Running;
  quiz.kill();
  quiz.waitForFinished();
  QVERIFY2(err.contains(line), qPrintable(err));
  QVERIFY2(running, "the quiz ended on a refused setting");
}

int main(int argc, char **argv) {
  if (argc > 1 && std::strcmp(argv[1], kProbe) == 0) return Probe(argc, argv);
  if (argc > 1 && std::strcmp(argv[1], kViewProbe) == 0) return ViewProbe(argc, argv);
  QCoreApplication application(argc, argv);
  StartupTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "startup_test.moc"
