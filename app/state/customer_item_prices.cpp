#include "state/customer_item_prices.h"

#include "domain/customer_keys.h"
#include "state/app_state.h"
#include "store/local_storage_service.h"

#include <QHash>
#include <QSet>

namespace {

// A remembered price for the line, not yet keyed.
CustomerItemPrice priceRow(const QString& owner, const QString& customerKey, const QString& itemId,
                           const QString& itemName, double rate, const DateTime& createdAt, const DateTime& updatedAt) {
  CustomerItemPrice price = CustomerItemPrice::create();
  price.priceId = customerItemPriceId(owner, customerKey, itemId);
  price.ownerUid = owner;
  price.customerKey = customerKey;
  price.itemId = itemId;
  price.itemKey = productKey(itemName);
  price.itemName = itemName;
  price.price = rate;
  price.deleted = false;
  price.createdAt = createdAt;
  price.updatedAt = updatedAt;
  return price;
}

bool isPricedInventoryLine(const SaleLine& line) {
  return !line.deleted && line.isSaved && !line.nonInventory && line.rate > 0;
}

}  // namespace

QList<CustomerItemPrice> CustomerItemPrices::pricesRememberedBy(const Sale& sale) const {
  const QString owner = state_.ownerUidOrEmpty();
  const QString customerKey = customerKeyFor(sale.customerId);
  const DateTime now = DateTime::now();
  QList<CustomerItemPrice> prices;
  QHash<QString, qsizetype> byId;
  for (const SaleLine& line : sale.lines) {
    if (!isPricedInventoryLine(line) || !(line.quantity > 0) || line.itemId.isEmpty()) continue;
    CustomerItemPrice price = priceRow(owner, customerKey, line.itemId, line.itemName, line.rate, now, now);
    if (auto at = byId.constFind(price.priceId); at != byId.constEnd()) {
      prices[*at] = std::move(price);
    } else {
      byId.insert(price.priceId, prices.size());
      prices.append(std::move(price));
    }
  }
  return prices;
}

void CustomerItemPrices::cache(const QList<CustomerItemPrice>& prices) {
  if (prices.isEmpty()) return;
  HeldIndex<CustomerItemPrice, 2>& index = state_.heldIndexes.customerItemPrices;
  QList<CustomerItemPrice>& held = state_.customerItemPrices;
  QSet<std::pair<QString, QString>> lookups;
  for (const CustomerItemPrice& price : prices) {
    const QList<qsizetype>& same = index.positions(held, HeldIndexes::priceById, price.priceId);
    const qsizetype at = same.isEmpty() ? -1 : same.first();
    if (at >= 0) lookups.insert({held.at(at).customerKey, held.at(at).itemId});
    lookups.insert({price.customerKey, price.itemId});
    index.put(held, at, price);
  }
  // Only the lookups these prices change are worked out again, as a rebuild of the whole price
  // index would: the last live price of the customer key and item id.
  for (const auto& [customerKey, itemId] : std::as_const(lookups)) {
    std::optional<qsizetype> latest;
    const QList<qsizetype>& candidates =
        index.positions(held, HeldIndexes::priceByLookup, HeldIndexes::priceLookupKey(customerKey, itemId));
    for (auto at = candidates.crbegin(); at != candidates.crend() && !latest; ++at) {
      const CustomerItemPrice& price = held.at(*at);
      // The joined lookup text can be shared by two pairs whose parts hold "|".
      if (price.deleted || price.itemId.isEmpty() || price.customerKey != customerKey || price.itemId != itemId)
        continue;
      latest = *at;
    }
    state_.customerItemPriceIndex.set(std::as_const(held), customerKey, itemId, latest);
  }
  ChangeCounters::raise(state_.customerItemPricesVersion);
}

std::optional<double> CustomerItemPrices::customerItemPrice(const QString& customerKey, const QString& itemId) const {
  if (itemId.isEmpty()) return std::nullopt;
  const std::optional<double> price =
      state_.customerItemPriceIndex.price(state_.customerItemPrices, customerKey, itemId);
  if (!price || !(*price > 0)) return std::nullopt;
  return price;
}

