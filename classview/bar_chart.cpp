// SPDX-License-Identifier: MIT
#include "bar_chart.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace kalvero::classview {
namespace {

// Paints a bar chart and reports its geometry from one shared calculation. SetData stores the
// data, then refreshes the accessible text, the size hints and the picture. LayOut works out plot,
// bars and labels afresh on each call from the current size, font and values; paintEvent,
// LabelRects and BarRects all read its result, so the reported places are the painted ones. No
// geometry is kept between calls, so a resize leaves nothing stale.
constexpr int kMargin = 12;
constexpr int kGap = 4;
// Bars without colours of their own: a blue that keeps 3:1 on white, and
// one that keeps it on a dark base.
const QColor kBar(26, 115, 232);
const QColor kBarOnDark(144, 202, 249);

bool IsDark(const QColor &colour) { return colour.lightnessF() < 0.5; }

QString OneLine(const QString &label) { return QString(label).replace(QLatin1Char('\n'), QLatin1Char(' ')); }

} // namespace

// Qt does not clear the background before painting a widget with this attribute, so paintEvent
// must fill the whole rectangle itself.
BarChart::BarChart(QWidget *parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

void BarChart::SetData(const QString &title, const QStringList &labels, const std::vector<int> &values,
                       const std::vector<QColor> &colors, const std::vector<QColor> &colorsOnDark) {
  title_ = title;
  labels_ = labels;
  values_ = values;
  colors_ = colors;
  colorsOnDark_ = colorsOnDark;
  UpdateAccessibleText();
  // The number of bars and the longest label enter the size hints, so the surrounding layout has
  // to ask for them again; update() alone would just repaint.
  updateGeometry();
  update();
}

QStringList BarChart::TextAlternative() const {
  QStringList items;
  for (std::size_t i = 0; i < values_.size(); ++i) {
    // A value without a label goes by its position: with two labels and three values, the last
    // entry starts with "3".
    const QString label = static_cast<qsizetype>(i) < labels_.size() ? OneLine(labels_.at(static_cast<qsizetype>(i)))
                                                                     : QString::number(i + 1);
    items << QStringLiteral("%1: %2").arg(label).arg(values_[i]);
  }
  return items;
}

void BarChart::UpdateAccessibleText() {
  setAccessibleName(title_);
  setAccessibleDescription(TextAlternative().join(QStringLiteral("; ")));
}

void BarChart::changeEvent(QEvent *event) {
  if (event->type() == QEvent::FontChange) updateGeometry();
  QWidget::changeEvent(event);
}

// The line count of the tallest label, at least 1 even without labels; LayOut reserves this height
// when the labels stand side by side.
int BarChart::LabelLines() const {
  int lines = 1;
  for (const QString &label : labels_) lines = std::max(lines, static_cast<int>(label.count(QLatin1Char('\n'))) + 1);
  return lines;
}

QSize BarChart::sizeHint() const {
  const QSize least = minimumSizeHint();
  return {std::max(420, least.width()), std::max(300, least.height())};
}

// Wide enough for the upright labels side by side, tall enough for the title,
// the counts, a plot and the longest upright label.
QSize BarChart::minimumSizeHint() const {
  const QFontMetrics metrics(font());
  const int line = metrics.height();
  const int count = std::max<int>(1, static_cast<int>(values_.size()));
  int longest = 0;
  for (const QString &label : labels_) longest = std::max(longest, metrics.horizontalAdvance(OneLine(label)));
  const int width = std::max(260, count * (line + 2 * kGap) + 2 * kMargin);
  // Must cover what LayOut takes away. With a line of 16 and a longest label of 80 this gives 228;
  // LayOut uses 44 above the plot and 96 below it, which leaves 88 for the bars.
  const int height = std::max(200, 3 * line + 3 * kMargin + 4 * line + longest);
  return {width, height};
}

BarChart::Layout BarChart::LayOut() const {
  Layout layout;
  const QFontMetrics metrics(font());
  const int line = metrics.height();
  const int count = static_cast<int>(values_.size());
  const int plotWidth = width() - 2 * kMargin;
  // The empty layout keeps a plot of width 0, which paintEvent checks for. Going on without values
  // would divide by zero and read the maximum of an empty list.
  if (count == 0 || plotWidth <= 0) return layout;
  const double slot = static_cast<double>(plotWidth) / count;

  // Side by side while every line of every label fits its bar's slot.
  int widest = 0;
  for (const QString &label : labels_)
    for (const QString &part : label.split(QLatin1Char('\n')))
      widest = std::max(widest, metrics.horizontalAdvance(part));
  // One label that is too wide turns them all. At a width of 420 with five bars a slot is 79.2, so
  // a line wider than 75.2 is enough.
  layout.upright = widest > slot - kGap;
  int labelHeight = LabelLines() * line;
  if (layout.upright) {
    labelHeight = 0;
    for (const QString &label : labels_) labelHeight = std::max(labelHeight, metrics.horizontalAdvance(OneLine(label)));
  }
  // Room for the title and for the count over the tallest bar: with a line of 16 the title's box
  // ends at 24 and that count starts at 25.
  const int top = 2 * line + kMargin;
  layout.plot = QRect(kMargin, top, plotWidth, height() - top - labelHeight - kGap - kMargin);

  // The largest value fills the plot's height. The floor of 1 keeps values that are all 0 from
  // dividing by zero; their bars get height 0.
  const int maximum = std::max(1, *std::max_element(values_.begin(), values_.end()));
  const double barWidth = slot * 0.7;
  for (int i = 0; i < count; ++i) {
    const double barHeight = static_cast<double>(layout.plot.height()) * values_[static_cast<size_t>(i)] / maximum;
    layout.bars.emplace_back(layout.plot.left() + i * slot + (slot - barWidth) / 2, layout.plot.bottom() - barHeight,
                             barWidth, barHeight);
  }
  // Stops at the shorter of the two lists: a bar without a label gets no text, and a label without
  // a bar no place.
  for (int i = 0; i < count && i < labels_.size(); ++i) {
    const double left = kMargin + i * slot;
    if (layout.upright) {
      const QString text = OneLine(labels_.at(i));
      const int length = metrics.horizontalAdvance(text);
      layout.texts.push_back(text);
      // The rectangle as seen on screen, one line wide and as high as the text is long; paintEvent
      // turns it back for drawing.
      layout.labels.emplace_back(left + (slot - line) / 2, layout.plot.bottom() + kGap, line, length);
    } else {
      const QString &text = labels_.at(i);
      const QRect room(static_cast<int>(left), layout.plot.bottom() + kGap, static_cast<int>(slot), labelHeight);
      layout.texts.push_back(text);
      layout.labels.emplace_back(metrics.boundingRect(room, Qt::AlignHCenter | Qt::AlignTop, text));
    }
  }
  return layout;
}

std::vector<QRectF> BarChart::LabelRects() const { return LayOut().labels; }

std::vector<QRectF> BarChart::BarRects() const { return LayOut().bars; }

QColor BarChart::BarColour(int index) const {
  const bool dark = IsDark(palette().color(QPalette::Base));
  const std::vector<QColor> &colours = dark ? colorsOnDark_ : colors_;
  // The two colour lists may differ in length; a bar past the end of the one in use gets the
  // default for that base.
  if (index >= 0 && index < static_cast<int>(colours.size())) return colours[static_cast<size_t>(index)];
  return dark ? kBarOnDark : kBar;
}

void BarChart::paintEvent(QPaintEvent * /*event*/) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(rect(), palette().base());
  const QFontMetrics metrics(font());
  const int line = metrics.height();
  const QColor text = palette().color(QPalette::Text);

  QFont bold = font();
  bold.setBold(true);
  painter.setFont(bold);
  painter.setPen(text);
  painter.drawText(QRect(0, 4, width(), line + 4), Qt::AlignHCenter | Qt::AlignVCenter, title_);
  painter.setFont(font());

  const Layout layout = LayOut();
  const QRect &plot = layout.plot;
  const int count = static_cast<int>(values_.size());
  // Leaves just the title when the widget is too small for a plot. Past this point the layout
  // holds one bar for each value, so indexing by i is valid.
  if (count == 0 || plot.width() <= 0 || plot.height() <= 0) return;
  painter.setPen(text);
  painter.drawLine(plot.bottomLeft(), plot.bottomRight());
  const double slot = static_cast<double>(plot.width()) / count;
  for (int i = 0; i < count; ++i) {
    const int value = values_[static_cast<size_t>(i)];
    const QRectF &bar = layout.bars[static_cast<size_t>(i)];
    painter.fillRect(bar, BarColour(i));
    // The outline keeps a bar apart from the base whatever its fill.
    if (bar.height() > 0) {
      painter.setPen(QPen(text, 1));
      // A pen one pixel wide is centred on its path, so moving the path in by half a pixel keeps
      // the outline within the bar.
      painter.drawRect(bar.adjusted(0.5, 0.5, -0.5, -0.5));
    }
    painter.setPen(text);
    painter.drawText(QRectF(plot.left() + i * slot, bar.top() - line - 2, slot, line), Qt::AlignHCenter,
                     QString::number(value));
  }
  for (std::size_t i = 0; i < layout.labels.size(); ++i) {
    const QRectF &where = layout.labels[i];
    if (!layout.upright) {
      painter.drawText(where, Qt::AlignHCenter | Qt::AlignTop, layout.texts[i]);
      continue;
    }
    // Read from the bottom up, its top at the axis.
    painter.save();
    // After the move to the bottom left corner and the turn, x runs up the screen and y to the
    // right. The box therefore swaps its sides: a label 16 wide and 80 high is drawn into 80 by
    // 16.
    painter.translate(where.left(), where.bottom());
    painter.rotate(-90);
    painter.drawText(QRectF(0, 0, where.height(), where.width()), Qt::AlignLeft | Qt::AlignVCenter, layout.texts[i]);
    painter.restore();
  }
}

} // namespace kalvero::classview
