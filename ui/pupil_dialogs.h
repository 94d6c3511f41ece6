// SPDX-License-Identifier: MIT
#pragma once

// What the window says to the pupil and asks of them, behind one small
// interface: the save dialog, the plain message box, the question before
// leaving a quiz and ending the program.
// The program hands in DesktopDialogs (desktop_dialogs.h); the tests hand in
// recorders. The window takes it by reference, so there is no default that
// a test could forget to replace and end up in a real modal dialog.

#include <QString>

#include <filesystem>
#include <optional>

class QWidget;

namespace kalvero {

class PupilDialogs {
public:
  virtual ~PupilDialogs() = default;

  // The save-file dialog for the PDF report: the suggested name in, opened
  // in `startFolder` (empty: Qt's default), the confirmed path out, nothing
  // when the pupil cancels.
  virtual std::optional<QString> AskPdfFileName(QWidget *parent, const QString &suggestedName,
                                                const std::filesystem::path &startFolder) = 0;
  // The plain message box: the text, no icon, one OK button. Returns when
  // the pupil has closed it.
  virtual void ShowMessage(QWidget *parent, const QString &text) = 0;
  // Asks whether to leave the quiz with the answers unsaved; "Da" and "Ne",
  // "Ne" the default and the answer of Escape. True: leave.
  virtual bool ConfirmLeaving(QWidget *parent, const QString &question) = 0;
  // Ends the program (exit status 0).
  virtual void Quit() = 0;
};

} // namespace kalvero
