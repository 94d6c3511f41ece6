// SPDX-License-Identifier: MIT
// Qt's own dialogs as the pupil meets them, with the translations the
// program installs: the save dialog and the plain message box, every label,
// button, tool tip, column heading and context-menu entry in Slovenian.
// With KALVERO_SCREENSHOT_DIR set, each dialog is also saved as a picture.

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "desktop_dialogs.h"
#include "quiz_startup.h"
#include "slovenian_texts.h"
#include "unitformapdf.h"

namespace {

// The texts a widget and its children show, as "kind: text", mnemonic marks kept.
QStringList ShownTexts(QWidget *dialog) {
  QStringList texts;
  // findChildren goes down through all levels, so widgets nested inside panels and splitters are
  // read too.
  for (QWidget *child : dialog->findChildren<QWidget *>()) {
    // A widget counts as visible only while it and its ancestors are shown, so the texts must be
    // read while the dialog is open; after it closes, this would skip every widget.
    if (!child->isVisible()) continue;
    if (const auto *label = qobject_cast<QLabel *>(child); label != nullptr && !label->text().isEmpty())
      texts << QStringLiteral("label: ") + label->text();
    // Buttons with only an icon have no text and add nothing here; their tool tips below stand for
    // them.
    if (const auto *button = qobject_cast<QAbstractButton *>(child); button != nullptr && !button->text().isEmpty())
      texts << QStringLiteral("button: ") + button->text();
    if (!child->toolTip().isEmpty()) texts << QStringLiteral("tip: ") + child->toolTip();
    if (const auto *header = qobject_cast<QHeaderView *>(child))
      for (int column = 0; column < header->count(); ++column)
        texts << QStringLiteral("column: ") + header->model()->headerData(column, Qt::Horizontal).toString();
    // The file list's type column, for the rows on view.
    if (const auto *view = qobject_cast<QAbstractItemView *>(child);
        view != nullptr && view->objectName() == "treeView")
      for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
        texts << QStringLiteral("type: ") + view->model()->index(row, 2, view->rootIndex()).data().toString();
  }
  // Actions are not widgets and get no visibility check, so context-menu entries are found without
  // opening the menu.
  for (const QAction *action : dialog->findChildren<QAction *>())
    if (!action->text().isEmpty()) texts << QStringLiteral("menu: ") + action->text();
  // Sorting frees the result from the order in which Qt creates the children. Duplicates stay, so
  // a text shown twice must be expected twice.
  texts.sort();
  return texts;
}

// Does nothing when the variable is unset or empty. The picture format follows from the suffix in
// the name. A failed QVERIFY returns only from this function, so the caller still goes on to close
// its dialog.
void Shoot(QWidget *dialog, const char *name) {
  const QByteArray folder = qgetenv("KALVERO_SCREENSHOT_DIR");
  if (!folder.isEmpty()) QVERIFY(dialog->grab().save(QString::fromLocal8Bit(folder) + "/" + name));
}

} // namespace

class SlovenianDialogsTest : public QObject {
  Q_OBJECT

private slots:
  // Qt Test runs this before the other slots, so the translations are in place before any dialog
  // is built.
  void initTestCase();
  void saveDialog();
  void messageBox();
};

void SlovenianDialogsTest::initTestCase() {
  // An empty result means success; any other text appears in the failure message.
  QCOMPARE(QString::fromStdString(kalvero::InstallSlovenianTranslations(*QCoreApplication::instance())), QString());
}

void SlovenianDialogsTest::saveDialog() {
  // A folder of the kinds a pupil meets: a folder and a PDF.
  QTemporaryDir folder;
  QVERIFY(folder.isValid());
  QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("Razred 7a")));
  QFile pdf(folder.path() + "/Vaja.pdf");
  QVERIFY(pdf.open(QIODevice::WriteOnly));
  pdf.write("%PDF-1.3\n");
  pdf.close();

  QStringList texts;
  QTimer closer;
  closer.setSingleShot(true);
  // AskPdfFileName blocks in the dialog's own event loop, so this handler, run from that loop, is
  // the one place where the open dialog can be read.
  QObject::connect(&closer, &QTimer::timeout, [&texts] {
    QWidget *dialog = QApplication::activeModalWidget();
    QVERIFY(qobject_cast<QFileDialog *>(dialog));
    texts = ShownTexts(dialog);
    Shoot(dialog, "save-dialog.png");
    // Rejecting comes last: it ends the modal loop, and the call below then returns nullopt, as
    // for a pupil who cancels.
    qobject_cast<QFileDialog *>(dialog)->reject();
  });
  // Started before the blocking call, or it would never fire. The file list fills in the
  // background, and the type rows exist only once it has loaded.
  closer.start(500);
  kalvero::DesktopDialogs dialogs;
  QCOMPARE(dialogs.AskPdfFileName(nullptr, QStringLiteral("Vzorni Ucenec.pdf"), folder.path().toStdString()),
           std::nullopt);
  // Kept in sorted order, as ShownTexts returns it: "&Shrani" precedes "Prekliči" because '&'
  // sorts before letters. The two type rows come from Vaja.pdf and the folder Razred 7a.
  const QStringList expected{"button: &Shrani",
                             "button: Prekliči",
                             "column: Datum spremembe",
                             "column: Ime",
                             "column: Velikost",
                             "column: Vrsta",
                             "label: Datoteke vrste:",
                             "label: Ime &datoteke:",
                             "label: Išči v:",
                             "menu: &Izbriši",
                             "menu: &Nova mapa",
                             "menu: Pre&imenuj",
                             "menu: Prikaži &skrite datoteke",
                             "menu: Prikaži Datum spremembe",
                             "menu: Prikaži Velikost",
                             "menu: Prikaži Vrsta",
                             "tip: Matična mapa",
                             "tip: Naprej",
                             "tip: Nazaj",
                             "tip: Prikaz podrobnosti",
                             "tip: Prikaz seznama",
                             "tip: Ustvari novo mapo",
                             "type: Dokument PDF",
                             "type: Mapa"};
  QCOMPARE(texts, expected);
}

void SlovenianDialogsTest::messageBox() {
  QStringList texts;
  QTimer closer;
  closer.setSingleShot(true);
  // Works as in saveDialog: read while the box is open, then accept it so that ShowMessage
  // returns.
  QObject::connect(&closer, &QTimer::timeout, [&texts] {
    QWidget *box = QApplication::activeModalWidget();
    QVERIFY(qobject_cast<QMessageBox *>(box));
    texts = ShownTexts(box);
    Shoot(box, "message-box.png");
    qobject_cast<QMessageBox *>(box)->accept();
  });
  closer.start(300);
  kalvero::DesktopDialogs dialogs;
  dialogs.ShowMessage(nullptr, QStringLiteral("Vnesi ime, priimek in razred!"));
  const QStringList expected{"button: V redu", "label: Vnesi ime, priimek in razred!"};
  QCOMPARE(texts, expected);
}

// Creates the application object that initTestCase passes on, then runs the slots.
QTEST_MAIN(SlovenianDialogsTest)
#include "slovenian_dialogs_test.moc"
