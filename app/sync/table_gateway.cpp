/*
 * Moves rows between typed records and the backend's tables through a single BackendClient. An
 * ordinary pull selects an owner's rows and decodes them; an ordinary push keeps the newest record
 * per key, encodes it and upserts the batch, with the table name and conflict target read from the
 * record type's schema. Many public methods therefore only choose a record type for pullTable or
 * pushTable. The others depart from that path: credentials are read and party balances replaced
 * through database functions, roles fall back to single rows, and some pushes filter first or name
 * another key. Pulls in commit order take their starting point from an earlier commitHorizon
 * answer.
 */
#include "sync/table_gateway.h"

#include "base/errors.h"
#include "remote/backend_client.h"
#include "sync/function_answer.h"
#include "sync/row_codec.h"

#include <QSet>
#include <algorithm>

namespace {

template <class Record>
QString tableOf() {
  return QString::fromUtf8(Record::schema().backendTable().table);
}

// A free function, so that its address can serve as the default `dedupeKey` of pushTable.
template <class Record>
QString keyOf(const Record& record) {
  return Record::schema().keyOf(record);
}

template <class Record>
DateTime updatedAtOf(const Record& record) {
  return Record::schema().updatedAtOf(record);
}

// The owner's rows of `table` whose "updated_at" is at or after `since` (a row stamped exactly
// at `since` comes again): one request, no ordering, no paging.
Task<QJsonArray> selectChanged(BackendClient* client, QString table, QString ownerUid, DateTime since) {
  // The text parameters are taken by value because the coroutine's frame must own them across the
  // suspension. `client` is a bare pointer and has to live until the task has finished.
  TableRequest request = client->from(table);
  // The filter wants text, so the instant is taken out of the same JSON value that pullQRTokens
  // sends as a parameter.
  request.eq(QStringLiteral("owner_uid"), ownerUid).gte(QStringLiteral("updated_at"), instantValue(since).toString());
  co_return co_await request.select();
}

// The type argument alone settles the table and the decoder, so a pull cannot read one table and
// decode it as another.
template <class Record>
Task<QList<Record>> pullTable(BackendClient* client, QString ownerUid, DateTime since) {
  const QJsonArray answer = co_await selectChanged(client, tableOf<Record>(), std::move(ownerUid), since);
  co_return decodeRows<Record>(answer);
}

// The rows of the newest record per key (`dedupeKey`), encoded in order.
template <class Record>
QJsonArray encodeLatest(const QList<Record>& records, QString (*dedupeKey)(const Record&)) {
  QJsonArray rows;
  // With A at 10:00, B, then A at 10:05, the rows are A (10:05) and B: the later A takes the first
  // one's place. Had the second A been stamped 09:55, the first would have stayed.
  for (const Record& record : TableGateway::_dedupeLatest(records, dedupeKey, updatedAtOf<Record>))
    rows.append(encodeRow(record));
  return rows;
}

// Sends whatever it is given, so callers deal with an empty list first. The answer is not looked
// at: a failure reaches the caller only as an exception, which pushRoles builds on.
Task<> upsertAll(BackendClient* client, QString table, QJsonArray encoded, QString onConflict) {
  TableRequest request = client->from(table);
  co_await request.upsert(encoded, onConflict);
}

template <class Record>
QString conflictTargetOf() {
  return QString::fromUtf8(Record::schema().backendTable().conflictTarget);
}

// One upsert of the newest record per key; `dedupeKey` is the record's key unless named.
template <class Record>
Task<> pushTable(BackendClient* client, QList<Record> records, QString (*dedupeKey)(const Record&) = keyOf<Record>) {
  // An empty list ends here without a request. pushRolePermissions counts on this when its filter
  // leaves nothing.
  if (records.isEmpty()) co_return;
  co_await upsertAll(client, tableOf<Record>(), encodeLatest(records, dedupeKey), conflictTargetOf<Record>());
}

// Trimming before both tests means that text of spaces alone counts as empty and that leading
// spaces cannot hide the redaction prefix. The trimmed copy serves the test only; the record keeps
// its text.
bool holdsCredential(const QRLoginToken& token) {
  const QString text = token.token.trimmed();
  return !text.isEmpty() && !text.startsWith(QRLoginToken::kRedactedTokenPrefix);
}

// An id of spaces alone counts as blank, but the ids are not changed: linkKey later joins them
// untrimmed.
bool namesOwnerRoleAndDefinition(const RolePermission& link) {
  return !link.ownerUid.trimmed().isEmpty() && !link.roleId.trimmed().isEmpty() &&
         !link.permissionId.trimmed().isEmpty();
}

// One link per owner, role and definition, joined by the unit separator (which no id holds).
QString linkKey(const RolePermission& r) { return r.ownerUid + QChar(31) + r.roleId + QChar(31) + r.permissionId; }

// One definition per owner and name.
QString definitionKey(const Permission& r) { return r.ownerUid + QLatin1Char(':') + r.name; }

}  // namespace

