/*
 * Measures, draws and hit-tests two kinds of list row, a folded sale card and a stored payment,
 * without a widget for either. Each query finds the row's entry through entryOf_; a card's
 * drawing, actions, tips and spoken text then take its look from lookOf_, while its height is
 * counted from the sale's own lines. One layout per kind, partsOf or paymentActions, gives the
 * control rectangles to both painting and hit-testing, so both must be asked with the same rect.
 * The layout fills the rect it gets, so the heights summed in heightOf must match the steps the
 * paint methods take. Fonts and their line heights are set once, at construction, and shared by
 * all rows.
 */
#include "ui/sales/sale_row_painter.h"

#include "base/formatting.h"
#include "base/number_text.h"
#include "ui/kit/focus_ring.h"
#include "ui/kit/painted_row_parts.h"
#include "ui/kit/payment_card_parts.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"
#include "ui/kit/receipt_texts.h"
#include "ui/sales/sale_receipt_texts.h"
#include "ui/sales/sale_texts.h"

#include <QPainter>
#include <algorithm>

namespace {

using namespace theme_metrics;
using namespace PaintedRowParts;

// The widget card's measures: its header's buttons (a 16-pixel icon in padding and a border) and
// its chip.
constexpr int kSaleRowButton = 26;
constexpr int kSaleRowIcon = 16;
constexpr int kSaleRowChipPadX = 8;
constexpr int kSaleRowChipPadY = 2;
// A stored payment is drawn as the payment card draws one.
constexpr int kSaleRowPaymentIcon = PaymentCardParts::kStoredIconSize;

}  // namespace

// The heights are measured from the fonts built just before them. Members are initialised in the
// order the class declares them, so the fonts must stay declared above the heights there. The
// three callbacks are called without a check, so none may be empty: an empty std::function throws
// when called. Nothing updates the fonts later, so a change of font needs a new painter.
SaleRowPainter::SaleRowPainter(EntryOf entryOf, LookOf lookOf, PaymentsChangeable paymentsChangeable,
                               const QFont& font)
    : entryOf_(std::move(entryOf)),
      lookOf_(std::move(lookOf)),
      paymentsChangeable_(std::move(paymentsChangeable)),
      title_(sizedFont(font, kTextBodyLarge, kWeightBold)),
      date_(sizedFont(font, kTextSmall, kWeightMedium)),
      label_(sizedFont(font, kTextLabel, kWeightNormal)),
      labelMedium_(sizedFont(font, kTextLabel, kWeightMedium)),
      labelBold_(sizedFont(font, kTextLabel, kWeightBold)),
      small_(sizedFont(font, kTextSmall, kWeightNormal)),
      chip_(sizedFont(font, kTextSmall, kWeightSemiBold)),
      titleHeight_(textHeight(title_)),
      dateHeight_(textHeight(date_)),
      labelHeight_(textHeight(label_)),
      boldHeight_(textHeight(labelBold_)),
      smallHeight_(textHeight(small_)),
      chipHeight_(textHeight(chip_)) {}

// The pointer is borrowed from the owner of the list and may be null, so callers test it before
// use.
const SaleFormEntry* SaleRowPainter::entryAt(const QModelIndex& index) const {
  return entryOf_(index);
}

const QIcon& SaleRowPainter::iconOf(const QString& name, QRgb colour, int size) const {
  return icons_.of(name, colour, size);
}

// An expanded card is refused, and so is an entry with neither a payment nor a card. A true result
// therefore also promises that one of the two can be dereferenced.
bool SaleRowPainter::paints(const SaleFormEntry& entry) { return entry.payment || (entry.card && !entry.card->isExpanded); }

bool SaleRowPainter::paints(const QModelIndex& index) const {
  const SaleFormEntry* entry = entryAt(index);
  return entry && paints(*entry);
}

// The taller of a button and the two text lines decides. With a title of 20 and a date of 14
// pixels the header is 34 high; with 12 and 10 it stays at the button's 26.
int SaleRowPainter::headerHeight() const {
  return std::max(kSaleRowButton, titleHeight_ + dateHeight_);
}

