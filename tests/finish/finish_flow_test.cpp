// SPDX-License-Identifier: MIT
// The finish button's save flow on the real window and the real save
// dialog, driven from the test as a pupil would: read the suggested name,
// type a path, confirm or cancel. Files go to a fresh temporary folder.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <functional>
#include <system_error>

#include "checking.h"
#include "unitformapdf.h"
#include "window_harness.h"

namespace {

using kalvero::testing::ReadAll;

void WriteAll(const QString &path, const QByteArray &bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// What the pupil does once the save dialog is open.
using DialogAction = std::function<void(QFileDialog *dialog, QLineEdit *fileName)>;

// Runs `action` on the save dialog as soon as it is the modal window.
// Reports whether a dialog was seen at all.
class DialogDriver : public QObject {
public:
  explicit DialogDriver(DialogAction action) : action_(std::move(action)) {
    connect(&poll_, &QTimer::timeout, this, [this] {
      auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
      if (!dialog || !dialog->isVisible()) return;
      poll_.stop();
      seen = true;
      action_(dialog, dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")));
    });
    poll_.start(10);
  }
  bool seen = false;

private:
  DialogAction action_;
  QTimer poll_;
};

DialogAction TypeAndSave(const QString &path) {
  return [path](QFileDialog *, QLineEdit *fileName) {
    fileName->setText(path);
    QTest::keyClick(fileName, Qt::Key_Return);
  };
}

// The one window harness with the real save dialog, on a quiz with every
// answer right, under the test's own name: typed in after Start, or in test
// mode filled in by the test button.
struct Harness : kalvero::testing::WindowHarness {
  explicit Harness(bool testMode, kalvero::ChunkWriter writer = {}, const QString &reportFolder = {},
                   bool realMessageBox = false)
      : Harness(Options(testMode, std::move(writer), reportFolder, realMessageBox)) {}

  explicit Harness(const kalvero::testing::HarnessOptions &options) : WindowHarness(options) {
    window->show();
    start(options.testMode ? kalvero::testing::StartBy::TestButton : kalvero::testing::StartBy::RightAnswers);
    name()->setText(QStringLiteral("Ana Novak, 5.b"));
  }

  static kalvero::testing::HarnessOptions Options(bool testMode, kalvero::ChunkWriter writer,
                                                  const QString &reportFolder, bool realMessageBox) {
    kalvero::testing::HarnessOptions options;
    options.realMessageBox = realMessageBox;
    options.testMode = testMode;
    options.pdfWriter = std::move(writer);
    options.reportFolder = reportFolder;
    options.realSaveDialog = true;
    return options;
  }

  QLineEdit *name() const { return nameField(); }

  // Presses Finish with `action` waiting for the dialog; returns whether
  // the dialog opened.
  bool Finish(const DialogAction &action) {
    DialogDriver driver(action);
    get<QPushButton>(QStringLiteral("btnOK"))->click();
    return driver.seen;
  }
};

const QString kExists = QStringLiteral("Datoteka s tem imenom že obstaja! Prosim, določite drugo ime.");

// The system's reason as the C library words it in the running locale; the
// messages are compared whole, never against English texts.
QString Reason(std::errc code) { return QString::fromLocal8Bit(std::make_error_code(code).message()); }

// How a row sets up the failure; returns the PDF path the dialog gives.
enum class Failure {
  ReportFolderIsAFile,
  ReportFolderReadOnly,
  ReportReadOnly,
  ReportsNotBuilt,
  PdfFolderMissing,
  PdfUnderAFile,
  PdfFolderReadOnly,
  PdfExists,
  DiskFull
};

class FinishFlowTest : public QObject {
  Q_OBJECT

private slots:
  void suggestsTheNameAsTyped_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("suggested");
    QTest::newRow("class with a dot and a comma") << "Ana Novak, 5.b"
                                                  << "Ana Novak, 5.b.pdf";
    QTest::newRow("blanks kept") << "  Ana  "
                                 << "  Ana  .pdf";
    QTest::newRow("Slovenian letters") << "Špela Žužek"
                                       << "Špela Žužek.pdf";
    // What a Linux or Windows file system (a Samba share) refuses in a name
    // becomes "_"; the reports keep the name as typed.
    QTest::newRow("a class typed 5/b") << "Ana Novak 5/b"
                                       << "Ana Novak 5_b.pdf";
    QTest::newRow("a pasted NUL") << QString(QStringLiteral("Ja") + QChar(0) + QStringLiteral("nez")) << "Ja_nez.pdf";
    QTest::newRow("control characters") << "Ana\tNovak\n\x1b\x7f"
                                        << "Ana_Novak___.pdf";
    QTest::newRow("what Samba refuses") << "a\\b:c*d?e\"f<g>h|i"
                                        << "a_b_c_d_e_f_g_h_i.pdf";
    QTest::newRow("a quoted nickname") << "Janez \"Jani\" Novak 7.a"
                                       << "Janez _Jani_ Novak 7.a.pdf";
  }
  void suggestsTheNameAsTyped() {
    QFETCH(QString, name);
    QFETCH(QString, suggested);
    Harness h(false);
    h.name()->setText(name);
    QString seen;
    QVERIFY(h.Finish([&seen](QFileDialog *dialog, QLineEdit *fileName) {
      seen = fileName->text();
      dialog->reject();
    }));
    QCOMPARE(seen, suggested);
  }

  void dialogOffersOnePdfFilterAndNoOverwritePrompt() {
    Harness h(false);
    QStringList filters;
    bool confirmsOverwrite = true;
    QVERIFY(h.Finish([&](QFileDialog *dialog, QLineEdit *) {
      filters = dialog->nameFilters();
      confirmsOverwrite = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
      dialog->reject();
    }));
    QCOMPARE(filters, QStringList{QStringLiteral("Datoteka PDF (*.pdf)")});
    QVERIFY(!confirmsOverwrite);
  }

  void cancelLeavesTheHtmlReportAndNoPdf() {
    Harness h(false);
    QVERIFY(h.Finish([](QFileDialog *dialog, QLineEdit *) { dialog->reject(); }));
    QVERIFY(h.html().contains("<h3>Ana Novak, 5.b</h3>\r\n"));
    QVERIFY(h.html().contains("Pravilnih: 12 &nbsp Napa\xe8nih:0"));
    QCOMPARE(QDir(h.folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("output.html")});
    QVERIFY(h.messages.isEmpty());
    QCOMPARE(h.quits, 0);
  }

  // A whole quiz with the keyboard alone, as a pupil without a mouse does
  // it: the name, Enter, the twelve answers with Tab between them,
  // Ctrl+Return, the save dialog's name field, Return.
  void keyboardOnlyQuiz() {
    kalvero::testing::HarnessOptions options;
    options.realSaveDialog = true;
    kalvero::testing::WindowHarness h(std::move(options));
    QVERIFY(h.showActive());
    const auto keys = [](const QString &text) { QTest::keyClicks(QApplication::focusWidget(), text); };
    const auto key = [](Qt::Key pressed, Qt::KeyboardModifiers modifiers = {}) {
      QTest::keyClick(QApplication::focusWidget(), pressed, modifiers);
    };

    h.nameField()->setFocus(Qt::OtherFocusReason); // where a click into the window would leave it
    key(Qt::Key_A, Qt::ControlModifier);
    keys(QStringLiteral("Ana Novak 6.b"));
    key(Qt::Key_Return);
    // In tab order: down the left column, down the right one, then the split.
    const kalvero::TypedAnswers correct = kalvero::CorrectAnswers(h.window->Tasks(), {",", "."});
    const std::array<int, 11> singles = {0, 1, 2, 3, 4, 10, 5, 6, 7, 8, 9};
    QStringList typed;
    for (const int slot : singles) typed << QString::fromStdString(correct.single[static_cast<size_t>(slot)]);
    typed << QString::fromStdString(correct.split.high) << QString::fromStdString(correct.split.mid)
          << QString::fromStdString(correct.split.low);
    for (qsizetype i = 0; i < typed.size(); ++i) {
      if (i > 0) key(Qt::Key_Tab);
      keys(typed[i]);
    }
    const QString pdf = h.path(QStringLiteral("Ana.pdf"));
    QString dialogFocus; // the dialog is gone once Finish returns
    DialogDriver driver([&](QFileDialog *dialog, QLineEdit *fileName) {
      // The dialog's own focus: the offscreen platform may not make it the active window.
      dialogFocus = dialog->focusWidget() ? dialog->focusWidget()->objectName() : QString();
      if (dialog->focusWidget() != fileName) {
        dialog->reject();
        return;
      }
      // A bare name, so no completion list opens over the field.
      QTest::keyClick(fileName, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(fileName, QStringLiteral("Ana.pdf"));
      QTest::keyClick(fileName, Qt::Key_Return);
    });
    // The dialog opens in the current folder when no folder is set.
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(h.folder.path()));
    key(Qt::Key_Return, Qt::ControlModifier);
    QDir::setCurrent(previous);
    QVERIFY(driver.seen);
    QCOMPARE(dialogFocus, QStringLiteral("fileNameEdit"));
    QVERIFY(ReadAll(pdf).startsWith("%PDF-"));
    QVERIFY(h.html().contains("<h3>Ana Novak 6.b</h3>\r\n"));
    QVERIFY(h.html().contains("Pravilnih: 12 &nbsp Napa"));
    QVERIFY(h.messages.isEmpty());
    QVERIFY(h.leaveQuestions.isEmpty()); // saved: Izhod leaves at once
    QCOMPARE(h.quits, 1);
  }

  void savesAndClosesOutsideTestMode() {
    Harness h(false);
    const QString pdf = h.path(QStringLiteral("Ana.pdf"));
    QVERIFY(h.Finish(TypeAndSave(pdf)));
    const QByteArray bytes = ReadAll(pdf);
    QVERIFY(bytes.startsWith("%PDF-"));
    QVERIFY(bytes.trimmed().endsWith("%%EOF"));
    QVERIFY(h.messages.isEmpty());
    QCOMPARE(h.quits, 1);
  }

  // Qt's dialog reads quotes as a list of names: `"Jani"` alone would be
  // saved. The file gets exactly the name the pupil confirmed.
  void savesExactlyTheNameConfirmed_data() {
    QTest::addColumn<QString>("typed");
    QTest::newRow("a quoted nickname") << "Janez \"Jani\" Novak 7.a.pdf";
    QTest::newRow("quotes only") << "\"Jani\"";
    QTest::newRow("one quote") << "Ana \" Novak.pdf";
  }
  void savesExactlyTheNameConfirmed() {
    QFETCH(QString, typed);
    Harness h(false);
    QVERIFY(h.Finish(TypeAndSave(h.path(typed))));
    QCOMPARE(QDir(h.folder.path()).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name),
             QStringList({typed, QStringLiteral("output.html")}));
    QVERIFY(ReadAll(h.path(typed)).startsWith("%PDF-"));
    QVERIFY(h.messages.isEmpty());
  }

  // The suggested name, confirmed as it stands, names the file saved: a
  // pasted NUL no longer cuts it short.
  void savesTheSuggestedName() {
    Harness h(false);
    h.name()->setText(QStringLiteral("Ja") + QChar(0) + QStringLiteral("nez 5/b"));
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(h.folder.path()));
    const bool seen = h.Finish([](QFileDialog *, QLineEdit *fileName) { QTest::keyClick(fileName, Qt::Key_Return); });
    QDir::setCurrent(previous);
    QVERIFY(seen);
    QVERIFY(ReadAll(h.path(QStringLiteral("Ja_nez 5_b.pdf"))).startsWith("%PDF-"));
    // The reports carry the name as typed, the NUL shown as "?".
    QVERIFY(h.html().contains("<h3>Ja?nez 5/b</h3>\r\n"));
  }

