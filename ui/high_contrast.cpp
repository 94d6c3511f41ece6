// SPDX-License-Identifier: MIT
#include "high_contrast.h"

#include <QColor>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVariant>
#include <QWidget>

namespace kalvero {
namespace {

// Paints a window light on black by two means: a palette for the window and its descendants, and
// style sheets for line edits and push buttons, whose borders and focus rings a palette cannot
// express. ApplyHighContrast picks a child's text colour by object name, then adds the sheet its
// type calls for. Where both set a colour, the sheet wins.
const QColor kBackground(0, 0, 0);
const QColor kQuestionText(255, 255, 0); // yellow, 19.6:1 on black
const QColor kNameText(255, 255, 255);
// About 13.9:1 on black.
const QColor kClockText(210, 210, 210);

// Frames in mid grey (5.3:1 on black), the focus in yellow and twice as
// thick (3.7:1 against the grey): both far from the black behind them, and
// the focused field unlike any other.
const char kFieldSheet[] = "QLineEdit { background: #000000; color: #ffffff; border: 2px solid #808080; }"
                           "QLineEdit:focus { border: 4px solid #ffff00; }"
                           "QLineEdit:disabled { color: #d0d0d0; border: 2px dashed #c0c0c0; }";
const char kButtonSheet[] = "QPushButton { background: #000000; color: #ffff00; border: 2px solid #ffffff; }"
                            "QPushButton:focus { border: 4px solid #ffff00; }"
                            "QPushButton:pressed { background: #303030; }";
const char kDialogButtonSheet[] = "QPushButton { padding: 4px 14px; min-width: 64px; min-height: 24px; }";

QPalette Recoloured(QPalette palette, const QColor &text) {
  // Disabled is set too, or labels in a disabled state would keep the old palette's text colour.
  for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    palette.setColor(group, QPalette::Window, kBackground);
    palette.setColor(group, QPalette::Base, kBackground);
    palette.setColor(group, QPalette::Button, kBackground);
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
      palette.setColor(group, role, text);
    palette.setColor(group, QPalette::Highlight, kQuestionText);
    palette.setColor(group, QPalette::HighlightedText, kBackground);
  }
  return palette;
}

constexpr char kHighContrastProperty[] = "kalveroHighContrast";

} // namespace

void ApplyHighContrast(QWidget *window) {
  window->setProperty(kHighContrastProperty, true);
  window->setPalette(Recoloured(window->palette(), kQuestionText));
  for (QWidget *child : window->findChildren<QWidget *>()) {
    const bool name = child->objectName() == QStringLiteral("txtImePriimek");
    const bool clock = child->objectName() == QStringLiteral("lblTime");
    const QColor text = name ? kNameText : clock ? kClockText : kQuestionText;
    child->setPalette(Recoloured(child->palette(), text));
    if (qobject_cast<QLineEdit *>(child)) child->setStyleSheet(QString::fromLatin1(kFieldSheet));
    if (qobject_cast<QPushButton *>(child)) child->setStyleSheet(QString::fromLatin1(kButtonSheet));
  }
}

void FollowHighContrast(QWidget *dialog, const QWidget *parent) {
  if (parent == nullptr || !parent->window()->property(kHighContrastProperty).toBool()) return;
  ApplyHighContrast(dialog);
  // Laid out by the dialog, not placed by hand: the frame takes the room of
  // Qt's own margins back.
  for (QPushButton *button : dialog->findChildren<QPushButton *>())
    button->setStyleSheet(QString::fromLatin1(kButtonSheet) + QString::fromLatin1(kDialogButtonSheet));
}

} // namespace kalvero
