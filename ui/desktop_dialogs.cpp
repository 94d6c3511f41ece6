// SPDX-License-Identifier: MIT
#include "desktop_dialogs.h"

#include <QCoreApplication>

#include "unitformapdf.h"

namespace kalvero {

std::optional<QString> DesktopDialogs::AskPdfFileName(QWidget *parent, const QString &suggestedName,
                                                      const std::filesystem::path &startFolder) {
  return kalvero::AskPdfFileName(parent, suggestedName, startFolder);
}

void DesktopDialogs::ShowMessage(QWidget *parent, const QString &text) { ShowPlainMessage(parent, text); }

void DesktopDialogs::Quit() { QCoreApplication::quit(); }

} // namespace kalvero
