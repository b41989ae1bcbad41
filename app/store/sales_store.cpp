#include "store/sales_store.h"

#include "base/later_than.h"
#include "domain/staff/staff_sale_versions.h"
#include "store/record_audit_stamper.h"
#include "store/store_core.h"

namespace {

// A pulled live sale that arrives without lines (or without payments) keeps the stored ones.
void keepStoredDetailsWhenRemoteIsEmpty(Sale& incoming, const Sale* stored) {
  if (!stored || incoming.deleted) return;
  if (incoming.lines.isEmpty() && !stored->lines.isEmpty()) incoming.lines = stored->lines;
  if (incoming.payments.isEmpty() && !stored->payments.isEmpty()) incoming.payments = stored->payments;
}

bool isBlank(const std::optional<QString>& text) { return !text || text->isEmpty(); }

}  // namespace

SalesStore::SalesStore(StoreCore& core) : core_(core) {}

// ---- Sales ----

QList<Sale> SalesStore::loadSales() { return core_.loadOwned<Sale>(); }

std::optional<Sale> SalesStore::loadSaleBySaleId(const QString& saleId) {
  const QString id = saleId.trimmed();
  if (id.isEmpty()) return std::nullopt;
  std::optional<Sale> stored = core_.getByKey<Sale>(id);
  if (!stored || stored->ownerUid != core_.requireOwnerUid()) return std::nullopt;
  return stored;
}

QList<Sale> SalesStore::loadAllSalesForSync(const SyncRowSelection& rows) { return core_.loadForSync<Sale>(rows); }

SkippedRows SalesStore::saveSales(QList<Sale>& sales, bool force) {
  return core_
      .merge(sales, MergeRule::TombstoneSafe,
             MergeHooks<Sale>{.decide =
                                  [force](const Sale& incoming, const Sale* stored, bool accepted) {
                                    return force || accepted || (stored && isUnseenStaffEdit(incoming, *stored));
                                  },
                              .prepare = keepStoredDetailsWhenRemoteIsEmpty})
      .skipped;
}

void SalesStore::upsertSale(Sale& sale) {
  core_.upsertLocalEdit(
      sale, LocalEditHooks<Sale>{.stampEmbedded = [](Sale& s, bool isNew, const RecordAuditStamper& stamper) {
        stamper.stampAll(s.lines, isNew);
        stamper.stampAll(s.payments, isNew);
      }});
}

SkippedRows SalesStore::upsertSales(QList<Sale>& sales) { return core_.bulkUpsert(sales); }

// ---- Customers ----

QList<Customer> SalesStore::loadCustomers() { return core_.loadOwned<Customer>({.newestFirst = true}); }

QList<Customer> SalesStore::loadAllCustomersForSync(const SyncRowSelection& rows) {
  return core_.loadForSync<Customer>(rows);
}

SkippedRows SalesStore::saveCustomers(QList<Customer>& customers) {
  return core_.merge(customers, MergeRule::TombstoneSafe).skipped;
}

void SalesStore::upsertCustomer(Customer& customer) { core_.upsertLocalEdit(customer); }

// ---- Standalone customer payments ----

QList<CustomerPayment> SalesStore::loadCustomerPayments() {
  // Taken row by row into a list of the exact size: a list of entries beside a list grown by
  // doubling would hold the payments about three times over.
  QList<CustomerPayment> payments;
  core_.visitOwned<CustomerPaymentEntry>(
      {.newestFirst = true}, [&](qsizetype count) { payments.reserve(count); },
      [&](const CustomerPaymentEntry& entry) { payments.append(entry.toPayment()); });
  return payments;
}

void SalesStore::saveCustomerPayments(const QList<CustomerPayment>& payments) {
  QList<CustomerPaymentEntry> entries;
  entries.reserve(payments.size());
  for (const auto& payment : payments) entries.append(CustomerPaymentEntry::fromPayment(payment, QString()));
  // Written back unconditionally, a list loaded before a merge or a local edit would undo it
  // (a deleted payment would come back live, older than the sync cursor and never pushed again).
  core_.merge(entries, MergeRule::TombstoneSafe,
              MergeHooks<CustomerPaymentEntry>{
                  .decide = [](const CustomerPaymentEntry& incoming, const CustomerPaymentEntry* stored, bool) {
                    return !stored || (!stored->deleted && incoming.updatedAt > stored->updatedAt);
                  }});
}

