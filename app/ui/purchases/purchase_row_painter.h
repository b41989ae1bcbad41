#pragma once

// Paints the purchase sheet's folded rows, so a party with thousands of rows opens with a widget
// card only for the rows being typed into. A folded row looks as the row card did folded: the
// unfold arrow, the product (or "New Item") over its date and time, on a wide sheet the row's
// figures in one line, the total as a pill (a press fills the pay with it while the row is
// editable), the receipt and, for a session that may delete rows, the delete button (also the
// Delete key). A press on the row's body, Enter or Space unfold it.

#include "ui/kit/painted_row_parts.h"
#include "ui/kit/painted_texts.h"
#include "ui/kit/row_painter.h"

#include <QFont>
#include <memory>

class PurchaseRowHost;
struct SheetRow;

namespace PurchaseRowActions {
inline const QString kExpand = QStringLiteral("expand");
inline const QString kFillPay = QStringLiteral("fillPay");
inline const QString kReceipt = QStringLiteral("receipt");
inline const QString kDelete = QStringLiteral("delete");
}  // namespace PurchaseRowActions

class PurchaseRowPainter : public RowPainter {
public:
  PurchaseRowPainter(const PurchaseRowHost& host, const QFont& font);

  bool paints(const QModelIndex& index) const override;
  int heightOf(const QModelIndex& index, int width) const override;
  // Every folded row has one height, whatever its width: the list measures thousands of them.
  std::optional<int> paintedHeightOf(const QModelIndex& index, int width) const override;
  bool sameHeightsAt(int measuredWidth, int width) const override;
  void paint(QPainter& painter, const QRect& rect, const QModelIndex& index,
             const PaintedRowState& state) const override;
  QList<PaintedAction> actionsOf(const QRect& rect, const QModelIndex& index) const override;
  QString primaryActionOf(const QModelIndex& index) const override;
  QString tipAt(const QRect& rect, const QModelIndex& index, const QPoint& point) const override;
  QString accessibleTextOf(const QModelIndex& index) const override;

  // The one line of figures of a folded row on a wide sheet.
  static QString figuresOf(const SheetRow& row);

private:
  // Where each part of a folded row sits.
  struct Parts {
    QRect title;
    QRect when;
    QRect figures;
    QList<PaintedAction> actions;
  };
  // The texts a folded row shows (its figures only on a wide sheet).
  struct Texts {
    QString title;
    QString when;
    QString figures;
    QString total;
  };
  const SheetRow* rowAt(const QModelIndex& index) const;
  int headerHeight() const;
  Texts textsOf(const SheetRow& row) const;
  Parts partsOf(const QRect& rect, const SheetRow& row, const Texts& texts) const;
  static QString titleOf(const SheetRow& row);

  const PurchaseRowHost& host_;
  QFont title_;
  QFont when_;
  QFont figures_;
  QFont pill_;
  int titleHeight_;
  int whenHeight_;
  PaintedIcons icons_;
  // The rows' texts and their widths, kept laid out between repaints.
  PaintedTexts texts_;
};
