/*
 * Loads, merges and edits purchases, payments, parties, cached party balances and factory expense
 * sheets, mostly by handing typed calls to the shared StoreCore. Pulled rows go through a
 * tombstone-safe merge, a single local edit through upsertLocalEdit, and lists of purchases or
 * payments through bulkUpsert. Balances take their own path: the stored rows are loaded and
 * writeBalances works out all removals and writes before it opens a write. The write-back of
 * factory sheets also merges, but adds its own decision about rows that are no longer stored.
 */
#include "store/purchase_store.h"

#include "store/record_audit_stamper.h"
#include "store/store_core.h"

#include <QHash>
#include <vector>

PurchaseStore::PurchaseStore(StoreCore& core) : core_(core) {}

// ---- Purchases ----

QList<Purchase> PurchaseStore::loadPurchases() {
  core_.database();
  const QString owner = core_.currentOwnerUid().value_or(QString(""));
  return core_.findAll<Purchase>(
      {Filter::equals(QStringLiteral("ownerUid"), owner), Filter::equals(QStringLiteral("deleted"), false)});
}

QList<Purchase> PurchaseStore::loadAllPurchasesForSync(const SyncRowSelection& rows) {
  return core_.loadForSync<Purchase>(rows);
}

SkippedRows PurchaseStore::savePurchases(QList<Purchase>& rows) {
  return core_.merge(rows, MergeRule::TombstoneSafe).skipped;
}

void PurchaseStore::upsertPurchase(Purchase& purchase) {
  core_.upsertLocalEdit(purchase, LocalEditHooks<Purchase>{
                                      .stampEmbedded = [](Purchase& p, bool isNew, const RecordAuditStamper& stamper) {
                                        // The lines get the purchase's own flag, so a line added
                                        // to an already stored purchase is stamped as an update
                                        // and gets no creator here.
                                        stamper.stampAll(p.lines, isNew);
                                      }});
}

SkippedRows PurchaseStore::upsertPurchases(QList<Purchase>& rows) { return core_.bulkUpsert(rows); }

// ---- Payments ----

QList<Payment> PurchaseStore::loadPayments() { return core_.loadOwned<Payment>(); }

QList<Payment> PurchaseStore::loadAllPaymentsForSync(const SyncRowSelection& rows) {
  return core_.loadForSync<Payment>(rows);
}

SkippedRows PurchaseStore::savePayments(QList<Payment>& rows) {
  return core_.merge(rows, MergeRule::TombstoneSafe).skipped;
}

void PurchaseStore::upsertPayment(Payment& payment) { core_.upsertLocalEdit(payment); }

SkippedRows PurchaseStore::upsertPayments(QList<Payment>& rows) { return core_.bulkUpsert(rows); }

// ---- Parties ----

QList<Party> PurchaseStore::loadParties() { return core_.loadOwned<Party>({.newestFirst = true}); }

QList<Party> PurchaseStore::loadAllPartiesForSync(const SyncRowSelection& rows) { return core_.loadForSync<Party>(rows); }

SkippedRows PurchaseStore::saveParties(QList<Party>& rows) {
  return core_.merge(rows, MergeRule::TombstoneSafe).skipped;
}

void PurchaseStore::upsertParty(Party& party) { core_.upsertLocalEdit(party); }

// ---- Party balances ----

PartyBalanceMap PurchaseStore::loadPartyBalances() {
  PartyBalanceMap balances;
  // insert replaces an earlier value under the same key, so the last row visited for a party
  // decides its balance.
  for (const PartyBalanceEntry& row : core_.loadOwned<PartyBalanceEntry>()) balances.insert(row.partyId, row.balance);
  return balances;
}

void PurchaseStore::savePartyBalances(const PartyBalanceMap& balances, bool removeMissing) {
  // Called only to insist on a bound owner before anything is read; writeBalances fetches the uid
  // again for new rows.
  core_.requireOwnerUid();
  core_.database().read([&] { writeBalances(core_.loadOwned<PartyBalanceEntry>(), balances, removeMissing); });
}

void PurchaseStore::savePartyBalance(const QString& partyId, std::optional<double> balance) {
  const QString owner = core_.requireOwnerUid();
  PartyBalanceMap balances;
  // An absent balance leaves the map empty, and with removeMissing true writeBalances then removes
  // every row of this party.
  if (balance) balances.insert(partyId, *balance);
  core_.database().read([&] {
    // The party filter is essential: removeMissing is true, so rows of other parties in this list
    // would be deleted as missing from the map.
    writeBalances(core_.findAll<PartyBalanceEntry>({Filter::equals(QStringLiteral("ownerUid"), owner),
                                                    Filter::equals(QStringLiteral("partyId"), partyId)}),
                  balances, true);
  });
}

