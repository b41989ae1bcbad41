/*
 * Lays out and paints the cards of a record list, and answers which button or tooltip lies under a
 * point. Painting, hit testing and tooltips all take their rectangles from geometry(), while
 * sizeHint uses cardHeight, which has to reserve the room that geometry() fills. Hover, keyboard
 * and margin settings are stored by setters and read at the next paint. Frames and discs come from
 * a pixmap cache and adjusted text colours from a small table, so repeated paints skip that work.
 */
#include "ui/kit/record_card_delegate.h"

#include "ui/kit/cached_pixmap.h"
#include "ui/kit/record_list_model.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"
#include "ui/kit/theme_contrast.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QTextOption>
#include <algorithm>

namespace {

// Also halved for tighter places, such as the space above the chips and between them.
constexpr int kGap = 8;
constexpr int kPadX = 12;
constexpr int kPadY = 10;
// Also a floor for the card's content height, even when the card has no leading icon.
constexpr int kIconBox = 40;
// The circle of a card's initials, and the small icons before a line's or a chip's text.
constexpr int kInitialsBox = 48;
constexpr int kSmallIcon = 14;
constexpr int kSmallIconGap = 4;
constexpr int kFootHeight = 36;
constexpr int kFootRadius = 8;
constexpr int kIconSize = 22;
constexpr int kActionBox = 36;
constexpr int kBadgeHeight = 22;
constexpr int kBadgePad = 8;
constexpr int kRadius = 10;
// The card's own surface. Not the view's base: a bare list's base is no brush at all, so that the
// page shows between the cards.
const QColor kCardSurface = QColor::fromRgb(theme_colors::kSurface);
const QColor kBorder(theme_colors::kDivider);
const QColor kHoverBorder(theme_colors::kBorderLight);
// The secondary text on white reaches 9:1; the focus ring is the accent.
const QColor kLineColour = QColor::fromRgb(theme_colors::kSecondaryText);
const QColor kFocus = QColor::fromRgb(theme_colors::kAccent);

// Replaces the size and weight and keeps the rest of the base font, such as its family.
QFont sized(const QFont& base, int pixels, bool bold) {
  QFont font = base;
  font.setPixelSize(pixels);
  font.setWeight(bold ? QFont::DemiBold : QFont::Normal);
  return font;
}
QFont titleFont(const QFont& base) { return sized(base, theme_metrics::kTextBodyLarge, true); }
QFont lineFont(const QFont& base, bool bold = false) { return sized(base, theme_metrics::kTextLabel, bold); }
QFont amountFont(const QFont& base) { return sized(base, theme_metrics::kTextBodyLarge, true); }
QFont badgeFont(const QFont& base) { return sized(base, theme_metrics::kTextSmall, true); }

// The colour of the card under its texts: the base with the review tint laid over it.
QColor cardSurface(const QColor& base, const std::optional<QColor>& tint) {
  if (!tint) return base;
  // Ordinary alpha blending: a base channel of 1.0 under a tint of 0.2 at alpha 0.25 gives 0.75 +
  // 0.05 = 0.8. The result is opaque, as the contrast check needs one solid colour.
  const double a = tint->alphaF();
  return QColor::fromRgbF(float(base.redF() * (1 - a) + tint->redF() * a),
                          float(base.greenF() * (1 - a) + tint->greenF() * a),
                          float(base.blueF() * (1 - a) + tint->blueF() * a));
}

// Measured in bold for normal lines too, so the rows are equally high whatever their weight.
int lineHeight(const QFont& base) { return QFontMetrics(lineFont(base, true)).height() + 2; }

// May be null; sizeHint and paint both check for that.
const RecordCard* cardOf(const QModelIndex& index) { return RecordListModel::cardAt(index); }

// The position of the first foot action among the card's actions, or -1 when it has none.
int footActionOf(const RecordCard& card) {
  for (qsizetype i = 0; i < card.actions.size(); ++i)
    if (card.actions[i].foot) return int(i);
  return -1;
}
bool hasFoot(const RecordCard& card) { return card.footBadge.has_value() || footActionOf(card) >= 0; }
// Initials win over an icon, and paint() chooses in the same order. With neither, the result is 0
// and the texts start at the card's left padding.
int leadingBox(const RecordCard& card) {
  return !card.initials.text.isEmpty() ? kInitialsBox : !card.icon.isNull() ? kIconBox : 0;
}
// The lines by the row they stand on: a text on the same line joins the row before it.
int lineRowCount(const QList<CardText>& lines) {
  int rows = 0;
  // The first text opens a row even when it is marked as continuing one. Three texts with the
  // second on the same line make two rows.
  for (qsizetype i = 0; i < lines.size(); ++i)
    if (i == 0 || !lines[i].sameLine) ++rows;
  return rows;
}
// The height of the title, the lines' rows and the chips' row.
int cardTextHeight(const QFont& font, const RecordCard& card) {
  // Chips add 8 / 2 + 22 = 26 pixels. geometry() stacks the same parts in the same order, so a
  // change here needs one there.
  return QFontMetrics(titleFont(font)).height() + lineRowCount(card.lines) * lineHeight(font) +
         (card.chips.isEmpty() ? 0 : kGap / 2 + kBadgeHeight);
}
// The divider, the foot and the gaps around them, below the card's top part.
int footExtent(const RecordCard& card) { return hasFoot(card) ? 2 * kGap + 1 + kFootHeight : 0; }

// Where a text goes in its box: after its icon when it has one.
QRect textBox(const QRect& box, const QIcon& icon) {
  return icon.isNull() ? box : box.adjusted(kSmallIcon + kSmallIconGap, 0, 0, 0);
}
QRect smallIconBox(const QRect& box) {
  // QRect::center() rounds down for an even height, which the added 1 makes up for: in a box 22
  // high the icon starts at 10 - 7 + 1 = 4 and leaves 4 pixels above and below.
  return QRect(box.left(), box.center().y() - kSmallIcon / 2 + 1, kSmallIcon, kSmallIcon);
}
int iconAndTextWidth(const QIcon& icon, const QString& text, const QFont& font) {
  // The 2 spare pixels leave some slack, so a text given just this width is not elided by
  // drawLine.
  return (icon.isNull() ? 0 : kSmallIcon + kSmallIconGap) + QFontMetrics(font).horizontalAdvance(text) + 2;
}
bool plainBadge(const CardBadge& badge) { return !badge.background.isValid() && !badge.border.isValid(); }

// Draws `text` in `box`, cut with "…" when it does not fit. A text written right to left (an Urdu
// name) keeps its own order but starts where the card's other lines start, so the card reads as
// one block.
void drawLine(QPainter& painter, const QRect& box, const QString& text, const QFont& font, const QColor& colour) {
  const QFontMetrics metrics(font);
  const QString shown = metrics.elidedText(text, Qt::ElideRight, box.width());
  const bool rtl = text.isRightToLeft();
  // Without AlignAbsolute, Qt would mirror the left alignment for a right-to-left text and push it
  // to the other side.
  QTextOption option(Qt::AlignVCenter | Qt::AlignAbsolute | Qt::AlignLeft);
  option.setTextDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
  option.setWrapMode(QTextOption::NoWrap);
  painter.setFont(font);
  painter.setPen(colour);
  painter.drawText(QRectF(box), shown, option);
}

bool cutShort(const QString& text, const QFont& font, int width) {
  return QFontMetrics(font).horizontalAdvance(text) > width;
}

}  // namespace

