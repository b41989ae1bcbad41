/*
 * Paints one activity row by hand, with no child widgets. setItem stores the row and asks for a
 * repaint. paintEvent then takes the icon and colour from activityLook and fixes the two ends
 * first, the round mark on the left and the amount over the time on the right. The two middle
 * lines get whatever width is left between them, so the right column has to be measured before
 * they are drawn.
 */
#include "ui/home/activity_line.h"

#include "base/formatting.h"
#include "ui/kit/icons.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"
#include "ui/kit/theme_contrast.h"

#include <QPainter>
#include <QPainterPath>

ActivityLook activityLook(ActivityType type) {
  switch (type) {
    case ActivityType::purchaseLine:
      return {QStringLiteral("arrow_downward"), QColor(theme_colors::kBlue700)};
    case ActivityType::saleLine:
      return {QStringLiteral("arrow_upward"), QColor(theme_colors::kGreen700)};
    case ActivityType::customerPayment:
      return {QStringLiteral("payment"), QColor(theme_colors::kOrange700)};
    case ActivityType::partyPayment:
      return {QStringLiteral("money"), QColor(theme_colors::kTeal700)};
  }
  return {};
}

ActivityLine::ActivityLine(QWidget* parent) : QWidget(parent) {
  // The width is left wholly to the layout, so a long title cannot widen the list; the height
  // stays at the 56 px of sizeHint.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void ActivityLine::setItem(const ActivityItem& item) {
  item_ = item;
  // The text is painted, so a screen reader learns it only through this name.
  setAccessibleName(item_.title + QStringLiteral(" ") + formatAmount(item_.amount));
  update();
}

namespace {
QFont sized(const QFont& base, int pixels, QFont::Weight weight) {
  QFont font = base;
  font.setPixelSize(pixels);
  font.setWeight(weight);
  return font;
}
}  // namespace

void ActivityLine::paintEvent(QPaintEvent*) {
  const ActivityLook look = activityLook(item_.type);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);

  const QRectF mark(0, (height() - 36) / 2.0, 36, 36);
  QColor tint = look.colour;
  // Only the disc is faded; look.colour stays opaque for the icon drawn over it.
  tint.setAlphaF(0.12);
  painter.setPen(Qt::NoPen);
  painter.setBrush(tint);
  painter.drawEllipse(mark);
  Icons::paint(painter, look.icon, mark.adjusted(8, 8, -8, -8), look.colour);

  using namespace theme_metrics;
  const QFont amountFont = sized(font(), kTextBody, QFont::Bold);
  const QFont timeFont = sized(font(), kTextCaption, QFont::Normal);
  const QString amount = formatAmount(item_.amount);
  const QString time = RecentActivity::formatTime(item_.date);
  // The column is as wide as the wider of its two texts, so neither is cut.
  const int rightWidth =
      std::max(QFontMetrics(amountFont).horizontalAdvance(amount), QFontMetrics(timeFont).horizontalAdvance(time));
  const QRectF right(width() - rightWidth, 0, rightWidth, height());
  painter.setFont(amountFont);
  painter.setPen(readableText(look.colour, QColor(theme_colors::kSurface)));
  painter.drawText(QRectF(right.left(), 8, right.width(), 20), Qt::AlignRight | Qt::AlignVCenter, amount);
  painter.setFont(timeFont);
  painter.setPen(QColor(theme_colors::kHintText));
  painter.drawText(QRectF(right.left(), 30, right.width(), 18), Qt::AlignRight | Qt::AlignVCenter, time);

  // The middle: title and quantity on the first line, who and the receipt on the second.
  const double left = mark.right() + 12;
  // Clamped because a narrow widget can leave less than nothing between the mark and the amount.
  // At 320 px with a 60 px right column, left is 48 and middle is 260 - 12 - 48 = 200.
  const double middle = std::max(0.0, right.left() - 12 - left);
  const auto line = [&](double top, const QString& main, const QFont& mainFont, const QColor& mainColour,
                        const QString& extra, const QFont& extraFont, const QColor& extraColour) {
    const QFontMetrics extraMetrics(extraFont);
    // The extra text is reserved in full, with its 8 px gap, and only the main text is elided. Of
    // 200 px, a 50 px extra takes 58 and leaves 142.
    const int extraWidth = extra.isEmpty() ? 0 : extraMetrics.horizontalAdvance(extra) + 8;
    const int mainWidth = int(std::max(0.0, middle - extraWidth));
    const QString shown = QFontMetrics(mainFont).elidedText(main, Qt::ElideRight, mainWidth);
    // Measured after eliding, so that the extra follows the visible end of the main text and not
    // the end of its reserved space.
    const int shownWidth = QFontMetrics(mainFont).horizontalAdvance(shown);
    painter.setFont(mainFont);
    painter.setPen(mainColour);
    painter.drawText(QRectF(left, top, mainWidth, 20), Qt::AlignLeft | Qt::AlignVCenter, shown);
    if (extra.isEmpty()) return;
    painter.setFont(extraFont);
    painter.setPen(extraColour);
    painter.drawText(QRectF(left + shownWidth + 8, top, extraWidth, 20), Qt::AlignLeft | Qt::AlignVCenter, extra);
  };
  const QColor hint(theme_colors::kHintText);
  line(8, item_.title, sized(font(), kTextBody, QFont::Medium), QColor(theme_colors::kHeadingText),
       RecentActivity::quantityText(item_), sized(font(), kTextSmall, QFont::Normal), hint);
  line(29, item_.subtitle, sized(font(), kTextSmall, QFont::Normal), hint,
       item_.receiptNo ? QStringLiteral("#") + *item_.receiptNo : QString(), sized(font(), kTextCaption, QFont::Normal),
       hint);
}
