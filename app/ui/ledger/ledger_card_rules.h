#pragma once

// What a ledger movement card says, without widgets: which card a display row gets, its tone,
// its key for expanding, its texts and the label and value lines of its expanded section.

#include "domain/ledger/ledger_display.h"

#include <QList>
#include <QRgb>
#include <QString>
#include <cstdint>
#include <optional>

// The colours and badge of one detail card.
struct LedgerRowTone {
  QString label{};
  QRgb color = 0;
  QRgb backgroundColor = 0;
  QRgb borderColor = 0;
};

// One label and value line of an expanded card.
struct LedgerAuditLine {
  QString label{};
  QString value{};
  bool operator==(const LedgerAuditLine&) const = default;
};

// A purchase-linked expense shown inside its purchase's card.
struct LedgerExpenseLine {
  QString name{};
  QString amount{};
  bool operator==(const LedgerExpenseLine&) const = default;
};

// The texts of a detail card, collapsed and expanded.
struct LedgerDetailTexts {
  QString subtitle{};
  QString firstCaption{};   // "Purchased", "Sold", "Added" or "Reduced"
  QString firstValue{};
  QString secondCaption{};  // "Total" or "Remaining"
  QString secondValue{};
  QRgb secondColor = 0;
  QString moneyTotal{};
  QList<LedgerAuditLine> left{};
  QList<LedgerAuditLine> right{};
  bool showsNotInInventory = false;
  QList<LedgerExpenseLine> expenses{};
  QString completeTotal{};  // empty without linked expenses
};

// The texts of a summary card.
struct LedgerSummaryTexts {
  QRgb accent = 0;
  QString kind{};
  QString entries{};
  QString dates{};
  QString amount{};
};

namespace LedgerCardRules {

enum class CardKind { purchase, sale, direct, summary };

CardKind cardKindOf(const LedgerDisplayRow& row, LedgerViewMode mode);
// The movement's ref, receipt number, item and time in whole milliseconds, joined by "_": two
// movements alike in all four expand together.
QString rowKeyOf(const InventoryMovement& movement);
// The whole milliseconds a row key ends with.
std::int64_t rowKeyMillisOf(const InventoryMovement& movement);
LedgerRowTone toneOf(const InventoryMovement& movement);

// "Rs. 1250.00": two decimals, no grouping.
QString formatAmount(double amount);
// "0" near zero, a whole number within 0.0005 of one, else one decimal.
QString formatNumber(double value);
// The number and the unit ("12 kg"); "-" without a quantity.
QString formatQuantityWithUnit(std::optional<double> quantity, const InventoryMovement& movement);
QString unitLabel(const InventoryMovement& movement);
QString directSourceLabel(const InventoryMovement& movement);
QString rowDateRange(const LedgerDisplayRow& row);
QRgb remainingStockColor(std::optional<double> balance);

// `purchaseAddToInventory`: the business setting; the "Not added to inventory" note shows only
// while it is on.
LedgerDetailTexts detailTextsOf(const LedgerDisplayRow& row, bool purchaseAddToInventory);
LedgerSummaryTexts summaryTextsOf(const LedgerDisplayRow& row);

}  // namespace LedgerCardRules