// Adds up the same steps paintSummary moves down by, so a change in one needs the same change in
// the other. With three listed products and a label height of 16 the list takes 3 * 18 + 2 = 56
// pixels and a small space. With none listed, both the list and its spacing are left out.
int SaleRowPainter::summaryHeight(int listed, bool more) const {
  int height = 0;
  if (listed > 0) height += listed * (labelHeight_ + 2) + 2 + kSpaceSmall;
  if (more) height += smallHeight_ + kSpaceSmall;
  // The rule, the total and the kind with the receipt button.
  return height + 1 + kSpaceSmall + boldHeight_ + kSpaceSmall + kindLineHeight();
}

// The kind's text shares this line with the receipt button on a narrow card, so the line is never
// lower than the button.
int SaleRowPainter::kindLineHeight() const { return std::max(boldHeight_, kSaleRowButton); }

// Must use the font and word that paintReceiptButton draws, as partsOf reserves exactly this
// width: padding, icon, gap, word, padding.
int SaleRowPainter::receiptButtonWidth() const {
  return kSpaceMedium + kSaleRowIcon + kSpaceSmall + texts_.width(labelMedium_, ReceiptTexts::kReceipt) + kSpaceMedium;
}

PaintedAction SaleRowPainter::receiptAction(const QRect& rect) const {
  return {.action = {.name = SaleRowActions::kReceipt,
                     .icon = iconOf(QStringLiteral("receipt"), theme_colors::kBlueGrey, kSaleRowIcon),
                     .tip = SaleReceiptTexts::kReceiptButton},
          .rect = rect};
}

// The card's compact receipt button, as the widget card draws its own: outlined in blue-grey,
// the receipt icon and the word.
void SaleRowPainter::paintReceiptButton(QPainter& painter, const PaintedAction& action, bool hovered,
                                        bool keyed) const {
  // The half-pixel inset puts the one-pixel pen on pixel centres, which keeps the outline sharp
  // under antialiasing and inside the action's rect.
  const QRectF box = QRectF(action.rect).adjusted(0.5, 0.5, -0.5, -0.5);
  painter.setPen(QPen(QColor::fromRgba(theme_colors::kBlueGrey), 1));
  // fromRgba keeps the alpha stored in the colour, which the plain QColor constructor from a QRgb
  // would replace with full opacity.
  painter.setBrush(hovered ? QColor::fromRgba(theme_colors::kHoverShade) : QColor(Qt::transparent));
  painter.drawRoundedRect(box, kRadiusMedium, kRadiusMedium);
  if (keyed) paintFocusRing(painter, box, kRadiusMedium);
  // QRect::center rounds down, hence the added 1. A button 26 high at top 0 has its centre at 12,
  // so the icon starts at 12 - 8 + 1 = 5 and leaves 5 pixels above and 5 below.
  const QRect glyph(action.rect.left() + kSpaceMedium, action.rect.center().y() - kSaleRowIcon / 2 + 1, kSaleRowIcon,
                    kSaleRowIcon);
  action.action.icon.paint(&painter, glyph);
  // QRect::right is the last pixel inside the rect, so the words start at right + 1 plus the gap.
  // They run to the button's edge, taking in the right padding.
  const QRect words(glyph.right() + 1 + kSpaceSmall, action.rect.top(), action.rect.right() - glyph.right() - kSpaceSmall,
                    action.rect.height());
  texts_.draw(painter, words, ReceiptTexts::kReceipt, labelMedium_, QColor::fromRgba(theme_colors::kBlueGrey),
              Qt::AlignLeft | Qt::AlignVCenter);
}

// A row without an entry gets one pixel rather than zero. An expanded card is measured here as if
// it were folded; paintedHeightOf is the one that tells the two apart.
int SaleRowPainter::heightOf(const QModelIndex& index, int width) const {
  const SaleFormEntry* entry = entryAt(index);
  return entry ? heightOf(*entry, width) : 1;
}

