// SPDX-License-Identifier: MIT
#pragma once

// The application's own style for the group boxes, with one change: the
// frame is drawn without filling its inside, so a box shows the window's
// background colour. Fusion, for one, shades the inside a little darker.

#include <QProxyStyle>

namespace kalvero {

class GroupBoxFrameStyle : public QProxyStyle {
public:
  GroupBoxFrameStyle();

  void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
};

} // namespace kalvero
