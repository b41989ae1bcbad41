/*
 * Draws folded purchase rows straight onto the list and answers the list's questions about them:
 * height, buttons, tips and spoken text. Each request starts by asking the host for the row at an
 * index, and a missing or unfolded row is declined. Painting, hit areas and tips all go through
 * textsOf and then partsOf, so what is drawn and what can be pressed come from one layout. The
 * painter holds no row data; besides the host reference it keeps only fonts, two text heights and
 * caches of icons and laid-out texts.
 */
#include "ui/purchases/purchase_row_painter.h"

#include "base/formatting.h"
#include "base/number_text.h"
#include "ui/kit/focus_ring.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"
#include "ui/purchases/purchase_row_card.h"
#include "ui/purchases/purchase_row_fields.h"
#include "ui/purchases/purchase_texts.h"

#include <QPainter>
#include <algorithm>

namespace {

using namespace theme_metrics;
using namespace PaintedRowParts;

// The row card's header buttons: a 20-pixel icon in the padding of a bare tool button.
constexpr int kRowIcon = 20;
// The side of the square buttons, the height of the pill and the least height of the header, so a
// change here can change the height of every folded row.
constexpr int kRowButton = kRowIcon + 2 * kSpaceSmall + 2;
constexpr int kPillPadX = kSpaceLarge;

}  // namespace

// The text heights are measured once from the fonts set up just before them, so those fonts must
// stay declared ahead of the heights in the class. A font changed later is not picked up. The host
// is kept by reference and has to outlive the painter.
PurchaseRowPainter::PurchaseRowPainter(const PurchaseRowHost& host, const QFont& font)
    : host_(host),
      title_(sizedFont(font, kTextBody, kWeightSemiBold)),
      when_(sizedFont(font, kTextSmall, kWeightNormal)),
      figures_(sizedFont(font, kTextSmall, kWeightMedium)),
      pill_(sizedFont(font, kTextLabel, kWeightSemiBold)),
      titleHeight_(textHeight(title_)),
      whenHeight_(textHeight(when_)) {}

// Null when the index is not a purchase row, as with a payment entry in the same list; the callers
// test for it.
const SheetRow* PurchaseRowPainter::rowAt(const QModelIndex& index) const { return host_.sheetRowAt(index); }

QString PurchaseRowPainter::titleOf(const SheetRow& row) {
  const QString product = row.product.trimmed();
  return product.isEmpty() ? PurchaseTexts::kNewItem : product;
}

// Doesn't look at the sheet's width: textsOf decides whether the line is painted, while the
// accessible text includes it on narrow sheets too.
QString PurchaseRowPainter::figuresOf(const SheetRow& row) {
  return purchaseRowFields().figures(row).join(QStringLiteral("   "));
}

// Decides between painting and a card: false for an unfolded row and for an entry that is no
// purchase row, which then need a widget.
bool PurchaseRowPainter::paints(const QModelIndex& index) const {
  const SheetRow* row = rowAt(index);
  return row && !row->isExpanded;
}

// The taller of a button and the two text lines, so larger fonts make the row grow instead of
// cutting the date line.
int PurchaseRowPainter::headerHeight() const { return std::max(kRowButton, titleHeight_ + whenHeight_); }

// Must give the same result as paintedHeightOf for a folded row, or the row would be drawn in a
// space of another height than the one reserved.
int PurchaseRowPainter::heightOf(const QModelIndex& index, int width) const {
  Q_UNUSED(index);
  Q_UNUSED(width);
  return 2 * kSpaceMedium + headerHeight();
}

std::optional<int> PurchaseRowPainter::paintedHeightOf(const QModelIndex& index, int width) const {
  Q_UNUSED(width);
  const SheetRow* row = rowAt(index);
  // No value means this painter can't vouch for the height, because the row is shown by a card or
  // is not a purchase row.
  if (!row || row->isExpanded) return std::nullopt;
  return 2 * kSpaceMedium + headerHeight();
}

// Heights come from fonts and constants alone, with no wrapping, so heights measured at one width
// hold at any other.
bool PurchaseRowPainter::sameHeightsAt(int measuredWidth, int width) const {
  Q_UNUSED(measuredWidth);
  Q_UNUSED(width);
  return true;
}

