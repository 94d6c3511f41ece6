// SPDX-License-Identifier: MIT
// The real dialogs of a window in the high-contrast look, measured from a
// screenshot taken while each is open: the save dialog, the question before
// leaving and a message. Every text at least 4.5:1 against what is behind
// it, every button's and field's frame at least 3:1 against the dialog. A
// dialog of a window in the usual look keeps Qt's own.

#include <QApplication>
#include <QDebug>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <vector>

#include "contrast.h"
#include "desktop_dialogs.h"
#include "high_contrast.h"

namespace kalvero {
namespace {

enum class Dialog { Save, Leave, Message };

QRect InDialog(const QWidget *control, const QWidget *dialog) {
  return {control->mapTo(dialog, QPoint(0, 0)), control->size()};
}

// The contrast table of the dialog as drawn: its labels', buttons' and
// fields' texts, its buttons' and fields' frames (the left edge against the
// dialog just outside it).
std::vector<testing::ContrastRow> Measured(QWidget *dialog) {
  const QImage shot = dialog->grab().toImage().convertToFormat(QImage::Format_RGB32);
  std::vector<testing::ContrastRow> rows;
  const auto text = [&](const QString &what, const QRect &where) {
    const QColor behind = testing::MostCommonColour(shot, where);
    rows.push_back({what, testing::TextColour(shot, where, behind), behind, 4.5});
  };
  const auto frame = [&](const QString &what, const QRect &where) {
    const QColor line = testing::MostCommonColour(shot, QRect(where.left(), where.top() + 4, 2, where.height() - 8));
    const QColor outside =
        testing::MostCommonColour(shot, QRect(where.left() - 3, where.top() + 4, 2, where.height() - 8));
    rows.push_back({what, line, outside, 3.0});
  };
  for (const QLabel *label : dialog->findChildren<QLabel *>()) {
    if (!label->isVisible() || label->text().isEmpty()) continue;
    text(QStringLiteral("label '%1'").arg(label->text()), InDialog(label, dialog));
  }
  for (const QPushButton *button : dialog->findChildren<QPushButton *>()) {
    if (!button->isVisible()) continue;
    const QRect where = InDialog(button, dialog);
    text(QStringLiteral("button '%1', text").arg(button->text()), where.adjusted(5, 5, -5, -5));
    frame(QStringLiteral("button '%1', frame%2").arg(button->text(), button->hasFocus() ? " (focus)" : ""), where);
  }
  for (const QLineEdit *field : dialog->findChildren<QLineEdit *>()) {
    if (!field->isVisible() || field->text().isEmpty()) continue;
    const QRect where = InDialog(field, dialog);
    text(QStringLiteral("field '%1', text").arg(field->text()), where.adjusted(4, 4, -4, -4));
    frame(QStringLiteral("field '%1', frame").arg(field->text()), where);
  }
  return rows;
}

// Opens the dialog on `parent` and measures it while it is open.
std::vector<testing::ContrastRow> MeasuredWhileOpen(Dialog which, QWidget *parent, const QString &folder) {
  std::vector<testing::ContrastRow> rows;
  QTimer closer;
  closer.setSingleShot(true);
  QObject::connect(&closer, &QTimer::timeout, [&rows] {
    QWidget *dialog = QApplication::activeModalWidget();
    QVERIFY(dialog);
    rows = Measured(dialog);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(dialog, &escape);
  });
  closer.start(500);
  DesktopDialogs dialogs;
  switch (which) {
  case Dialog::Save:
    (void)dialogs.AskPdfFileName(parent, QStringLiteral("Ana Novak 6.b.pdf"), folder.toStdString());
    break;
  case Dialog::Leave: (void)dialogs.ConfirmLeaving(parent, QStringLiteral("Ali res želiš končati?")); break;
  case Dialog::Message: dialogs.ShowMessage(parent, QStringLiteral("Vnesi ime, priimek in razred!")); break;
  }
  return rows;
}

} // namespace
} // namespace kalvero

Q_DECLARE_METATYPE(kalvero::Dialog)

namespace kalvero {

class HighContrastDialogsTest : public QObject {
  Q_OBJECT

private slots:
  void followTheWindow_data() {
    QTest::addColumn<Dialog>("which");
    QTest::addColumn<int>("least"); // rows measured at the least: a label and two buttons, or one
    QTest::newRow("save dialog") << Dialog::Save << 8;
    QTest::newRow("question before leaving") << Dialog::Leave << 5;
    QTest::newRow("message") << Dialog::Message << 3;
  }

  void followTheWindow() {
    QFETCH(Dialog, which);
    QFETCH(int, least);
    QTemporaryDir folder;
    QWidget window;
    window.resize(400, 300);
    ApplyHighContrast(&window);
    window.show();
    const std::vector<testing::ContrastRow> rows = MeasuredWhileOpen(which, &window, folder.path());
    qInfo().noquote() << "\n" + testing::ContrastTable(rows);
    QVERIFY2(rows.size() >= static_cast<size_t>(least), qPrintable(QString::number(rows.size())));
    for (const testing::ContrastRow &row : rows) QVERIFY2(row.meets(), qPrintable(row.what));
  }

  // Qt's light look, with its pale button frames: the dialog of a window in
  // the usual look is drawn as it always was.
  void usualWindowUsualDialog() {
    QTemporaryDir folder;
    QWidget window;
    window.resize(400, 300);
    window.show();
    const std::vector<testing::ContrastRow> rows = MeasuredWhileOpen(Dialog::Leave, &window, folder.path());
    QVERIFY(!rows.empty());
    QVERIFY(testing::RelativeLuminance(rows.front().background) > 0.5);
  }
};

} // namespace kalvero

QTEST_MAIN(kalvero::HighContrastDialogsTest)
#include "high_contrast_dialogs_test.moc"
