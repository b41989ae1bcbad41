/*
 * Deletes an owner's cloud rows and stamp images, records and reads the time of the last reset,
 * and probes whether the owner still has business rows. Deleting and marking are separate calls:
 * deleteAllUserData writes no marker, so the caller decides when markResetAt runs. Marker reads go
 * through a backend function that is given the token for a QR user, and straight to "user_meta"
 * for others. Failures differ by call: stamp errors are dropped, table errors are rethrown, and a
 * marker read the backend function refuses gives none.
 */
#include "sync/cloud_reset.h"

#include "access/auth_service.h"
#include "base/errors.h"
#include "remote/backend_client.h"
#include "sync/function_answer.h"

#include <QJsonArray>
#include <QJsonObject>
#include <exception>

namespace {

const QString kOwnerUid = QStringLiteral("owner_uid");
const QString kLastResetAt = QStringLiteral("last_reset_at");
const QString kStampsBucket = QStringLiteral("stamps");

// A reset time as the backend answers it: text that parses, else none.
std::optional<DateTime> resetTimeOf(const QJsonValue& value) {
  if (!value.isString()) return std::nullopt;
  const std::optional<DateTime> parsed = DateTime::tryParse(value.toString());
  if (!parsed) return std::nullopt;
  return parsed->toUtc();
}

}  // namespace

const QStringList& CloudReset::payrollTables() {
  static const QStringList tables{QStringLiteral("employee_salary_months"), QStringLiteral("attendance_records")};
  return tables;
}

const QStringList& CloudReset::businessTables() {
  static const QStringList tables{QStringLiteral("parties"),
                                  QStringLiteral("customers"),
                                  QStringLiteral("items"),
                                  QStringLiteral("purchases"),
                                  QStringLiteral("sales"),
                                  QStringLiteral("payments"),
                                  QStringLiteral("factory_expenses"),
                                  QStringLiteral("customer_payment_entries"),
                                  QStringLiteral("employees"),
                                  QStringLiteral("stock_movements"),
                                  QStringLiteral("stock_batches"),
                                  QStringLiteral("item_edit_history"),
                                  QStringLiteral("party_balance_entries"),
                                  QStringLiteral("customer_item_prices"),
                                  QStringLiteral("user_settings"),
                                  QStringLiteral("processed_commands"),
                                  QStringLiteral("business_mutations")};
  return tables;
}

const QStringList& CloudReset::accessTables() {
  static const QStringList tables{QStringLiteral("role_permissions"),
                                  QStringLiteral("user_permission_overrides"),
                                  QStringLiteral("qr_login_tokens"),
                                  QStringLiteral("app_users"),
                                  QStringLiteral("roles"),
                                  QStringLiteral("permissions")};
  return tables;
}

// A subset of the business tables: an owner with nothing but settings, price rows, access rows or
// payroll rows counts as having no data.
const QStringList& CloudReset::probedTables() {
  static const QStringList tables{QStringLiteral("parties"),
                                  QStringLiteral("purchases"),
                                  QStringLiteral("sales"),
                                  QStringLiteral("items"),
                                  QStringLiteral("customers"),
                                  QStringLiteral("payments"),
                                  QStringLiteral("factory_expenses"),
                                  QStringLiteral("customer_payment_entries"),
                                  QStringLiteral("employees"),
                                  QStringLiteral("stock_batches"),
                                  QStringLiteral("stock_movements")};
  return tables;
}

Task<> CloudReset::deleteAllUserData(QString ownerUid) {
  co_await deleteStampObjects(ownerUid);
  // Both payroll tables are tried, but a failure in either is rethrown here and ends the reset
  // before "employees" and the other business tables are touched.
  co_await deleteFromEach(payrollTables(), ownerUid);
  co_await deleteFromEach(businessTables(), ownerUid);
  // Unlike the passes above, this one stops at the first failure. The order therefore matters:
  // when "role_permissions" cannot be cleared, the users, roles and permissions after it are still
  // in place.
  for (const QString& table : accessTables()) co_await deleteOwnerRows(table, ownerUid);
}

Task<> CloudReset::deleteStampObjects(QString ownerUid) {
  // A stamp image left behind costs storage, not correctness: it is never worth failing a reset.
  try {
    const QString folder = ownerUid + QStringLiteral("/stamps");
    const QJsonArray listed = co_await client_.storage().list(kStampsBucket, folder);
    QStringList paths;
    for (const QJsonValue& entry : listed) {
      const QString name = entry.toObject().value(QStringLiteral("name")).toString().trimmed();
      // The listing's names are joined to the folder again because remove is given full paths:
      // owner "u1" and name "a.png" give "u1/stamps/a.png". An entry without a name is skipped, as
      // its path would be the bare folder.
      if (!name.isEmpty()) paths.append(folder + QLatin1Char('/') + name);
    }
    if (!paths.isEmpty()) co_await client_.storage().remove(kStampsBucket, paths);
  } catch (const std::exception&) {
  }
}

// Tries every table even after one fails, then throws the first error. If the third of five tables
// fails, the last two are still cleared and the caller sees the third's error; later errors are
// lost. The arguments are taken by value so that the coroutine's own copies last across its
// suspensions.
Task<> CloudReset::deleteFromEach(QStringList tables, QString ownerUid) {
  std::exception_ptr firstFailure;
  for (const QString& table : tables) {
    try {
      co_await deleteOwnerRows(table, ownerUid);
    } catch (...) {
      if (!firstFailure) firstFailure = std::current_exception();
    }
  }
  if (firstFailure) std::rethrow_exception(firstFailure);
}

