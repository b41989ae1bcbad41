/*
 * A push button that draws itself completely, using QPushButton only for its text, its press
 * handling and its state. The constructor settles the icon, the words and whether the card is
 * locked; paintEvent combines these with the live pressed, hover and focus state on each repaint.
 * Nothing changes the locked flag afterwards, so a change of rights needs a new card.
 */
#include "ui/users/access_entry_card.h"

#include "ui/kit/button_roles.h"
#include "ui/kit/focus_ring.h"
#include "ui/kit/icons.h"
#include "ui/kit/keyboard_rules.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr double kEntryTile = 44;
constexpr double kEntryIcon = 24;
constexpr double kEntryPadding = 16;

}  // namespace

// The title is kept as the button's own text, which paintEvent reads back through text(); the
// second line has no place in QPushButton and is kept in text_.
AccessEntryCard::AccessEntryCard(const QString& icon, const QString& title, const QString& text, bool locked,
                                 QWidget* parent)
    : QPushButton(title, parent), icon_(icon), text_(text), locked_(locked) {
  setAccessibleName(title);
  setAccessibleDescription(text);
  // The painted line is cut with an ellipsis when the card is narrow, so the tooltip keeps the
  // whole of it readable.
  setToolTip(text);
  setButtonRole(this, ButtonRole::accessTile);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  if (locked) {
    // Seen but not pressed, and skipped by Tab.
    setFocusPolicy(Qt::NoFocus);
    setEnabled(false);
  } else {
    setCursor(Qt::PointingHandCursor);
    pressOnEnter(this);
  }
}

void AccessEntryCard::paintEvent(QPaintEvent*) {
  using namespace theme_colors;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // A one pixel pen is centred on its path. Moving the edge in by half a pixel makes the border
  // cover whole pixels and keeps it inside the widget.
  const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  QPainterPath outline;
  outline.addRoundedRect(card, theme_metrics::kRadiusCard, theme_metrics::kRadiusCard);
  // The order matters: locked beats everything, and pressed is tested before hover because a
  // button held down by the mouse is usually under it too.
  const QRgb fill = locked_ ? kSurfaceContainerHighest : isDown() ? kPressedSurface : underMouse() ? kHoverSurface : kSurface;
  painter.fillPath(outline, QColor(fill));
  painter.setPen(QPen(QColor(kDivider), 1));
  painter.drawPath(outline);
  if (hasFocus()) paintFocusRing(painter, card, theme_metrics::kRadiusCard);

  // Centred vertically: at the hinted height of 76 the tile starts at (76 - 44) / 2 = 16, the same
  // as the padding on its left.
  const QRectF tile(kEntryPadding, (height() - kEntryTile) / 2, kEntryTile, kEntryTile);
  QPainterPath tilePath;
  tilePath.addRoundedRect(tile, theme_metrics::kRadiusMedium, theme_metrics::kRadiusMedium);
  painter.fillPath(tilePath, QColor(locked_ ? kDivider : kAccentContainer));
  const double inset = (kEntryTile - kEntryIcon) / 2;
  Icons::paint(painter, icon_, tile.adjusted(inset, inset, -inset, -inset), QColor(locked_ ? kGrey700 : kAccentText));

  const double endIcon = 24;
  const double textLeft = tile.right() + kEntryPadding;
  // What remains between the tile and the end icon. For a width of 320, textLeft is 16 + 44 + 16 =
  // 76 and the text gets 320 - 76 - 16 - 24 - 16 = 188.
  const double textWidth = width() - textLeft - kEntryPadding - endIcon - kEntryPadding;
  QFont titleFont = font();
  titleFont.setPixelSize(theme_metrics::kTextBodyLarge);
  titleFont.setWeight(QFont::DemiBold);
  QFont lineFont = font();
  lineFont.setPixelSize(theme_metrics::kTextLabel);
  const QFontMetrics titleMetrics(titleFont);
  const QFontMetrics lineMetrics(lineFont);
  // The title, a gap of 4 and the line are centred as one block, so larger fonts move both lines
  // together.
  const double top = (height() - titleMetrics.height() - 4 - lineMetrics.height()) / 2;
  painter.setFont(titleFont);
  painter.setPen(QColor(locked_ ? kMutedText : kHeadingText));
  painter.drawText(QRectF(textLeft, top, textWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   titleMetrics.elidedText(text(), Qt::ElideRight, int(textWidth)));
  painter.setFont(lineFont);
  painter.setPen(QColor(kMutedText));
  painter.drawText(QRectF(textLeft, top + titleMetrics.height() + 4, textWidth, lineMetrics.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, lineMetrics.elidedText(text_, Qt::ElideRight, int(textWidth)));
  const QRectF end(width() - kEntryPadding - endIcon, (height() - endIcon) / 2, endIcon, endIcon);
  Icons::paint(painter, locked_ ? QStringLiteral("lock") : QStringLiteral("chevron_right"), end,
               QColor(locked_ ? kGrey700 : kMutedText));
}
