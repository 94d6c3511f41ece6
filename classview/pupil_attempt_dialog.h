// SPDX-License-Identifier: MIT
#pragma once

// One pupil's attempt: above, the finish, the test with its limit and the
// totals; below, the twelve questions with what the pupil typed and how it
// was judged; a button that asks for the page as a PDF (the window saves it).

#include <QDialog>

#include <functional>

#include "pupil_attempt.h"

class QAbstractItemView;
class QModelIndex;

namespace kalvero::classview {

class PupilAttemptDialog : public QDialog {
  Q_OBJECT

public:
  explicit PupilAttemptDialog(const PupilAttempt &attempt, QWidget *parent = nullptr);

signals:
  void pdfRequested();
};

// Calls `open` for the row double-clicked, or current when Enter or Return
// is pressed in the view: the mouse and the keyboard open the same row,
// whatever the platform makes of a single click.
void OpenRowsOf(QAbstractItemView *view, std::function<void(const QModelIndex &)> open);

} // namespace kalvero::classview
