#include "desktop_dialogs.h"

#include <QCoreApplication>

#include "unitformapdf.h"

namespace kalvero {

std::optional<QString> DesktopDialogs::AskPdfFileName(QWidget *parent, const QString &suggestedName) {
  return kalvero::AskPdfFileName(parent, suggestedName);
}

void DesktopDialogs::ShowMessage(QWidget *parent, const QString &text) { ShowPlainMessage(parent, text); }

void DesktopDialogs::Quit() { QCoreApplication::quit(); }

} // namespace kalvero
