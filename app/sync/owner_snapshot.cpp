/*
 * Calls "pull_owner_changes" and turns its JSON answer into an OwnerSyncSnapshot. The two public
 * pulls differ only in the parameters they build; both hand them to callPullOwnerChanges, which
 * awaits the answer and passes it to decodeOwnerSnapshot. There the form and the success of the
 * answer are checked before any member is read, and the first malformed list or field throws, so a
 * caller never gets a half-decoded snapshot.
 */
#include "sync/owner_snapshot.h"

#include "base/errors.h"
#include "remote/backend_client.h"
#include "sync/function_answer.h"
#include "sync/row_codec.h"

#include <algorithm>

namespace {

// Serves both as the function called and as the start of the error messages.
const QString kFunction = QStringLiteral("pull_owner_changes");

// The member's rows: none when it is missing or null; otherwise it must be a list of objects.
template <class Record>
void decodeMember(const QJsonObject& answer, const char* member, QList<Record>& into) {
  // A missing member reads as undefined, which differs from an explicit null; both leave the list
  // as it was, empty in a fresh snapshot.
  const QJsonValue value = answer.value(QString::fromUtf8(member));
  if (value.isUndefined() || value.isNull()) return;
  if (!value.isArray()) {
    throw RowDecodeError(kFunction + QStringLiteral(": member \"") + QString::fromUtf8(member) +
                         QStringLiteral("\" is not a list"));
  }
  into = decodeRows<Record>(value.toArray());
}

// An absent time is allowed and gives nullopt, but a value of another type than text throws.
std::optional<DateTime> serverTimeOf(const QJsonObject& answer) {
  const QJsonValue value = answer.value(QStringLiteral("server_ts"));
  if (value.isUndefined() || value.isNull()) return std::nullopt;
  if (!value.isString()) throw RowDecodeError(kFunction + QStringLiteral(": \"server_ts\" is not text"));
  return DateTime::tryParse(value.toString());
}

// The change cursor of the next pull: digits.
std::optional<QString> cursorOf(const QJsonObject& answer) {
  const QJsonValue value = answer.value(QStringLiteral("cursor"));
  if (value.isUndefined() || value.isNull()) return std::nullopt;
  const QString text = value.toString();
  // The text "1024" passes; "", "-5", "12a" and the JSON number 1024 all throw, the last because
  // the cursor must come as text. A bad cursor has to fail here, since it would decide where the
  // next pull starts.
  if (!value.isString() || text.isEmpty() || !std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit(); }))
    throw RowDecodeError(kFunction + QStringLiteral(": \"cursor\" is not a change cursor"));
  return text;
}

}  // namespace

// QR login tokens are left out: they alone do not call for a new pull of the access set.
bool OwnerSyncSnapshot::holdsAccessRows() const {
  return !rows.roles.isEmpty() || !rows.appUsers.isEmpty() || !rows.rolePermissions.isEmpty() ||
         !rows.userOverrides.isEmpty();
}

OwnerSyncSnapshot decodeOwnerSnapshot(const QJsonValue& answer) {
  if (!answer.isObject()) throw StateError(kFunction + QStringLiteral(" returned invalid payload"));
  const QJsonObject object = answer.toObject();
  // The bare reason is passed beside the full message, apart from the function name put before it.
  if (!isSuccess(object)) throwRefusal(kFunction + QStringLiteral(" rejected: ") + reasonOf(object), reasonOf(object));

  OwnerSyncSnapshot snapshot;
  snapshot.serverTs = serverTimeOf(object);
  // A missing cursor is no error at this point; pullOwnerTables, which needs one, checks for it.
  snapshot.cursor = cursorOf(object);
  TableRows& r = snapshot.rows;
  // The texts are the answer's member names and may differ from the fields:
  // "employee_salary_months" fills salaryMonths. A misspelt name would not fail but leave its list
  // empty, as a missing member does.
  decodeMember(object, "parties", r.parties);
  decodeMember(object, "customers", r.customers);
  decodeMember(object, "items", r.items);
  decodeMember(object, "purchases", r.purchases);
  decodeMember(object, "sales", r.sales);
  decodeMember(object, "payments", r.payments);
  decodeMember(object, "factory_expenses", r.factoryExpenses);
  decodeMember(object, "customer_payment_entries", r.customerPaymentEntries);
  decodeMember(object, "employees", r.employees);
  decodeMember(object, "attendance_records", r.attendanceRecords);
  decodeMember(object, "employee_salary_months", r.salaryMonths);
  decodeMember(object, "stock_batches", r.stockBatches);
  decodeMember(object, "stock_movements", r.stockMovements);
  decodeMember(object, "customer_item_prices", r.customerItemPrices);
  decodeMember(object, "item_edit_history", r.itemEditHistory);
  decodeMember(object, "party_balance_entries", r.partyBalanceEntries);
  decodeMember(object, "qr_login_tokens", r.qrTokens);
  decodeMember(object, "roles", r.roles);
  decodeMember(object, "app_users", r.appUsers);
  decodeMember(object, "role_permissions", r.rolePermissions);
  decodeMember(object, "user_permission_overrides", r.userOverrides);
  // Unlike the lists, settings of any other type than an object are passed over without an error.
  const QJsonValue settings = object.value(QStringLiteral("user_settings"));
  if (settings.isObject()) snapshot.userSettings = settings.toObject();
  return snapshot;
}

namespace {

// Takes `params` by value, so the coroutine owns them and the callers may return at once.
Task<OwnerSyncSnapshot> callPullOwnerChanges(BackendClient* client, QJsonObject params) {
  const QJsonValue answer = co_await client->rpc(kFunction, std::move(params));
  co_return decodeOwnerSnapshot(answer);
}

}  // namespace

// The token and its user id are what set this call apart from the owner's own.
Task<OwnerSyncSnapshot> pullOwnerChangesForQR(BackendClient* client, StaffCredentials staff, QString ownerUid,
                                              QString fromCursor) {
  QJsonObject params{{QStringLiteral("p_owner_uid"), ownerUid},
                     {QStringLiteral("p_from"), fromCursor},
                     {QStringLiteral("p_token"), staff.token},
                     {QStringLiteral("p_token_user_id"), staff.userId}};
  return callPullOwnerChanges(client, std::move(params));
}

Task<OwnerSyncSnapshot> pullOwnerChanges(BackendClient* client, QString ownerUid, QString fromCursor) {
  // Without a session token the backend authorises the call by the caller's account.
  QJsonObject params{{QStringLiteral("p_owner_uid"), ownerUid}, {QStringLiteral("p_from"), fromCursor}};
  return callPullOwnerChanges(client, std::move(params));
}