// Gives no height for a row this painter does not draw, such as an expanded card, so that the
// caller can't take the folded height for it.
std::optional<int> SaleRowPainter::paintedHeightOf(const QModelIndex& index, int width) const {
  const SaleFormEntry* entry = entryAt(index);
  if (!entry || !paints(*entry)) return std::nullopt;
  return heightOf(*entry, width);
}

// A negative measured width means nothing was measured yet, so the heights can't be reused. Widths
// 300 and 640 give the same heights, as do 700 and 900, but 640 and 641 lie on opposite sides of
// kWideFrom.
bool SaleRowPainter::sameHeightsAt(int measuredWidth, int width) const {
  return measuredWidth >= 0 && (measuredWidth >= kWideFrom) == (width >= kWideFrom);
}

// A payment's height does not depend on the width, and a wide card is its header alone. A narrow
// card reads entry.card, so an entry without a payment must have one.
int SaleRowPainter::heightOf(const SaleFormEntry& entry, int width) const {
  if (entry.payment) return 2 * kSpaceMedium + std::max(kSaleRowPaymentIcon, titleHeight_ + dateHeight_);
  const int header = 2 * kSpaceMedium + headerHeight();
  if (width >= kWideFrom) return header;
  int products = 0;
  // Read through const access: the lines are shared with the state's sale, and a write access
  // would copy them for every row of the list.
  for (const SaleLine& line : std::as_const(entry.card->sale().lines))
    if (!line.deleted) ++products;
  // Deleted lines are left out before the cut-off. One product more than kListedProducts adds no
  // further product line but the "more" line. paintSummary draws the look's own list and count, so
  // the look must follow the same counting or the drawing won't fit this height.
  const int listed = std::min(products, SaleCardLook::kListedProducts);
  return header + kSpaceMedium + summaryHeight(listed, products > listed);
}

