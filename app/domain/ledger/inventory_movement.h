#pragma once

#include "base/date_time.h"

#include <QString>
#include <cstdint>
#include <optional>

// The direction of a stock movement.
enum class MovementType : std::uint8_t { inwards, outwards };

// "inwards" or "outwards": the value's name.
QString movementTypeName(MovementType type);

// One line of the inventory ledger: a purchase line, sale line, manually added or adjustment
// batch, legacy item, item quantity edit or purchase-linked expense line, computed from the
// business records and never stored.
struct InventoryMovement {
  // The item's name as shown, trimmed; also the key of the running balance.
  QString item{};
  // The purchase's party, the sale's customer, "Direct Entry", "Stock Adjustment" or
  // "Expense: " and the expense line's name.
  QString party{};
  double quantity = 0;  // never negative (0 for expenses)
  double amount = 0;
  QString unit{};        // the category, used as the unit label
  double salePrice = 0;  // a purchase line's sale price; 0 otherwise
  DateTime date{};
  MovementType type = MovementType::inwards;
  QString referenceNo{};  // receipt number, expense sheet id, or "-"
  QString ref{};          // "purchase", "sale", "direct", "adjustment" or "expense"
  // The item's running stock balance just after this movement; none when the movement does not
  // affect inventory.
  std::optional<double> total{};
  QString purchaseLineId{};
  bool affectsInventory = false;

  // "+12.50" or "-3.00": the direction's sign and the quantity with two decimals.
  QString formattedQuantity() const;
  // The diagnostic text form, "InventoryMovement(item: …, …)".
  QString toString() const;
};
