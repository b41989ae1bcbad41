#pragma once

// Factory expense lines tied to purchase rows (by the purchase id and the row's line id, compared
// exactly): deleting a purchase row deletes its expense lines, and undoing that delete brings them
// back by their positions. Direct writes, without a command.

#include "async/task.h"
#include "records/factory_expense.h"
#include "sync/write_context.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

class AppState;

// One line of one expense sheet: the sheet's id and the line's position in its lines.
struct ExpenseLinePosition {
  QString expenseId{};
  std::int64_t lineIndex = 0;

  bool operator==(const ExpenseLinePosition&) const = default;
};

class PurchaseExpenseLinks {
public:
  explicit PurchaseExpenseLinks(AppState& state) : state_(state) {}

  // Deletes the live lines of live sheets tied to the row; returns their positions in the order
  // found. Needs the right to create or update purchases.
  Task<QList<ExpenseLinePosition>> deleteExpenseLinesForPurchaseRow(QString purchaseId, QString lineId,
                                                                    std::optional<WriteContext> within = std::nullopt);
  // Makes the deleted lines at these positions live again; positions that name no sheet or no line
  // are skipped. Needs the same right.
  Task<> restoreExpenseLines(QList<ExpenseLinePosition> positions, std::optional<WriteContext> within = std::nullopt);

  // The delete as a step of a running write; raises no counter.
  QList<ExpenseLinePosition> deleteTiedLines(const WriteContext& write, const QString& purchaseId,
                                             const QString& lineId);
  // The restore as a step of a running write; raises no counter. Returns whether any line came back.
  bool restoreTiedLines(const WriteContext& write, const QList<ExpenseLinePosition>& positions);

private:
  Task<> deleteLocal(WriteContext write, QString purchaseId, QString lineId,
                     std::shared_ptr<QList<ExpenseLinePosition>> found);
  Task<> restoreLocal(WriteContext write, QList<ExpenseLinePosition> positions);
  // Stores the changed sheets and puts each at its held position.
  void storeSheets(const WriteContext& write, QList<std::pair<qsizetype, FactoryExpense>> changed);

  AppState& state_;
};