RecordCardDelegate::RecordCardDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

// An estimate from a number of single-row lines, for when there is no card to measure. It adds the
// standard gap in place of margins and knows nothing of chips or a foot.
int RecordCardDelegate::cardHeight(const QFont& font, qsizetype lineCount) {
  const int text = QFontMetrics(titleFont(font)).height() + int(lineCount) * lineHeight(font);
  return std::max({text, kIconBox, kActionBox}) + 2 * kPadY + kGap;
}

// The tallest of the texts, the leading box and a button sets the height; padding, the foot and
// the margins are added to it.
int RecordCardDelegate::cardHeight(const QFont& font, const RecordCard& card, const QMargins& margins) {
  return std::max({cardTextHeight(font, card), leadingBox(card), kIconBox, kActionBox}) + 2 * kPadY +
         footExtent(card) + margins.top() + margins.bottom();
}

// Space is handed out in a fixed order: the foot from the bottom, the leading box from the left,
// then buttons, amount and badges from the right. The texts get what is left between them.
RecordCardDelegate::Geometry RecordCardDelegate::geometry(const QRect& itemRect, const RecordCard& card,
                                                          const QFont& font, const QMargins& margins) {
  Geometry g;
  g.card = itemRect.marginsRemoved(margins);
  // The right side gets half the padding because a button's box already leaves (36 - 22) / 2 = 7
  // pixels around its icon.
  QRect inner = g.card.adjusted(kPadX, kPadY, -kPadX / 2, -kPadY);
  if (hasFoot(card)) {
    // QRect::bottom() is the last row inside the rectangle, hence the added 1: with a bottom of 99
    // the foot starts at 64 and covers 64 to 99, which is 36 rows.
    g.foot = QRect(g.card.left() + kPadX, inner.bottom() + 1 - kFootHeight, g.card.width() - 2 * kPadX, kFootHeight);
    const int dividerY = g.foot.top() - kGap - 1;
    g.divider = QLine(g.card.left() + 1, dividerY, g.card.right() - 1, dividerY);
    inner.setBottom(dividerY - kGap);
  }
  // Taken after the foot has been cut off, so that icon, buttons and badges centre on the part
  // above the divider.
  const int middle = inner.center().y();
  int left = inner.left();
  if (const int box = leadingBox(card); box > 0) {
    g.icon = QRect(left, middle - box / 2, box, box);
    left += box + kPadX;
  }
  // The buttons at the end, left to right in the actions' order; a foot action is the foot.
  const auto buttons = std::count_if(card.actions.begin(), card.actions.end(),
                                     [](const CardAction& action) { return !action.foot; });
  // The left edge of the first button: two buttons start 72 pixels before the inner right end.
  // From here on, this value moves left as the amount and the badges take their space.
  int right = inner.right() + 1 - int(buttons) * kActionBox;
  for (int x = right; const CardAction& action : card.actions) {
    if (action.foot) {
      // A foot action still gets an entry, so the rectangles keep the same positions as the card's
      // actions. actionAt and paint() index one list with the other's position.
      g.actions.append(g.foot);
      continue;
    }
    g.actions.append(QRect(x, middle - kActionBox / 2, kActionBox, kActionBox));
    x += kActionBox;
  }
  if (buttons > 0) right -= kGap / 2;
  if (!card.amount.text.isEmpty()) {
    const int width = QFontMetrics(amountFont(font)).horizontalAdvance(card.amount.text) + 2;
    right -= width;
    g.amount = QRect(right, inner.top(), width, inner.height());
    right -= kPadX;
  }
  const QFontMetrics badgeMetrics(badgeFont(font));
  // Walks backwards because space is taken from the right; prepending puts the rectangles back in
  // the badges' own order.
  for (qsizetype i = card.badges.size() - 1; i >= 0; --i) {
    const int width = badgeMetrics.horizontalAdvance(card.badges[i].text) + 2 * kBadgePad;
    right -= width;
    g.badges.prepend(QRect(right, middle - kBadgeHeight / 2, width, kBadgeHeight));
    right -= kGap;
  }
  // On a narrow card the right-hand parts can use up the whole width. The maximum then gives the
  // texts zero width instead of a negative one.
  const int textRight = std::max(left, right - kGap / 2);
  const int titleHeight = QFontMetrics(titleFont(font)).height();
  int top = middle - cardTextHeight(font, card) / 2;
  g.title = QRect(left, top, textRight - left, titleHeight);
  // Steps one line back, because the first row adds a line height before it is placed. With a
  // title of 20 and lines of 18, top moves by 2 and then by 18, ending just under the title.
  top += titleHeight - lineHeight(font);
  // Each text of a row takes what it needs, the row's last the rest; what finds no room is empty.
  for (int x = left, i = 0; i < int(card.lines.size()); ++i) {
    const CardText& line = card.lines[i];
    if (i == 0 || !line.sameLine) {
      top += lineHeight(font);
      x = left;
    }
    const bool rowGoesOn = i + 1 < card.lines.size() && card.lines[i + 1].sameLine;
    const int wanted = rowGoesOn ? iconAndTextWidth(line.icon, line.text, lineFont(font, line.bold)) : textRight - x;
    // With 50 pixels left, a text that wants 80 gets 50. The next one on that row starts beyond
    // the right edge, so its room is negative and becomes 0.
    const int width = std::clamp(wanted, 0, std::max(0, textRight - x));
    g.lines.append(QRect(x, top, width, lineHeight(font)));
    x += width + kPadX;
  }
  // Moves from the top of the last row to below it. Without any lines this ends just under the
  // title, because of the step back above.
  top += lineHeight(font) + kGap / 2;
  for (int x = left; const CardBadge& chip : card.chips) {
    // Side padding is for a chip with a background or a border; a plain one is just its icon and
    // text.
    const int wanted = iconAndTextWidth(chip.icon, chip.text, badgeFont(font)) + (plainBadge(chip) ? 0 : 2 * kBadgePad);
    const int width = std::clamp(wanted, 0, std::max(0, textRight - x));
    g.chips.append(QRect(x, top, width, kBadgeHeight));
    x += width + kGap / 2;
  }
  return g;
}

