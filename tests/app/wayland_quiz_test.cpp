// SPDX-License-Identifier: MIT
// The program on a Wayland desktop: the start-up steps of main() on Qt's
// Wayland platform, against the weston that wayland_quiz.sh starts, then a
// whole test-mode quiz driven from inside, since xdotool does not reach a
// Wayland window. The save dialog is replaced; the reports are real files.

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "quiz_startup.h"
#include "slovenian_texts.h"
#include "system_locale.h"
#include "unitformapdf.h"

class WaylandQuizTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase();
  void wholeQuiz();
};

void WaylandQuizTest::initTestCase() {
  QCOMPARE(QGuiApplication::platformName(), QStringLiteral("wayland"));
  QCOMPARE(QString::fromStdString(kalvero::InstallSlovenianTranslations(*QCoreApplication::instance())), QString());
  // Qt sends this as the window's app id, which must be the desktop entry's id.
  QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("si.kalvero.Kalvero"));
}

void WaylandQuizTest::wholeQuiz() {
  QTemporaryDir folder;
  QVERIFY(folder.isValid());
  const QString pdf = folder.path() + "/Vzorni.pdf";
  // The save dialog answers with the test's path; Exit is counted.
  class Dialogs final : public kalvero::PupilDialogs {
  public:
    explicit Dialogs(QString pdf) : pdf_(std::move(pdf)) {}
    std::optional<QString> AskPdfFileName(QWidget *, const QString &name, const std::filesystem::path &) override {
      suggested << name;
      return pdf_;
    }
    void ShowMessage(QWidget *, const QString &text) override { messages << text; }
    bool ConfirmLeaving(QWidget *, const QString &question) override {
      messages << question;
      return false;
    }
    void Quit() override { ++quits; }
    QStringList suggested;
    QStringList messages;
    int quits = 0;

  private:
    QString pdf_;
  } dialogs(pdf);
  const QStringList &suggested = dialogs.suggested;
  const int &quits = dialogs.quits;

  kalvero::WindowSettings settings;
  settings.regional = kalvero::ReadSystemSettings();
  settings.testMode = true;
  settings.reportFolder = folder.path().toStdString();
  kalvero::TfrmKalvero window(std::move(settings), dialogs);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  QCOMPARE(window.windowTitle(), QStringLiteral("Kalvero - P R E T V O R B E   M E R S K I H   E N O T"));

  const auto button = [&window](const char *name) {
    auto *control = window.findChild<QPushButton *>(QString::fromLatin1(name));
    if (control == nullptr) qFatal("no button %s", name);
    return control;
  };
  QTest::mouseClick(button("btnTst"), Qt::LeftButton);
  QTRY_VERIFY(button("btnOK")->isVisible());
  QTest::mouseClick(button("btnOK"), Qt::LeftButton);
  QCOMPARE(suggested, QStringList{"Vzorni Ucenec.pdf"});

  QFile report(folder.path() + "/output.html");
  QVERIFY(report.open(QIODevice::ReadOnly));
  const QByteArray html = report.readAll();
  QVERIFY(html.contains("<h3>Vzorni Ucenec</h3>\r\n"));
  QVERIFY(html.contains("<h3><PRE> Pravilnih: 12 &nbsp Napa\xe8nih:0 &nbsp To\xe8k:12,5 &nbsp &nbsp 100,00 % <br>"));
  QFile saved(pdf);
  QVERIFY(saved.open(QIODevice::ReadOnly));
  QVERIFY(saved.readAll().startsWith("%PDF-"));
  QCOMPARE(quits, 0); // test mode stays open after saving

  QTest::mouseClick(button("btnIzhod"), Qt::LeftButton);
  QCOMPARE(quits, 1);
}

int main(int argc, char **argv) {
  kalvero::SetIdentity();
  QApplication application(argc, argv);
  QGuiApplication::setDesktopFileName(QString::fromLatin1(kalvero::kDesktopFileName));
  WaylandQuizTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "wayland_quiz_test.moc"