// The one layout of a folded card, used for painting, pressing and tips. Parts that don't apply
// keep a null rect, which the paint code tests. The place of an action in the list is what
// hoverAction and keyAction refer to, so it must depend only on the look and not on the pointer or
// the focus.
SaleRowPainter::Parts SaleRowPainter::partsOf(const QRect& rect, const SaleCardLook& look) const {
  Parts parts;
  parts.inner = rect.adjusted(kSpaceLarge, kSpaceMedium, -kSpaceLarge, -kSpaceMedium);
  const QRect header(parts.inner.topLeft(), QSize(parts.inner.width(), headerHeight()));
  const int middle = header.center().y();
  const auto button = [&](int left, int size) { return QRect(left, middle - size / 2, size, size); };
  const bool wide = rect.width() >= kWideFrom;

  const QRgb accent = look.accent.rgba();
  parts.actions.append({.action = {.name = SaleRowActions::kExpand,
                                   .icon = iconOf(QStringLiteral("expand_more"), accent, 24),
                                   .tip = SaleTexts::kExpand},
                        .rect = button(header.left(), kSaleRowButton)});
  int left = header.left() + kSaleRowButton + kSpaceMedium;
  // Title and date share the width of the longer text, so whatever follows them starts clear of
  // both.
  const int titles = std::max(texts_.width(title_, look.title), texts_.width(date_, look.date));
  parts.title = QRect(left, middle - (titleHeight_ + dateHeight_) / 2, titles, titleHeight_);
  parts.date = QRect(left, parts.title.bottom() + 1, titles, dateHeight_);
  left += titles + kSpaceMedium;

  // From the right: delete, the chip, restore, confirm; then the wide header's texts.
  int right = header.right() + 1;
  QList<PaintedAction> trailing;
  // Claims a width at the right end and returns its left edge, then moves on past a gap. With
  // right at 600, take(26) returns 574 and the next part ends at 574 less the gap. Each call moves
  // the edge, so the order of the calls below is the order of the parts from right to left.
  const auto take = [&](int width) {
    right -= width;
    const int at = right;
    right -= kSpaceMedium;
    return at;
  };
  if (look.canDelete)
    trailing.prepend({.action = {.name = SaleRowActions::kDelete,
                                 .icon = iconOf(QStringLiteral("delete"), theme_colors::kRed700, 20),
                                 .tip = SaleTexts::kDeleteSaleTip,
                                 .key = Qt::Key_Delete},
                      .rect = button(take(kSaleRowButton), kSaleRowButton)});
  const bool deletion = look.review == SaleCardLook::Review::pendingDelete;
  // The chip and the confirm and restore buttons exclude each other: a staff user is only shown
  // that a change is pending, while the others can decide on it. Without a pending change neither
  // takes any room.
  if (look.pending() && look.staff) {
    const QString text = deletion ? SaleTexts::kPendingDelete : SaleTexts::kPendingEdit;
    const int width = texts_.width(chip_, text) + 2 * kSaleRowChipPadX;
    const int height = chipHeight_ + 2 * kSaleRowChipPadY;
    parts.chip = QRect(take(width), middle - height / 2, width, height);
  }
  if (look.pending() && !look.staff) {
    trailing.prepend({.action = {.name = SaleRowActions::kRestore,
                                 .icon = iconOf(deletion ? QStringLiteral("restore") : QStringLiteral("undo"),
                                                theme_colors::kBlue700, 20),
                                 .tip = deletion ? SaleTexts::kRestoreSale : SaleTexts::kRevertEdit},
                      .rect = button(take(kSaleRowButton), kSaleRowButton)});
    trailing.prepend({.action = {.name = SaleRowActions::kConfirm,
                                 .icon = iconOf(QStringLiteral("check_circle"), theme_colors::kGreen700, 20),
                                 .tip = deletion ? SaleTexts::kConfirmDeletion : SaleTexts::kConfirmEdit},
                      .rect = button(take(kSaleRowButton), kSaleRowButton)});
  }
  // The buttons were placed from the right but prepended, so the list runs from left to right:
  // confirm, restore, delete.
  parts.actions += trailing;
  if (wide) {
    const int receiptWidth = receiptButtonWidth();
    // Expand is always at index 0, so the receipt comes second here and on a narrow card alike,
    // and the indexes stay the same when the width changes.
    parts.actions.insert(1, receiptAction(QRect(take(receiptWidth), middle - kSaleRowButton / 2, receiptWidth,
                                                kSaleRowButton)));
    // Reserves exactly the width of the text in the given font, so paintSale must draw the same
    // text in the same font.
    const auto place = [&](const QString& text, const QFont& font) {
      const int width = texts_.width(font, text);
      return QRect(take(width), header.top(), width, header.height());
    };
    if (look.saved) parts.saved = place(SaleTexts::kSavedMark, small_);
    parts.kind = place(look.kind, labelBold_);
    parts.total = place(SaleTexts::kTotalPrefix + look.total, labelBold_);
    // The products get what is left between the titles and the total. When the two sides meet, the
    // width is held at zero instead of going negative.
    parts.products = QRect(left, header.top(), std::max(0, right - left), header.height());
  } else {
    // Starts one gap below the header and ends with the inner rect. In a rect as high as heightOf
    // asks for, that leaves exactly summaryHeight.
    parts.summary = QRect(parts.inner.left() + kSpaceXXLarge, header.bottom() + 1 + kSpaceMedium,
                          parts.inner.width() - kSpaceXXLarge, parts.inner.bottom() - header.bottom() - kSpaceMedium);
    // At the right end of the summary's last line, the kind's.
    const int receiptWidth = receiptButtonWidth();
    parts.actions.insert(1, receiptAction(QRect(parts.summary.right() + 1 - receiptWidth,
                                                parts.summary.bottom() + 1 - kindLineHeight(), receiptWidth,
                                                kSaleRowButton)));
  }
  return parts;
}

