// SPDX-License-Identifier: MIT
#include "new_test_dialog.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace kalvero::classview {

// Builds a form of four inputs and turns their contents into a request for a new test. The
// constructor sets ranges and starting values and connects OK straight to accept, so the dialog
// closes without looking at the texts. Request does the checking: it returns either the filled
// request or the first message that applies. It changes no field.
NewTestDialog::NewTestDialog(QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("newTestDialog"));
  setWindowTitle(QStringLiteral("Nov preizkus"));
  auto *form = new QFormLayout(this);
  minutes_ = new QSpinBox(this);
  minutes_->setObjectName(QStringLiteral("newTestMinutes"));
  // Zero must stay the minimum: a spin box shows its special text exactly there, and that is how
  // "no limit" is entered.
  minutes_->setRange(0, kMaxTestMinutes);
  minutes_->setSpecialValueText(QStringLiteral("brez omejitve"));
  minutes_->setSuffix(QStringLiteral(" min"));
  minutes_->setValue(30);
  form->addRow(QStringLiteral("Časovna &omejitev:"), minutes_);
  group_ = new QLineEdit(this);
  group_->setObjectName(QStringLiteral("newTestGroup"));
  group_->setPlaceholderText(QStringLiteral("skupina Unix, npr. dodatni-cas"));
  form->addRow(QStringLiteral("&Skupina z več časa:"), group_);
  factor_ = new QDoubleSpinBox(this);
  factor_->setObjectName(QStringLiteral("newTestFactor"));
  factor_->setRange(1.1, kMaxExtraTimeFactor);
  factor_->setSingleStep(0.5);
  factor_->setValue(1.5);
  form->addRow(QStringLiteral("&Kolikokrat več časa:"), factor_);
  grades_ = new QLineEdit(QString::fromStdString(GradeLimitsText()), this);
  grades_->setObjectName(QStringLiteral("newTestGrades"));
  form->addRow(QStringLiteral("&Meje ocen 2–5 (%):"), grades_);
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Naredi preizkus"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  form->addRow(buttons);
}

std::variant<NewTestRequest, QString> NewTestDialog::Request(const std::filesystem::path &folder) const {
  NewTestRequest request;
  request.folder = folder;
  // Zero leaves minutes untouched, and the group check below tests for that.
  if (minutes_->value() > 0) request.minutes = minutes_->value();
  const QString group = group_->text().trimmed();
  // The factor counts only together with a group. The name is checked before the limit, so when
  // both are wrong the message is about the name.
  if (!group.isEmpty()) {
    if (!IsValidGroupName(group.toStdString())) return QStringLiteral("»%1« ni ime skupine Unix.").arg(group);
    if (!request.minutes) return QStringLiteral("Dodatni čas potrebuje časovno omejitev.");
    request.extraTime = ExtraTime{group.toStdString(), factor_->value()};
  }
  // An empty or blank field is no error: the request keeps the grade limits it was created with.
  if (const QString limits = grades_->text().trimmed(); !limits.isEmpty()) {
    const std::optional<GradeLimits> parsed = ParseGradeLimits(limits.toStdString());
    if (!parsed)
      return QStringLiteral("Meje ocen morajo biti štiri naraščajoča cela števila od 0 do 100, ločena z vejicami (na "
                            "primer %1).")
          .arg(QString::fromStdString(GradeLimitsText()));
    request.gradeLimits = *parsed;
  }
  return request;
}

} // namespace kalvero::classview
