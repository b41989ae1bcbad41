/*
 * Draws a pill with an icon and a text for a stock level. The level is worked out once, when the
 * badge is made, and both its size and its painting start from it. pillSize() and paintPill() are
 * static and share the same paddings, icon size and text font, so a list can measure and paint the
 * pill without a widget. A change to the layout in one of them has to be made in the other too.
 */
#include "ui/kit/stock_warning_badge.h"
#include "ui/kit/theme_metrics.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kBadgePaddingX = 8;
constexpr int kBadgePaddingY = 4;
// The coordinates in paintLevelIcon() are written for this size and do not scale with it.
constexpr int kBadgeIconSize = 14;
constexpr int kBadgeGap = 4;
constexpr double kBadgeRadius = 12;

// The level's icon in a 14 x 14 box at the painter's origin, in `colour`.
void paintLevelIcon(QPainter& painter, StockLevel::Kind kind, const QColor& colour) {
  QPen pen(colour, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  switch (kind) {
    case StockLevel::Kind::OutOfStock:  // an exclamation mark in a ring
      painter.drawEllipse(QRectF(1.5, 1.5, 11, 11));
      painter.drawLine(QPointF(7, 4.3), QPointF(7, 7.6));
      // The pen's round cap turns the point into a dot 1.6 px across.
      painter.drawPoint(QPointF(7, 9.9));
      break;
    case StockLevel::Kind::Critical: {  // an exclamation mark in a warning triangle
      QPainterPath triangle;
      triangle.moveTo(7, 1.5);
      triangle.lineTo(13, 12.5);
      triangle.lineTo(1, 12.5);
      triangle.closeSubpath();
      painter.drawPath(triangle);
      painter.drawLine(QPointF(7, 5.6), QPointF(7, 8.6));
      painter.drawPoint(QPointF(7, 10.6));
      break;
    }
    case StockLevel::Kind::Low: {  // a line trending down with its arrow head
      const QPointF points[] = {{1, 4}, {5.5, 8.5}, {8, 6}, {12.5, 10.5}};
      painter.drawPolyline(points, 4);
      painter.drawLine(QPointF(12.5, 10.5), QPointF(12.5, 7));
      painter.drawLine(QPointF(12.5, 10.5), QPointF(9, 10.5));
      break;
    }
    case StockLevel::Kind::Enough: {  // a check on a filled circle
      // Without an outline the circle stays 13 px across; the white pen then draws the check over
      // it.
      painter.setPen(Qt::NoPen);
      painter.setBrush(colour);
      painter.drawEllipse(QRectF(0.5, 0.5, 13, 13));
      painter.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      const QPointF check[] = {{4, 7.2}, {6.2, 9.4}, {10.2, 5}};
      painter.drawPolyline(check, 3);
      break;
    }
  }
}
}  // namespace

StockWarningBadge::StockWarningBadge(double quantity, QWidget* parent, double lowThreshold, double criticalThreshold)
    : QWidget(parent), quantity_(quantity), level_(StockLevel::of(quantity, lowThreshold, criticalThreshold)) {
  // Keeps a layout from stretching the badge beyond its size hint.
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setToolTip(level_.text);
}

// Both measuring and painting go through here; a font changed in only one of them would make the
// text miss its pill.
QFont StockWarningBadge::textFont(const QFont& base) {
  QFont result = base;
  result.setPixelSize(theme_metrics::kTextSmall);
  result.setWeight(QFont::DemiBold);
  result.setLetterSpacing(QFont::AbsoluteSpacing, 0.4);
  return result;
}

QSize StockWarningBadge::pillSize(const StockLevel& level, const QFont& font) {
  const QFontMetrics metrics(textFont(font));
  // A text 40 px wide gives 8 + 14 + 4 + 40 + 8 = 74. The height follows the taller of icon and
  // text: a font 16 px high gives 4 + 16 + 4 = 24.
  const int width = kBadgePaddingX + kBadgeIconSize + kBadgeGap + metrics.horizontalAdvance(level.text) + kBadgePaddingX;
  const int height = kBadgePaddingY + std::max(kBadgeIconSize, metrics.height()) + kBadgePaddingY;
  return {width, height};
}

QSize StockWarningBadge::sizeHint() const { return pillSize(level_, font()); }

void StockWarningBadge::paintPill(QPainter& painter, const QRectF& area, const StockLevel& level, const QFont& font) {
  // A list passes in its own painter, so its pen, brush, font and hints are put back at the end.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor colour = QColor::fromRgba(level.colour);
  QColor fill = colour;
  fill.setAlphaF(level.subtle ? 0.10f : 0.15f);
  QColor border = colour;
  if (level.subtle) border.setAlphaF(0.30f);

  // A 1 px pen is centred on its path; half a pixel inwards keeps the whole border inside the
  // area.
  const QRectF pill = area.adjusted(0.5, 0.5, -0.5, -0.5);
  painter.setPen(QPen(border, 1));
  painter.setBrush(fill);
  painter.drawRoundedRect(pill, kBadgeRadius, kBadgeRadius);

  // Limits the shift of the origin to the icon, since the text below is placed in the area's own
  // coordinates.
  painter.save();
  painter.translate(area.left() + kBadgePaddingX, area.top() + (area.height() - kBadgeIconSize) / 2.0);
  paintLevelIcon(painter, level.kind, colour);
  painter.restore();

  painter.setFont(textFont(font));
  painter.setPen(colour);
  // Starts 8 + 14 + 4 = 26 px in and runs to the area's right edge, so the right padding is spare
  // room for the text.
  const QRectF textArea(area.left() + kBadgePaddingX + kBadgeIconSize + kBadgeGap, area.top(),
                        area.width() - (kBadgePaddingX + kBadgeIconSize + kBadgeGap), area.height());
  painter.drawText(textArea, Qt::AlignVCenter | Qt::AlignLeft, level.text);
  painter.restore();
}

void StockWarningBadge::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paintPill(painter, QRectF(rect()), level_, font());
}