Task<QString> TableGateway::commitHorizon() {
  const QString name = QStringLiteral("sync_horizon");
  QJsonObject params;
  const QJsonValue answer = co_await client_->rpc(name, std::move(params));
  // toObject() turns any other JSON type into an empty object, and toString() turns a non-string
  // into empty text. A list, a null or a horizon sent as a bare number thus all end as an empty
  // horizon and are rejected below.
  const QString horizon = answer.toObject().value(QStringLiteral("horizon")).toString();
  // The test for empty text is needed beside the digit test, since all_of is true for an empty
  // range.
  if (!isSuccess(answer) || horizon.isEmpty() || !std::all_of(horizon.cbegin(), horizon.cend(), [](QChar c) {
        return c.isDigit();
      }))
    throw StateError(name + QStringLiteral(" returned invalid payload"));
  // The digits stay text and are never converted here, so their length is not bound by an integer
  // type.
  co_return horizon;
}

// Serves pullChanged, which decodes the rows. Being no template, it lets the request stay out of
// the header.
Task<QJsonArray> TableGateway::selectCommitted(QString table, QString ownerUid, QString fromCursor) {
  TableRequest request = client_->from(table);
  request.eq(QStringLiteral("owner_uid"), ownerUid);
  // The bound is inclusive: from "812", rows with a change_xid of 812 come again, so the receiver
  // must accept a row it already has. An empty cursor leaves the filter out altogether.
  if (!fromCursor.isEmpty()) request.gte(QStringLiteral("change_xid"), fromCursor);
  co_return co_await request.select();
}

Task<QList<QRLoginToken>> TableGateway::pullQRTokensChanged(QString fromCursor) {
  const QString name = QStringLiteral("get_qr_tokens_changed");
  // An empty cursor is still sent, as empty text, whereas selectCommitted drops its filter. No
  // owner is passed either.
  QJsonObject params{{QStringLiteral("p_from"), fromCursor}};
  const QJsonValue answer = co_await client_->rpc(name, std::move(params));
  // toArray() would turn any other answer into an empty list, and a failed call would then pass
  // for "nothing changed".
  if (!answer.isArray()) throw RowDecodeError(name + QStringLiteral(": the answer is not a list of rows"));
  co_return decodeRows<QRLoginToken>(answer.toArray());
}

// Not a coroutine itself: it hands on the task of pullTable, whose frame holds the owner and the
// client pointer, so the running pull no longer reads this gateway. The other one-line pulls and
// pushes work the same way.
Task<QList<Sale>> TableGateway::pullSales(QString ownerUid, DateTime since) {
  return pullTable<Sale>(client_, std::move(ownerUid), since);
}
Task<QList<Customer>> TableGateway::pullCustomers(QString ownerUid, DateTime since) {
  return pullTable<Customer>(client_, std::move(ownerUid), since);
}
Task<QList<CustomerPaymentEntry>> TableGateway::pullCustomerPaymentEntries(QString ownerUid, DateTime since) {
  return pullTable<CustomerPaymentEntry>(client_, std::move(ownerUid), since);
}
Task<QList<CustomerItemPrice>> TableGateway::pullCustomerItemPrices(QString ownerUid, DateTime since) {
  return pullTable<CustomerItemPrice>(client_, std::move(ownerUid), since);
}
Task<> TableGateway::pushSales(QList<Sale> records) { return pushTable<Sale>(client_, std::move(records)); }
Task<> TableGateway::pushCustomers(QList<Customer> records) { return pushTable<Customer>(client_, std::move(records)); }
Task<> TableGateway::pushCustomerPaymentEntries(QList<CustomerPaymentEntry> records) {
  return pushTable<CustomerPaymentEntry>(client_, std::move(records));
}
Task<> TableGateway::pushCustomerItemPrices(QList<CustomerItemPrice> records) {
  return pushTable<CustomerItemPrice>(client_, std::move(records));
}

