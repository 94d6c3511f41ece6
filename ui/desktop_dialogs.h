// SPDX-License-Identifier: MIT
#pragma once

// The real dialogs: Qt's save-file dialog, plain QMessageBoxes and the
// application's own quit.

#include "pupil_dialogs.h"

namespace kalvero {

class DesktopDialogs final : public PupilDialogs {
public:
  std::optional<QString> AskPdfFileName(QWidget *parent, const QString &suggestedName,
                                        const std::filesystem::path &startFolder) override;
  void ShowMessage(QWidget *parent, const QString &text) override;
  bool ConfirmLeaving(QWidget *parent, const QString &question) override;
  void Quit() override;
};

} // namespace kalvero
