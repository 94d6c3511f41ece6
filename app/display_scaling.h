// SPDX-License-Identifier: MIT
#pragma once

namespace kalvero {

// The window is laid out in pixels and never scaled: Qt 6 would scale it
// by the desktop's text size (Xft.dpi 144 makes it 1380 wide) without
// regard to whether it still fits the screen, and Qt has no public way to
// cap that factor before the window is made. Call before the application
// object is made; a QT_ENABLE_HIGHDPI_SCALING the user set is kept.
void KeepLayoutUnscaled();

} // namespace kalvero