// Gathers the strings once so that measuring and drawing work on identical text. On a narrow sheet
// the figures stay empty and are not even composed.
PurchaseRowPainter::Texts PurchaseRowPainter::textsOf(const SheetRow& row) const {
  return {.title = titleOf(row),
          .when = formatDateTime(row.dateTime),
          .figures = host_.wideSheet() ? figuresOf(row) : QString(),
          .total = numberTextFixed2(row.total())};
}

// Space is given out in a fixed order: the unfold button at the left, then the trailing parts from
// the right edge inwards, and what remains goes to the title and date. Changing the order of the
// take calls moves the parts.
PurchaseRowPainter::Parts PurchaseRowPainter::partsOf(const QRect& rect, const SheetRow& row, const Texts& texts) const {
  Parts parts;
  const QRect inner = rect.adjusted(kSpaceLarge, kSpaceMedium, -kSpaceLarge, -kSpaceMedium);
  const int middle = inner.center().y();
  const auto button = [middle](int left) { return QRect(left, middle - kRowButton / 2, kRowButton, kRowButton); };
  parts.actions.append({.action = {.name = PurchaseRowActions::kExpand,
                                   .icon = icons_.of(QStringLiteral("expand_more"), theme_colors::kBodyText, kRowIcon),
                                   .tip = PurchaseTexts::kExpandRow},
                        .rect = button(inner.left())});
  // From the right: delete, the receipt, the pill, then the figures of a wide sheet.
  int right = inner.right() + 1;
  // Cuts a width off the right end, returns its left edge and leaves a gap before the next part.
  // With right at 500, a width of 40 and a gap of 8 it returns 460 and leaves right at 452.
  const auto take = [&right](int width) {
    right -= width;
    const int at = right;
    right -= kSpaceMedium;
    return at;
  };
  // Parts are placed from right to left but prepended, so the finished list reads left to right:
  // unfold, pill, receipt, delete. The focused and hovered actions are indexes into this order.
  QList<PaintedAction> trailing;
  if (host_.rowsDeletable())
    trailing.prepend({.action = {.name = PurchaseRowActions::kDelete,
                                 .icon = icons_.of(QStringLiteral("delete"), theme_colors::kRed700, kRowIcon),
                                 .tip = PurchaseTexts::kDeleteRowTip,
                                 .key = Qt::Key_Delete},
                      .rect = button(take(kRowButton))});
  trailing.prepend({.action = {.name = PurchaseRowActions::kReceipt,
                               .icon = icons_.of(QStringLiteral("receipt_long"), theme_colors::kBlue800, kRowIcon),
                               .tip = PurchaseTexts::kReceiptTip},
                    .rect = button(take(kRowButton))});
  // The pill is as wide as its measured total plus padding, so a longer total takes its room from
  // the figures and the title.
  const int pillWidth = texts_.width(pill_, texts.total) + 2 * kPillPadX;
  trailing.prepend({.action = {.name = PurchaseRowActions::kFillPay,
                               .tip = PurchaseTexts::kFillPayTip,
                               .enabled = host_.rowEditable(row)},
                    .rect = QRect(take(pillWidth), middle - kRowButton / 2, pillWidth, kRowButton)});
  parts.actions += trailing;
  const int left = inner.left() + kRowButton + kSpaceMedium;
  if (host_.wideSheet()) {
    // The figures get at most half of the remaining space, so a long line can't push the title
    // out. With left 60 and right 660 the limit is 300; figures 380 wide are held to 300 and, with
    // a gap of 8, the title keeps 292. The inner max turns a negative remainder on a very narrow
    // row into zero.
    const int width = std::min(texts_.width(figures_, texts.figures), std::max(0, (right - left) / 2));
    parts.figures = QRect(take(width), inner.top(), width, inner.height());
  }
  const int top = middle - (titleHeight_ + whenHeight_) / 2;
  parts.title = QRect(left, top, std::max(0, right - left), titleHeight_);
  parts.when = QRect(left, top + titleHeight_, std::max(0, right - left), whenHeight_);
  return parts;
}

