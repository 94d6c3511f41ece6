// SPDX-License-Identifier: MIT
#include "group_box_style.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>

#include <algorithm>

namespace kalvero {
namespace {

// The box around every pixel the style painted.
QRect PaintedBounds(const QImage &image) {
  int left = image.width(), top = image.height(), right = -1, bottom = -1;
  for (int y = 0; y < image.height(); ++y) {
    const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      if (qAlpha(row[x]) == 0) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// The frame's lines are at most this many device pixels thick.
constexpr int kFrameThickness = 2;

} // namespace

GroupBoxFrameStyle::GroupBoxFrameStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

void GroupBoxFrameStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                       const QWidget *widget) const {
  if (element != PE_FrameGroupBox || option->rect.isEmpty()) {
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    return;
  }
  // Let the style draw its frame aside, then clear the inside, whatever
  // the style filled it with.
  const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
  QImage frame(option->rect.size() * ratio, QImage::Format_ARGB32_Premultiplied);
  frame.setDevicePixelRatio(ratio);
  frame.fill(Qt::transparent);
  {
    QPainter aside(&frame);
    aside.translate(-option->rect.topLeft());
    QProxyStyle::drawPrimitive(element, option, &aside, widget);
  }
  const QRect inside =
      PaintedBounds(frame).adjusted(kFrameThickness, kFrameThickness, -kFrameThickness, -kFrameThickness);
  if (inside.isValid()) {
    QPainter clear(&frame);
    clear.setCompositionMode(QPainter::CompositionMode_Clear);
    clear.fillRect(QRectF(inside.topLeft() / ratio, inside.size() / ratio), Qt::transparent);
  }
  painter->drawImage(option->rect.topLeft(), frame);
}

} // namespace kalvero
