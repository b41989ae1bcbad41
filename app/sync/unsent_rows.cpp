#include "sync/unsent_rows.h"

#include "sync/pinned_writer.h"
#include "sync/sync_cursor.h"
#include "sync/sync_keys.h"

namespace {

// Forgets the sent rows of one table, keeping those held back.
template <class Record>
void forgetSentOf(LocalStorageService& store, const QList<Record>& sent, std::int64_t mark,
                  const QList<SyncRowIssue>& heldBack) {
  if (sent.isEmpty()) return;
  const auto& schema = Record::schema();
  const QString table = QString::fromUtf8(schema.backendTable().table);
  QStringList kept;
  for (const SyncRowIssue& issue : heldBack) {
    if (issue.table != table || !issue.holdsCursor) continue;
    if (issue.key.isEmpty()) return;  // the table's push failed: all of it goes again
    kept.append(issue.key);
  }
  QStringList keys;
  for (const Record& row : sent)
    if (!kept.contains(schema.keyOf(row))) keys.append(schema.keyOf(row));
  store.forgetSentChanges<Record>(keys, mark);
}

// Every synchronised collection whose rows are sent by the change order, with `visit` called as
// visit.template operator()<Record>(list) on the matching list of `rows`.
template <class Rows, class Visit>
void forEachTable(Rows& rows, Visit&& visit) {
  visit(rows.parties);
  visit(rows.customers);
  visit(rows.items);
  visit(rows.purchases);
  visit(rows.sales);
  visit(rows.payments);
  visit(rows.factoryExpenses);
  visit(rows.customerPaymentEntries);
  visit(rows.employees);
  visit(rows.attendanceRecords);
  visit(rows.salaryMonths);
  visit(rows.stockBatches);
  visit(rows.stockMovements);
  visit(rows.customerItemPrices);
  visit(rows.itemEditHistory);
  visit(rows.qrTokens);
  visit(rows.roles);
  visit(rows.appUsers);
  visit(rows.rolePermissions);
  visit(rows.userOverrides);
}

}  // namespace

UnsentRows readUnsentRows(const PinnedWriter& writer) {
  UnsentRows unsent;
  // Read in one go on this thread, so that no write falls between the mark and the rows.
  unsent.mark = writer.withOwner([](LocalStorageService& store) { return store.localChangeMark(); });
  unsent.rows = readUploadSets(writer, SyncRowSelection::unsentUpTo(unsent.mark));
  return unsent;
}

void forgetSentRows(const PinnedWriter& writer, const TableRows& sent, std::int64_t mark,
                    const QList<SyncRowIssue>& heldBack) {
  bool anySent = false;
  forEachTable(sent, [&](const auto& list) { anySent = anySent || !list.isEmpty(); });
  if (!anySent) return;
  writer.withOwner([&](LocalStorageService& store) {
    store.transaction([&] {
      forEachTable(sent, [&](const auto& list) { forgetSentOf(store, list, mark, heldBack); });
    });
  });
}

void enterRowsLeftByTimeCursor(const PinnedWriter& writer, SyncCursorStore& cursors, bool staff) {
  const QString& owner = writer.ownerUid();
  const QString adopted = sync_keys::changeOrderAdopted(owner);
  writer.withOwner([&](LocalStorageService& store) {
    if (store.loadAppSetting(adopted)) return;
    const DateTime since = !cursors.baselineDone(owner) ? SyncCursorStore::epoch()
                           : staff                      ? cursors.staffPushCursor(owner)
                                                        : cursors.pushCursor(owner);
    store.transaction([&] {
      TableRows none;
      forEachTable(none, [&]<class Record>(const QList<Record>&) { store.enterRowsUpdatedAfter<Record>(since); });
      store.saveAppSetting(adopted, QStringLiteral("true"));
    });
  });
}