// Meant for rows that paints() accepts: without a payment the entry's card is dereferenced
// unchecked. A row whose entry is gone is left undrawn.
void SaleRowPainter::paint(QPainter& painter, const QRect& rect, const QModelIndex& index,
                           const PaintedRowState& state) const {
  const SaleFormEntry* entry = entryAt(index);
  if (!entry) return;
  painter.setRenderHint(QPainter::Antialiasing);
  if (entry->payment) paintPayment(painter, rect, *entry, state);
  else paintSale(painter, rect, lookOf_(*entry->card), state);
}

void SaleRowPainter::paintSale(QPainter& painter, const QRect& rect, const SaleCardLook& look,
                               const PaintedRowState& state) const {
  // Stays an invalid colour when no change awaits review. Otherwise the faint alpha, 6 or 7
  // percent, lets the card's surface show through.
  QColor tint;
  if (look.review == SaleCardLook::Review::pendingDelete) {
    tint = QColor(theme_colors::kRed);
    tint.setAlphaF(0.06);
  } else if (look.review == SaleCardLook::Review::pendingEdit) {
    tint = QColor(theme_colors::kOrange);
    tint.setAlphaF(0.07);
  }
  // The card as a whole is marked focused only while none of its controls is (keyAction below
  // zero), so the focus shows in one place.
  paintCardSurface(painter, rect, tint, state.focused && state.keyAction < 0);
  const Parts parts = partsOf(rect, look);
  // The index is compared with the hovered and keyed action, so the loop must walk the list in the
  // order partsOf built it. The receipt has a wide, outlined button and can't go through the icon
  // drawing used for the rest.
  for (int i = 0; i < int(parts.actions.size()); ++i) {
    const bool hovered = state.hoverAction == i;
    const bool keyed = state.focused && state.keyAction == i;
    if (parts.actions[i].action.name == SaleRowActions::kReceipt)
      paintReceiptButton(painter, parts.actions[i], hovered, keyed);
    else
      paintActionIcon(painter, parts.actions[i], kSaleRowIcon, hovered, keyed);
  }
  texts_.draw(painter, parts.title, look.title, title_, QColor(theme_colors::kHeadingText));
  texts_.draw(painter, parts.date, look.date, date_, look.accent);
  if (!parts.chip.isNull()) {
    const bool deletion = look.review == SaleCardLook::Review::pendingDelete;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(deletion ? theme_colors::kRed50 : theme_colors::kPendingContainer));
    painter.drawRoundedRect(QRectF(parts.chip), kRadiusChip, kRadiusChip);
    texts_.draw(painter, parts.chip, deletion ? SaleTexts::kPendingDelete : SaleTexts::kPendingEdit, chip_,
                QColor(deletion ? theme_colors::kRed700 : theme_colors::kOrange900), Qt::AlignCenter);
  }
  // Only a narrow card has a summary rect. Its products, total and kind rects are null, so the
  // header texts below must be skipped.
  if (!parts.summary.isNull()) {
    paintSummary(painter, parts.summary, look);
    return;
  }
  texts_.draw(painter, parts.products, look.productsLine, label_, QColor(theme_colors::kBodyText));
  texts_.draw(painter, parts.total, SaleTexts::kTotalPrefix + look.total, labelBold_, look.accent);
  texts_.draw(painter, parts.kind, look.kind, labelBold_, look.accent);
  if (!parts.saved.isNull())
    texts_.draw(painter, parts.saved, SaleTexts::kSavedMark, small_, QColor(theme_colors::kHintText));
}

