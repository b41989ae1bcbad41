/*
 * Encodes a staff device's changed rows as JSON and pushes them through two backend functions. The
 * table lists are flattened into one list of DeltaRow, which sendDelta groups by table name and
 * sends in one call; on a refusal it calls itself on each half until single rows are left to
 * report. The party balances go as one set and are not split. Both paths run through
 * callStaffFunction, which hands back a refusal of the data as a value and throws for the session
 * or a failed call.
 */
#include "sync/owner_delta.h"

#include "base/errors.h"
#include "remote/backend_client.h"
#include "sync/function_answer.h"
#include "sync/row_codec.h"
#include "sync/table_gateway.h"

#include <QHash>
#include <exception>

namespace {

// One row of the delta, with what is needed to report it.
struct DeltaRow {
  // The backend table name: it groups the row in the change map and is matched against "table" in
  // the answer.
  QString member{};
  QString key{};
  DateTime changedAt{};
  QJsonObject row{};
};

// Each row is encoded once here, so the halves sent after a refusal reuse the same JSON.
template <class Record>
void appendRows(const QList<Record>& records, QList<DeltaRow>& into) {
  const auto& schema = Record::schema();
  const QString member = QString::fromUtf8(schema.backendTable().table);
  for (const Record& record : records)
    into.append({member, schema.keyOf(record), schema.updatedAtOf(record), encodeRow(record)});
}

// The order of these lists is kept when a refused delta is split: the first half is sent before
// the second, so parties go ahead of purchases and stock batches ahead of stock movements.
QList<DeltaRow> deltaRowsOf(const TableRows& c) {
  QList<DeltaRow> rows;
  appendRows(c.parties, rows);
  appendRows(c.customers, rows);
  appendRows(c.items, rows);
  appendRows(c.purchases, rows);
  appendRows(c.payments, rows);
  appendRows(c.factoryExpenses, rows);
  appendRows(c.employees, rows);
  appendRows(c.attendanceRecords, rows);
  appendRows(c.salaryMonths, rows);
  appendRows(c.stockBatches, rows);
  appendRows(c.stockMovements, rows);
  appendRows(c.itemEditHistory, rows);
  return rows;
}

// Rows of one table keep their order; a table without rows gets no member at all.
QJsonObject changeMapOf(const QList<DeltaRow>& rows) {
  QHash<QString, QJsonArray> members;
  for (const DeltaRow& row : rows) members[row.member].append(row.row);
  QJsonObject changes;
  for (auto member = members.cbegin(); member != members.cend(); ++member) changes.insert(member.key(), *member);
  return changes;
}

SyncRowIssue issueOf(const DeltaRow& row, const QString& reason) {
  return {.table = row.member, .key = row.key, .reason = reason, .changedAt = row.changedAt};
}

[[noreturn]] void failSession(const QString& reason) {
  throwRefusal(QStringLiteral("QR delta push rejected by server: ") + reason, reason);
}

// What a staff function answered: its answer when it took the call, else the reason it refused
// the data sent. A refused session, an answer that is not an object and a failed call throw.
class StaffAnswer {
public:
  StaffAnswer() = default;

