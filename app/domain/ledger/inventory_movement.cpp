/*
 * Puts movements into words and signed numbers. The sign is taken from the direction, since the
 * quantity itself carries none; an expense line, inwards with quantity 0, therefore reads "+0.00".
 */
#include "domain/ledger/inventory_movement.h"

#include "base/number_text.h"

QString movementTypeName(MovementType type) {
  return type == MovementType::inwards ? QStringLiteral("inwards") : QStringLiteral("outwards");
}

QString InventoryMovement::formattedQuantity() const {
  return (type == MovementType::inwards ? QStringLiteral("+") : QStringLiteral("-")) + numberTextFixed(quantity, 2);
}

QString InventoryMovement::toString() const {
  QString typeText;
  // An expense line is also inwards and outside inventory, so the ref is tested too and such a
  // line reads "IN".
  if (type == MovementType::inwards && ref == QLatin1String("purchase") && !affectsInventory)
    typeText = QStringLiteral("PURCHASE");
  else typeText = type == MovementType::inwards ? QStringLiteral("IN") : QStringLiteral("OUT");
  // A missing total prints as "null", which keeps it apart from a balance of 0.
  return QStringLiteral("InventoryMovement(item: ") + item + QStringLiteral(", party: ") + party +
         QStringLiteral(", unit: ") + unit + QStringLiteral(", qty: ") + formattedQuantity() +
         QStringLiteral(", total: ") + (total ? numberText(*total) : QStringLiteral("null")) +
         QStringLiteral(", type: ") + typeText + QStringLiteral(", ref: ") + ref + QLatin1Char('#') + referenceNo +
         QStringLiteral(", affectsInventory: ") +
         (affectsInventory ? QStringLiteral("true") : QStringLiteral("false")) + QLatin1Char(')');
}