// Font and margins must be the ones used for painting, or the tested boxes will not match those on
// screen. Disabled actions are returned as well, so the caller has to check that before pressing
// one.
int RecordCardDelegate::actionAt(const QRect& itemRect, const RecordCard& card, const QFont& font,
                                 const QPoint& point, const QMargins& margins) {
  const Geometry g = geometry(itemRect, card, font, margins);
  for (qsizetype i = 0; i < g.actions.size(); ++i)
    if (g.actions[i].contains(point)) return int(i);
  return -1;
}

QString RecordCardDelegate::tipAt(const QRect& itemRect, const RecordCard& card, const QFont& font,
                                  const QPoint& point, const QMargins& margins) {
  const Geometry g = geometry(itemRect, card, font, margins);
  const int action = actionAt(itemRect, card, font, point, margins);
  // A button's tip comes first, whether or not any text of the card is cut.
  if (action >= 0) return card.actions[action].tip;
  bool cut = cutShort(card.title, titleFont(font), g.title.width());
  // A line squeezed to zero width counts as cut too, so its text can still be read in the tooltip.
  // Chips, badges and the amount are not examined.
  for (qsizetype i = 0; i < card.lines.size(); ++i)
    cut = cut || cutShort(card.lines[i].text, lineFont(font, card.lines[i].bold),
                          textBox(g.lines[i], card.lines[i].icon).width());
  // A point in the margins around the card gets no tooltip.
  if (!cut || !g.card.contains(point)) return QString();
  QStringList texts{card.title};
  for (const CardText& line : card.lines) texts << line.text;
  return texts.join(QLatin1Char('\n'));
}

