// SPDX-License-Identifier: MIT
#pragma once

// Contrast measured from screenshots, with WCAG 2's relative luminance:
// L = 0.2126 R + 0.7152 G + 0.0722 B over the linearised sRGB channels,
// and the ratio (L1 + 0.05) / (L2 + 0.05), the lighter over the darker.

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>

#include <vector>

namespace kalvero::testing {

double RelativeLuminance(const QColor &colour);
double ContrastRatio(const QColor &a, const QColor &b);

// The colour most pixels of `area` have.
QColor MostCommonColour(const QImage &image, const QRect &area);
// Of the pixels of `area` that are not `background`, the colour most of
// them have: a text's own colour, not its anti-aliased edge.
QColor MostCommonOtherColour(const QImage &image, const QRect &area, const QColor &background);

// A text's own colour: of the colours that at least `least` pixels of
// `area` have, the one farthest from `background` in luminance. The
// anti-aliased edges, each colour rare, and the background drop out.
QColor TextColour(const QImage &image, const QRect &area, const QColor &background, int least = 3);

// One row of a contrast table: what was measured, its two colours, the
// ratio and the least the row must reach.
struct ContrastRow {
  QString what;
  QColor foreground;
  QColor background;
  double least;
  double ratio() const { return ContrastRatio(foreground, background); }
  bool meets() const { return ratio() >= least; }
};

// The table as text, one row a line, for the test's log.
QString ContrastTable(const std::vector<ContrastRow> &rows);

} // namespace kalvero::testing
