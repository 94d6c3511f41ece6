// SPDX-License-Identifier: MIT
#pragma once

// What the window tells assistive technology beyond names and descriptions:
// a button's keyboard shortcut that is no Alt accelerator and no QShortcut
// of the button's own (the window handles the keys itself).

#include <QString>

class QAbstractButton;

namespace kalvero {

// The button's press action reports `keys` (in QKeySequence's portable
// form, "Ctrl+Return") as its key binding and accelerator. Call before
// anything asks for the button's accessible interface.
void ExposeShortcut(QAbstractButton *button, const QString &keys);

} // namespace kalvero
