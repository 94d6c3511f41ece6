// SPDX-License-Identifier: MIT
// The application's title is the executable's own file name without its
// extension, however the program was started. Each case copies or links
// this test program and runs it as a child, which prints the title it finds
// and the title of the real message box it shows.

#include <QApplication>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "desktop_dialogs.h"
#include "executable.h"
#include "unitformapdf.h"

namespace {

constexpr char kProbe[] = "--print-title";
constexpr char kDeleteFirst[] = "--delete-first";
constexpr char kPrintFolder[] = "--print-folder";

int Probe(int argc, char **argv) {
  QApplication application(argc, argv);
  if (argc > 2 && std::strcmp(argv[2], kPrintFolder) == 0) {
    std::fwrite(kalvero::ExecutableFolder().native().data(), 1, kalvero::ExecutableFolder().native().size(), stdout);
    return 0;
  }
  if (argc > 2 && std::strcmp(argv[2], kDeleteFirst) == 0) std::filesystem::remove(kalvero::ExecutablePath());
  std::printf("%s\n", kalvero::ApplicationTitle().toUtf8().constData());
  // The real message box, closed as soon as it is up.
  QTimer closer;
  closer.setSingleShot(true);
  QObject::connect(&closer, &QTimer::timeout, [] {
    if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
      std::printf("%s\n", box->windowTitle().toUtf8().constData());
      box->accept();
    }
  });
  closer.start(0);
  kalvero::DesktopDialogs dialogs;
  dialogs.ShowMessage(nullptr, QStringLiteral("Vnesi ime, priimek in razred!"));
  return 0;
}

} // namespace

class ApplicationTitleTest : public QObject {
  Q_OBJECT

private slots:
  void title_data();
  void title();
  void deletedProgram();
  void folderNotValidUtf8();
};

void ApplicationTitleTest::title_data() {
  QTest::addColumn<QString>("copyName"); // the program's own file
  QTest::addColumn<QString>("linkName"); // a symbolic link it is started through, if any
  QTest::addColumn<QString>("argv0");    // what `exec -a` tells it, if anything
  QTest::addColumn<QString>("title");

  QTest::newRow("plain name") << "kalvero"
                              << ""
                              << ""
                              << "kalvero";
  QTest::newRow("an extension") << "Kalvero.bin"
                                << ""
                                << ""
                                << "Kalvero";
  QTest::newRow("Slovenian letters, two dots") << "Kalvero učilnica.v2.exe"
                                               << ""
                                               << ""
                                               << "Kalvero učilnica.v2";
  QTest::newRow("through a symbolic link") << "kalvero.bin"
                                           << "drugo-ime.sh"
                                           << ""
                                           << "kalvero";
  QTest::newRow("exec -a") << "kalvero.bin"
                           << ""
                           << "lazno.ime"
                           << "kalvero";
}

void ApplicationTitleTest::title() {
  QFETCH(QString, copyName);
  QFETCH(QString, linkName);
  QFETCH(QString, argv0);
  QFETCH(QString, title);

  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QString copy = dir.filePath(copyName);
  QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), copy));
  QVERIFY(QFile::setPermissions(copy, QFile::ReadOwner | QFile::ExeOwner));
  QString started = copy;
  if (!linkName.isEmpty()) {
    started = dir.filePath(linkName);
    QVERIFY(QFile::link(copy, started));
  }

  QProcess child;
  if (argv0.isEmpty()) {
    child.start(started, {QString::fromLatin1(kProbe)});
  } else {
    child.start(QStringLiteral("/bin/bash"),
                {QStringLiteral("-c"), QStringLiteral("exec -a \"$1\" \"$0\" %1").arg(QString::fromLatin1(kProbe)),
                 started, argv0});
  }
  QVERIFY(child.waitForFinished());
  QCOMPARE(child.exitCode(), 0);
  QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()), title + QLatin1Char('\n') + title + QLatin1Char('\n'));
}

// A program replaced while it runs (an upgrade) still knows its name,
// though the kernel then calls its file "... (deleted)".
void ApplicationTitleTest::deletedProgram() {
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QString copy = dir.filePath(QStringLiteral("kalvero"));
  QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), copy));
  QVERIFY(QFile::setPermissions(copy, QFile::ReadOwner | QFile::ExeOwner));
  QProcess child;
  child.start(copy, {QString::fromLatin1(kProbe), QString::fromLatin1(kDeleteFirst)});
  QVERIFY(child.waitForFinished());
  QCOMPARE(child.exitCode(), 0);
  QVERIFY(!QFile::exists(copy));
  QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()), QStringLiteral("kalvero\nkalvero\n"));
}

// A Latin-2 folder name on an old share is no valid UTF-8; Qt's own
// folder of the program comes out empty there, and output.html would go to
// the working folder. The bytes of the name are kept as they are.
void ApplicationTitleTest::folderNotValidUtf8() {
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const std::string folder = QFile::encodeName(dir.path()).toStdString() + "/u\xe8ilnica";
  QVERIFY(std::filesystem::create_directory(folder));
  const std::string copy = folder + "/kalvero";
  std::filesystem::copy_file(QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString(), copy);
  // Started through a link of a plain name, as no QString holds the path.
  const QString link = dir.filePath(QStringLiteral("povezava"));
  std::filesystem::create_symlink(copy, QFile::encodeName(link).toStdString());
  QProcess child;
  child.start(link, {QString::fromLatin1(kProbe), QString::fromLatin1(kPrintFolder)});
  QVERIFY(child.waitForFinished());
  QCOMPARE(child.exitCode(), 0);
  QCOMPARE(child.readAllStandardOutput().toStdString(), folder);
}

int main(int argc, char **argv) {
  if (argc > 1 && std::strcmp(argv[1], kProbe) == 0) return Probe(argc, argv);
  QApplication application(argc, argv);
  ApplicationTitleTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "application_title_test.moc"
