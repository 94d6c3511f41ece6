// SPDX-License-Identifier: MIT
#pragma once

// A small bar chart painted with QPainter: a title, one bar per label with
// its count above it, and the labels below. Enough for five grades or ten
// percentage bands, without pulling in Qt Charts.
//
// It follows the widget's font: labels too wide for their bar turn upright
// rather than run into each other, and its size hints grow with the font.
// Its colours come from the palette, or from the given ones lightened on a
// dark base, and every bar has an outline in the text colour. Assistive
// technology gets the title as the name and each bar's label and value as
// the description (TextAlternative()).

#include <QColor>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <vector>

namespace kalvero::classview {

class BarChart : public QWidget {
public:
  explicit BarChart(QWidget *parent = nullptr);

  // `colors` come in pairs of the same hue: for a light base and for a dark one.
  void SetData(const QString &title, const QStringList &labels, const std::vector<int> &values,
               const std::vector<QColor> &colors = {}, const std::vector<QColor> &colorsOnDark = {});
  const std::vector<int> &values() const { return values_; }
  const QString &title() const { return title_; }
  const QStringList &labels() const { return labels_; }
  // "1 nezadostno: 3", one entry a bar, in order.
  QStringList TextAlternative() const;
  // Where each label's text is drawn, in the widget, for the current size and font.
  std::vector<QRectF> LabelRects() const;
  // Where each bar is painted (empty for a count of 0).
  std::vector<QRectF> BarRects() const;
  // The fill of bar `index` as painted now.
  QColor BarColour(int index) const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;
  void changeEvent(QEvent *event) override;

private:
  struct Layout {
    QRect plot;
    bool upright = false;       // labels turned a quarter to the left
    std::vector<QRectF> labels; // each label's text, in the widget
    std::vector<QString> texts; // what is drawn there
    std::vector<QRectF> bars;   // each bar, empty for a count of 0
  };
  Layout LayOut() const;
  int LabelLines() const;
  void UpdateAccessibleText();

  QString title_;
  QStringList labels_;
  std::vector<int> values_;
  std::vector<QColor> colors_;
  std::vector<QColor> colorsOnDark_;
};

} // namespace kalvero::classview
