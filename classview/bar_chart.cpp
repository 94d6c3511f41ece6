// SPDX-License-Identifier: MIT
#include "bar_chart.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace kalvero::classview {

BarChart::BarChart(QWidget *parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

void BarChart::SetData(const QString &title, const QStringList &labels, const std::vector<int> &values,
                       const std::vector<QColor> &colors) {
  title_ = title;
  labels_ = labels;
  values_ = values;
  colors_ = colors;
  update();
}

void BarChart::paintEvent(QPaintEvent * /*event*/) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(rect(), palette().base());
  const QFontMetrics metrics = painter.fontMetrics();
  const int line = metrics.height();

  QFont bold = painter.font();
  bold.setBold(true);
  painter.setFont(bold);
  painter.setPen(palette().text().color());
  painter.drawText(QRect(0, 4, width(), line + 4), Qt::AlignHCenter | Qt::AlignVCenter, title_);
  painter.setFont(font());

  const int count = static_cast<int>(values_.size());
  const QRect plot(12, 2 * line + 12, width() - 24, height() - 4 * line - 20);
  if (count == 0 || plot.width() <= 0 || plot.height() <= 0) return;
  const int maximum = std::max(1, *std::max_element(values_.begin(), values_.end()));

  painter.setPen(palette().mid().color());
  painter.drawLine(plot.bottomLeft(), plot.bottomRight());
  const double slot = static_cast<double>(plot.width()) / count;
  const double barWidth = slot * 0.7;
  for (int i = 0; i < count; ++i) {
    const int value = values_[static_cast<size_t>(i)];
    const double barHeight = static_cast<double>(plot.height()) * value / maximum;
    const QRectF bar(plot.left() + i * slot + (slot - barWidth) / 2, plot.bottom() - barHeight, barWidth, barHeight);
    const QColor colour = i < static_cast<int>(colors_.size()) ? colors_[static_cast<size_t>(i)] : QColor(66, 133, 244);
    painter.fillRect(bar, colour);
    painter.setPen(palette().text().color());
    painter.drawText(QRectF(bar.left() - slot * 0.15, bar.top() - line - 2, slot, line), Qt::AlignHCenter,
                     QString::number(value));
    if (i < labels_.size())
      painter.drawText(QRectF(plot.left() + i * slot, plot.bottom() + 4, slot, 2 * line),
                       Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, labels_.at(i));
  }
}

} // namespace kalvero::classview