Task<QList<Item>> TableGateway::pullItems(QString ownerUid, DateTime since) {
  return pullTable<Item>(client_, std::move(ownerUid), since);
}
Task<QList<ItemEditHistory>> TableGateway::pullItemEditHistory(QString ownerUid, DateTime since) {
  return pullTable<ItemEditHistory>(client_, std::move(ownerUid), since);
}
Task<QList<StockBatch>> TableGateway::pullStockBatches(QString ownerUid, DateTime since) {
  return pullTable<StockBatch>(client_, std::move(ownerUid), since);
}
Task<QList<StockMovement>> TableGateway::pullStockMovements(QString ownerUid, DateTime since) {
  return pullTable<StockMovement>(client_, std::move(ownerUid), since);
}
Task<> TableGateway::pushItems(QList<Item> records) { return pushTable<Item>(client_, std::move(records)); }
Task<> TableGateway::pushItemEditHistory(QList<ItemEditHistory> records) {
  return pushTable<ItemEditHistory>(client_, std::move(records));
}
Task<> TableGateway::pushStockBatches(QList<StockBatch> records) {
  return pushTable<StockBatch>(client_, std::move(records));
}
Task<> TableGateway::pushStockMovements(QList<StockMovement> records) {
  return pushTable<StockMovement>(client_, std::move(records));
}

Task<QList<Purchase>> TableGateway::pullPurchases(QString ownerUid, DateTime since) {
  return pullTable<Purchase>(client_, std::move(ownerUid), since);
}
Task<QList<Payment>> TableGateway::pullPayments(QString ownerUid, DateTime since) {
  return pullTable<Payment>(client_, std::move(ownerUid), since);
}
Task<QList<Party>> TableGateway::pullParties(QString ownerUid, DateTime since) {
  return pullTable<Party>(client_, std::move(ownerUid), since);
}
Task<QList<PartyBalanceEntry>> TableGateway::pullPartyBalanceEntries(QString ownerUid, DateTime since) {
  return pullTable<PartyBalanceEntry>(client_, std::move(ownerUid), since);
}
Task<QList<FactoryExpense>> TableGateway::pullFactoryExpenses(QString ownerUid, DateTime since) {
  return pullTable<FactoryExpense>(client_, std::move(ownerUid), since);
}
Task<> TableGateway::pushPurchases(QList<Purchase> records) { return pushTable<Purchase>(client_, std::move(records)); }
Task<> TableGateway::pushPayments(QList<Payment> records) { return pushTable<Payment>(client_, std::move(records)); }
Task<> TableGateway::pushParties(QList<Party> records) { return pushTable<Party>(client_, std::move(records)); }
Task<> TableGateway::pushFactoryExpenses(QList<FactoryExpense> records) {
  return pushTable<FactoryExpense>(client_, std::move(records));
}

QJsonArray TableGateway::partyBalanceRows(const QList<PartyBalanceEntry>& entries, const QString& ownerUid) {
  // Entries of one owner for " p1" and "p1" share a key, so just the newer is kept. The trimmed id
  // is used for the key alone.
  const QList<PartyBalanceEntry> kept = _dedupeLatest(
      entries,
      [](const PartyBalanceEntry& e) -> QString { return e.ownerUid + QLatin1Char('|') + e.partyId.trimmed(); },
      updatedAtOf<PartyBalanceEntry>);
  QJsonArray rows;
  for (const PartyBalanceEntry& entry : kept) {
    QJsonObject row = encodeRow(entry);
    // insert replaces an "owner_uid" already in the row, so the rows agree with the "p_owner_uid"
    // that pushPartyBalanceEntries sends beside them.
    row.insert(QStringLiteral("owner_uid"), ownerUid);
    rows.append(row);
  }
  return rows;
}

