// SPDX-License-Identifier: MIT
#pragma once

// The quiz window's high-contrast look, under the setting view/contrast=high
// or --high-contrast: light text on black, every field and button framed,
// the focus a thick yellow ring. Text stands at least 4.5:1 against what is
// behind it, frames and the focus ring at least 3:1; the fonts and every
// position stay as in the usual look.

class QWidget;

namespace kalvero {

// After the window's own fonts and colours are set; the window's palette
// and its children's are replaced.
void ApplyHighContrast(QWidget *window);

} // namespace kalvero
