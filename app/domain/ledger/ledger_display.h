#pragma once

#include "domain/ledger/inventory_movement.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The ledger page's two views: one row per movement, or purchases and sales merged per item.
enum class LedgerViewMode { detail, summary };

// "detail" or "summary": the stored form under the setting "ledger_view_mode".
QString ledgerViewModeName(LedgerViewMode mode);
// `summary` for exactly "summary", `detail` for anything else (an absent value included).
LedgerViewMode ledgerViewModeFromStorage(const std::optional<QString>& stored);

// The ledger's filters; an absent one accepts everything.
struct LedgerFilter {
  std::optional<DateTime> from{};       // from the start of this calendar day
  std::optional<DateTime> to{};         // to the end of this calendar day
  std::optional<QString> itemQuery{};   // contained in the item name, ignoring case
  std::optional<QString> partyQuery{};  // contained in the party, ignoring case
  std::optional<MovementType> typeFilter{};
};

// One row of the ledger page, the movement cards and the ledger PDF.
struct LedgerDisplayRow {
  QString item{};
  QString party{};  // for a merged row the common party, or "Multiple"
  double quantity = 0;
  double amount = 0;  // with the amounts of the folded expenses
  double inventoryQuantity = 0;
  double inventoryAmount = 0;
  DateTime fromDate{};
  DateTime toDate{};
  MovementType type = MovementType::inwards;
  int count = 1;
  bool affectsInventory = false;
  bool isPurchaseOnly = false;
  QString ref{};
  std::optional<InventoryMovement> movement{};  // the movement of a single row
  QList<InventoryMovement> linkedExpenses{};
  QStringList linkedExpenseLabels{};

  // The item, " + " and the folded expenses' names, and " (Not added to inventory)" for a
  // purchase that did not enter inventory.
  QString itemLabel() const;
  // "PURCHASE" for a purchase outside inventory, else "IN" or "OUT".
  QString typeLabel() const;
  // "+5.0" or "-2.3": the direction's sign and the quantity with one decimal.
  QString formattedQuantity() const;
  // True when the row spans more than one millisecond.
  bool hasDateRange() const;
};

// The counters and totals of the summary bar and the ledger PDF.
struct LedgerDisplaySummary {
  double inventoryInQuantity = 0;
  double outQuantity = 0;
  double inventoryInAmount = 0;
  double outAmount = 0;
  double purchaseOnlyQuantity = 0;
  double purchaseOnlyAmount = 0;
  int inventoryInCount = 0;
  int outCount = 0;
  int purchaseOnlyCount = 0;
};
