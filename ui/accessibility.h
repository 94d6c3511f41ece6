// SPDX-License-Identifier: MIT
#pragma once

// What the window tells assistive technology beyond names and descriptions:
// that it is a window, and a button's keyboard shortcut that is no Alt
// accelerator and no QShortcut of the button's own (the window handles the
// keys itself).

#include <QString>

class QAbstractButton;
class QWidget;

namespace kalvero {

// The button's press action reports `keys` (in QKeySequence's portable
// form, "Ctrl+Return") as its key binding and accelerator. Call before
// anything asks for the button's accessible interface.
void ExposeShortcut(QAbstractButton *button, const QString &keys);

// A top-level plain QWidget is a filler to assistive technology; this one
// is a window (a frame on AT-SPI), so a screen reader says its name when it
// becomes active.
void ExposeAsWindow(QWidget *window);

} // namespace kalvero