// Only stores the values: nothing here tells the view to lay out or repaint, so that is up to the
// caller.
void RecordCardDelegate::setCardLayout(const QMargins& margins, int itemWidth, int minimumHeight) {
  margins_ = margins;
  itemWidth_ = itemWidth;
  minimumHeight_ = minimumHeight;
}

// The persistent index follows its row when rows are inserted or moved, so the highlight stays
// with the same record. The caller repaints the affected cards.
void RecordCardDelegate::setHover(const QPersistentModelIndex& index, int action) {
  hoverIndex_ = index;
  hoverAction_ = action;
}

// Kept apart from the hover, so the mouse and the keys can mark different buttons at once. The
// mark shows only while the card has the focus.
void RecordCardDelegate::setKeyboardAction(const QPersistentModelIndex& index, int action) {
  keyboardIndex_ = index;
  keyboardAction_ = action;
}

void RecordCardDelegate::paintCardFrame(QPainter& painter, const QRect& card, const QColor& base,
                                        const std::optional<QColor>& tint, const QPen& border,
                                        qreal pixelRatio) const {
  // The frame is drawn a pixel larger all round, so a wide focus ring is not cut at its edge.
  const QSize size = card.size() + QSize(2, 2);
  // The key has to name each varying input of the drawing below, or a card could get a frame made
  // for another one. Size and pixel ratio are passed to the cache separately.
  const QString key = QStringLiteral("card|%1|%2|%3|%4")
                          .arg(base.rgba())
                          .arg(tint ? QString::number(tint->rgba()) : QString())
                          .arg(border.color().rgba())
                          .arg(border.widthF());
  const QPixmap frame = cachedPixmap(key, size, pixelRatio, [&](QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The half-pixel inset puts a one-pixel border on pixel centres, which keeps it sharp. A focus
    // ring 2 wide then covers 0.5 to 2.5, still inside the enlarged picture.
    shape.addRoundedRect(QRectF(1, 1, card.width(), card.height()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    p.fillPath(shape, base);
    if (tint) p.fillPath(shape, *tint);
    p.setPen(border);
    p.drawPath(shape);
  });
  // Moves back by the extra pixel, so the frame lines up with the card's rectangle.
  painter.drawPixmap(card.topLeft() - QPoint(1, 1), frame);
}

void RecordCardDelegate::paintInitials(QPainter& painter, const QRect& box, const RecordCard& card,
                                       qreal pixelRatio) const {
  const QColor disc =
      card.iconBackground.isValid() ? card.iconBackground : QColor::fromRgb(theme_colors::kAccentContainer);
  painter.drawPixmap(box.topLeft(),
                     cachedPixmap(QStringLiteral("disc|%1").arg(disc.rgba()), box.size(), pixelRatio, [&](QPainter& p) {
                       p.setRenderHint(QPainter::Antialiasing);
                       p.setPen(Qt::NoPen);
                       p.setBrush(disc);
                       p.drawEllipse(QRect(QPoint(0, 0), box.size()));
                     }));
  const CardText& initials = card.initials;
  painter.setFont(sized(painter.font(), theme_metrics::kTextBodyLarge, initials.bold));
  painter.setPen(
      readable(initials.colour.isValid() ? initials.colour : QColor::fromRgb(theme_colors::kAccentText), disc));
  painter.drawText(box, Qt::AlignCenter, initials.text);
}

void RecordCardDelegate::paintChips(QPainter& painter, const Geometry& g, const RecordCard& card) const {
  // The painter's font is whatever was set last; badgeFont replaces its size and weight, so that
  // leftover does no harm.
  const QFont font = badgeFont(painter.font());
  const QColor surface = cardSurface(kCardSurface, card.tint);
  for (qsizetype i = 0; i < card.chips.size(); ++i) {
    const CardBadge& chip = card.chips[i];
    QRect box = g.chips[i];
    // No room was left for this chip in geometry(), so it is dropped whole.
    if (box.width() <= 0) continue;
    if (!plainBadge(chip)) {
      painter.setPen(chip.border.isValid() ? QPen(chip.border) : QPen(Qt::NoPen));
      painter.setBrush(chip.background.isValid() ? QBrush(chip.background) : QBrush(Qt::NoBrush));
      painter.drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), kBadgeHeight / 2.0, kBadgeHeight / 2.0);
      box.adjust(kBadgePad, 0, -kBadgePad, 0);
    }
    if (!chip.icon.isNull()) chip.icon.paint(&painter, smallIconBox(box));
    // A translucent background lets the card show through, so only a fully opaque one is taken as
    // the colour behind the text.
    const QColor under = chip.background.isValid() && chip.background.alpha() == 255 ? chip.background : surface;
    drawLine(painter, textBox(box, chip.icon), chip.text, font,
             readable(chip.foreground.isValid() ? chip.foreground : kLineColour, under));
  }
}

