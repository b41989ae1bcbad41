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

constexpr int kSideMargin = 16;
constexpr int kGap = 8;
constexpr int kPadX = 12;
constexpr int kPadY = 10;
constexpr int kIconBox = 40;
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
  const double a = tint->alphaF();
  return QColor::fromRgbF(float(base.redF() * (1 - a) + tint->redF() * a),
                          float(base.greenF() * (1 - a) + tint->greenF() * a),
                          float(base.blueF() * (1 - a) + tint->blueF() * a));
}

int lineHeight(const QFont& base) { return QFontMetrics(lineFont(base, true)).height() + 2; }

const RecordCard* cardOf(const QModelIndex& index) { return RecordListModel::cardAt(index); }

// Draws `text` in `box`, cut with "…" when it does not fit. A text written right to left (an Urdu
// name) keeps its own order but starts where the card's other lines start, so the card reads as
// one block.
void drawLine(QPainter& painter, const QRect& box, const QString& text, const QFont& font, const QColor& colour) {
  const QFontMetrics metrics(font);
  const QString shown = metrics.elidedText(text, Qt::ElideRight, box.width());
  const bool rtl = text.isRightToLeft();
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

int RecordCardDelegate::cardHeight(const QFont& font, qsizetype lineCount) {
  const int text = QFontMetrics(titleFont(font)).height() + int(lineCount) * lineHeight(font);
  return std::max({text, kIconBox, kActionBox}) + 2 * kPadY + kGap;
}

RecordCardDelegate::Geometry RecordCardDelegate::geometry(const QRect& itemRect, const RecordCard& card,
                                                          const QFont& font) {
  Geometry g;
  g.card = itemRect.adjusted(kSideMargin, kGap / 2, -kSideMargin, -kGap / 2);
  const QRect inner = g.card.adjusted(kPadX, kPadY, -kPadX / 2, -kPadY);
  const int middle = inner.center().y();
  int left = inner.left();
  if (!card.icon.isNull()) {
    g.icon = QRect(left, middle - kIconBox / 2, kIconBox, kIconBox);
    left += kIconBox + kPadX;
  }
  int right = inner.right() + 1;
  for (qsizetype i = 0; i < card.actions.size(); ++i) {
    right -= kActionBox;
    g.actions.prepend(QRect(right, middle - kActionBox / 2, kActionBox, kActionBox));
  }
  if (!card.actions.isEmpty()) right -= kGap / 2;
  if (!card.amount.text.isEmpty()) {
    const int width = QFontMetrics(amountFont(font)).horizontalAdvance(card.amount.text) + 2;
    right -= width;
    g.amount = QRect(right, inner.top(), width, inner.height());
    right -= kPadX;
  }
  const QFontMetrics badgeMetrics(badgeFont(font));
  for (qsizetype i = card.badges.size() - 1; i >= 0; --i) {
    const int width = badgeMetrics.horizontalAdvance(card.badges[i].text) + 2 * kBadgePad;
    right -= width;
    g.badges.prepend(QRect(right, middle - kBadgeHeight / 2, width, kBadgeHeight));
    right -= kGap;
  }
  const int textWidth = std::max(0, right - left - kGap / 2);
  const int titleHeight = QFontMetrics(titleFont(font)).height();
  const int textHeight = titleHeight + int(card.lines.size()) * lineHeight(font);
  int top = middle - textHeight / 2;
  g.title = QRect(left, top, textWidth, titleHeight);
  top += titleHeight;
  for (qsizetype i = 0; i < card.lines.size(); ++i) {
    g.lines.append(QRect(left, top, textWidth, lineHeight(font)));
    top += lineHeight(font);
  }
  return g;
}

int RecordCardDelegate::actionAt(const QRect& itemRect, const RecordCard& card, const QFont& font,
                                 const QPoint& point) {
  const Geometry g = geometry(itemRect, card, font);
  for (qsizetype i = 0; i < g.actions.size(); ++i)
    if (g.actions[i].contains(point)) return int(i);
  return -1;
}

QString RecordCardDelegate::tipAt(const QRect& itemRect, const RecordCard& card, const QFont& font,
                                  const QPoint& point) {
  const Geometry g = geometry(itemRect, card, font);
  const int action = actionAt(itemRect, card, font, point);
  if (action >= 0) return card.actions[action].tip;
  bool cut = cutShort(card.title, titleFont(font), g.title.width());
  for (qsizetype i = 0; i < card.lines.size(); ++i)
    cut = cut || cutShort(card.lines[i].text, lineFont(font, card.lines[i].bold), g.lines[i].width());
  if (!cut || !g.card.contains(point)) return QString();
  QStringList texts{card.title};
  for (const CardText& line : card.lines) texts << line.text;
  return texts.join(QLatin1Char('\n'));
}

void RecordCardDelegate::setHover(const QPersistentModelIndex& index, int action) {
  hoverIndex_ = index;
  hoverAction_ = action;
}

void RecordCardDelegate::setKeyboardAction(const QPersistentModelIndex& index, int action) {
  keyboardIndex_ = index;
  keyboardAction_ = action;
}

void RecordCardDelegate::paintCardFrame(QPainter& painter, const QRect& card, const QColor& base,
                                        const std::optional<QColor>& tint, const QPen& border,
                                        qreal pixelRatio) const {
  // The frame is drawn a pixel larger all round, so a wide focus ring is not cut at its edge.
  const QSize size = card.size() + QSize(2, 2);
  const QString key = QStringLiteral("card|%1|%2|%3|%4")
                          .arg(base.rgba())
                          .arg(tint ? QString::number(tint->rgba()) : QString())
                          .arg(border.color().rgba())
                          .arg(border.widthF());
  const QPixmap frame = cachedPixmap(key, size, pixelRatio, [&](QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(1, 1, card.width(), card.height()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    p.fillPath(shape, base);
    if (tint) p.fillPath(shape, *tint);
    p.setPen(border);
    p.drawPath(shape);
  });
  painter.drawPixmap(card.topLeft() - QPoint(1, 1), frame);
}

QColor RecordCardDelegate::readable(const QColor& colour, const QColor& surface) const {
  const quint64 key = (quint64(colour.rgba()) << 32) | surface.rgba();
  if (const auto found = readableColours_.constFind(key); found != readableColours_.constEnd()) return *found;
  if (readableColours_.size() > 256) readableColours_.clear();
  return *readableColours_.insert(key, readableText(colour, surface));
}

QSize RecordCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const RecordCard* card = cardOf(index);
  return QSize(option.rect.width(), cardHeight(option.font, card ? card->lines.size() : 0));
}

void RecordCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const RecordCard* card = cardOf(index);
  if (!card) return;
  const QFont& font = option.font;
  const Geometry g = geometry(option.rect, *card, font);
  const bool hovered = option.state.testFlag(QStyle::State_MouseOver);
  const bool focused = option.state.testFlag(QStyle::State_HasFocus) && option.state.testFlag(QStyle::State_Active);
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  const qreal pixelRatio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;

  paintCardFrame(*painter, g.card, kCardSurface, card->tint,
                 QPen(focused ? kFocus : hovered ? kHoverBorder : kBorder, focused ? 2 : 1), pixelRatio);

  if (!card->icon.isNull()) {
    if (card->iconBackground.isValid()) {
      const QColor disc = card->iconBackground;
      const QPixmap circle = cachedPixmap(QStringLiteral("disc|%1").arg(disc.rgba()), g.icon.size(), pixelRatio,
                                             [&](QPainter& p) {
                                               p.setRenderHint(QPainter::Antialiasing);
                                               p.setPen(Qt::NoPen);
                                               p.setBrush(disc);
                                               p.drawEllipse(QRect(QPoint(0, 0), g.icon.size()));
                                             });
      painter->drawPixmap(g.icon.topLeft(), circle);
    }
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
    drawLine(*painter, g.lines[i], line.text, lineFont(font, line.bold),
             readable(line.colour.isValid() ? line.colour : kLineColour, surface));
  }

  painter->setFont(badgeFont(font));
  for (qsizetype i = 0; i < card->badges.size(); ++i) {
    const CardBadge& badge = card->badges[i];
    painter->setPen(badge.border.isValid() ? QPen(badge.border) : QPen(Qt::NoPen));
    painter->setBrush(badge.background);
    painter->drawRoundedRect(QRectF(g.badges[i]).adjusted(0.5, 0.5, -0.5, -0.5), kBadgeHeight / 2.0,
                             kBadgeHeight / 2.0);
    painter->setPen(badge.foreground);
    painter->drawText(g.badges[i], Qt::AlignCenter, badge.text);
  }

  if (!card->amount.text.isEmpty()) {
    painter->setFont(amountFont(font));
    painter->setPen(readable(card->amount.colour.isValid() ? card->amount.colour : text, surface));
    painter->drawText(g.amount, Qt::AlignRight | Qt::AlignVCenter, card->amount.text);
  }

  for (qsizetype i = 0; i < card->actions.size(); ++i) {
    const CardAction& action = card->actions[i];
    const QRect box = g.actions[i];
    const bool underMouse = hoverIndex_ == index && hoverAction_ == i && action.enabled;
    const bool underKeys = focused && keyboardIndex_ == index && keyboardAction_ == i;
    if (underMouse) {
      painter->setPen(Qt::NoPen);
      painter->setBrush(QColor::fromRgba(theme_colors::kHoverShade));
      painter->drawEllipse(box.adjusted(2, 2, -2, -2));
    }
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
