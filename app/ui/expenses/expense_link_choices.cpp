/*
 * Filters purchases for the two picker steps. Both functions use the same line test, so over the
 * same list each name from parties has at least one row in rowsOf.
 */
#include "ui/expenses/expense_link_choices.h"

#include "base/number_text.h"

#include <algorithm>

namespace {

bool isLinkableLine(const PurchaseLine& line) { return line.isSaved && !line.deleted; }

}  // namespace

namespace ExpenseLinkChoices {

QStringList parties(const QList<Purchase>& purchases) {
  QStringList names;
  for (const Purchase& purchase : purchases) {
    // Skips names already listed. A purchase without linkable lines adds nothing, so a later
    // purchase of the same party can still bring its name in.
    if (purchase.deleted || names.contains(purchase.partyName)) continue;
    if (std::any_of(purchase.lines.cbegin(), purchase.lines.cend(), isLinkableLine)) names.append(purchase.partyName);
  }
  std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return QString::compare(a, b) < 0; });
  return names;
}

QList<ExpenseLinkChoice> rowsOf(const QList<Purchase>& purchases, const QString& partyName) {
  QList<ExpenseLinkChoice> choices;
  for (const Purchase& purchase : purchases) {
    // The comparison is exact, including case and spaces, so pass a name as parties returned it.
    if (purchase.deleted || purchase.partyName != partyName) continue;
    for (const PurchaseLine& line : purchase.lines)
      if (isLinkableLine(line))
        choices.append({purchase.purchaseId, line.lineId, line.product,
                        QStringLiteral("Receipt #") + QString::number(purchase.receiptNo) + QStringLiteral(" | Qty: ") +
                            numberTextFixed(line.quantity, 1) + QStringLiteral(" | ₹") + numberTextFixed2(line.total())});
  }
  return choices;
}

}  // namespace ExpenseLinkChoices
