#pragma once

#include <QString>
#include <optional>

// The customer key under which prices are remembered: the trimmed customer id, or "RETAIL"
// (the walk-in customer of retail sales, who has no stored customer) when it is blank or absent.
QString customerKeyFor(const std::optional<QString>& customerId);

// The key of a remembered customer item price: a name-based UUID (version 5) over the compact
// JSON list ["customer_item_price", owner uid, customer key, item id] in a fixed namespace, so
// every device derives the same key for the same owner, customer and item.
QString customerItemPriceId(const QString& ownerUid, const QString& customerKey, const QString& itemId);
