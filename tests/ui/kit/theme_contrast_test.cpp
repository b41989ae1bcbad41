// The theme's text colours against their backgrounds, by the WCAG contrast formula, and the
// darkening that keeps a page's hue readable.

#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_contrast.h"

#include <QColor>
#include <gtest/gtest.h>

namespace {

TEST(ThemeContrastTest, RatiosMatchTheFormulasKnownValues) {
  EXPECT_NEAR(contrastRatio(Qt::black, Qt::white), 21.0, 1e-9);
  EXPECT_NEAR(contrastRatio(Qt::white, Qt::white), 1.0, 1e-9);
  // Order does not matter; the accent on white is the 3.2:1 that body text may not use.
  EXPECT_NEAR(contrastRatio(QColor(0x1E, 0x90, 0xFF), Qt::white), 3.24, 0.01);
  EXPECT_NEAR(contrastRatio(Qt::white, QColor(0x1E, 0x90, 0xFF)), 3.24, 0.01);
  EXPECT_NEAR(contrastRatio(QColor(0x4C, 0xAF, 0x50), Qt::white), 2.78, 0.01);
}

TEST(ThemeContrastTest, EveryTextColourReadsOnItsBackground) {
  ASSERT_GT(kThemeTextPairCount, 0);
  for (int i = 0; i < kThemeTextPairCount; ++i) {
    const ThemeTextPair& pair = kThemeTextPairs[i];
    EXPECT_GE(contrastRatio(QColor::fromRgba(pair.text), QColor::fromRgba(pair.background)), pair.minimum)
        << pair.name;
  }
}

TEST(ThemeContrastTest, ReadableTextKeepsTheHueAndReachesTheRatio) {
  const QColor white(theme_colors::kSurface);
  const QColor page(theme_colors::kPageBackground);
  const QColor dark(theme_colors::kSnackBackground);
  const struct {
    const char* name;
    QColor colour;
    QColor background;
    double minimum;
    bool unchanged;
  } cases[] = {
      {"dark enough already", QColor(theme_colors::kText), white, kBodyTextContrast, true},
      {"green figure on white", QColor(theme_colors::kGreen), white, kBodyTextContrast, false},
      {"large green figure on white", QColor(theme_colors::kGreen), white, kLargeTextContrast, false},
      {"accent on the page", QColor(theme_colors::kAccent), page, kBodyTextContrast, false},
      {"teal on white", QColor(theme_colors::kTeal), white, kBodyTextContrast, false},
      {"grey on a dark surface is lightened", QColor(theme_colors::kMutedText), dark, kBodyTextContrast, false},
      {"already light enough on dark", QColor(theme_colors::kSnackText), dark, kBodyTextContrast, true},
  };
  for (const auto& c : cases) {
    const QColor shown = readableText(c.colour, c.background, c.minimum);
    EXPECT_GE(contrastRatio(shown, c.background), c.minimum) << c.name;
    if (c.unchanged) {
      EXPECT_EQ(shown, c.colour) << c.name;
      continue;
    }
    EXPECT_NE(shown, c.colour) << c.name;
    // The same hue, only as far from the original as the ratio needs.
    EXPECT_NEAR(shown.hslHueF(), c.colour.hslHueF(), 0.02) << c.name;
    EXPECT_LT(contrastRatio(shown, c.background), c.minimum + 0.25) << c.name << ": no darker than needed";
  }
}

}  // namespace
