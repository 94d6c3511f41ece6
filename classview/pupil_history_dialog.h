// SPDX-License-Identifier: MIT
#pragma once

// One pupil's way through the year: a chart of their percentages, a table
// of their results, how often each kind of task was right, their tests, and
// a button that asks for the history as a PDF (the window saves it).

#include <QDialog>

#include "pupil_history.h"

namespace kalvero::classview {

class PupilHistoryDialog : public QDialog {
  Q_OBJECT

public:
  explicit PupilHistoryDialog(const PupilHistory &history, QWidget *parent = nullptr);

signals:
  void pdfRequested();
};

} // namespace kalvero::classview