  // Filled only when `refusal` is empty; otherwise it stays an empty object.
  QJsonObject accepted;
  std::optional<QString> refusal;
};

Task<StaffAnswer> callStaffFunction(BackendClient* client, QString name, QString ownerUid, StaffCredentials staff,
                                    QString payloadName, QJsonValue payload) {
  QJsonObject params{{QStringLiteral("p_owner_uid"), ownerUid},
                     {QStringLiteral("p_actor_user_id"), staff.userId},
                     {QStringLiteral("p_token"), staff.token},
                     {payloadName, payload}};
  QJsonValue answer;
  StaffAnswer outcome;
  std::exception_ptr failure;
  try {
    answer = co_await client->rpc(name, std::move(params));
  } catch (const std::exception& error) {
    // Only a refusal by the backend becomes a value. Any other error is rethrown below, so that a
    // lost connection is not mistaken for bad rows and answered with ever smaller calls.
    if (isBackendRefusal(error)) outcome.refusal = QString::fromUtf8(error.what());
    else failure = std::current_exception();
  }
  if (failure) std::rethrow_exception(failure);
  if (outcome.refusal) co_return outcome;
  if (!answer.isObject()) failSession(QStringLiteral("invalid response"));
  const QJsonObject object = answer.toObject();
  if (isSuccess(object)) {
    outcome.accepted = object;
    co_return outcome;
  }
  outcome.refusal = reasonOf(object);
  // This must come before the refusal is returned: sendDelta would otherwise split the delta down
  // to single rows and report each of them for what is a fault of the session.
  if (isSessionRefusal(*outcome.refusal)) failSession(*outcome.refusal);
  co_return outcome;
}

// The rows the answer names as refused.
QList<SyncRowIssue> namedRefusals(const QJsonObject& answer, const QList<DeltaRow>& sent) {
  QList<SyncRowIssue> refused;
  for (const QJsonValue& entry : answer.value(QStringLiteral("refused")).toArray()) {
    const QJsonObject named = entry.toObject();
    const QString member = named.value(QStringLiteral("table")).toString();
    const QString key = named.value(QStringLiteral("key")).toString();
    const QString reason = named.value(QStringLiteral("reason")).toString(QStringLiteral("unknown"));
    // The time of change comes from the row sent, as the answer is read only for table, key and
    // reason. An entry that matches no sent row adds nothing.
    for (const DeltaRow& row : sent)
      if (row.member == member && row.key == key) refused.append(issueOf(row, reason));
  }
  return refused;
}

Task<QList<SyncRowIssue>> sendDelta(BackendClient* client, QString ownerUid, StaffCredentials staff,
                                    QList<DeltaRow> rows) {
  if (rows.isEmpty()) co_return QList<SyncRowIssue>{};
  const StaffAnswer answer = co_await callStaffFunction(client, QStringLiteral("push_owner_delta"), ownerUid, staff,
                                                        QStringLiteral("p_changes"), changeMapOf(rows));
  if (!answer.refusal) co_return namedRefusals(answer.accepted, rows);
  const QString refusal = *answer.refusal;
  // The delta was refused for its data, which is stored all or nothing: halves find the rows.
  if (rows.size() == 1) co_return QList<SyncRowIssue>{issueOf(rows.first(), refusal)};
  // With two rows or more neither half is empty, so the recursion ends: 5 rows split into 2 and 3.
  // One bad row among 8 takes 7 calls: the whole, then two halves at each of the sizes 4, 2 and 1.
  const qsizetype half = rows.size() / 2;
  QList<SyncRowIssue> refused = co_await sendDelta(client, ownerUid, staff, rows.first(half));
  refused += co_await sendDelta(client, ownerUid, staff, rows.sliced(half));
  co_return refused;
}

}  // namespace

Task<QList<SyncRowIssue>> pushOwnerDeltaForQR(BackendClient* client, const QString& ownerUid,
                                              const StaffCredentials& staff, const TableRows& changes) {
  // Encoded before the first suspension: the caller's lists need not outlive the call.
  return sendDelta(client, ownerUid, staff, deltaRowsOf(changes));
}

Task<std::optional<SyncRowIssue>> replacePartyBalanceEntriesForQR(BackendClient* client, QString ownerUid,
                                                                  StaffCredentials staff,
                                                                  QList<PartyBalanceEntry> entries) {
  const StaffAnswer answer =
      co_await callStaffFunction(client, QStringLiteral("replace_party_balance_entries_for_qr"), ownerUid, staff,
                                 QStringLiteral("p_rows"), TableGateway::partyBalanceRows(entries, ownerUid));
  // The issue carries no key, since the refusal concerns the set and not one row.
  if (!answer.refusal) co_return std::nullopt;
  co_return SyncRowIssue{
      .table = QStringLiteral("party_balance_entries"), .reason = *answer.refusal, .holdsCursor = false};
}
