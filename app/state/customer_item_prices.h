#pragma once

// The rate at which each customer last bought each item, offered again on the next sale. A price
// row's id is derived from owner, customer key and item id (customerItemPriceId), so every device
// that remembers the same price writes the same row. Prices are written by an owner's sale,
// forgotten when an item's price is changed by hand, and built once per owner from the sale
// history that predates them (the backfill).

#include "async/task.h"
#include "records/customer_item_price.h"
#include "records/sale.h"
#include "sync/write_context.h"

#include <QList>
#include <QString>
#include <optional>

class AppState;
class StateSession;

class CustomerItemPrices {
public:
  static inline const QString kBackfilledSetting = QStringLiteral("customer_item_prices_backfilled");

  CustomerItemPrices(AppState& state, const StateSession& session) : state_(state), session_(session) {}

  // The price rows a saved sale remembers: one per live, saved, priced inventory line with an item
  // id (a later line of the same item wins), none where the held row remembers it already.
  QList<CustomerItemPrice> pricesRememberedBy(const Sale& sale) const;
  // Replaces held prices with the same id, or appends them, then rebuilds the index and raises
  // the prices counter.
  void cache(const QList<CustomerItemPrice>& prices);

  // The remembered price of an item for a customer key, when above 0.
  std::optional<double> customerItemPrice(const QString& customerKey, const QString& itemId) const;

  // Forgets every customer's price of the item (a hand-changed item price).
  Task<> clearCustomerItemPricesForItem(QString itemId, std::optional<WriteContext> within = std::nullopt);

  // The one-time build of prices from the sale history; run by the loads under their turn. Stops
  // for a staff session, once done, and for a signed-in owner until the first full pull finished.
  void backfillIfNeeded();

private:
  Task<> clearLocal(WriteContext write, QString itemId);
  QList<CustomerItemPrice> backfillCandidates(const QString& owner) const;

  AppState& state_;
  const StateSession& session_;
};