Task<> TableGateway::pushPartyBalanceEntries(QList<PartyBalanceEntry> entries, QString ownerUid) {
  const QString name = QStringLiteral("replace_party_balance_entries");
  // There is no early return for an empty list, unlike in pushTable: the empty "p_rows" is what
  // tells the backend to clear the set.
  QJsonObject params{{QStringLiteral("p_owner_uid"), ownerUid},
                     {QStringLiteral("p_rows"), partyBalanceRows(entries, ownerUid)}};
  const QJsonValue answer = co_await client_->rpc(name, std::move(params));
  // The call can return normally and still carry a refusal in its answer, so the answer itself is
  // checked. reasonOf takes an object, hence the fixed text for any other shape.
  if (isSuccess(answer)) co_return;
  const QString reason = answer.isObject() ? reasonOf(answer.toObject()) : QStringLiteral("invalid response");
  throw StateError(name + QStringLiteral(" failed: ") + reason);
}

Task<QList<Employee>> TableGateway::pullEmployees(QString ownerUid, DateTime since) {
  return pullTable<Employee>(client_, std::move(ownerUid), since);
}
Task<QList<AttendanceRecord>> TableGateway::pullAttendanceRecords(QString ownerUid, DateTime since) {
  return pullTable<AttendanceRecord>(client_, std::move(ownerUid), since);
}
Task<QList<EmployeeSalaryMonth>> TableGateway::pullSalaryMonths(QString ownerUid, DateTime since) {
  return pullTable<EmployeeSalaryMonth>(client_, std::move(ownerUid), since);
}
Task<> TableGateway::pushEmployees(QList<Employee> records) { return pushTable<Employee>(client_, std::move(records)); }
Task<> TableGateway::pushAttendanceRecords(QList<AttendanceRecord> records) {
  return pushTable<AttendanceRecord>(client_, std::move(records));
}
Task<> TableGateway::pushSalaryMonths(QList<EmployeeSalaryMonth> records) {
  return pushTable<EmployeeSalaryMonth>(client_, std::move(records));
}

Task<QList<QRLoginToken>> TableGateway::pullQRTokens(DateTime since) {
  const QString name = QStringLiteral("get_qr_tokens_for_sync");
  QJsonObject params{{QStringLiteral("since"), instantValue(since)}};
  const QJsonValue answer = co_await client_->rpc(name, std::move(params));
  // As in pullQRTokensChanged, an answer of another type must not be read as an empty list.
  if (!answer.isArray()) throw RowDecodeError(name + QStringLiteral(": the answer is not a list of rows"));
  co_return decodeRows<QRLoginToken>(answer.toArray());
}

Task<> TableGateway::pushQRTokens(QList<QRLoginToken> records) {
  // The filter runs before the newest record per key is chosen. The other way round, a redacted
  // copy from 10:05 would displace the real credential from 10:00 and then be dropped itself, and
  // neither would be sent.
  QList<QRLoginToken> withCredential;
  for (const QRLoginToken& token : records)
    if (holdsCredential(token)) withCredential.append(token);
  if (withCredential.isEmpty()) co_return;
  // The claim columns belong to the backend, which counts the uses as credentials are claimed: a
  // device's copy may be older than a claim, and must not undo it.
  QJsonArray rows;
  for (const QJsonValue& encoded : encodeLatest(withCredential, keyOf<QRLoginToken>)) {
    QJsonObject row = encoded.toObject();
    // The columns are taken out of the encoded row, not blanked in the record, so the upsert does
    // not name them at all. remove does nothing when a column is absent.
    for (const char* claimColumn : {"use_count", "used_by", "used_at"}) row.remove(QString::fromUtf8(claimColumn));
    rows.append(row);
  }
  co_await upsertAll(client_, tableOf<QRLoginToken>(), std::move(rows), conflictTargetOf<QRLoginToken>());
}