void PurchaseRowPainter::paint(QPainter& painter, const QRect& rect, const QModelIndex& index,
                               const PaintedRowState& state) const {
  const SheetRow* row = rowAt(index);
  if (!row) return;
  painter.setRenderHint(QPainter::Antialiasing);
  // An unsaved row gets a blue tint. The whole card has the focus ring only while no action is
  // focused by key, otherwise the ring belongs to that action.
  paintCardSurface(painter, rect, row->isSaved ? QColor() : QColor(theme_colors::kBlue50),
                   state.focused && state.keyAction < 0);
  // Each text is made once for the row's parts and its painting.
  const Texts texts = textsOf(*row);
  const Parts parts = partsOf(rect, *row, texts);
  for (int i = 0; i < int(parts.actions.size()); ++i) {
    const PaintedAction& action = parts.actions[i];
    const bool keyed = state.focused && state.keyAction == i;
    // The pill is the one action without an icon, so it is drawn by hand below.
    if (action.action.name != PurchaseRowActions::kFillPay) {
      paintActionIcon(painter, action, kRowIcon, state.hoverAction == i, keyed);
      continue;
    }
    // The total as a tonal pill.
    const QRectF pill(action.rect);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(theme_colors::kBlue50));
    painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    if (state.hoverAction == i && action.action.enabled) {
      // Laid over the fill already drawn. fromRgba keeps the shade's alpha, which building a
      // QColor directly from the number would drop, covering the pill in solid colour.
      painter.setBrush(QColor::fromRgba(theme_colors::kHoverShade));
      painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    }
    if (keyed) paintFocusRing(painter, pill, pill.height() / 2);
    texts_.draw(painter, action.rect, texts.total, pill_, QColor(theme_colors::kBlue800), Qt::AlignCenter);
  }
  texts_.draw(painter, parts.title, texts.title, title_, QColor(theme_colors::kHeadingText));
  texts_.draw(painter, parts.when, texts.when, when_, QColor(theme_colors::kMutedText));
  // On a narrow sheet partsOf never sets this rectangle, and a default QRect is null.
  if (!parts.figures.isNull())
    texts_.draw(painter, parts.figures, texts.figures, figures_, QColor(theme_colors::kBodyText));
}

// Repeats the layout that paint uses, so a press lands on the button as drawn. An entry without a
// purchase row has no actions.
QList<PaintedAction> PurchaseRowPainter::actionsOf(const QRect& rect, const QModelIndex& index) const {
  const SheetRow* row = rowAt(index);
  return row ? partsOf(rect, *row, textsOf(*row)).actions : QList<PaintedAction>();
}

QString PurchaseRowPainter::primaryActionOf(const QModelIndex& index) const {
  return rowAt(index) ? PurchaseRowActions::kExpand : QString();
}

// Actions are tried first, and a disabled pill still gives its tip. The title and the figures give
// a tip only when their text is wider than its place, so a tip there always adds something that
// was cut.
QString PurchaseRowPainter::tipAt(const QRect& rect, const QModelIndex& index, const QPoint& point) const {
  const SheetRow* row = rowAt(index);
  if (!row) return {};
  const Texts texts = textsOf(*row);
  const Parts parts = partsOf(rect, *row, texts);
  for (const PaintedAction& action : parts.actions)
    if (action.rect.contains(point)) return action.action.tip;
  if (parts.title.contains(point) && texts_.width(title_, texts.title) > parts.title.width()) return texts.title;
  if (parts.figures.contains(point) && texts_.width(figures_, texts.figures) > parts.figures.width())
    return texts.figures;
  return {};
}

// Joins the title, date, figures and labelled total with commas, so what is spoken doesn't depend
// on how much fits on the row.
QString PurchaseRowPainter::accessibleTextOf(const QModelIndex& index) const {
  const SheetRow* row = rowAt(index);
  if (!row) return {};
  return QStringList{titleOf(*row), formatDateTime(row->dateTime), figuresOf(*row),
                     PurchaseTexts::kTotal + QLatin1Char(' ') + numberTextFixed2(row->total())}
      .join(QStringLiteral(", "));
}