  // Qt's dialogs share one settings file among all Qt programs of an
  // account; on a lab's shared account it would show each pupil where the
  // one before saved. The dialog starts clear and leaves the file as it was.
  void keepsNoHistoryOfFolders() {
    const QString conf = QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).filePath(QStringLiteral("QtProject.conf"));
    const QString previousPupil = QDir::tempPath() + QStringLiteral("/prejsnji-ucenec");
    {
      QSettings settings(QSettings::UserScope, QStringLiteral("QtProject"));
      settings.setValue(QStringLiteral("FileDialog/history"),
                        QStringList{QUrl::fromLocalFile(previousPupil).toString()});
      settings.setValue(QStringLiteral("FileDialog/lastVisited"), QUrl::fromLocalFile(previousPupil).toString());
      settings.setValue(QStringLiteral("FileDialog/viewMode"), QStringLiteral("Detail"));
    }
    QDir().mkpath(previousPupil);
    const QByteArray before = ReadAll(conf);
    QVERIFY(before.contains("prejsnji-ucenec"));

    Harness h(false);
    QStringList history;
    QString startFolder;
    QVERIFY(h.Finish([&](QFileDialog *dialog, QLineEdit *fileName) {
      history = dialog->history();
      startFolder = dialog->directory().absolutePath();
      fileName->setText(h.path(QStringLiteral("Ana.pdf")));
      QTest::keyClick(fileName, Qt::Key_Return);
    }));
    QVERIFY(QFile::exists(h.path(QStringLiteral("Ana.pdf"))));
    QVERIFY2(!history.join(QLatin1Char(' ')).contains(QStringLiteral("prejsnji-ucenec")),
             qPrintable(history.join(' ')));
    QVERIFY2(!startFolder.contains(QStringLiteral("prejsnji-ucenec")), qPrintable(startFolder));
    QSettings settings(QSettings::UserScope, QStringLiteral("QtProject"));
    QCOMPARE(settings.value(QStringLiteral("FileDialog/lastVisited")).toString(),
             QUrl::fromLocalFile(previousPupil).toString());
    QCOMPARE(settings.value(QStringLiteral("FileDialog/history")).toStringList(),
             QStringList{QUrl::fromLocalFile(previousPupil).toString()});
    QVERIFY(!ReadAll(conf).contains(h.folder.path().toUtf8()));
  }

  // A path the pupil typed, markup and all, is shown in the real message
  // box as plain text: no fake grade in red, no picture from the disk.
  void messageBoxShowsMarkupAsText() {
    Harness h(false, {}, {}, true);
    const QString markup = QStringLiteral("<h1><font color=red>Ocena: Odlicno(5)</font></h1><img src=x.png>");
    QString shown;
    Qt::TextFormat format = Qt::AutoText;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
      if (!box || !box->isVisible()) return;
      shown = box->text();
      format = box->textFormat();
      box->accept();
    });
    poll.start(10);
    QVERIFY(h.Finish(TypeAndSave(h.path(QStringLiteral("manjka/") + markup + QStringLiteral(".pdf")))));
    QCOMPARE(format, Qt::PlainText);
    QVERIFY2(shown.startsWith(QStringLiteral("Datoteke ") + h.path(QStringLiteral("manjka/<h1><font color=red>"))),
             qPrintable(shown));
    QCOMPARE(h.quits, 0);
  }

  void noExtensionIsAdded() {
    Harness h(false);
    QVERIFY(h.Finish(TypeAndSave(h.path(QStringLiteral("porocilo")))));
    QVERIFY(QFile::exists(h.path(QStringLiteral("porocilo"))));
    QVERIFY(!QFile::exists(h.path(QStringLiteral("porocilo.pdf"))));
  }

  // Whether the file was there before the dialog opened or appeared just
  // before the pupil confirmed, it stays byte for byte as it was.
  void neverOverwritesAFile_data() {
    QTest::addColumn<bool>("appearsWhileDialogOpen");
    QTest::newRow("existing before") << false;
    QTest::newRow("created between the check and the creation") << true;
  }
  void neverOverwritesAFile() {
    QFETCH(bool, appearsWhileDialogOpen);
    Harness h(false);
    const QString pdf = h.path(QStringLiteral("Ana.pdf"));
    const QByteArray original("a teacher's own file\n");
    if (!appearsWhileDialogOpen) WriteAll(pdf, original);
    QVERIFY(h.Finish([&](QFileDialog *, QLineEdit *fileName) {
      fileName->setText(pdf);
      if (appearsWhileDialogOpen) WriteAll(pdf, original);
      QTest::keyClick(fileName, Qt::Key_Return);
    }));
    QCOMPARE(ReadAll(pdf), original);
    QCOMPARE(h.messages, QStringList{kExists});
    QCOMPARE(h.quits, 0);
  }

  // A folder that cannot take output.html: no dialog, no PDF, the window
  // stays open and the report lines stay on hand. A plain file stands in
  // for the folder, since a read-only mode does not stop root.
  void unwritableProgramFolderStopsBeforeTheDialog() {
    QTemporaryDir scratch;
    const QString notAFolder = scratch.filePath(QStringLiteral("bin"));
    WriteAll(notAFolder, "x");
    Harness h(false, {}, notAFolder);
    QVERIFY(!h.Finish([](QFileDialog *dialog, QLineEdit *) { dialog->reject(); }));
    QCOMPARE(h.messages.size(), 1);
    QVERIFY2(h.messages[0].startsWith(QStringLiteral("Poročila output.html ni mogoče zapisati v mapo ")),
             qPrintable(h.messages[0]));
    QCOMPARE(h.messages[0], QStringLiteral("Poročila output.html ni mogoče zapisati v mapo %1: %2")
                                .arg(notAFolder, Reason(std::errc::not_a_directory)));
    QCOMPARE(h.quits, 0);
    const QString lines = h.window->findChild<QPlainTextEdit *>(QStringLiteral("memo"))->toPlainText();
    QVERIFY(lines.startsWith(QStringLiteral("<html>\n<head>")));
    QVERIFY(lines.endsWith(QStringLiteral("</body>\n</html>")));
  }

  // A file system that refuses the bytes: the partial file goes away, the
  // pupil is told why, and the window stays open to save again.
  void failedWriteLeavesNoFileAndStaysOpen() {
    Harness h(false, [](int, std::string_view) {
      errno = ENOSPC;
      return false;
    });
    const QString pdf = h.path(QStringLiteral("Ana.pdf"));
    QVERIFY(h.Finish(TypeAndSave(pdf)));
    QVERIFY(!QFile::exists(pdf));
    QCOMPARE(h.messages.size(), 1);
    QCOMPARE(h.messages[0], QStringLiteral("Datoteke %1 ni bilo mogoče zapisati: %2\nPoročilo ni shranjeno; "
                                           "shranite ga še enkrat.")
                                .arg(pdf, Reason(std::errc::no_space_on_device)));
    QCOMPARE(h.quits, 0);
  }

  // Every way finishing can fail, through the window: the pupil's whole
  // message with the system's reason, no new file, the window still open.
  void eachFailureHasItsMessage_data() {
    QTest::addColumn<int>("failure");
    QTest::addColumn<bool>("dialogOpens");
    QTest::newRow("output.html folder is a file") << int(Failure::ReportFolderIsAFile) << false;
    QTest::newRow("output.html folder read-only") << int(Failure::ReportFolderReadOnly) << false;
    QTest::newRow("output.html read-only") << int(Failure::ReportReadOnly) << false;
    QTest::newRow("reports not built") << int(Failure::ReportsNotBuilt) << false;
    QTest::newRow("PDF folder missing") << int(Failure::PdfFolderMissing) << true;
    QTest::newRow("PDF path under a file") << int(Failure::PdfUnderAFile) << true;
    QTest::newRow("PDF folder read-only") << int(Failure::PdfFolderReadOnly) << true;
    QTest::newRow("PDF name taken") << int(Failure::PdfExists) << true;
    QTest::newRow("disk full") << int(Failure::DiskFull) << true;
  }
  void eachFailureHasItsMessage() {
    QFETCH(int, failure);
    QFETCH(bool, dialogOpens);
    const auto f = static_cast<Failure>(failure);
    if ((f == Failure::PdfFolderReadOnly || f == Failure::ReportFolderReadOnly) && ::geteuid() == 0)
      QSKIP("root is not stopped by permissions");

    QTemporaryDir scratch;
    const QString bin = scratch.filePath(QStringLiteral("bin"));
    const QString pdfFolder = scratch.filePath(QStringLiteral("pdf"));
    QVERIFY(QDir().mkpath(pdfFolder));
    kalvero::testing::HarnessOptions options;
    options.reportFolder = bin;
    options.pdfName = pdfFolder + QStringLiteral("/Ana.pdf");
    QString expected;
    switch (f) {
    case Failure::ReportFolderIsAFile:
      WriteAll(bin, "x");
      expected = QStringLiteral("Poročila output.html ni mogoče zapisati v mapo %1: %2")
                     .arg(bin, Reason(std::errc::not_a_directory));
      break;
    case Failure::ReportFolderReadOnly:
      // Only a refused folder sends the pupil to where Kalvero is installed.
      QVERIFY(QDir().mkpath(bin));
      QVERIFY(QFile::setPermissions(bin, QFile::ReadOwner | QFile::ExeOwner));
      expected = QStringLiteral("Poročila output.html ni mogoče zapisati v mapo %1: %2\n"
                                "Kalvero mora biti nameščen v mapo, v katero lahko pišete.")
                     .arg(bin, Reason(std::errc::permission_denied));
      break;
    case Failure::ReportReadOnly:
      QVERIFY(QDir().mkpath(bin));
      WriteAll(bin + QStringLiteral("/output.html"), "kept");
      QVERIFY(QFile::setPermissions(bin + QStringLiteral("/output.html"), QFile::ReadOwner | QFile::ReadOther));
      expected =
          QStringLiteral("Poročila %1/output.html ni mogoče zamenjati: datoteka je zaščitena pred pisanjem.").arg(bin);
      break;
    case Failure::ReportsNotBuilt:
      QVERIFY(QDir().mkpath(bin));
      options.finishedAt.date.month = 13; // libharu refuses the date
      expected = QStringLiteral("Poročil ni bilo mogoče pripraviti: libharu error 0x1022");
      break;
    case Failure::PdfFolderMissing:
      QVERIFY(QDir().mkpath(bin));
      options.pdfName = scratch.filePath(QStringLiteral("missing/Ana.pdf"));
      expected = QStringLiteral("Datoteke %1 ni mogoče ustvariti: %2")
                     .arg(*options.pdfName, Reason(std::errc::no_such_file_or_directory));
      break;
    case Failure::PdfUnderAFile:
      QVERIFY(QDir().mkpath(bin));
      WriteAll(scratch.filePath(QStringLiteral("plain")), "x");
      options.pdfName = scratch.filePath(QStringLiteral("plain/Ana.pdf"));
      expected = QStringLiteral("Datoteke %1 ni mogoče ustvariti: %2")
                     .arg(*options.pdfName, Reason(std::errc::not_a_directory));
      break;
    case Failure::PdfFolderReadOnly:
      QVERIFY(QDir().mkpath(bin));
      QVERIFY(QFile::setPermissions(pdfFolder, QFile::ReadOwner | QFile::ExeOwner));
      expected = QStringLiteral("Datoteke %1 ni mogoče ustvariti: %2")
                     .arg(*options.pdfName, Reason(std::errc::permission_denied));
      break;
    case Failure::PdfExists:
      QVERIFY(QDir().mkpath(bin));
      WriteAll(*options.pdfName, "kept");
      expected = kExists;
      break;
    case Failure::DiskFull:
      QVERIFY(QDir().mkpath(bin));
      options.pdfWriter = [](int, std::string_view) {
        errno = ENOSPC;
        return false;
      };
      expected =
          QStringLiteral("Datoteke %1 ni bilo mogoče zapisati: %2\nPoročilo ni shranjeno; shranite ga še enkrat.")
              .arg(*options.pdfName, Reason(std::errc::no_space_on_device));
      break;
    }
    const QStringList pdfBefore = QDir(pdfFolder).entryList(QDir::Files | QDir::Hidden);

    Harness h(options);
    h.get<QPushButton>(QStringLiteral("btnOK"))->click();
    QFile::setPermissions(pdfFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (f == Failure::ReportFolderReadOnly)
      QFile::setPermissions(bin, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QCOMPARE(h.messages, QStringList{expected});
    QCOMPARE(h.suggestedNames.size(), dialogOpens ? 1 : 0);
    QCOMPARE(QDir(pdfFolder).entryList(QDir::Files | QDir::Hidden), pdfBefore);
    QVERIFY(!QFile::exists(scratch.filePath(QStringLiteral("missing"))));
    if (f == Failure::ReportReadOnly) QCOMPARE(ReadAll(bin + QStringLiteral("/output.html")), QByteArray("kept"));
    if (f == Failure::PdfExists) QCOMPARE(ReadAll(pdfFolder + QStringLiteral("/Ana.pdf")), QByteArray("kept"));
    QCOMPARE(h.quits, 0);
    QVERIFY(h.window->isVisible());
  }

  // Under umask 077 a sheet saved into the hand-in folder and output.html
  // in a report folder the lab names are 0640, so the teachers' group reads
  // them; in the pupil's own folders the umask's 0600 stands.
  void sheetAndReportModes_data() {
    QTest::addColumn<bool>("intoHandIn");
    QTest::addColumn<bool>("reportFolderSet");
    QTest::addColumn<int>("sheetMode");
    QTest::addColumn<int>("reportMode");
    QTest::newRow("hand-in folder, named report folder") << true << true << 0640 << 0640;
    QTest::newRow("own folders") << false << false << 0600 << 0600;
  }
  void sheetAndReportModes() {
    QFETCH(bool, intoHandIn);
    QFETCH(bool, reportFolderSet);
    QFETCH(int, sheetMode);
    QFETCH(int, reportMode);
    QTemporaryDir scratch;
    const QString handIn = scratch.filePath(QStringLiteral("oddaja"));
    const QString own = scratch.filePath(QStringLiteral("domov"));
    const QString bin = scratch.filePath(QStringLiteral("bin"));
    for (const QString &folder : {handIn, own, bin}) QVERIFY(QDir().mkpath(folder));
    kalvero::testing::HarnessOptions options;
    options.reportFolder = bin;
    options.reportFolderSet = reportFolderSet;
    options.pdfFolder = handIn;
    options.pdfName = (intoHandIn ? handIn : own) + QStringLiteral("/Ana.pdf");

    const mode_t before = ::umask(077);
    Harness h(options);
    h.get<QPushButton>(QStringLiteral("btnOK"))->click();
    ::umask(before);
    QVERIFY(h.messages.isEmpty());
    const auto modeOf = [](const QString &path) {
      struct stat status {};
      return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 07777) : -1;
    };
    QCOMPARE(modeOf(*options.pdfName), sheetMode);
    QCOMPARE(modeOf(bin + QStringLiteral("/output.html")), reportMode);
  }

  // Each failure leaves a line in its logging category, which is silent
  // until a rule enables it.
  void failuresAreLoggedOnlyWhenEnabled() {
    QTemporaryDir scratch;
    kalvero::testing::HarnessOptions options;
    options.pdfName = scratch.filePath(QStringLiteral("missing/Ana.pdf"));
    Harness h(options);

    QTest::failOnWarning(QRegularExpression(QStringLiteral("failed for")));
    h.get<QPushButton>(QStringLiteral("btnOK"))->click();
    QCOMPARE(h.messages.size(), 1);

    QLoggingCategory::setFilterRules(QStringLiteral("kalvero.*.warning=true"));
    QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("create file failed for %1: %2 (generic %3)")
                                                      .arg(*h.pdfName, Reason(std::errc::no_such_file_or_directory))
                                                      .arg(ENOENT)));
    h.get<QPushButton>(QStringLiteral("btnOK"))->click();
    QLoggingCategory::setFilterRules(QString());
    QCOMPARE(h.messages.size(), 2);
  }

  // Test mode stays open after saving; a second press grades the answers
  // and name as they then stand and writes both reports again.
  void testModeStaysOpenAndRewritesBothReports() {
    Harness h(true);
    QVERIFY(h.Finish(TypeAndSave(h.path(QStringLiteral("first.pdf")))));
    QCOMPARE(h.quits, 0);
    QVERIFY(h.html().contains("Pravilnih: 12 &nbsp Napa\xe8nih:0"));

    h.name()->setText(QStringLiteral("Drugi"));
    h.window->findChild<QLineEdit *>(QStringLiteral("txtP0"))->setText(QStringLiteral("1"));
    QVERIFY(h.Finish(TypeAndSave(h.path(QStringLiteral("second.pdf")))));
    QCOMPARE(h.quits, 0);
    QVERIFY(h.messages.isEmpty());
    QVERIFY(h.html().contains("<h3>Drugi</h3>\r\n"));
    QVERIFY(h.html().contains("Pravilnih: 11 &nbsp Napa\xe8nih:1"));
    QVERIFY(ReadAll(h.path(QStringLiteral("second.pdf"))).startsWith("%PDF-"));
    // One set of report lines, not two.
    const QString lines = h.window->findChild<QPlainTextEdit *>(QStringLiteral("memo"))->toPlainText();
    QCOMPARE(lines.count(QStringLiteral("<html>")), 1);
  }
};

} // namespace

int main(int argc, char **argv) {
  // Qt's shared dialog settings of a user of our own, not the tester's.
  QTemporaryDir config;
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
  QApplication application(argc, argv);
  FinishFlowTest test;
  return QTest::qExec(&test, argc, argv);
}
#include "finish_flow_test.moc"
