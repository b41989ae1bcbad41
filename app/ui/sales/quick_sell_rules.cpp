#include "ui/sales/quick_sell_rules.h"

#include "base/lowered_text.h"
#include "domain/tax_utils.h"

#include <algorithm>

namespace QuickSellRules {

QString nameKey(const QString& name) { return name.trimmed().toLower(); }

QList<Item> gridItems(const QList<Item>& items, const QString& query, const QHash<QString, DateTime>& lastSold) {
  const QString wanted = query.trimmed().toLower();
  struct Ranked {
    const Item* item;
    std::optional<DateTime> sold;
    QString lowerName;
  };
  QList<Ranked> ranked;
  ranked.reserve(items.size());
  for (const Item& item : items) {
    if (item.deleted) continue;
    // Each name lowered once per listing, and without Unicode tables when it is plain ASCII: the
    // grid lists a shop's thousands of items at every opening and keystroke.
    const QString lowerName = loweredText(item.name);
    if (!wanted.isEmpty() && !lowerName.contains(wanted) && !loweredText(item.category).contains(wanted)) continue;
    const auto sold = lastSold.constFind(lowerName.trimmed());
    ranked.append({&item, sold == lastSold.cend() ? std::nullopt : std::optional<DateTime>(*sold), lowerName});
  }
  std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
    if (a.sold.has_value() != b.sold.has_value()) return a.sold.has_value();
    if (a.sold && *a.sold != *b.sold) return *b.sold < *a.sold;
    return a.lowerName < b.lowerName;
  });
  QList<Item> listed;
  listed.reserve(ranked.size());
  for (const Ranked& entry : ranked) listed.append(*entry.item);
  return listed;
}

QString emptyText(const QString& query) {
  const QString wanted = query.trimmed().toLower();
  if (wanted.isEmpty()) return QStringLiteral("No products in inventory yet.");
  return QStringLiteral("No products match \"") + wanted + QStringLiteral("\".");
}

Sale quickSale(const Item& item, const QuickSaleContext& context) {
  SaleLine line = SaleLine::create();
  line.itemName = item.name;
  line.category = item.category;
  line.itemId = item.itemId;
  line.quantity = 1;
  line.rate = item.price;
  line.isSaved = true;
  line.isLoan = false;
  line.taxPercentage = context.taxPercentage;
  line.dateTime = context.now;

  Sale sale = Sale::create();
  sale.customerId = context.scope;
  sale.customerName = context.customerName;
  sale.phone = context.phone;
  sale.date = context.now;
  sale.receiptNo = context.receiptNo;
  sale.lines = {line};
  sale.taxPercentage = TaxUtils::summaryTaxPercentage(sale.lines);
  sale.taxAmount = TaxUtils::taxAmount(sale.lines);
  sale.taxRegistrationNumber = sale.taxAmount > 0 ? context.taxRegistrationNumber.trimmed() : QString();
  return sale;
}

bool UndoStack::has(const QString& itemId) const { return lastOf(itemId) != nullptr; }

const UndoEntry* UndoStack::lastOf(const QString& itemId) const {
  for (auto entry = entries_.crbegin(); entry != entries_.crend(); ++entry)
    if (entry->itemId == itemId) return &*entry;
  return nullptr;
}

void UndoStack::remove(const QString& saleId) {
  entries_.removeIf([&saleId](const UndoEntry& entry) { return entry.saleId == saleId; });
}

}  // namespace QuickSellRules