Task<> CustomerItemPrices::clearCustomerItemPricesForItem(QString itemId, std::optional<WriteContext> within) {
  if (itemId.isEmpty()) co_return;
  LocalStep step = [this, itemId](WriteContext write) { return clearLocal(std::move(write), itemId); };
  co_await state_.writes().direct(std::move(within), std::move(step));
}

Task<> CustomerItemPrices::clearLocal(WriteContext write, QString itemId) {
  QList<CustomerItemPrice> forgotten;
  write.commit([&] { forgotten = state_.storage().softDeleteCustomerItemPricesForItem(itemId); });
  cache(forgotten);
  co_return;
}

QList<CustomerItemPrice> CustomerItemPrices::backfillCandidates(const QString& owner) const {
  // The first live item of every id and of every product key.
  QHash<QString, const Item*> itemsById;
  QHash<QString, const Item*> itemsByKey;
  for (const Item& item : std::as_const(state_.items)) {
    if (item.deleted) continue;
    if (!item.itemId.isEmpty() && !itemsById.contains(item.itemId)) itemsById.insert(item.itemId, &item);
    if (const QString key = productKey(item.name); !key.isEmpty() && !itemsByKey.contains(key))
      itemsByKey.insert(key, &item);
  }
  QHash<QString, const CustomerItemPrice*> known;
  for (const CustomerItemPrice& price : std::as_const(state_.customerItemPrices)) known.insert(price.priceId, &price);

  QHash<QString, qsizetype> candidateAt;
  QList<CustomerItemPrice> candidates;
  for (const Sale& sale : std::as_const(state_.sales)) {
    if (sale.deleted) continue;
    const QString customerKey = customerKeyFor(sale.customerId);
    for (const SaleLine& line : sale.lines) {
      if (!isPricedInventoryLine(line)) continue;
      const Item* item = line.itemId.isEmpty() ? nullptr : itemsById.value(line.itemId);
      if (!item) item = itemsByKey.value(productKey(line.itemName));
      if (!item || item->itemId.isEmpty()) continue;
      const QString priceId = customerItemPriceId(owner, customerKey, item->itemId);
      if (const CustomerItemPrice* price = known.value(priceId);
          price && (price->deleted || price->updatedAt > line.dateTime))
        continue;
      const auto at = candidateAt.constFind(priceId);
      if (at != candidateAt.constEnd() && candidates[*at].createdAt >= line.dateTime) continue;
      // The line's time is kept as the creation time; the update time is set when written.
      CustomerItemPrice candidate =
          priceRow(owner, customerKey, item->itemId, line.itemName, line.rate, line.dateTime, line.dateTime);
      if (at != candidateAt.constEnd()) {
        candidates[*at] = std::move(candidate);
      } else {
        candidateAt.insert(priceId, candidates.size());
        candidates.append(std::move(candidate));
      }
    }
  }
  return candidates;
}

void CustomerItemPrices::backfillIfNeeded() {
  const QString owner = state_.ownerUidOrEmpty();
  if (owner.isEmpty() || session_.isStaffSession()) return;
  LocalStorageService& store = state_.storage();
  if (store.loadUserSetting(owner, kBackfilledSetting) == QStringLiteral("true")) return;
  // A signed-in owner waits for the first full pull, so prices already in the backend are known.
  const QString user = state_.boundUserId.value_or(QString()).trimmed();
  if (!state_.offlineMode && !user.isEmpty() && user == owner &&
      store.loadAppSetting(QStringLiteral("sync_baseline_done_") + owner) != QStringLiteral("true"))
    return;

  QList<CustomerItemPrice> prices = backfillCandidates(owner);
  const DateTime now = DateTime::now();
  for (CustomerItemPrice& price : prices) price.updatedAt = now;
  store.transaction([&] {
    if (!prices.isEmpty()) store.upsertCustomerItemPrices(prices);
    store.saveUserSetting(owner, kBackfilledSetting, QStringLiteral("true"));
  });
  if (prices.isEmpty()) return;
  cache(prices);
  state_.requestCloudSync();
}
