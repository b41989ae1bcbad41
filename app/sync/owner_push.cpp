#include "sync/owner_push.h"

#include "sync/cloud_stock_deltas.h"
#include "sync/owner_pull.h"
#include "sync/party_balance_mark.h"
#include "sync/pulled_rows.h"
#include "sync/sync_cycle_steps.h"
#include "sync/table_gateway.h"
#include "sync/unsent_rows.h"

#include <QSet>

#include <algorithm>
#include <exception>

namespace {

// Whether any business table has a row to push (the balances, always sent whole, do not count).
bool holdsBusinessChanges(const TableRows& sets) {
  return !sets.parties.isEmpty() || !sets.purchases.isEmpty() || !sets.items.isEmpty() || !sets.customers.isEmpty() ||
         !sets.sales.isEmpty() || !sets.payments.isEmpty() || !sets.factoryExpenses.isEmpty() ||
         !sets.customerPaymentEntries.isEmpty() || !sets.employees.isEmpty() || !sets.attendanceRecords.isEmpty() ||
         !sets.salaryMonths.isEmpty() || !sets.stockBatches.isEmpty() || !sets.stockMovements.isEmpty() ||
         !sets.customerItemPrices.isEmpty() || !sets.itemEditHistory.isEmpty();
}

// Pushes one business table, sparing refused rows. A failure is kept (the first one only) and
// the next table is still tried, so one unreachable moment costs one sync, not a table's rows.
template <class Record>
Task<> pushBusinessTable(QList<Record> records, TableGateway* tables, Task<> (TableGateway::*push)(QList<Record>),
                         OwnerPushOutcome* outcome, std::exception_ptr* firstFailure) {
  try {
    outcome->refused += co_await pushSparingRefused(std::move(records), tables, push);
  } catch (const std::exception&) {
    if (!*firstFailure) *firstFailure = std::current_exception();
  }
}

// Pushes one access table. Its failure does not fail the sync: the table is reported and its
// rows stay in the next upload set.
template <class Record>
Task<> pushAccessTable(QList<Record> records, TableGateway* tables, Task<> (TableGateway::*push)(QList<Record>),
                       OwnerPushOutcome* outcome) {
  if (records.isEmpty()) co_return;
  QString failure;
  try {
    outcome->refused += co_await pushSparingRefused(records, tables, push);
  } catch (const std::exception& error) {
    failure = QString::fromUtf8(error.what());
  }
  if (failure.isEmpty()) co_return;
  const auto& schema = Record::schema();
  const auto earliest = std::min_element(records.cbegin(), records.cend(), [&](const Record& a, const Record& b) {
    return schema.updatedAtOf(a) < schema.updatedAtOf(b);
  });
  outcome->failedTables.append({.table = QString::fromUtf8(schema.backendTable().table),
                                .reason = failure,
                                .changedAt = schema.updatedAtOf(*earliest)});
}

// The party balances go as one set, when they differ from the backend's known set; a refusal of
// the set is reported and fails nothing else.
Task<> pushPartyBalances(PinnedWriter writer, QList<PartyBalanceEntry> entries, TableGateway* tables,
                         OwnerPushOutcome* outcome, std::exception_ptr* firstFailure) {
  if (!party_balance_mark::differs(writer, entries)) co_return;
  // The push replaces the backend's whole set, an empty one included: the merge before the push
  // took in every balance the backend changed since the last pull (all of them after a local
  // clear, which takes the pull cursor with it), so what is missing here was removed here.
  try {
    Task<> pushing = tables->pushPartyBalanceEntries(entries, writer.ownerUid());
    co_await std::move(pushing);
    party_balance_mark::rememberSent(writer, entries);
  } catch (const StateError& refusal) {
    outcome->refused.append(
        {.table = QStringLiteral("party_balance_entries"), .reason = refusal.message(), .holdsCursor = false});
  } catch (const std::exception& error) {
    if (isBackendRefusal(error)) {
      outcome->refused.append({.table = QStringLiteral("party_balance_entries"),
                               .reason = QString::fromUtf8(error.what()),
                               .holdsCursor = false});
    } else if (!*firstFailure) {
      *firstFailure = std::current_exception();
    }
  }
}

Task<> pushSettings(SyncSettingsSteps* settings, QString ownerUid, std::exception_ptr* firstFailure) {
  try {
    co_await settings->pushSettingsIfChanged(ownerUid);
  } catch (const std::exception&) {
    if (!*firstFailure) *firstFailure = std::current_exception();
  }
}

// `items` and this device's live items of the given (trimmed) names, each once.
QList<Item> withItemsNamed(const PinnedWriter& writer, QList<Item> items, const QStringList& names) {
  if (names.isEmpty()) return items;
  QSet<QString> held;
  for (const Item& item : std::as_const(items)) held.insert(item.itemId);
  const QSet<QString> wanted(names.cbegin(), names.cend());
  writer.withOwner([&](LocalStorageService& store) {
    for (const Item& item : store.loadItems())
      if (!item.deleted && wanted.contains(item.name.trimmed()) && !held.contains(item.itemId)) items.append(item);
  });
  return items;
}

}  // namespace

