#pragma once

#include "store/skipped_row.h"
#include "store/sync_row_selection.h"
#include "base/date_time.h"
#include "records/factory_expense.h"
#include "records/party.h"
#include "records/party_balance_entry.h"
#include "records/payment.h"
#include "records/purchase.h"

#include <QList>
#include <QMap>
#include <QString>
#include <optional>

class StoreCore;

// The cached party balances exchanged with the business state: party id -> balance.
using PartyBalanceMap = QMap<QString, double>;

// Purchases, payments to parties, parties, party balances and factory expense sheets of the
// bound owner. Rows passed in are changed in place (owner, audit fields, local id).
class PurchaseStore {
public:
  explicit PurchaseStore(StoreCore& core);

  // ---- Purchases ----
  // Live purchases in local-id order; with no owner bound, those whose owner is "".
  QList<Purchase> loadPurchases();
  QList<Purchase> loadAllPurchasesForSync(const SyncRowSelection& rows);
  // Tombstone-safe merge of pulled purchases.
  SkippedRows savePurchases(QList<Purchase>& rows);
  // A local edit: stamps the purchase and every line (deleted ones too) with one new-record flag.
  void upsertPurchase(Purchase& purchase);
  SkippedRows upsertPurchases(QList<Purchase>& rows);

  // ---- Payments to parties ----
  QList<Payment> loadPayments();
  QList<Payment> loadAllPaymentsForSync(const SyncRowSelection& rows);
  SkippedRows savePayments(QList<Payment>& rows);
  void upsertPayment(Payment& payment);
  SkippedRows upsertPayments(QList<Payment>& rows);

  // ---- Parties ----
  // Live parties, newest first.
  QList<Party> loadParties();
  QList<Party> loadAllPartiesForSync(const SyncRowSelection& rows);
  SkippedRows saveParties(QList<Party>& rows);
  void upsertParty(Party& party);

  // ---- Party balances ----
  // The bound owner's cached balances; of duplicate rows of a party the later row counts.
  PartyBalanceMap loadPartyBalances();
  // Replaces the owner's balance rows: one row per party (older duplicates removed), rows of
  // unchanged balances left alone, and rows of parties the map does not name removed unless
  // `removeMissing` is false. Writes nothing when nothing changes.
  void savePartyBalances(const PartyBalanceMap& balances, bool removeMissing = true);
  // The same for one party's rows alone: its balance, or its rows removed when `balance` is absent.
  // Reads and writes that party's rows only, so a save of one purchase on a shop of many parties
  // does not read every balance.
  void savePartyBalance(const QString& partyId, std::optional<double> balance);
  QList<PartyBalanceEntry> loadAllPartyBalanceEntriesForSync();

  // ---- Factory expense sheets ----
  // Live sheets, newest first.
  QList<FactoryExpense> loadFactoryExpenses();
  QList<FactoryExpense> loadAllFactoryExpensesForSync(const SyncRowSelection& rows);
  // Tombstone-safe merge of pulled sheets.
  SkippedRows upsertFactoryExpensesByUuid(QList<FactoryExpense>& rows);
  // A local edit: stamps the sheet and every line with one new-record flag.
  void upsertFactoryExpense(FactoryExpense& sheet);
  // The write-back of sheets just loaded. A sheet is written only where it changed since it was
  // read (a strictly later update time, or newly deleted), never over a stored deleted sheet,
  // and a loaded sheet whose row has gone meanwhile is not brought back.
  void upsertFactoryExpenses(QList<FactoryExpense>& rows);
  void saveFactoryExpenses(QList<FactoryExpense>& rows) { upsertFactoryExpenses(rows); }

protected:
  StoreCore& core_;

private:
  // Brings `stored` (the owner's balance rows, all of them or one party's) in step with `balances`.
  void writeBalances(QList<PartyBalanceEntry> stored, const PartyBalanceMap& balances, bool removeMissing);
};
