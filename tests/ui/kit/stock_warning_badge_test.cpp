/*
 * Checks how a stock quantity becomes a level with its colour, text and subtle flag, and how the
 * badge widget shows that level. StockLevel::of is tested on plain numbers; the badge test then
 * lays out one badge per level and compares size hints and painted pixels with the level each
 * badge reports.
 */
#include "common/screenshots.h"
#include "ui/kit/stock_warning_badge.h"

#include <QHBoxLayout>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

using Kind = StockLevel::Kind;

TEST(StockWarningBadge, LevelsFollowTheThresholdsInOrder) {
  struct Case {
    double quantity;
    Kind kind;
    QRgb colour;
    const char* text;
    bool subtle;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The limits are 0, 5 and 10, each belonging to the lower level, and they are compared with the
  // raw quantity, not the rounded one. So 5.2 reads "5 left" but is Low, and 10.4 reads "10" but
  // is Enough.
  const Case cases[] = {
      {0, Kind::OutOfStock, 0xFFF44336, "Out of Stock", false},
      {-3.5, Kind::OutOfStock, 0xFFF44336, "Out of Stock", false},
      {0.4, Kind::Critical, 0xFFD32F2F, "0 left", false},  // above 0, rounds to 0
      {2.5, Kind::Critical, 0xFFD32F2F, "3 left", false},  // half away from zero
      {3.7, Kind::Critical, 0xFFD32F2F, "4 left", false},
      {5, Kind::Critical, 0xFFD32F2F, "5 left", false},
      {5.2, Kind::Low, 0xFFFF9800, "5 left", false},
      {10, Kind::Low, 0xFFFF9800, "10 left", false},
      {10.4, Kind::Enough, 0xFF4CAF50, "10", true},
      {250, Kind::Enough, 0xFF4CAF50, "250", true},
      {nan, Kind::Enough, 0xFF4CAF50, "NaN", true},  // fails every comparison
  };
  for (const Case& c : cases) {
    const StockLevel level = StockLevel::of(c.quantity);
    EXPECT_EQ(level.kind, c.kind) << c.quantity;
    EXPECT_EQ(level.colour, c.colour) << c.quantity;
    EXPECT_EQ(level.text, QString::fromLatin1(c.text)) << c.quantity;
    EXPECT_EQ(level.subtle, c.subtle) << c.quantity;
  }
}

TEST(StockWarningBadge, ThePillIsAsNarrowAsItsContentAndPaintsInTheLevelColour) {
  QWidget row;
  auto* layout = new QHBoxLayout(&row);
  std::vector<StockWarningBadge*> badges;
  for (double quantity : {0.0, 3.0, 8.0, 42.0}) {
    badges.push_back(new StockWarningBadge(quantity, &row));
    layout->addWidget(badges.back());
  }
  // The stretch takes the spare width of the row.
  layout->addStretch(1);
  row.setStyleSheet(QStringLiteral("background: white;"));
  row.resize(420, 40);
  row.show();
  saveScreenshot(row, QStringLiteral("kit"), QStringLiteral("stock_badges"));

  for (StockWarningBadge* badge : badges) {
    const QSize size = badge->sizeHint();
    EXPECT_EQ(size.height(), badge->height());
    EXPECT_GE(size.height(), 4 + 14 + 4);
    // Strictly more than 34, so the text must add some width of its own.
    EXPECT_GT(size.width(), 8 + 14 + 4 + 8);
    // The border, halfway down the left edge, is drawn in the level's colour.
    const QImage image = badge->grab().toImage();
    // Column 0 is the outermost one; halfway down it stays clear of the rounded corners.
    const QColor edge = image.pixelColor(0, image.height() / 2);
    const QColor colour = QColor::fromRgba(badge->level().colour);
    // Only the hue is compared, within 12 degrees, because blending with the white behind changes
    // saturation and lightness far more than hue.
    EXPECT_NEAR(edge.hue(), colour.hue(), 12) << badge->level().text.toStdString();
  }
  EXPECT_LT(badges[2]->sizeHint().width(), badges[0]->sizeHint().width()) << "\"8 left\" is narrower";
}

}  // namespace
