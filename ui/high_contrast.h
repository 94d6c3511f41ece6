// SPDX-License-Identifier: MIT
#pragma once

// The quiz window's high-contrast look, under the setting view/contrast=high
// or --high-contrast: light text on black, every field and button framed,
// the focus a thick yellow ring, unlike the frames by 3:1. Text stands at
// least 4.5:1 against what is behind it, frames and the focus ring at least
// 3:1; the fonts and every position stay as in the usual look. The save
// dialog, the question before leaving and the messages follow it.

class QWidget;

namespace kalvero {

// After the window's own fonts and colours are set; the window's palette
// and its children's are replaced.
void ApplyHighContrast(QWidget *window);

// A dialog of a window in the high-contrast look takes the look too, once
// its controls are made; a dialog of any other window stays as Qt draws it.
void FollowHighContrast(QWidget *dialog, const QWidget *parent);

} // namespace kalvero