void RecordCardDelegate::paintFoot(QPainter& painter, const Geometry& g, const RecordCard& card,
                                   const QModelIndex& index, bool focused) const {
  // An empty rectangle means the card has neither a foot badge nor a foot action. Past this point
  // one of them exists, so the lookup further down cannot give -1.
  if (g.foot.isEmpty()) return;
  painter.setPen(QPen(kBorder, 1));
  painter.drawLine(g.divider);
  const QRectF box = QRectF(g.foot).adjusted(0.5, 0.5, -0.5, -0.5);
  const QFont font = lineFont(painter.font(), true);
  // The icon and the text, centred together.
  auto drawLabel = [&](const QIcon& icon, const QString& text, const QColor& colour, QIcon::Mode mode) {
    // Limited to the foot less 12 pixels on either side; drawLine elides a longer text.
    const int width = std::min(iconAndTextWidth(icon, text, font), g.foot.width() - 2 * kPadX);
    const QRect label(g.foot.center().x() - width / 2, g.foot.top(), width, g.foot.height());
    if (!icon.isNull()) icon.paint(&painter, smallIconBox(label), Qt::AlignCenter, mode);
    drawLine(painter, textBox(label, icon), text, font, colour);
  };
  // When a card has both, the badge takes the place of the action's button.
  if (card.footBadge) {
    const CardBadge& badge = *card.footBadge;
    painter.setPen(badge.border.isValid() ? QPen(badge.border) : QPen(Qt::NoPen));
    painter.setBrush(badge.background.isValid() ? QBrush(badge.background) : QBrush(Qt::NoBrush));
    painter.drawRoundedRect(box, kFootRadius, kFootRadius);
    const QColor under = badge.background.isValid() ? badge.background : kCardSurface;
    drawLabel(badge.icon, badge.text, readable(badge.foreground.isValid() ? badge.foreground : kLineColour, under),
              QIcon::Normal);
    return;
  }
  const int at = footActionOf(card);
  const CardAction& action = card.actions[at];
  const QColor fill = action.fill.isValid() ? action.fill : QColor::fromRgb(theme_colors::kAccentText);
  // A disabled action shows no hover, though the keyboard ring below can still stand on it.
  const bool underMouse = hoverIndex_ == index && hoverAction_ == at && action.enabled;
  const bool underKeys = focused && keyboardIndex_ == index && keyboardAction_ == at;
  painter.setPen(Qt::NoPen);
  painter.setBrush(!action.enabled ? QColor::fromRgba(theme_colors::kDisabledFillShade)
                   : underMouse    ? fill.darker(115)
                                   : fill);
  painter.drawRoundedRect(box, kFootRadius, kFootRadius);
  if (underKeys) {
    painter.setPen(QPen(QColor::fromRgb(theme_colors::kFocusRing), 2));
    // The ring lies 2 pixels outside the button, in the gap around the foot, and its radius grows
    // by the same amount so that the corners stay parallel.
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(g.foot).adjusted(-2, -2, 2, 2), kFootRadius + 2, kFootRadius + 2);
  }
  const QColor label = action.enabled ? QColor::fromRgb(theme_colors::kSurface)
                                      : QColor::fromRgba(theme_colors::kDisabledTextShade);
  drawLabel(action.icon, action.tip, label, action.enabled ? QIcon::Normal : QIcon::Disabled);
}

