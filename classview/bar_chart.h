// SPDX-License-Identifier: MIT
#pragma once

// A small bar chart painted with QPainter: a title, one bar per label with
// its count above it, and the labels below. Enough for five grades or ten
// percentage bands, without pulling in Qt Charts.

#include <QColor>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <vector>

namespace kalvero::classview {

class BarChart : public QWidget {
public:
  explicit BarChart(QWidget *parent = nullptr);

  void SetData(const QString &title, const QStringList &labels, const std::vector<int> &values,
               const std::vector<QColor> &colors = {});
  const std::vector<int> &values() const { return values_; }

  QSize sizeHint() const override { return {420, 300}; }
  QSize minimumSizeHint() const override { return {260, 200}; }

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  QString title_;
  QStringList labels_;
  std::vector<int> values_;
  std::vector<QColor> colors_;
};

} // namespace kalvero::classview
