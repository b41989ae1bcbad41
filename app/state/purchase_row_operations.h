#pragma once

// The purchase sheet's row changes that move stock, each one write: the purchase as the sheet
// built it is stored together with what the row does to stock and to the expense lines tied to
// it, so a stored line and its stock never disagree. A refusal (a missing right, a read-only
// device, stock that sales took) leaves store and memory as they were.
//
// After each of them the row is in stock exactly when its stored line is live, saved, meant for
// inventory (syncedToInventory), names a product and has a quantity above 0. Every other line of
// the purchase is stored as given and moves no stock.

#include "async/task.h"
#include "records/purchase.h"
#include "state/purchase_expense_links.h"
#include "state/write_frame.h"

#include <QList>
#include <QString>
#include <memory>

class AppState;

// What a row delete took away, and Undo gives back.
struct RemovedPurchaseRow {
  QString purchaseId{};
  PurchaseLine line{};
  // The line's position in the purchase's lines.
  qsizetype index = -1;
  // The expense lines tied to the row that the delete marked deleted.
  QList<ExpenseLinePosition> expenseLines{};
};

class PurchaseRowOperations {
public:
  explicit PurchaseRowOperations(AppState& state) : state_(state) {}

  // "purchase.save" of `purchase`, with the row `lineId` brought in step with stock: put into stock
  // as its one batch when it belongs there, taken back out when it was in stock and no longer
  // belongs (opened for editing, say). Taking it back is refused with "Items already sold, please
  // delete sale rows first." when sales took of its stock.
  Task<> saveRow(Purchase purchase, QString lineId);
  // Removes the live row `lineId` from the held purchase: its stock goes back out, the expense
  // lines tied to it are deleted and the purchase is stored without the line. Refused, with nothing
  // changed, when sales took of its stock; nothing when the purchase or the line is not held.
  // Needs "purchases.delete" besides the right to update purchases.
  Task<RemovedPurchaseRow> deleteRow(QString purchaseId, QString lineId);
  // Undo of deleteRow: the line back at its place in the held purchase, its stock (one batch) when
  // it belongs in stock, and its tied expense lines. Refused when the purchase is no longer live.
  Task<> restoreRow(RemovedPurchaseRow removed);

private:
  struct RowChange {
    QString lineId{};
    // Expense lines to delete with the row (a delete) and to bring back (an undo).
    bool unlinkExpenses = false;
    QList<ExpenseLinePosition> relink{};
    std::shared_ptr<QList<ExpenseLinePosition>> unlinked{};
  };

  Task<> submit(Purchase purchase, RowChange change);
  Task<> storeLocal(WriteContext write, Purchase purchase, RowChange change);
  const Purchase* heldLive(const QString& purchaseId) const;

  AppState& state_;
};
