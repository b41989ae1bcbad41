#pragma once

#include "async/task.h"
#include "records/app_user.h"
#include "records/attendance_record.h"
#include "records/customer.h"
#include "records/customer_item_price.h"
#include "records/customer_payment_entry.h"
#include "records/employee.h"
#include "records/employee_salary_month.h"
#include "records/factory_expense.h"
#include "records/item.h"
#include "records/item_edit_history.h"
#include "records/party.h"
#include "records/party_balance_entry.h"
#include "records/payment.h"
#include "records/permission.h"
#include "records/purchase.h"
#include "records/qr_login_token.h"
#include "records/role.h"
#include "records/role_permission.h"
#include "records/sale.h"
#include "records/stock_batch.h"
#include "records/stock_movement.h"
#include "records/user_permission_override.h"
#include "sync/row_codec.h"
#include "sync/row_values.h"

#include <QHash>
#include <QJsonArray>
#include <QList>
#include <QString>
#include <QStringList>

class BackendClient;

// The application's gateway to the hosted backend's synchronised tables: for each table a pull
// (the owner's rows changed at or after a time, decoded) and a push (the given records, one per
// key, in one upsert). Each table, its conflict target and its rows come from the record's
// declaration through the row codec (sync/row_codec.h).
//
// Pulls fail as a whole when one row cannot be decoded (RowDecodeError); requests fail with
// the backend client's error, unchanged. Nothing here logs, retries or keeps state.
class TableGateway {
public:
  // A gateway over `client`, which must outlive it.
  explicit TableGateway(BackendClient& client) : client_(&client) {}
  TableGateway(const TableGateway&) = delete;
  TableGateway& operator=(const TableGateway&) = delete;

  // One record per key: the newest update wins, and between equal update instants the record
  // later in the list; the kept records come in the order in which their keys first appeared.
  // Keys compare as exact text, instants to the microsecond.
  template <class Record, class KeyOf, class UpdatedAtOf>
  static QList<Record> _dedupeLatest(const QList<Record>& records, KeyOf keyOf, UpdatedAtOf updatedAtOf);

  // Pulls in the backend's commit order. The commit horizon: the oldest backend transaction still
  // running, as digits; read it before the pulls it ends, and start the next pulls there.
  Task<QString> commitHorizon();
  // The owner's rows of the record's table written by transactions at or after `fromCursor`
  // (a commit horizon; empty: every row), decoded.
  template <class Record>
  Task<QList<Record>> pullChanged(QString ownerUid, QString fromCursor);
  // The session owner's credentials written at or after `fromCursor`, through the database
  // function "get_qr_tokens_changed".
  Task<QList<QRLoginToken>> pullQRTokensChanged(QString fromCursor);

  // Pulls by the rows' own update times (the writing device's clock): for reading what the
  // backend holds, never to follow it, since a row stamped by a slow clock can come late.
  // Sales side.
  Task<QList<Sale>> pullSales(QString ownerUid, DateTime since);
  Task<QList<Customer>> pullCustomers(QString ownerUid, DateTime since);
  Task<QList<CustomerPaymentEntry>> pullCustomerPaymentEntries(QString ownerUid, DateTime since);
  Task<QList<CustomerItemPrice>> pullCustomerItemPrices(QString ownerUid, DateTime since);
  Task<> pushSales(QList<Sale> records);
  Task<> pushCustomers(QList<Customer> records);
  Task<> pushCustomerPaymentEntries(QList<CustomerPaymentEntry> records);
  Task<> pushCustomerItemPrices(QList<CustomerItemPrice> records);
  // Takes the sale's stock deltas (sync/stock_deltas.h) off the owner's backend items, once per
  // sale and deltas: a repeated call changes nothing. No request when the sale has none. A
  // refusal throws StateError "apply_stock_deltas rejected: " and the reason.
  Task<> applyStockDeltas(Sale sale, QString ownerUid);

  // Inventory.
  Task<QList<Item>> pullItems(QString ownerUid, DateTime since);
  Task<QList<ItemEditHistory>> pullItemEditHistory(QString ownerUid, DateTime since);
  Task<QList<StockBatch>> pullStockBatches(QString ownerUid, DateTime since);
  Task<QList<StockMovement>> pullStockMovements(QString ownerUid, DateTime since);
  Task<> pushItems(QList<Item> records);
  Task<> pushItemEditHistory(QList<ItemEditHistory> records);
  Task<> pushStockBatches(QList<StockBatch> records);
  Task<> pushStockMovements(QList<StockMovement> records);

