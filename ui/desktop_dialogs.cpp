// SPDX-License-Identifier: MIT
#include "desktop_dialogs.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

#include "executable.h"
#include "high_contrast.h"

#include "unitformapdf.h"

namespace kalvero {

std::optional<QString> DesktopDialogs::AskPdfFileName(QWidget *parent, const QString &suggestedName,
                                                      const std::filesystem::path &startFolder) {
  // The kalvero:: qualifier selects the free function; unqualified, the name would find this
  // member first and recurse without end.
  return kalvero::AskPdfFileName(parent, suggestedName, startFolder);
}

void DesktopDialogs::ShowMessage(QWidget *parent, const QString &text) { ShowPlainMessage(parent, text); }

bool DesktopDialogs::ConfirmLeaving(QWidget *parent, const QString &question) {
  QMessageBox box(QMessageBox::Question, ApplicationTitle(), question, QMessageBox::NoButton, parent);
  // Qt's default, AutoText, would render a question that looks like HTML as rich text.
  box.setTextFormat(Qt::PlainText);
  // Slovenian whatever Qt's catalogue says; Enter and Escape keep the quiz.
  QPushButton *yes = box.addButton(QStringLiteral("Da"), QMessageBox::YesRole);
  QPushButton *no = box.addButton(QStringLiteral("Ne"), QMessageBox::NoRole);
  box.setDefaultButton(no);
  box.setEscapeButton(no);
  FollowHighContrast(&box, parent);
  box.exec();
  // With custom buttons exec() returns an opaque value, so the pointer decides; closing the box
  // counts as the escape button and gives false. The box owns both buttons, so compare before it
  // goes out of scope.
  return box.clickedButton() == yes;
}

void DesktopDialogs::Quit() { QCoreApplication::quit(); }

} // namespace kalvero