// Walks down the box in the steps summaryHeight counted. The products have one pixel above, below
// and at each side, which are the 2 extra pixels in that sum.
void SaleRowPainter::paintSummary(QPainter& painter, const QRect& box, const SaleCardLook& look) const {
  int top = box.top();
  const QColor body(theme_colors::kBodyText);
  if (!look.listed.isEmpty()) {
    top += 1;
    for (const SaleCardLook::Product& product : look.listed) {
      const QRect line(box.left() + 1, top, box.width() - 2, labelHeight_ + 2);
      const int quantityWidth = texts_.width(label_, product.quantity);
      // The name's rect ends a gap before this line's own quantity, so a long name can't run into
      // it.
      texts_.draw(painter, line.adjusted(0, 0, -quantityWidth - kSpaceMedium, 0), product.name, label_, body);
      texts_.draw(painter, line, product.quantity, label_, body, Qt::AlignRight | Qt::AlignVCenter);
      top += line.height();
    }
    top += 1 + kSpaceSmall;
  }
  if (look.more > 0) {
    texts_.draw(painter, QRect(box.left(), top, box.width(), smallHeight_),
                QStringLiteral("+") + QString::number(look.more) + SaleTexts::kMoreSuffix, small_,
                QColor(theme_colors::kHintText));
    top += smallHeight_ + kSpaceSmall;
  }
  painter.fillRect(QRect(box.left(), top, box.width(), 1), QColor(theme_colors::kDivider));
  top += 1 + kSpaceSmall;
  const QRect totalRow(box.left(), top, box.width(), boldHeight_);
  texts_.draw(painter, totalRow, SaleTexts::kTotal, labelMedium_, body);
  texts_.draw(painter, totalRow, look.total, labelBold_, look.accent, Qt::AlignRight | Qt::AlignVCenter);
  top += totalRow.height() + kSpaceSmall;
  texts_.draw(painter, QRect(box.left(), top, box.width(), kindLineHeight()), look.kindLine(), labelBold_, look.accent,
              Qt::AlignLeft | Qt::AlignVCenter);
}

// Returns an empty list when the session may not change payments, which also gives paintPayment
// the whole row for its texts. The permission is asked on each call, so a change shows at the next
// repaint. Edit must stay first, as paintPayment takes its left edge as the end of the text area.
QList<PaintedAction> SaleRowPainter::paymentActions(const QRect& rect) const {
  if (!paymentsChangeable_()) return {};
  const QRect inner = rect.adjusted(kSpaceLarge, kSpaceMedium, -kSpaceLarge, -kSpaceMedium);
  const int top = inner.center().y() - kSaleRowButton / 2;
  const int right = inner.right() + 1;
  return {{.action = {.name = SaleRowActions::kEditPayment,
                      .icon = iconOf(QStringLiteral("edit"), theme_colors::kOrange700, 20),
                      .tip = SaleTexts::kEditPaymentTip,
                      .key = Qt::Key_F2},
           .rect = QRect(right - 2 * kSaleRowButton - kSpaceMedium, top, kSaleRowButton, kSaleRowButton)},
          {.action = {.name = SaleRowActions::kDeletePayment,
                      .icon = iconOf(QStringLiteral("delete"), theme_colors::kRed700, 20),
                      .tip = SaleTexts::kDeletePaymentTip,
                      .key = Qt::Key_Delete},
           .rect = QRect(right - kSaleRowButton, top, kSaleRowButton, kSaleRowButton)}};
}

