/*
 * Runs each operation across AllCollections by instantiating a template per record type, whose
 * schema supplies the kind, table name and owner column. The move loads rows, changes their owner
 * and writes them back, while the one-owner wipe deletes with SQL directly. Customer item prices
 * and per-user settings take paths of their own, because the uid is part of what their id or key
 * is built from. The move and both wipes each do all their steps inside a single write call.
 */
#include "store/owner_data_store.h"

#include "domain/customer_keys.h"
#include "records/all_collections.h"
#include "store/item_price_history_table.h"
#include "store/store_core.h"

bool OwnedDataPresence::any() const { return !collections.isEmpty(); }

OwnerDataStore::OwnerDataStore(StoreCore& core) : core_(core) {}

template <class R>
bool OwnerDataStore::owns(const QString& ownerUid) {
  // One row is enough to answer, so the rest are not loaded.
  return core_.findFirst<R>({Filter::equals(R::schema().ownerColumn(), ownerUid)}).has_value();
}

OwnedDataPresence OwnerDataStore::inspectOwnedData(const QString& ownerUid) {
  core_.database();
  const QString owner = ownerUid.trimmed();
  if (owner.isEmpty()) return OwnedDataPresence::none();
  OwnedDataPresence p;
  forEachType(AllCollections{}, [&]<class R>() {
    // The kind is tested first, so collections of other kinds are not queried at all.
    if (R::schema().kind() == CollectionKind::business && owns<R>(owner))
      p.collections.append(R::schema().collection());
  });
  return p;
}

// Re-owns the rows and writes them over themselves by local id.
template <class R>
void OwnerDataStore::moveOwner(const QString& fromUid, const QString& toUid) {
  const auto& s = R::schema();
  QList<R> rows = core_.findAll<R>({Filter::equals(s.ownerColumn(), fromUid)});
  if (rows.isEmpty()) return;
  for (R& row : rows) s.setOwner(row, toUid);
  core_.putAllById(rows);
}

// A price's id is derived from its owner, so it is derived anew; the rows are written by key,
// so a price the new owner already holds under that id takes the moved content, and the
// guest's own row then stays behind unchanged.
void OwnerDataStore::moveCustomerItemPrices(const QString& fromUid, const QString& toUid) {
  QList<CustomerItemPrice> rows =
      core_.findAll<CustomerItemPrice>({Filter::equals(QStringLiteral("ownerUid"), fromUid)});
  if (rows.isEmpty()) return;
  for (CustomerItemPrice& row : rows) {
    row.ownerUid = toUid;
    row.priceId = customerItemPriceId(toUid, row.customerKey, row.itemId);
  }
  core_.putAllByKey(rows);
}

void OwnerDataStore::copyPerUserSettings(const QString& fromUid, const QString& toUid) {
  // The closing underscore keeps uid "u1" from matching keys of "u12", such as
  // "settings_u12_theme".
  const QString oldPrefix = QStringLiteral("settings_") + fromUid + QLatin1Char('_');
  const QString newPrefix = QStringLiteral("settings_") + toUid + QLatin1Char('_');
  QList<AppSetting> copies;
  for (const AppSetting& row : core_.findAll<AppSetting>({Filter::prefix(QStringLiteral("key"), oldPrefix)})) {
    AppSetting copy;
    // Swaps only the prefix: moving "u1" to "u2", "settings_u1_theme" loses its first 12
    // characters and becomes "settings_u2_theme".
    copy.key = newPrefix + row.key.mid(oldPrefix.size());
    copy.value = row.value;
    copies.append(copy);
  }
  if (!copies.isEmpty()) core_.putAllByKey(copies);
}

void OwnerDataStore::reStampOwnerUid(const QString& fromUid, const QString& toUid) {
  core_.database().write([&] {
    forEachType(AllCollections{}, [&]<class R>() {
      const CollectionKind kind = R::schema().kind();
      // Prices must not go through moveOwner, which would leave their id derived from the old uid.
      // The kind is a run-time test, so moveOwner still has to compile for every other record
      // type.
      if constexpr (std::is_same_v<R, CustomerItemPrice>) moveCustomerItemPrices(fromUid, toUid);
      else if (kind == CollectionKind::business || kind == CollectionKind::businessSummary)
        moveOwner<R>(fromUid, toUid);
    });
    copyPerUserSettings(fromUid, toUid);
  });
}

void OwnerDataStore::clearAll() {
  core_.database().write([&] {
    forEachType(AllCollections{}, [&]<class R>() { core_.clear<R>(); });
    // Price histories sit in a table of their own, so clearing the items does not empty it.
    ItemPriceHistoryTable::clear(core_.database());
  });
}

template <class R>
void OwnerDataStore::removeOwnerRows(const QString& ownerUid) {
  const auto& s = R::schema();
  if (!s.hasOwner()) return;
  // Table and column names cannot be bound as parameters, so they are quoted into the text; the
  // uid is bound.
  const QString sql = QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                          .arg(RecordSchema<R>::quoted(s.collection()), RecordSchema<R>::quoted(s.ownerColumn()));
  StatementUse st(core_.database().statement(sql));
  st->bindText(1, ownerUid);
  st->step();
}

void OwnerDataStore::clearOwnerData(const QString& ownerUid, const QStringList& appSettingKeys) {
  const QString owner = ownerUid.trimmed();
  core_.database().write([&] {
    forEachType(AllCollections{}, [&]<class R>() { removeOwnerRows<R>(owner); });
    // Has to follow the row deletions: until the owner's items are gone, their histories still
    // have an item.
    ItemPriceHistoryTable::removeOrphans(core_.database());
    // An empty setting name leaves just the prefix that the owner's keys share.
    const QString prefix = AppSetting::perUserKey(owner, QString());
    for (const AppSetting& row : core_.findAll<AppSetting>({Filter::prefix(QStringLiteral("key"), prefix)}))
      core_.deleteByKey<AppSetting>(row.key);
    for (const QString& key : appSettingKeys) core_.deleteByKey<AppSetting>(key);
  });
}
