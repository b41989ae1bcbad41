#pragma once

#include "base/date_time.h"
#include "records/audited_record.h"
#include "records/record_schema.h"

#include <QList>
#include <QString>
#include <cmath>
#include <cstdint>
#include <optional>

// One line of a factory expense sheet. A line may be tied to one purchase row (by the
// purchase's id and the row's line id), which makes it an expense of that row.
struct ExpenseLine : AuditedRecord {
  QString name;
  // Absent while no value has been entered.
  std::optional<double> expenseValue;
  bool isSaved = false;
  bool deleted = false;
  DateTime dateTime;
  QString linkedPurchaseId;
  QString linkedPurchaseProduct;
  QString linkedPurchaseLineId;

  // A new line made now.
  static ExpenseLine create(const QString& name = QString(""),
                            const std::optional<double>& expenseValue = std::nullopt);

  // The value, 0 when absent (a not-a-number value is no value either).
  double amount() const { return expenseValue && !std::isnan(*expenseValue) ? *expenseValue : 0.0; }
  // Tied to a purchase row: both ids must match exactly, and an empty purchase id ties to nothing.
  bool isTiedTo(const QString& purchaseId, const QString& lineId) const {
    return !linkedPurchaseId.isEmpty() && linkedPurchaseId == purchaseId && linkedPurchaseLineId == lineId;
  }

  static const RecordSchema<ExpenseLine>& schema();
};

// One factory expense sheet: a date and its expense lines.
struct FactoryExpense : AuditedRecord, ReviewableRecord {
  std::int64_t id = kAutoIncrementId;
  QString factoryExpenseId;
  QString ownerUid;
  DateTime date;
  QList<ExpenseLine> lines;
  DateTime createdAt;
  DateTime updatedAt;
  bool deleted = false;
  std::optional<DateTime> deletedAt;

  // A new sheet with a new key (unless given, an empty one included) and the current time.
  static FactoryExpense create(const DateTime& date, QList<ExpenseLine> lines,
                               const std::optional<QString>& factoryExpenseIdValue = std::nullopt);

  // The sum of every line's amount, deleted lines included.
  double total() const;

  static const RecordSchema<FactoryExpense>& schema();
};