void SaleRowPainter::paintPayment(QPainter& painter, const QRect& rect, const SaleFormEntry& entry,
                                  const PaintedRowState& state) const {
  const CustomerPayment& payment = *entry.payment;
  paintCardSurface(painter, rect, QColor(), state.focused && state.keyAction < 0);
  const QList<PaintedAction> actions = paymentActions(rect);
  for (int i = 0; i < int(actions.size()); ++i)
    paintActionIcon(painter, actions[i], kSaleRowIcon, state.hoverAction == i, state.focused && state.keyAction == i);
  QRect inner = rect.adjusted(kSpaceLarge, kSpaceMedium, -kSpaceLarge, -kSpaceMedium);
  // setRight takes the last pixel included, hence the extra 1: with the edit button at 500,
  // exactly kSpaceMedium pixels stay free before it.
  if (!actions.isEmpty()) inner.setRight(actions.first().rect.left() - kSpaceMedium - 1);
  const int middle = inner.center().y();
  iconOf(QStringLiteral("account_balance_wallet"), theme_colors::kTeal700, kSaleRowPaymentIcon)
      .paint(&painter, QRect(inner.left(), middle - kSaleRowPaymentIcon / 2, kSaleRowPaymentIcon, kSaleRowPaymentIcon));
  const QColor teal(theme_colors::kTeal700);
  const QString amount = numberTextFixed2(payment.amount);
  const int amountWidth = texts_.width(title_, amount);
  const int left = inner.left() + kSaleRowPaymentIcon + kSpaceMedium;
  // The amount keeps its full width at the right end; the title and date share the rest, down to
  // zero on a very narrow row.
  const int width = std::max(0, inner.right() - amountWidth - kSpaceMedium - left);
  const int top = middle - (titleHeight_ + dateHeight_) / 2;
  texts_.draw(painter, QRect(left, top, width, titleHeight_), SaleTexts::paymentTitle(entry.paymentNumber), title_,
              QColor(theme_colors::kHeadingText));
  texts_.draw(painter, QRect(left, top + titleHeight_, width, dateHeight_),
              formatDateTime(payment.date) + QStringLiteral(" · ") + CustomerPaymentRules::methodLabel(payment.method),
              date_, teal);
  texts_.draw(painter, QRect(inner.right() + 1 - amountWidth, inner.top(), amountWidth, inner.height()), amount, title_,
              teal, Qt::AlignRight | Qt::AlignVCenter);
}

// The actions for pressing, laid out afresh from the same rect and look as in painting, so their
// order matches the indexes in the row's state.
QList<PaintedAction> SaleRowPainter::actionsOf(const QRect& rect, const QModelIndex& index) const {
  const SaleFormEntry* entry = entryAt(index);
  if (entry && entry->payment) return paymentActions(rect);
  if (!entry || !entry->card) return {};
  return partsOf(rect, lookOf_(*entry->card)).actions;
}

// A payment has no primary action: the empty name stands for none.
QString SaleRowPainter::primaryActionOf(const QModelIndex& index) const {
  const SaleFormEntry* entry = entryAt(index);
  return entry && entry->card ? SaleRowActions::kExpand : QString();
}

// Controls come first, then the products line, whose full text is offered only when it is wider
// than its place. On a narrow card the products rect is null and contains no point, so no such tip
// appears there.
QString SaleRowPainter::tipAt(const QRect& rect, const QModelIndex& index, const QPoint& point) const {
  const SaleFormEntry* entry = entryAt(index);
  if (entry && entry->payment) {
    for (const PaintedAction& action : paymentActions(rect))
      if (action.rect.contains(point)) return action.action.tip;
    return {};
  }
  if (!entry || !entry->card) return {};
  const SaleCardLook look = lookOf_(*entry->card);
  const Parts parts = partsOf(rect, look);
  for (const PaintedAction& action : parts.actions)
    if (action.rect.contains(point)) return action.action.tip;
  if (parts.products.contains(point) && texts_.width(label_, look.productsLine) > parts.products.width())
    return look.productsLine;
  return {};
}

// Carries the row's content as one comma-separated text. The pending words are added under the
// same condition as the painted chip, so what is read out matches what is shown.
QString SaleRowPainter::accessibleTextOf(const QModelIndex& index) const {
  const SaleFormEntry* entry = entryAt(index);
  if (!entry) return {};
  if (entry->payment)
    return SaleTexts::paymentTitle(entry->paymentNumber) + QStringLiteral(", ") +
           formatDateTime(entry->payment->date) + QStringLiteral(", ") +
           CustomerPaymentRules::methodLabel(entry->payment->method) + QStringLiteral(", ") +
           numberTextFixed2(entry->payment->amount);
  const SaleCardLook look = lookOf_(*entry->card);
  QStringList parts{look.title, look.date, look.productsLine, SaleTexts::kTotalPrefix + look.total, look.kindLine()};
  if (look.pending() && look.staff)
    parts << (look.review == SaleCardLook::Review::pendingDelete ? SaleTexts::kPendingDelete : SaleTexts::kPendingEdit);
  return parts.join(QStringLiteral(", "));
}
