/*
 * Paints one quick-sell tile: the price over a two-part pill on the right, and the name, category
 * and stock badge on the left. Each paint asks the two callbacks for the item and its state, so no
 * row data is kept here; only the icons are made ahead. The pill's place is worked out from the
 * tile's rectangle alone, and the undo and sell parts are cut from it, so a change to pillArea
 * moves both parts and the column left for the text.
 */
#include "ui/sales/quick_sell_delegate.h"

#include "base/number_text.h"
#include "ui/kit/focus_ring.h"
#include "ui/kit/icons.h"
#include "ui/kit/stock_level.h"
#include "ui/kit/stock_warning_badge.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <algorithm>

namespace {

using namespace theme_metrics;

constexpr int kTilePaddingX = 12;
constexpr int kTilePaddingY = 10;
constexpr int kTileGap = 12;
constexpr int kPillIconSize = 18;
constexpr QRgb kUndoGround = theme_colors::kGrey700;
constexpr QRgb kUndoGroundOff = theme_colors::kInertControl;
constexpr QRgb kSellGround = theme_colors::kGreen700;
constexpr QRgb kSellGroundOff = theme_colors::kInertFill;
constexpr QRgb kSellTextOff = theme_colors::kGrey700;

QFont tileFont(const QFont& base, int size, int weight) {
  QFont font = base;
  // Sizes are in pixels, to agree with the tile's pixel layout.
  font.setPixelSize(size);
  font.setWeight(QFont::Weight(weight));
  return font;
}

// Up to `maxLines` lines of `text` in `width`, the last cut with "…" when the text goes on.
QStringList tileNameLines(const QString& text, const QFont& font, int width, int maxLines) {
  QStringList lines;
  QTextLayout layout(text, font);
  layout.beginLayout();
  while (lines.size() < maxLines) {
    QTextLine line = layout.createLine();
    // An invalid line means the text is used up before maxLines is reached.
    if (!line.isValid()) break;
    line.setLineWidth(width);
    const bool last = lines.size() + 1 == maxLines;
    if (last) {
      // The cut is made on all the text that remains, not on this line's share. That share was
      // already wrapped to the width, so it would hardly ever need the "…" that tells the reader
      // more follows.
      lines << QFontMetrics(font).elidedText(text.mid(line.textStart()).simplified(), Qt::ElideRight, width);
      break;
    }
    // Trimming drops the space left at the point where the line wrapped.
    lines << text.mid(line.textStart(), line.textLength()).trimmed();
  }
  layout.endLayout();
  return lines;
}

}  // namespace

QuickSellDelegate::QuickSellDelegate(ItemOf itemOf, StateOf stateOf, QObject* parent)
    : QStyledItemDelegate(parent),
      itemOf_(std::move(itemOf)),
      stateOf_(std::move(stateOf)),
      sellIcon_(Icons::icon(QStringLiteral("point_of_sale"), Qt::white, kPillIconSize)),
      sellIconOff_(Icons::icon(QStringLiteral("point_of_sale"), QColor::fromRgb(kSellTextOff), kPillIconSize)),
      outIcon_(Icons::icon(QStringLiteral("block"), QColor::fromRgb(kSellTextOff), kPillIconSize)),
      undoIcon_(Icons::icon(QStringLiteral("undo"), Qt::white, kPillIconSize)) {}

QRect QuickSellDelegate::pillArea(const QRect& tile) {
  // QRect::right() and bottom() name the last pixel inside, hence the + 1. For a tile at 0 with
  // width 300, right() is 299 and the pill ends 12 pixels short of 300.
  return {tile.right() + 1 - kTilePaddingX - kPillWidth, tile.bottom() + 1 - kTilePaddingY - kPillHeight, kPillWidth,
          kPillHeight};
}

QRect QuickSellDelegate::undoArea(const QRect& tile) {
  const QRect pill = pillArea(tile);
  return {pill.left(), pill.top(), kPillWidth / 4, kPillHeight};
}

QRect QuickSellDelegate::sellArea(const QRect& tile) {
  const QRect pill = pillArea(tile);
  // The extra pixel belongs to neither part. Were the pill 100 wide, undo would take 0 to 24,
  // pixel 25 would stay free, and sell would take the 74 from 26 on.
  const int undoWidth = kPillWidth / 4 + 1;
  return {pill.left() + undoWidth, pill.top(), kPillWidth - undoWidth, kPillHeight};
}

QSize QuickSellDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
  // The item is not looked at, so all tiles have one size.
  return {tileWidth_, kTileHeight};
}

void QuickSellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const QuickSellRules::Tile* item = itemOf_(index);
  // Leaving before save() keeps save and restore paired.
  if (!item) return;
  const QuickSellTileState state = stateOf_(*item);
  const QRect tile = option.rect;
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setPen(QPen(QColor::fromRgb(theme_colors::kDivider), 1));
  painter->setBrush(QColor::fromRgb(theme_colors::kSurface));
  // A one-pixel pen is centred on its path. The half-pixel inset puts the border on whole pixels
  // and inside the tile.
  painter->drawRoundedRect(QRectF(tile).adjusted(0.5, 0.5, -0.5, -0.5), kRadiusCard, kRadiusCard);
  if (option.state.testFlag(QStyle::State_HasFocus)) paintFocusRing(*painter, QRectF(tile), kRadiusCard);

  // Right: the price over the pill.
  const QFont priceFont = tileFont(option.font, kTextSubtitle, kWeightBold);
  const QRect pill = pillArea(tile);
  const QRect priceArea(pill.left(), tile.top() + kTilePaddingY, pill.width(), pill.top() - tile.top() - kTilePaddingY);
  painter->setFont(priceFont);
  painter->setPen(QColor::fromRgb(theme_colors::kBodyText));
  painter->drawText(priceArea, Qt::AlignRight | Qt::AlignTop, numberTextFixed2(item->price));
  // Without the right to sell the pill is not drawn, but its space stays reserved, so the text
  // column is the same width either way.
  if (state.maySell) paintPill(*painter, tile, *item, state);

  // Left: the name, the category and the stock badge.
  const int left = tile.left() + kTilePaddingX;
  // The floor of 24 keeps the width positive for wrapping and eliding on a very narrow tile.
  const int width = std::max(24, pill.left() - kTileGap - left);
  const QFont nameFont = tileFont(option.font, kTextBody, kWeightBold);
  const QFont categoryFont = tileFont(option.font, kTextSmall, kWeightNormal);
  const QString category = item->category.trimmed();
  const StockLevel level = StockLevel::of(item->quantity);
  const QSize badge = StockWarningBadge::pillSize(level, option.font);
  const int categoryHeight = category.isEmpty() ? 0 : QFontMetrics(categoryFont).height();
  const int nameRoom = tile.height() - 2 * kTilePaddingY - badge.height() - categoryHeight - 4;
  const int nameLines = std::clamp(nameRoom / QFontMetrics(nameFont).height(), 1, 2);
  int y = tile.top() + kTilePaddingY;
  painter->setFont(nameFont);
  painter->setPen(QColor::fromRgb(theme_colors::kBodyText));
  for (const QString& line : tileNameLines(item->name, nameFont, width, nameLines)) {
    const int lineHeight = QFontMetrics(nameFont).height();
    painter->drawText(QRect(left, y, width, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, line);
    y += lineHeight;
  }
  if (!category.isEmpty()) {
    painter->setFont(categoryFont);
    painter->setPen(QColor::fromRgb(theme_colors::kMutedText));
    const QString shown = QFontMetrics(categoryFont).elidedText(category, Qt::ElideRight, width);
    painter->drawText(QRect(left, y, width, categoryHeight), Qt::AlignLeft | Qt::AlignVCenter, shown);
  }
  // Placed from the bottom edge, so the badge does not move with the number of name lines.
  const QRect badgeArea(left, tile.bottom() + 1 - kTilePaddingY - badge.height(), std::min(badge.width(), width),
                        badge.height());
  StockWarningBadge::paintPill(*painter, QRectF(badgeArea), level, option.font);
  painter->restore();
}

void QuickSellDelegate::paintPill(QPainter& painter, const QRect& tile, const QuickSellRules::Tile& item,
                                  const QuickSellTileState& state) const {
  const QRect pill = pillArea(tile);
  QPainterPath rounded;
  rounded.addRoundedRect(QRectF(pill), kPillHeight / 2.0, kPillHeight / 2.0);
  painter.save();
  // The parts below are filled as plain rectangles; this clip rounds the pill's ends and holds
  // until restore().
  painter.setClipPath(rounded);
  painter.setPen(Qt::NoPen);
  // This white shows through the free pixel between the parts as a dividing line.
  painter.fillRect(pill, Qt::white);

  const QRect undo = undoArea(tile);
  painter.fillRect(undo, QColor::fromRgb(state.undoEnabled() ? kUndoGround : kUndoGroundOff));
  undoIcon_.paint(&painter, QRect(undo.center().x() - 7, undo.center().y() - 7, 14, 14));
  // A pale layer grows from the left as the hold goes on: 0.5 covers half of the undo part. The
  // cap at 1.0 keeps it from spilling into the sell part.
  if (state.holdProgress > 0) {
    QColor fill(Qt::white);
    fill.setAlphaF(0.35f);
    painter.fillRect(QRectF(undo.left(), undo.top(), undo.width() * std::min(1.0, state.holdProgress), undo.height()),
                     fill);
  }

  const QRect sell = sellArea(tile);
  const bool canSell = state.canSell(item);
  painter.fillRect(sell, QColor::fromRgb(canSell ? kSellGround : kSellGroundOff));
  if (state.busy) {
    // A running sale or undo: a ring in place of the words.
    painter.setPen(QPen(canSell ? Qt::white : QColor::fromRgb(kSellTextOff), 2, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree. The arc starts at twelve o'clock and runs
    // clockwise for three quarters, leaving the upper left open.
    painter.drawArc(QRect(sell.center().x() - 8, sell.center().y() - 8, 16, 16), 90 * 16, -270 * 16);
  } else {
    const bool out = state.outOfStock(item);
    const QString word = out ? QStringLiteral("Out") : QStringLiteral("Sell");
    // The painter still has the price font here; tileFont replaces its size and weight and keeps
    // the family.
    const QFont wordFont = tileFont(painter.font(), kTextBody, kWeightBold);
    const int wordWidth = QFontMetrics(wordFont).horizontalAdvance(word);
    // Icon, gap and word are centred as one group, so the start shifts with the width of the word.
    const int start = sell.center().x() - (kPillIconSize + kSpaceSmall + wordWidth) / 2;
    // Being out of stock is tested first, so its icon wins over the plain disabled one.
    const QIcon& icon = out ? outIcon_ : canSell ? sellIcon_ : sellIconOff_;
    icon.paint(&painter, QRect(start, sell.center().y() - kPillIconSize / 2, kPillIconSize, kPillIconSize));
    painter.setFont(wordFont);
    painter.setPen(canSell ? QColor(Qt::white) : QColor::fromRgb(kSellTextOff));
    painter.drawText(QRect(start + kPillIconSize + kSpaceSmall, sell.top(), wordWidth + 2, sell.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, word);
  }
  painter.restore();
}
