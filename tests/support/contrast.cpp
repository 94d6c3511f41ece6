// SPDX-License-Identifier: MIT
#include "contrast.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace kalvero::testing {
namespace {

// Undoes the sRGB curve for a channel from 0 to 1; 0.5 becomes about 0.214.
double Linear(double channel) {
  return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

// Counts the pixels of each colour, with alpha forced to opaque. An area outside the image leaves
// an empty rectangle, whose loops do not run, and so an empty map.
std::map<QRgb, int> Counts(const QImage &image, const QRect &area) {
  std::map<QRgb, int> counts;
  const QRect inside = area.intersected(image.rect());
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x) ++counts[image.pixel(x, y) | 0xFF000000u];
  return counts;
}

// Gives an invalid colour when no pixel is left to count. In a tie the lowest pixel value wins,
// because the map is sorted and max_element keeps the first.
QColor Mode(const QImage &image, const QRect &area, const QColor *skip) {
  std::map<QRgb, int> counts;
  const QRect inside = area.intersected(image.rect());
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x) {
      const QRgb pixel = image.pixel(x, y) | 0xFF000000u;
      // Both sides are made opaque, so a difference in alpha alone does not let the background
      // through.
      if (skip && pixel == (skip->rgb() | 0xFF000000u)) continue;
      ++counts[pixel];
    }
  if (counts.empty()) return {};
  return QColor(std::max_element(counts.begin(), counts.end(), [](const auto &a, const auto &b) {
                  return a.second < b.second;
                })->first);
}

} // namespace

double RelativeLuminance(const QColor &colour) {
  return 0.2126 * Linear(colour.redF()) + 0.7152 * Linear(colour.greenF()) + 0.0722 * Linear(colour.blueF());
}

// The order of the colours does not matter. Equal colours give 1, and white on black gives 1.05 /
// 0.05 = 21.
double ContrastRatio(const QColor &a, const QColor &b) {
  const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor MostCommonColour(const QImage &image, const QRect &area) { return Mode(image, area, nullptr); }

QColor MostCommonOtherColour(const QImage &image, const QRect &area, const QColor &background) {
  return Mode(image, area, &background);
}

// Takes the colour that contrasts most with the background, because the blended pixels at the
// edges of letters lie between the two. Colours with fewer than least pixels are ignored; if none
// remains, the result is an invalid colour.
QColor TextColour(const QImage &image, const QRect &area, const QColor &background, int least) {
  QColor farthest;
  // Below any ratio, so the first colour that is frequent enough is accepted.
  double distance = -1;
  for (const auto &[pixel, count] : Counts(image, area)) {
    if (count < least) continue;
    const double apart = ContrastRatio(QColor(pixel), background);
    if (apart > distance) {
      distance = apart;
      farthest = QColor(pixel);
    }
  }
  return farthest;
}

// The negative width pads the description on the right to 44 characters; longer ones are not cut.
QString ContrastTable(const std::vector<ContrastRow> &rows) {
  QString table;
  for (const ContrastRow &row : rows)
    table += QStringLiteral("%1 | %2 on %3 | %4:1 (at least %5)%6\n")
                 .arg(row.what, -44)
                 .arg(row.foreground.name(), row.background.name())
                 .arg(row.ratio(), 0, 'f', 2)
                 .arg(row.least, 0, 'f', 1)
                 .arg(row.meets() ? QString() : QStringLiteral("  TOO LOW"));
  return table;
}

} // namespace kalvero::testing