Task<QList<AppUser>> TableGateway::pullAppUsers(QString ownerUid, DateTime since) {
  return pullTable<AppUser>(client_, std::move(ownerUid), since);
}
Task<> TableGateway::pushAppUsers(QList<AppUser> records) { return pushTable<AppUser>(client_, std::move(records)); }

Task<QList<Role>> TableGateway::pullRoles(QString ownerUid, DateTime since) {
  return pullTable<Role>(client_, std::move(ownerUid), since);
}

Task<> TableGateway::pushRoles(QList<Role> records) {
  if (records.isEmpty()) co_return;
  // Encoded once, so the single sends below repeat exactly the rows of the batch.
  const QJsonArray rows = encodeLatest(records, keyOf<Role>);
  // The outcome is carried out of the handler in a flag because C++ does not allow co_await inside
  // a catch block.
  bool sent = true;
  try {
    co_await upsertAll(client_, tableOf<Role>(), rows, conflictTargetOf<Role>());
  } catch (const std::exception&) {
    sent = false;
  }
  if (sent) co_return;
  // The batch was refused as a whole: one bad row must not keep the others back.
  for (const QJsonValue& row : rows) {
    // upsertAll takes an array, so each role travels in one of its own. With three roles of which
    // one is refused, four requests go out in all and two roles are stored. The fallback does not
    // ask why the batch failed.
    QJsonArray single;
    single.append(row);
    // Catching inside the loop lets the remaining roles go on after a failure. The caller is not
    // told which role was passed over; upsertRoles is the call that reports it.
    try {
      co_await upsertAll(client_, tableOf<Role>(), single, conflictTargetOf<Role>());
    } catch (const std::exception&) {
    }
  }
}

Task<> TableGateway::upsertRoles(QList<Role> records) { return pushTable<Role>(client_, std::move(records)); }

Task<QList<RolePermission>> TableGateway::pullRolePermissions(QString ownerUid, DateTime since) {
  return pullTable<RolePermission>(client_, std::move(ownerUid), since);
}

Task<> TableGateway::pushRolePermissions(QList<RolePermission> records) {
  QList<RolePermission> complete;
  for (const RolePermission& link : records)
    if (namesOwnerRoleAndDefinition(link)) complete.append(link);
  // linkKey stands in for the schema's key, so two records naming the same owner, role and
  // definition go as one row even when their schema keys differ.
  return pushTable<RolePermission>(client_, std::move(complete), linkKey);
}

Task<QList<UserPermissionOverride>> TableGateway::pullUserOverrides(QString ownerUid, DateTime since) {
  return pullTable<UserPermissionOverride>(client_, std::move(ownerUid), since);
}
Task<> TableGateway::pushUserOverrides(QList<UserPermissionOverride> records) {
  return pushTable<UserPermissionOverride>(client_, std::move(records));
}

Task<> TableGateway::pushPermissions(QList<Permission> records) {
  // Names count exactly as written in definitionKey: "Edit" and "edit" are two definitions, and
  // surrounding spaces also make a difference.
  return pushTable<Permission>(client_, std::move(records), definitionKey);
}

Task<QList<Permission>> TableGateway::fetchPermissionsByNames(QString ownerUid, QStringList names) {
  QStringList wanted;
  for (const QString& name : names) {
    const QString trimmed = name.trimmed();
    // [" a", "a", ""] becomes ["a"]: trimming comes before the search for repeats, which compares
    // case and keeps the first order.
    if (!trimmed.isEmpty() && !wanted.contains(trimmed)) wanted.append(trimmed);
  }
  if (wanted.isEmpty()) co_return QList<Permission>{};
  TableRequest request = client_->from(tableOf<Permission>());
  // Deleted definitions are filtered out here, while the pulls by time ask for rows whatever their
  // "deleted" value.
  request.eq(QStringLiteral("owner_uid"), ownerUid)
      .eq(QStringLiteral("deleted"), false)
      .in(QStringLiteral("name"), wanted);
  // A name without a live definition is simply missing from the answer. No order is requested, so
  // callers must match the results by name and not by position in `names`.
  const QJsonArray answer = co_await request.select();
  co_return decodeRows<Permission>(answer);
}
