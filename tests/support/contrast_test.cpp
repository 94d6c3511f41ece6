// SPDX-License-Identifier: MIT
// The contrast tool itself, against figures worked out by hand from WCAG's
// formula.
#include <gtest/gtest.h>

#include <QImage>

#include "contrast.h"

namespace kalvero::testing {
namespace {

struct RatioCase {
  QColor a;
  QColor b;
  double ratio;
};

class Ratio : public ::testing::TestWithParam<RatioCase> {};

TEST_P(Ratio, FollowsTheWcagFormula) {
  EXPECT_NEAR(ContrastRatio(GetParam().a, GetParam().b), GetParam().ratio, 0.01);
  EXPECT_NEAR(ContrastRatio(GetParam().b, GetParam().a), GetParam().ratio, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Colours, Ratio,
                         ::testing::Values(RatioCase{Qt::black, Qt::white, 21.0}, RatioCase{Qt::white, Qt::white, 1.0},
                                           // #777777: L = 0.1845, the classic 4.48:1 on white.
                                           RatioCase{QColor(0x77, 0x77, 0x77), Qt::white, 4.48},
                                           // Pure blue: L = 0.0722; on black 2.44:1.
                                           RatioCase{QColor(0, 0, 255), Qt::black, 2.44},
                                           // Yellow: L = 0.9278, on white 1.07:1.
                                           RatioCase{QColor(255, 255, 0), Qt::white, 1.07}));

TEST(Colours, ComeFromTheScreenshot) {
  QImage image(10, 10, QImage::Format_RGB32);
  image.fill(QColor(0xFF, 0xFF, 0xCA));
  for (int x = 2; x < 8; ++x) image.setPixelColor(x, 5, Qt::blue);
  image.setPixelColor(1, 5, QColor(200, 200, 250)); // an anti-aliased edge
  EXPECT_EQ(MostCommonColour(image, image.rect()), QColor(0xFF, 0xFF, 0xCA));
  EXPECT_EQ(MostCommonOtherColour(image, image.rect(), QColor(0xFF, 0xFF, 0xCA)), QColor(Qt::blue));
  // Thin text: more edge pixels than core ones, but each edge colour rare.
  for (int x = 0; x < 10; ++x) image.setPixelColor(x, 2, QColor(180 + x, 180, 240));
  for (int x = 3; x < 6; ++x) image.setPixelColor(x, 3, Qt::blue);
  EXPECT_EQ(TextColour(image, image.rect(), QColor(0xFF, 0xFF, 0xCA)), QColor(Qt::blue));
}

} // namespace
} // namespace kalvero::testing
