// SPDX-License-Identifier: MIT
#pragma once

// The "Nov preizkus" dialog: a class test's time limit, the group with
// more time and its factor, and the grade limits, read into the request
// that the command line's --new-test makes too.

#include <QDialog>
#include <QString>

#include <filesystem>
#include <variant>

#include "class_test_actions.h"

class QDoubleSpinBox;
class QLineEdit;
class QSpinBox;

namespace kalvero::classview {

class NewTestDialog : public QDialog {
  Q_OBJECT

public:
  explicit NewTestDialog(QWidget *parent = nullptr);

  // The request for a test in `folder` as the fields say, or why they say
  // none (in the window's words).
  std::variant<NewTestRequest, QString> Request(const std::filesystem::path &folder) const;

private:
  QSpinBox *minutes_ = nullptr;
  QLineEdit *group_ = nullptr;
  QDoubleSpinBox *factor_ = nullptr;
  QLineEdit *grades_ = nullptr;
};

} // namespace kalvero::classview