Task<> CloudReset::deleteOwnerRows(QString table, QString ownerUid) {
  TableRequest request = client_.from(table);
  // The owner is the request's only condition, so this filter alone keeps the delete to one
  // owner's rows.
  request.eq(kOwnerUid, ownerUid);
  co_await request.remove();
}

Task<std::optional<DateTime>> CloudReset::markResetAt(QString ownerUid) {
  const QString name = QStringLiteral("mark_owner_reset");
  QJsonObject params{{QStringLiteral("p_owner_uid"), ownerUid}};
  const QJsonValue answer = co_await client_.rpc(name, std::move(params));
  if (!answer.isObject()) throw StateError(name + QStringLiteral(" returned invalid payload"));
  if (!isSuccess(answer)) throw StateError(name + QStringLiteral(" rejected: ") + reasonOf(answer.toObject()));
  // None here does not mean the reset was refused, since a refusal has thrown above; it means the
  // accepted answer held no readable time.
  co_return resetTimeOf(answer.toObject().value(kLastResetAt));
}

Task<std::optional<DateTime>> CloudReset::getLastResetAt(QString ownerUid) {
  if (auth_.isQRUser()) {
    const QString token = auth_.qrToken().value_or(QString());
    const QString tokenUser = auth_.tokenUserId().value_or(QString());
    // Without both the token and its user the backend is not asked, so none can also mean that the
    // marker could not be looked up.
    if (token.isEmpty() || tokenUser.isEmpty()) co_return std::nullopt;
    QJsonObject params{{QStringLiteral("p_owner_uid"), ownerUid},
                       {QStringLiteral("p_actor_user_id"), tokenUser},
                       {QStringLiteral("p_token"), token}};
    const QJsonValue answer = co_await client_.rpc(QStringLiteral("get_owner_reset_marker"), std::move(params));
    if (!isSuccess(answer)) co_return std::nullopt;
    co_return resetTimeOf(answer.toObject().value(kLastResetAt));
  }
  TableRequest request = client_.from(QStringLiteral("user_meta"));
  request.eq(kOwnerUid, ownerUid).limit(1);
  const QJsonArray rows = co_await request.select(kLastResetAt);
  if (rows.isEmpty()) co_return std::nullopt;
  co_return resetTimeOf(rows.first().toObject().value(kLastResetAt));
}

Task<std::optional<ResetMarker>> CloudReset::getResetMarker(QString ownerUid) {
  const QString kOrder = QStringLiteral("reset_order");
  QJsonObject marker;
  if (auth_.isQRUser()) {
    const QString token = auth_.qrToken().value_or(QString());
    const QString tokenUser = auth_.tokenUserId().value_or(QString());
    if (token.isEmpty() || tokenUser.isEmpty()) co_return std::nullopt;
    QJsonObject params{{QStringLiteral("p_owner_uid"), ownerUid},
                       {QStringLiteral("p_token"), token},
                       {QStringLiteral("p_token_user_id"), tokenUser}};
    const QJsonValue answer = co_await client_.rpc(QStringLiteral("owner_reset_marker"), std::move(params));
    if (!isSuccess(answer)) co_return std::nullopt;
    marker = answer.toObject();
  } else {
    TableRequest request = client_.from(QStringLiteral("user_meta"));
    request.eq(kOwnerUid, ownerUid).limit(1);
    const QJsonArray rows = co_await request.select(kLastResetAt + QStringLiteral(",change_xid"));
    if (rows.isEmpty()) co_return std::nullopt;
    marker = rows.first().toObject();
    // Copies the column to the key read below for both routes, so that one piece of code builds
    // the marker.
    marker.insert(kOrder, marker.value(QStringLiteral("change_xid")));
  }
  // A marker row without a reset time records no reset.
  if (marker.value(kLastResetAt).isNull() || marker.value(kLastResetAt).isUndefined()) co_return std::nullopt;
  const QJsonValue order = marker.value(kOrder);
  ResetMarker found;
  // Text is kept as it stands and a number becomes its decimal text, so "41" and 41 both give
  // "41". A missing or null order gives "0".
  found.order = order.isString() ? order.toString() : QString::number(order.toInteger());
  // The time can be none in a marker that is returned: a last_reset_at that is present but does
  // not parse still counts as a reset, with its order. getLastResetAt gives plain none for the
  // same row.
  found.at = resetTimeOf(marker.value(kLastResetAt));
  co_return found;
}

Task<bool> CloudReset::hasAnyOwnedData(QString ownerUid) {
  const QString owner = ownerUid.trimmed();
  if (owner.isEmpty()) co_return false;
  std::exception_ptr firstFailure;
  for (const QString& table : probedTables()) {
    try {
      // One row found settles the answer, whatever failed before it: if "parties" fails and
      // "sales" holds a row, the result is true and the error is dropped.
      if (co_await tableHoldsOwnerRow(table, owner)) co_return true;
    } catch (...) {
      if (!firstFailure) firstFailure = std::current_exception();
    }
  }
  // False is returned only when every probed table answered empty. With one table unread, the
  // error is thrown instead, so a failed request cannot pass for an owner without data.
  if (firstFailure) std::rethrow_exception(firstFailure);
  co_return false;
}

Task<bool> CloudReset::tableHoldsOwnerRow(QString table, QString ownerUid) {
  TableRequest request = client_.from(table);
  request.eq(kOwnerUid, ownerUid).limit(1);
  const QJsonArray rows = co_await request.select(kOwnerUid);
  co_return !rows.isEmpty();
}
