#pragma once

// Paints the sale form's rows that need no editors: a folded sale card (its header and, on a
// narrow list, its products and total under it) and a customer's separate payment. A folded
// card's controls are painted too and pressed through the list: "expand" (the card's body, the
// leading arrow, Enter), "confirm" and "restore" (the owner's review of a staff user's change)
// and "delete" (also the Delete key). It looks as the widget card looks folded. A stored
// payment shows its number, date, method and amount, with "Edit" (F2) and delete (Delete).

#include "ui/kit/painted_row_parts.h"
#include "ui/kit/painted_texts.h"
#include "ui/kit/row_painter.h"
#include "ui/sales/sale_card_look.h"
#include "ui/sales/sale_form_rules.h"

#include <QFont>
#include <QIcon>
#include <functional>

namespace SaleRowActions {
inline const QString kExpand = QStringLiteral("expand");
inline const QString kConfirm = QStringLiteral("confirm");
inline const QString kRestore = QStringLiteral("restore");
inline const QString kDelete = QStringLiteral("delete");
// The compact receipt button: the sale's receipt or out pass.
inline const QString kReceipt = QStringLiteral("receipt");
// A stored payment's row: open it for editing, or delete the payment.
inline const QString kEditPayment = QStringLiteral("editPayment");
inline const QString kDeletePayment = QStringLiteral("deletePayment");
}  // namespace SaleRowActions

class SaleRowPainter : public RowPainter {
public:
  // The entry behind a list row (null: none), and the look of a folded sale card.
  using EntryOf = std::function<const SaleFormEntry*(const QModelIndex& index)>;
  using LookOf = std::function<SaleCardLook(const SaleCardHolder& holder)>;
  // The session may edit and delete the customer's payments.
  using PaymentsChangeable = std::function<bool()>;
  // A card as wide as this shows its products in its header; a narrower one lists them.
  static constexpr int kWideFrom = 641;

  SaleRowPainter(EntryOf entryOf, LookOf lookOf, PaymentsChangeable paymentsChangeable, const QFont& font);

  bool paints(const QModelIndex& index) const override;
  int heightOf(const QModelIndex& index, int width) const override;
  std::optional<int> paintedHeightOf(const QModelIndex& index, int width) const override;
  // A row's height changes only where the card turns from narrow to wide.
  bool sameHeightsAt(int measuredWidth, int width) const override;
  void paint(QPainter& painter, const QRect& rect, const QModelIndex& index,
             const PaintedRowState& state) const override;
  QList<PaintedAction> actionsOf(const QRect& rect, const QModelIndex& index) const override;
  QString primaryActionOf(const QModelIndex& index) const override;
  QString tipAt(const QRect& rect, const QModelIndex& index, const QPoint& point) const override;
  QString accessibleTextOf(const QModelIndex& index) const override;

private:
  // Where each part of a folded card sits.
  struct Parts {
    QRect inner;
    QRect title;
    QRect date;
    QRect products;
    QRect total;
    QRect kind;
    QRect saved;
    QRect chip;
    QRect summary;
    QList<PaintedAction> actions;
  };
  const SaleFormEntry* entryAt(const QModelIndex& index) const;
  static bool paints(const SaleFormEntry& entry);
  int heightOf(const SaleFormEntry& entry, int width) const;
  Parts partsOf(const QRect& rect, const SaleCardLook& look) const;
  int headerHeight() const;
  int summaryHeight(int listed, bool more) const;
  void paintSale(QPainter& painter, const QRect& rect, const SaleCardLook& look, const PaintedRowState& state) const;
  void paintSummary(QPainter& painter, const QRect& box, const SaleCardLook& look) const;
  int receiptButtonWidth() const;
  PaintedAction receiptAction(const QRect& rect) const;
  void paintReceiptButton(QPainter& painter, const PaintedAction& action, bool hovered, bool keyed) const;
  int kindLineHeight() const;
  void paintPayment(QPainter& painter, const QRect& rect, const SaleFormEntry& entry,
                    const PaintedRowState& state) const;
  QList<PaintedAction> paymentActions(const QRect& rect) const;
  const QIcon& iconOf(const QString& name, QRgb colour, int size) const;

  EntryOf entryOf_;
  LookOf lookOf_;
  PaymentsChangeable paymentsChangeable_;
  QFont title_;
  QFont date_;
  QFont label_;
  QFont labelMedium_;
  QFont labelBold_;
  QFont small_;
  QFont chip_;
  // The fonts' line heights, asked for every row of the list.
  int titleHeight_;
  int dateHeight_;
  int labelHeight_;
  int boldHeight_;
  int smallHeight_;
  int chipHeight_;
  PaintedIcons icons_;
  // The rows' texts and their widths, kept laid out between repaints.
  PaintedTexts texts_;
};
