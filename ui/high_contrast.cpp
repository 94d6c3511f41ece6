// SPDX-License-Identifier: MIT
#include "high_contrast.h"

#include <QColor>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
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

// Frames in light grey, the focus in yellow and thicker: both far from the
// black behind them, and the focus unlike any frame.
const char kFieldSheet[] = "QLineEdit { background: #000000; color: #ffffff; border: 2px solid #c0c0c0; }"
                           "QLineEdit:focus { border: 3px solid #ffff00; }"
                           "QLineEdit:disabled { color: #d0d0d0; border: 2px dashed #c0c0c0; }";
// Pressing changes only the background, so a focused button keeps its yellow border while held
// down.
const char kButtonSheet[] = "QPushButton { background: #000000; color: #ffff00; border: 2px solid #ffffff; }"
                            "QPushButton:focus { border: 4px solid #ffff00; }"
                            "QPushButton:pressed { background: #303030; }";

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

} // namespace

void ApplyHighContrast(QWidget *window) {
  window->setPalette(Recoloured(window->palette(), kQuestionText));
  // The search is recursive, so controls inside group boxes are reached; the window itself is not
  // in the list.
  for (QWidget *child : window->findChildren<QWidget *>()) {
    const bool name = child->objectName() == QStringLiteral("txtImePriimek");
    const bool clock = child->objectName() == QStringLiteral("lblTime");
    const QColor text = name ? kNameText : clock ? kClockText : kQuestionText;
    child->setPalette(Recoloured(child->palette(), text));
    if (qobject_cast<QLineEdit *>(child)) child->setStyleSheet(QString::fromLatin1(kFieldSheet));
    if (qobject_cast<QPushButton *>(child)) child->setStyleSheet(QString::fromLatin1(kButtonSheet));
  }
}

} // namespace kalvero