void PurchaseStore::writeBalances(QList<PartyBalanceEntry> stored, const PartyBalanceMap& balances,
                                  bool removeMissing) {
  const QString owner = core_.requireOwnerUid();
  auto& db = core_.database();
  // One row per party: the later update time stays, the first met on equal times.
  QHash<QString, PartyBalanceEntry> kept;
  std::vector<std::int64_t> removals;
  for (PartyBalanceEntry& row : stored) {
    // Example for one party: id 3 updated at 10:00, then ids 5 and 7 both at 10:05. Id 5 replaces
    // 3, which is queued for removal; 7 is not strictly later, so it is removed too and 5 stays.
    auto existing = kept.find(row.partyId);
    if (existing == kept.end()) {
      kept.insert(row.partyId, row);
    } else if (row.updatedAt > existing->updatedAt) {
      // The id of the losing row must be queued before the next statement overwrites that row in
      // the hash.
      removals.push_back(existing->id);
      *existing = row;
    } else {
      removals.push_back(row.id);
    }
  }

  const DateTime now = DateTime::now();
  QList<PartyBalanceEntry> writes;
  for (auto it = balances.constBegin(); it != balances.constEnd(); ++it) {
    auto found = kept.find(it.key());
    if (found == kept.end()) {
      PartyBalanceEntry entry = PartyBalanceEntry::create(it.value(), owner, it.key());
      entry.updatedAt = now;
      writes.append(entry);
      continue;
    }
    // Copied before the erase, which invalidates the iterator. Erasing named parties means that
    // after the loop `kept` holds only parties the map does not name.
    PartyBalanceEntry row = *found;
    kept.erase(found);
    // An equal balance keeps its old update time and is not written; its duplicates may still be
    // queued for removal.
    if (row.balance == it.value()) continue;
    row.balance = it.value();
    row.updatedAt = now;
    writes.append(row);
  }
  if (removeMissing)
    for (const PartyBalanceEntry& row : kept) removals.push_back(row.id);

  // Leaves before write() is called, so saving the same balances again changes nothing.
  if (removals.empty() && writes.isEmpty()) return;
  db.write([&] {
    SqlStatement& remove = db.statement(QStringLiteral("DELETE FROM \"PartyBalanceEntry\" WHERE \"id\" = ?"));
    for (std::int64_t id : removals) {
      StatementUse use(remove);
      use->bindInt(1, id);
      use->step();
    }
    // Changed rows still carry the id of the stored row they were copied from, so putting by id
    // updates that row.
    core_.putAllById(writes);
  });
}

QList<PartyBalanceEntry> PurchaseStore::loadAllPartyBalanceEntriesForSync() {
  return core_.loadOwned<PartyBalanceEntry>({.liveOnly = false});
}

// ---- Factory expense sheets ----

QList<FactoryExpense> PurchaseStore::loadFactoryExpenses() {
  return core_.loadOwned<FactoryExpense>({.newestFirst = true});
}

QList<FactoryExpense> PurchaseStore::loadAllFactoryExpensesForSync(const SyncRowSelection& rows) {
  return core_.loadForSync<FactoryExpense>(rows);
}

SkippedRows PurchaseStore::upsertFactoryExpensesByUuid(QList<FactoryExpense>& rows) {
  return core_.merge(rows, MergeRule::TombstoneSafe).skipped;
}

void PurchaseStore::upsertFactoryExpense(FactoryExpense& sheet) {
  core_.upsertLocalEdit(sheet, LocalEditHooks<FactoryExpense>{.stampEmbedded = [](FactoryExpense& s, bool isNew,
                                                                                  const RecordAuditStamper& stamper) {
                          stamper.stampAll(s.lines, isNew);
                        }});
}

// The merge's skipped rows are not reported to the caller here, unlike in
// upsertFactoryExpensesByUuid. A sheet holding a real id, say 12, with no stored row is dropped,
// while one still at kAutoIncrementId is new and gets inserted.
void PurchaseStore::upsertFactoryExpenses(QList<FactoryExpense>& rows) {
  // The business state writes back what it has just loaded; a sync merge or a local edit may
  // have landed in between. The tombstone-safe rule keeps those: an unchanged copy (equal
  // update time) is not written, a stored deletion is never undone, and a later stored change
  // is not overwritten by the older copy.
  core_.merge(rows, MergeRule::TombstoneSafe,
              MergeHooks<FactoryExpense>{
                  .decide = [](const FactoryExpense& incoming, const FactoryExpense* stored, bool accepted) {
                    // A loaded sheet whose row has gone meanwhile (a wipe) stays gone.
                    if (!stored) return incoming.id == kAutoIncrementId;
                    // With a stored row present, the tombstone-safe rule's own verdict stands.
                    return accepted;
                  }});
}
