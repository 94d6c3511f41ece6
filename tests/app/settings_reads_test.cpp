// SPDX-License-Identifier: MIT
// The quiz's start reads each settings file once: the folders, the class
// test and the look all come from that one read. Each case runs the start in
// a child process with its own settings files (Qt finds their paths once
// per process), which prints how often it opened each file and what it took
// from them.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstring>

#include "quiz_startup.h"
#include "settings_text.h"
#include "slovenian_texts.h"

namespace {

constexpr char kStartProbe[] = "--start-probe";

// The opens of the user's and the system's file, then the report folder,
// the class test's code or its problem, the look, and the warnings.
int StartProbe(int argc, char **argv) {
  kalvero::SetIdentity();
  QCoreApplication application(argc, argv);
  std::vector<std::string> arguments = kalvero::ArgumentsOf(argc, argv);
  arguments.erase(arguments.begin());
  const kalvero::QuizStart start = kalvero::PrepareQuizStart(kalvero::ReadCommandLine(arguments));
  std::printf("opened %d %d\n", kalvero::SettingsFileOpenings(QSettings::UserScope),
              kalvero::SettingsFileOpenings(QSettings::SystemScope));
  std::printf("%s\n", start.folders.reportFolder.c_str());
  std::printf("%s\n", start.test.test ? start.test.test->test.code.Text().c_str() : start.test.problem.c_str());
  std::printf("%s %g\n", start.view.highContrast ? "high" : "usual", start.view.scale);
  for (const std::string &warning : start.folders.warnings) std::printf("%s\n", warning.c_str());
  return 0;
}

void Write(const QString &path, const QByteArray &bytes) {
  QVERIFY(QDir().mkpath(QFileInfo(path).path()));
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

} // namespace

class SettingsReadsTest : public QObject {
  Q_OBJECT

private slots:
  void eachFileOpenedOnce_data();
  void eachFileOpenedOnce();
};

void SettingsReadsTest::eachFileOpenedOnce_data() {
  QTest::addColumn<QByteArray>("user");   // "dir" makes a folder in its place
  QTest::addColumn<QByteArray>("system"); // "@" stands for the test's folder
  QTest::addColumn<QString>("expected");

  QTest::newRow("no settings files") << QByteArray() << QByteArray()
                                     << "opened 1 1\n@/data/Kalvero/Kalvero\n\nusual 1\n";
  QTest::newRow("every key, spread over both files")
      << QByteArray("[view]\ncontrast=high\n[test]\ncode=\n")
      << QByteArray("[reports]\nfolder=@/lab\n[view]\ncontrast=normal\nscale=1.5\n[test]\ncode=345-678D\n")
      << "opened 1 1\n@/lab\n345-678D\nhigh 1.5\n";
  QTest::newRow("the user's values first")
      << QByteArray("[reports]\nfolder=@/mine\n[view]\nscale=0.75\n[test]\ncode=ACD-EFHF\n")
      << QByteArray("[reports]\nfolder=@/lab\n[view]\nscale=2\n[test]\ncode=345-678D\n")
      << "opened 1 1\n@/mine\nACD-EFHF\nusual 0.75\n";
  QTest::newRow("an unreadable user file")
      << QByteArray("dir") << QByteArray("[reports]\nfolder=@/lab\n[view]\ncontrast=high\n")
      << "opened 1 1\n@/lab\n\nhigh 1\nnastavitvene datoteke \"@/home/Kalvero/Kalvero.conf\" ni mogoče prebrati (ni "
         "je mogoče odpreti), zato se ne uporabi\noutput.html gre v \"@/lab\"\n";
}

void SettingsReadsTest::eachFileOpenedOnce() {
  QFETCH(QByteArray, user);
  QFETCH(QByteArray, system);
  QFETCH(QString, expected);

  QTemporaryDir root;
  QVERIFY(root.isValid());
  const QByteArray at = root.path().toUtf8();
  for (const char *folder : {"lab", "mine"}) QVERIFY(QDir(root.path()).mkpath(QString::fromLatin1(folder)));
  const QString userFile = root.path() + "/home/Kalvero/Kalvero.conf";
  if (user == "dir")
    QVERIFY(QDir().mkpath(userFile));
  else if (!user.isEmpty())
    Write(userFile, QByteArray(user).replace('@', at));
  if (!system.isEmpty()) Write(root.path() + "/etc/Kalvero/Kalvero.conf", QByteArray(system).replace('@', at));

  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
    environment.remove(QString::fromLatin1(name));
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), root.path() + "/home");
  environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), root.path() + "/etc");
  environment.insert(QStringLiteral("XDG_DATA_HOME"), root.path() + "/data");
  // A copy of the probe in a folder it cannot write to: output.html never
  // goes beside it, for root or anyone else.
  const QString bin = root.path() + "/bin";
  QVERIFY(QDir().mkpath(bin));
  const QString probe = bin + "/settings_reads_tests";
  QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), probe));
  QVERIFY(QFile::setPermissions(bin, QFile::ReadOwner | QFile::ExeOwner));
  QProcess child;
  child.setProcessEnvironment(environment);
  child.start(probe, {QString::fromLatin1(kStartProbe)});
  QVERIFY(child.waitForFinished());
  QFile::setPermissions(bin, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  QCOMPARE(child.exitCode(), 0);
  QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()), QString(expected).replace('@', root.path()));
}

int main(int argc, char **argv) {
  if (argc > 1 && std::strcmp(argv[1], kStartProbe) == 0) return StartProbe(argc, argv);
  QCoreApplication application(argc, argv);
  SettingsReadsTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "settings_reads_test.moc"