QColor RecordCardDelegate::readable(const QColor& colour, const QColor& surface) const {
  // Packs both 32-bit colours into one number, the text colour in the upper half, so that each
  // pair has its own key.
  const quint64 key = (quint64(colour.rgba()) << 32) | surface.rgba();
  if (const auto found = readableColours_.constFind(key); found != readableColours_.constEnd()) return *found;
  // Keeps the table from growing without end: once it holds more than 256 pairs it is emptied and
  // filled again as colours are needed.
  if (readableColours_.size() > 256) readableColours_.clear();
  return *readableColours_.insert(key, readableText(colour, surface));
}

QSize RecordCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const RecordCard* card = cardOf(index);
  // An index without a card gets the height of a title with no lines.
  const int height = card ? cardHeight(option.font, *card, margins_) : cardHeight(option.font, 0);
  // A set item width wins; at 0 or below, the width offered by the view is used. The minimum
  // height can raise a card but never cuts one.
  return QSize(itemWidth_ > 0 ? itemWidth_ : option.rect.width(), std::max(height, minimumHeight_));
}

void RecordCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const RecordCard* card = cardOf(index);
  if (!card) return;
  const QFont& font = option.font;
  const Geometry g = geometry(option.rect, *card, font, margins_);
  const bool hovered = option.state.testFlag(QStyle::State_MouseOver);
  // The focus ring also needs an active window, so it disappears while the user works in another
  // one.
  const bool focused = option.state.testFlag(QStyle::State_HasFocus) && option.state.testFlag(QStyle::State_Active);
  // Paired with restore() at the end, because the painter goes on to other items and must not
  // carry over this card's pen, brush or font.
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  // Cached pictures are made for the screen's scale, so they stay sharp on high-density displays.
  const qreal pixelRatio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;

  // Goes first, since it covers the whole card. Focus takes precedence over hover for the border's
  // colour.
  paintCardFrame(*painter, g.card, kCardSurface, card->tint,
                 QPen(focused ? kFocus : hovered ? kHoverBorder : kBorder, focused ? 2 : 1), pixelRatio);

  if (!card->initials.text.isEmpty()) {
    paintInitials(*painter, g.icon, *card, pixelRatio);
  } else if (!card->icon.isNull()) {
    if (card->iconBackground.isValid()) {
      const QColor disc = card->iconBackground;
      // The same key as in paintInitials, as the drawing is the same; the box size, 40 here and 48
      // there, is passed alongside.
      const QPixmap circle = cachedPixmap(QStringLiteral("disc|%1").arg(disc.rgba()), g.icon.size(), pixelRatio,
                                             [&](QPainter& p) {
                                               p.setRenderHint(QPainter::Antialiasing);
                                               p.setPen(Qt::NoPen);
                                               p.setBrush(disc);
                                               p.drawEllipse(QRect(QPoint(0, 0), g.icon.size()));
                                             });
      painter->drawPixmap(g.icon.topLeft(), circle);
    }
    // The 1 taken off the half size allows for the centre being rounded down: in the 40-pixel box
    // the icon starts at 19 - 10 = 9 and leaves 9 pixels on either side.
    const QRect glyph(g.icon.center() - QPoint(kIconSize / 2 - 1, kIconSize / 2 - 1), QSize(kIconSize, kIconSize));
    card->icon.paint(painter, glyph);
  }

  // A page's colour for a line or the amount keeps its hue, darkened where it is too light to read
  // on the card.
  const QColor surface = cardSurface(kCardSurface, card->tint);
  const QColor text = option.palette.color(QPalette::Text);
  drawLine(*painter, g.title, card->title, titleFont(font), text);
  for (qsizetype i = 0; i < card->lines.size(); ++i) {
    const CardText& line = card->lines[i];
    if (!line.icon.isNull()) line.icon.paint(painter, smallIconBox(g.lines[i]));
    drawLine(*painter, textBox(g.lines[i], line.icon), line.text, lineFont(font, line.bold),
             readable(line.colour.isValid() ? line.colour : kLineColour, surface));
  }
  paintChips(*painter, g, *card);

  painter->setFont(badgeFont(font));
  for (qsizetype i = 0; i < card->badges.size(); ++i) {
    const CardBadge& badge = card->badges[i];
    painter->setPen(badge.border.isValid() ? QPen(badge.border) : QPen(Qt::NoPen));
    painter->setBrush(badge.background);
    painter->drawRoundedRect(QRectF(g.badges[i]).adjusted(0.5, 0.5, -0.5, -0.5), kBadgeHeight / 2.0,
                             kBadgeHeight / 2.0);
    // A badge's text colour is used as given, without the contrast adjustment that chips and lines
    // get, so the page has to pick a readable pair.
    painter->setPen(badge.foreground);
    painter->drawText(g.badges[i], Qt::AlignCenter, badge.text);
  }

  if (!card->amount.text.isEmpty()) {
    painter->setFont(amountFont(font));
    // Without a colour of its own the amount takes the title's, and either one is adjusted to the
    // tinted surface.
    painter->setPen(readable(card->amount.colour.isValid() ? card->amount.colour : text, surface));
    painter->drawText(g.amount, Qt::AlignRight | Qt::AlignVCenter, card->amount.text);
  }

  paintFoot(*painter, g, *card, index, focused);
  for (qsizetype i = 0; i < card->actions.size(); ++i) {
    const CardAction& action = card->actions[i];
    // Already drawn by paintFoot; its rectangle here is the whole foot.
    if (action.foot) continue;
    const QRect box = g.actions[i];
    // Compares the position in the full list of actions, foot included, which is the number
    // actionAt returns.
    const bool underMouse = hoverIndex_ == index && hoverAction_ == i && action.enabled;
    const bool underKeys = focused && keyboardIndex_ == index && keyboardAction_ == i;
    if (underMouse) {
      painter->setPen(Qt::NoPen);
      painter->setBrush(QColor::fromRgba(theme_colors::kHoverShade));
      painter->drawEllipse(box.adjusted(2, 2, -2, -2));
    }
    // Drawn over the hover circle, so a button under both the mouse and the keys shows both marks.
    if (underKeys) {
      painter->setPen(QPen(kFocus, 2));
      painter->setBrush(Qt::NoBrush);
      painter->drawEllipse(QRectF(box).adjusted(2, 2, -2, -2));
    }
    const QRect glyph(box.center() - QPoint(kIconSize / 2 - 1, kIconSize / 2 - 1), QSize(kIconSize, kIconSize));
    action.icon.paint(painter, glyph, Qt::AlignCenter, action.enabled ? QIcon::Normal : QIcon::Disabled);
  }
  painter->restore();
}