Task<OwnerPushOutcome> runOwnerPush(PinnedWriter writer, TableGateway* tables, BackendClient* client,
                                    SyncSettingsSteps* settings, QString pullFrom) {
  OwnerPushOutcome outcome;
  const QString owner = writer.ownerUid();

  // Newer rows of the backend first, so that a push never sends an older local copy over them.
  // With nothing changed here there is nothing to protect: the backend's rows come in the pull
  // phase, and are not sent back. Only the balances, which go as the owner's whole set, are
  // taken in first even then when they are to be sent, so that the set sent holds them.
  // Rows that cannot be stored come again in the pull phase, which reports them.
  UnsentRows unsent = readUnsentRows(writer);
  if (holdsBusinessChanges(unsent.rows)) {
    TableRows merged = co_await pullOwnerBusinessTables(tables, client, owner, pullFrom);
    saveOwnerPulledRows(writer, merged);
    unsent = readUnsentRows(writer);
  } else if (party_balance_mark::differs(writer, unsent.rows.partyBalanceEntries)) {
    TableRows merged;
    merged.partyBalanceEntries = co_await tables->pullChanged<PartyBalanceEntry>(owner, pullFrom);
    saveOwnerPulledRows(writer, merged);
    unsent.rows.partyBalanceEntries =
        writer.withOwner([](LocalStorageService& s) { return s.loadAllPartyBalanceEntriesForSync(); });
  }
  TableRows& sets = unsent.rows;
  std::exception_ptr failure;
  using G = TableGateway;
  OwnerPushOutcome* out = &outcome;
  co_await pushBusinessTable(sets.parties, tables, &G::pushParties, out, &failure);
  co_await pushBusinessTable(sets.purchases, tables, &G::pushPurchases, out, &failure);
  co_await pushBusinessTable(sets.customers, tables, &G::pushCustomers, out, &failure);
  co_await pushBusinessTable(sets.sales, tables, &G::pushSales, out, &failure);
  co_await pushBusinessTable(sets.payments, tables, &G::pushPayments, out, &failure);
  co_await pushBusinessTable(sets.factoryExpenses, tables, &G::pushFactoryExpenses, out, &failure);
  co_await pushBusinessTable(sets.customerPaymentEntries, tables, &G::pushCustomerPaymentEntries, out, &failure);
  co_await pushBusinessTable(sets.employees, tables, &G::pushEmployees, out, &failure);
  co_await pushBusinessTable(sets.attendanceRecords, tables, &G::pushAttendanceRecords, out, &failure);
  co_await pushBusinessTable(sets.salaryMonths, tables, &G::pushSalaryMonths, out, &failure);
  co_await pushBusinessTable(sets.stockBatches, tables, &G::pushStockBatches, out, &failure);
  co_await pushBusinessTable(sets.stockMovements, tables, &G::pushStockMovements, out, &failure);
  co_await pushBusinessTable(sets.customerItemPrices, tables, &G::pushCustomerItemPrices, out, &failure);
  co_await pushBusinessTable(sets.itemEditHistory, tables, &G::pushItemEditHistory, out, &failure);
  co_await pushPartyBalances(writer, sets.partyBalanceEntries, tables, out, &failure);
  co_await pushSettings(settings, owner, &failure);
  if (failure) std::rethrow_exception(failure);

  co_await pushAccessTable(sets.qrTokens, tables, &G::pushQRTokens, out);
  co_await pushAccessTable(sets.roles, tables, &G::upsertRoles, out);
  co_await pushAccessTable(sets.appUsers, tables, &G::pushAppUsers, out);
  co_await pushAccessTable(sets.rolePermissions, tables, &G::pushRolePermissions, out);
  co_await pushAccessTable(sets.userOverrides, tables, &G::pushUserOverrides, out);

  Task<QStringList> stock = applyCloudStockDeltas(writer, tables, sets.sales, out);
  const QStringList moved = co_await std::move(stock);

  // Items go last, after every row that names them, with those the deltas just moved: this
  // device's items already hold these sales (an earlier sync whose deltas failed may have sent
  // them so), and the backend's must end at the same figure, not a second time lower.
  co_await pushBusinessTable(withItemsNamed(writer, sets.items, moved), tables, &G::pushItems, out, &failure);
  if (failure) std::rethrow_exception(failure);
  outcome.sent = std::move(sets);
  outcome.mark = unsent.mark;
  co_return outcome;
}
