#include "state/customer_item_prices.h"

#include "domain/customer_keys.h"
#include "state/app_state.h"
#include "store/local_storage_service.h"

#include <QHash>
#include <QSet>
#include <vector>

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

// Whether the held row with the price's id remembers it already: live, at the same rate, for the
// same customer, item and name. Written again it would change only its times and stamps, which
// no screen shows, and a shop that sells at its usual rates would add a row to the file for
// nearly every line it sells.
bool alreadyRemembered(const CustomerItemPriceList& held, const CustomerItemPrice& price) {
  const qsizetype at = held.positionOf(price.priceId);
  if (at < 0 || held.isDeleted(at) || held.price(at) != price.price) return false;
  const CustomerItemPrice kept = held.at(at);
  return kept.ownerUid == price.ownerUid && kept.customerKey == price.customerKey && kept.itemId == price.itemId &&
         kept.itemKey == price.itemKey && kept.itemName == price.itemName;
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
  // Only after the later lines have won: an earlier line's other rate is no change.
  prices.removeIf([&](const CustomerItemPrice& price) { return alreadyRemembered(state_.customerItemPrices, price); });
  return prices;
}

void CustomerItemPrices::cache(const QList<CustomerItemPrice>& prices) {
  if (prices.isEmpty()) return;
  CustomerItemPriceList& held = state_.customerItemPrices;
  PriceLookup& lookup = state_.customerItemPriceIndex;
  using Pair = CustomerItemPriceList::Pair;

  // Where each price goes (the row with its id, or a new row at the end) and, before anything
  // changes, which row answers for every pair a row leaves or joins.
  QHash<Pair, std::optional<qsizetype>> answeredBefore;
  std::vector<qsizetype> targets;
  targets.reserve(std::size_t(prices.size()));
  QHash<QString, qsizetype> appendedAt;
  const auto noteAnswer = [&](const Pair& pair) {
    if (!answeredBefore.contains(pair)) answeredBefore.insert(pair, lookup.position(held, pair.first, pair.second));
  };
  for (const CustomerItemPrice& price : prices) {
    qsizetype at = held.positionOf(price.priceId);
    if (at >= 0) {
      noteAnswer({held.customerKey(at), held.itemId(at)});
    } else {
      at = appendedAt.value(price.priceId, held.size() + appendedAt.size());
      appendedAt.insert(price.priceId, at);
    }
    noteAnswer({price.customerKey, price.itemId});
    targets.push_back(at);
  }
  QSet<qsizetype> touched;
  for (qsizetype n = 0; n < prices.size(); ++n) {
    const qsizetype at = targets[std::size_t(n)];
    if (at < held.size()) {
      held.replace(at, prices[n]);
    } else {
      held.append(prices[n]);
    }
    touched.insert(at);
  }

  // Each pair is answered by its last live row with an item id. Rows not changed here keep
  // answering as before; a changed row answers when it comes later. Only a pair whose answering
  // row was changed away from it is looked for again among all the rows.
  const auto answers = [&](qsizetype at, const Pair& pair) {
    return !held.isDeleted(at) && !held.itemId(at).isEmpty() && held.customerKey(at) == pair.first &&
           held.itemId(at) == pair.second;
  };
  QHash<Pair, std::optional<qsizetype>> latest;
  QSet<Pair> lost;
  for (auto pair = answeredBefore.cbegin(); pair != answeredBefore.cend(); ++pair) {
    const std::optional<qsizetype> before = pair.value();
    if (before && touched.contains(*before) && !answers(*before, pair.key())) {
      lost.insert(pair.key());
      continue;
    }
    std::optional<qsizetype> last = before;
    for (const qsizetype at : std::as_const(touched))
      if (answers(at, pair.key()) && (!last || at > *last)) last = at;
    latest.insert(pair.key(), last);
  }
  if (!lost.isEmpty()) latest.insert(held.lastLiveRowsOf(lost));
  for (auto pair = latest.cbegin(); pair != latest.cend(); ++pair)
    lookup.set(held, pair.key().first, pair.key().second, pair.value());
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
  co_await state_.writes().direct(std::move(within), std::move(step), WriteRoom::reserve);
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
  const CustomerItemPriceList& known = state_.customerItemPrices;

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
      if (const qsizetype at = known.positionOf(priceId);
          at >= 0 && (known.isDeleted(at) || known.updatedAt(at) > line.dateTime))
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