void SalesStore::upsertCustomerPaymentEntry(const CustomerPayment& payment) {
  CustomerPaymentEntry entry = CustomerPaymentEntry::fromPayment(payment, core_.requireOwnerUid());
  core_.upsertLocalEdit(entry);
}

SkippedRows SalesStore::upsertCustomerPaymentEntriesDirect(QList<CustomerPaymentEntry>& entries) {
  return core_.merge(entries, MergeRule::TombstoneSafe).skipped;
}

QList<CustomerPaymentEntry> SalesStore::loadAllCustomerPaymentEntriesForSync(const SyncRowSelection& rows) {
  return core_.loadForSync<CustomerPaymentEntry>(rows);
}

// ---- Customer item prices ----

QList<CustomerItemPrice> SalesStore::loadCustomerItemPrices() {
  return core_.loadOwned<CustomerItemPrice>({.liveOnly = false});
}

void SalesStore::loadCustomerItemPrices(const std::function<void(qsizetype)>& expect,
                                        const std::function<void(const CustomerItemPrice&)>& take) {
  core_.visitOwned<CustomerItemPrice>({.liveOnly = false}, expect, take);
}

QList<CustomerItemPrice> SalesStore::loadAllCustomerItemPricesForSync(const SyncRowSelection& rows) {
  return core_.loadForSync<CustomerItemPrice>(rows);
}

SkippedRows SalesStore::saveCustomerItemPrices(QList<CustomerItemPrice>& prices) {
  return core_
      .merge(prices, MergeRule::NewerWins,
             MergeHooks<CustomerItemPrice>{.prepare =
                                               [](CustomerItemPrice& incoming, const CustomerItemPrice* stored) {
                                                 if (stored) incoming.id = stored->id;
                                                 if (!incoming.deleted) incoming.deletedAt.reset();
                                               }})
      .skipped;
}

void SalesStore::upsertCustomerItemPrices(QList<CustomerItemPrice>& prices) {
  if (prices.isEmpty()) return;
  core_.database().write([&] {
    // Every price is judged against the rows stored before this call, then all are written.
    for (auto& price : prices) {
      price.ownerUid = core_.requireOwnerUid();
      const std::optional<CustomerItemPrice> stored = core_.getByKey<CustomerItemPrice>(price.priceId);
      if (stored) {
        price.id = stored->id;
        price.createdAt = stored->createdAt;
        if (isBlank(price.createdByUserId)) price.createdByUserId = stored->createdByUserId;
        if (isBlank(price.createdByDeviceId)) price.createdByDeviceId = stored->createdByDeviceId;
        if (isBlank(price.createdByDeviceName)) price.createdByDeviceName = stored->createdByDeviceName;
      }
      if (!price.deleted) price.deletedAt.reset();
      core_.auditStamper().stamp(price, !stored);
    }
    core_.putAllByKey(prices);
  });
}

QList<CustomerItemPrice> SalesStore::softDeleteCustomerItemPricesForItem(const QString& itemId) {
  core_.database();
  // Found by the item's index: the owner's would read every price of the folder's one owner.
  QList<CustomerItemPrice> prices = core_.findAll<CustomerItemPrice>(
      {Filter::checked(QStringLiteral("ownerUid"), core_.requireOwnerUid()),
       Filter::equals(QStringLiteral("itemId"), itemId), Filter::checked(QStringLiteral("deleted"), false)});
  if (prices.isEmpty()) return prices;
  const DateTime now = DateTime::now();
  for (auto& price : prices) {
    price.deleted = true;
    price.deletedAt = now;
    // Prices merge by the newer time alone: the delete must be later than the price it ends.
    price.updatedAt = laterThan(price.updatedAt, now);
    core_.auditStamper().stamp(price, false);
  }
  core_.putAllByKey(prices);
  return prices;
}