  // Buying side and expenses.
  Task<QList<Purchase>> pullPurchases(QString ownerUid, DateTime since);
  Task<QList<Payment>> pullPayments(QString ownerUid, DateTime since);
  Task<QList<Party>> pullParties(QString ownerUid, DateTime since);
  Task<QList<PartyBalanceEntry>> pullPartyBalanceEntries(QString ownerUid, DateTime since);
  Task<QList<FactoryExpense>> pullFactoryExpenses(QString ownerUid, DateTime since);
  Task<> pushPurchases(QList<Purchase> records);
  Task<> pushPayments(QList<Payment> records);
  Task<> pushParties(QList<Party> records);
  Task<> pushFactoryExpenses(QList<FactoryExpense> records);
  // Replaces the owner's whole set of balance rows by `entries` (one per owner and trimmed
  // party id, the newest), also when the list is empty. A refusal throws StateError
  // "replace_party_balance_entries failed: " and the reason.
  Task<> pushPartyBalanceEntries(QList<PartyBalanceEntry> entries, QString ownerUid);
  // The rows such a replacement sends: one per owner and trimmed party id (the newest), each
  // under `ownerUid`, whatever owner an entry names.
  static QJsonArray partyBalanceRows(const QList<PartyBalanceEntry>& entries, const QString& ownerUid);

  // Staff.
  Task<QList<Employee>> pullEmployees(QString ownerUid, DateTime since);
  Task<QList<AttendanceRecord>> pullAttendanceRecords(QString ownerUid, DateTime since);
  Task<QList<EmployeeSalaryMonth>> pullSalaryMonths(QString ownerUid, DateTime since);
  Task<> pushEmployees(QList<Employee> records);
  Task<> pushAttendanceRecords(QList<AttendanceRecord> records);
  Task<> pushSalaryMonths(QList<EmployeeSalaryMonth> records);

  // Access records.
  // The credentials of the session's owner changed at or after `since`, through the database
  // function "get_qr_tokens_for_sync".
  Task<QList<QRLoginToken>> pullQRTokens(DateTime since);
  // Sends only records that hold real credential text (never a redacted one), and never their
  // claim columns ("use_count", "used_by", "used_at"), which the backend keeps.
  Task<> pushQRTokens(QList<QRLoginToken> records);
  Task<QList<AppUser>> pullAppUsers(QString ownerUid, DateTime since);
  Task<> pushAppUsers(QList<AppUser> records);
  Task<QList<Role>> pullRoles(QString ownerUid, DateTime since);
  // Never fails: when the one upsert fails, each role is sent alone and a failing one is
  // passed over.
  Task<> pushRoles(QList<Role> records);
  // One upsert of the roles (the newest per id); fails as the backend answers, so that the sync
  // can tell which role was refused.
  Task<> upsertRoles(QList<Role> records);
  Task<QList<RolePermission>> pullRolePermissions(QString ownerUid, DateTime since);
  // Sends one link per owner, role and definition, leaving out links with a blank one of these.
  Task<> pushRolePermissions(QList<RolePermission> records);
  Task<QList<UserPermissionOverride>> pullUserOverrides(QString ownerUid, DateTime since);
  Task<> pushUserOverrides(QList<UserPermissionOverride> records);
  // One definition per owner and name.
  Task<> pushPermissions(QList<Permission> records);
  // The owner's live definitions named by `names` (trimmed, blanks and repeats dropped); no
  // request when none is left.
  Task<QList<Permission>> fetchPermissionsByNames(QString ownerUid, QStringList names);

private:
  Task<QJsonArray> selectCommitted(QString table, QString ownerUid, QString fromCursor);

  BackendClient* client_;
};

template <class Record>
Task<QList<Record>> TableGateway::pullChanged(QString ownerUid, QString fromCursor) {
  const QString table = QString::fromUtf8(Record::schema().backendTable().table);
  const QJsonArray answer = co_await selectCommitted(table, std::move(ownerUid), std::move(fromCursor));
  co_return decodeRows<Record>(answer);
}

template <class Record, class KeyOf, class UpdatedAtOf>
QList<Record> TableGateway::_dedupeLatest(const QList<Record>& records, KeyOf keyOf, UpdatedAtOf updatedAtOf) {
  if (records.size() <= 1) return records;
  QList<Record> kept;
  QHash<QString, qsizetype> placeOfKey;
  for (const Record& record : records) {
    const QString key = keyOf(record);
    const auto place = placeOfKey.constFind(key);
    if (place == placeOfKey.cend()) {
      placeOfKey.insert(key, kept.size());
      kept.append(record);
    } else if (!(updatedAtOf(record) < updatedAtOf(kept[*place]))) {
      kept[*place] = record;
    }
  }
  return kept;
}
