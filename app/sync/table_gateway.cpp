#include "sync/table_gateway.h"

#include "base/errors.h"
#include "remote/backend_client.h"
#include "sync/row_groups.h"

#include <QSet>

namespace {

// What the generic pull and push need to know of one table.
template <class Record>
struct TableRows {
  QString table;
  // One column or a comma-separated list.
  QString onConflict;
  QJsonObject (*encode)(const Record&);
  Record (*decode)(const QJsonObject&);
  QString (*keyOf)(const Record&);
  DateTime (*updatedAtOf)(const Record&);
};

template <class Record>
DateTime updatedAtOf(const Record& record) {
  return record.updatedAt;
}

const TableRows<Sale> kSales{QStringLiteral("sales"),
                             QStringLiteral("sale_id"),
                             TableGateway::_saleToMap,
                             TableGateway::_saleFromMap,
                             [](const Sale& r) { return r.saleId; },
                             updatedAtOf<Sale>};
const TableRows<Customer> kCustomers{QStringLiteral("customers"),
                                     QStringLiteral("customer_id"),
                                     TableGateway::_customerToMap,
                                     TableGateway::_customerFromMap,
                                     [](const Customer& r) { return r.customerId; },
                                     updatedAtOf<Customer>};
const TableRows<CustomerPaymentEntry> kCustomerPaymentEntries{QStringLiteral("customer_payment_entries"),
                                                              QStringLiteral("payment_id"),
                                                              TableGateway::_cpeToMap,
                                                              TableGateway::_cpeFromMap,
                                                              [](const CustomerPaymentEntry& r) { return r.paymentId; },
                                                              updatedAtOf<CustomerPaymentEntry>};
// Pushed one per price id, resolved by the backend on the owner, customer and item: the price
// id is derived from exactly that triple.
const TableRows<CustomerItemPrice> kCustomerItemPrices{QStringLiteral("customer_item_prices"),
                                                       QStringLiteral("owner_uid,customer_key,item_id"),
                                                       TableGateway::_customerItemPriceToMap,
                                                       TableGateway::_customerItemPriceFromMap,
                                                       [](const CustomerItemPrice& r) { return r.priceId; },
                                                       updatedAtOf<CustomerItemPrice>};

const TableRows<Item> kItems{QStringLiteral("items"),
                             QStringLiteral("item_id"),
                             TableGateway::_itemToMap,
                             TableGateway::_itemFromMap,
                             [](const Item& r) { return r.itemId; },
                             updatedAtOf<Item>};
// An edit's only time is its edit time.
const TableRows<ItemEditHistory> kItemEditHistory{QStringLiteral("item_edit_history"),
                                                  QStringLiteral("edit_id"),
                                                  TableGateway::_itemEditHistoryToMap,
                                                  TableGateway::_itemEditHistoryFromMap,
                                                  [](const ItemEditHistory& r) { return r.editId; },
                                                  [](const ItemEditHistory& r) { return r.editedAt; }};
const TableRows<StockBatch> kStockBatches{QStringLiteral("stock_batches"),
                                          QStringLiteral("batch_id"),
                                          TableGateway::_stockBatchToMap,
                                          TableGateway::_stockBatchFromMap,
                                          [](const StockBatch& r) { return r.batchId; },
                                          updatedAtOf<StockBatch>};
const TableRows<StockMovement> kStockMovements{QStringLiteral("stock_movements"),
                                               QStringLiteral("movement_id"),
                                               TableGateway::_stockMovementToMap,
                                               TableGateway::_stockMovementFromMap,
                                               [](const StockMovement& r) { return r.movementId; },
                                               updatedAtOf<StockMovement>};

const TableRows<Purchase> kPurchases{QStringLiteral("purchases"),
                                     QStringLiteral("purchase_id"),
                                     TableGateway::_purchaseToMap,
                                     TableGateway::_purchaseFromMap,
                                     [](const Purchase& r) { return r.purchaseId; },
                                     updatedAtOf<Purchase>};
const TableRows<Payment> kPayments{QStringLiteral("payments"),
                                   QStringLiteral("payment_id"),
                                   TableGateway::_paymentToMap,
                                   TableGateway::_paymentFromMap,
                                   [](const Payment& r) { return r.paymentId; },
                                   updatedAtOf<Payment>};
const TableRows<Party> kParties{QStringLiteral("parties"),
                                QStringLiteral("party_id"),
                                TableGateway::_partyToMap,
                                TableGateway::_partyFromMap,
                                [](const Party& r) { return r.partyId; },
                                updatedAtOf<Party>};
const TableRows<FactoryExpense> kFactoryExpenses{QStringLiteral("factory_expenses"),
                                                 QStringLiteral("factory_expense_id"),
                                                 TableGateway::_factoryExpenseToMap,
                                                 TableGateway::_factoryExpenseFromMap,
                                                 [](const FactoryExpense& r) { return r.factoryExpenseId; },
                                                 updatedAtOf<FactoryExpense>};

const TableRows<Employee> kEmployees{QStringLiteral("employees"),
                                     QStringLiteral("employee_id"),
                                     TableGateway::employeeToJson,
                                     TableGateway::employeeFromJson,
                                     [](const Employee& r) { return r.employeeId; },
                                     updatedAtOf<Employee>};
const TableRows<AttendanceRecord> kAttendanceRecords{QStringLiteral("attendance_records"),
                                                     QStringLiteral("attendance_id"),
                                                     TableGateway::attendanceRecordToJson,
                                                     TableGateway::attendanceRecordFromJson,
                                                     [](const AttendanceRecord& r) { return r.attendanceId; },
                                                     updatedAtOf<AttendanceRecord>};
const TableRows<EmployeeSalaryMonth> kSalaryMonths{QStringLiteral("employee_salary_months"),
                                                   QStringLiteral("salary_month_id"),
                                                   TableGateway::salaryMonthToJson,
                                                   TableGateway::salaryMonthFromJson,
                                                   [](const EmployeeSalaryMonth& r) { return r.salaryMonthId; },
                                                   updatedAtOf<EmployeeSalaryMonth>};

const TableRows<QRLoginToken> kQRTokens{QStringLiteral("qr_login_tokens"),
                                        QStringLiteral("token_id"),
                                        TableGateway::_qrTokenToMap,
                                        TableGateway::_qrTokenFromMap,
                                        [](const QRLoginToken& r) { return r.tokenId; },
                                        updatedAtOf<QRLoginToken>};
const TableRows<AppUser> kAppUsers{QStringLiteral("app_users"),
                                   QStringLiteral("user_id"),
                                   TableGateway::_appUserToMap,
                                   TableGateway::_appUserFromMap,
                                   [](const AppUser& r) { return r.userId; },
                                   updatedAtOf<AppUser>};
const TableRows<Role> kRoles{QStringLiteral("roles"),
                             QStringLiteral("id"),
                             TableGateway::_roleToMap,
                             TableGateway::_roleFromMap,
                             [](const Role& r) { return r.roleId; },
                             updatedAtOf<Role>};
// One link per owner, role and definition, joined by the unit separator (which no id holds).
const TableRows<RolePermission> kRolePermissions{
    QStringLiteral("role_permissions"),
    QStringLiteral("owner_uid,role_id,permission_id"),
    TableGateway::_rolePermissionToMap,
    TableGateway::_rolePermissionFromMap,
    [](const RolePermission& r) -> QString { return r.ownerUid + QChar(31) + r.roleId + QChar(31) + r.permissionId; },
    updatedAtOf<RolePermission>};
const TableRows<UserPermissionOverride> kUserOverrides{QStringLiteral("user_permission_overrides"),
                                                       QStringLiteral("id"),
                                                       TableGateway::_overrideToMap,
                                                       TableGateway::_overrideFromMap,
                                                       [](const UserPermissionOverride& r) { return r.overrideId; },
                                                       updatedAtOf<UserPermissionOverride>};
const TableRows<Permission> kPermissions{
    QStringLiteral("permissions"),
    QStringLiteral("id"),
    TableGateway::_permissionToMap,
    TableGateway::_permissionFromMap,
    [](const Permission& r) -> QString { return r.ownerUid + QLatin1Char(':') + r.name; },
    updatedAtOf<Permission>};

// Decodes every element of a pull's answer, in order; one element that cannot be decoded fails
// the whole answer.
template <class Record>
QList<Record> decodeAll(const QJsonArray& answer, const QString& table, Record (*decode)(const QJsonObject&)) {
  QList<Record> records;
  records.reserve(answer.size());
  for (const QJsonValue& element : answer) {
    if (!element.isObject())
      throw RowDecodeError(table + QStringLiteral(": the answer holds a row that is not an object"));
    records.append(decode(element.toObject()));
  }
  return records;
}

// The owner's rows of `table` whose "updated_at" is at or after `since` (a row stamped exactly
// at `since` comes again): one request, no ordering, no paging.
Task<QJsonArray> selectChanged(BackendClient* client, QString table, QString ownerUid, DateTime since) {
  TableRequest request = client->from(table);
  request.eq(QStringLiteral("owner_uid"), ownerUid).gte(QStringLiteral("updated_at"), instantValue(since).toString());
  co_return co_await request.select();
}

template <class Record>
Task<QList<Record>> pullTable(BackendClient* client, TableRows<Record> rows, QString ownerUid, DateTime since) {
  const QJsonArray answer = co_await selectChanged(client, rows.table, ownerUid, since);
  co_return decodeAll(answer, rows.table, rows.decode);
}

// The rows of the newest record per key, encoded in order.
template <class Record>
QJsonArray encodeLatest(const TableRows<Record>& rows, const QList<Record>& records) {
  return encodeList(TableGateway::_dedupeLatest(records, rows.keyOf, rows.updatedAtOf), rows.encode);
}

Task<> upsertAll(BackendClient* client, QString table, QJsonArray encoded, QString onConflict) {
  TableRequest request = client->from(table);
  co_await request.upsert(encoded, onConflict);
}

template <class Record>
Task<> pushTable(BackendClient* client, TableRows<Record> rows, QList<Record> records) {
  if (records.isEmpty()) co_return;
  co_await upsertAll(client, rows.table, encodeLatest(rows, records), rows.onConflict);
}

// The refusal reason of a database function's answer: its "reason" text, else "unknown".
QString reasonOf(const QJsonObject& answer) {
  const QJsonValue reason = answer.value(QStringLiteral("reason"));
  return reason.isString() ? reason.toString() : QStringLiteral("unknown");
}

bool isSuccess(const QJsonValue& answer) {
  return answer.isObject() && answer.toObject().value(QStringLiteral("ok")) == QJsonValue(true);
}

bool holdsCredential(const QRLoginToken& token) {
  const QString text = token.token.trimmed();
  return !text.isEmpty() && !text.startsWith(QRLoginToken::kRedactedTokenPrefix);
}

bool namesOwnerRoleAndDefinition(const RolePermission& link) {
  return !link.ownerUid.trimmed().isEmpty() && !link.roleId.trimmed().isEmpty() &&
         !link.permissionId.trimmed().isEmpty();
}

}  // namespace

QJsonObject TableGateway::_reviewToMap(const ReviewableRecord& record) { return reviewKeys(record); }

Task<QList<Sale>> TableGateway::pullSales(QString ownerUid, DateTime since) {
  return pullTable(client_, kSales, std::move(ownerUid), since);
}
Task<QList<Customer>> TableGateway::pullCustomers(QString ownerUid, DateTime since) {
  return pullTable(client_, kCustomers, std::move(ownerUid), since);
}
Task<QList<CustomerPaymentEntry>> TableGateway::pullCustomerPaymentEntries(QString ownerUid, DateTime since) {
  return pullTable(client_, kCustomerPaymentEntries, std::move(ownerUid), since);
}
Task<QList<CustomerItemPrice>> TableGateway::pullCustomerItemPrices(QString ownerUid, DateTime since) {
  return pullTable(client_, kCustomerItemPrices, std::move(ownerUid), since);
}
Task<> TableGateway::pushSales(QList<Sale> records) { return pushTable(client_, kSales, std::move(records)); }
Task<> TableGateway::pushCustomers(QList<Customer> records) {
  return pushTable(client_, kCustomers, std::move(records));
}
Task<> TableGateway::pushCustomerPaymentEntries(QList<CustomerPaymentEntry> records) {
  return pushTable(client_, kCustomerPaymentEntries, std::move(records));
}
Task<> TableGateway::pushCustomerItemPrices(QList<CustomerItemPrice> records) {
  return pushTable(client_, kCustomerItemPrices, std::move(records));
}

Task<QList<Item>> TableGateway::pullItems(QString ownerUid, DateTime since) {
  return pullTable(client_, kItems, std::move(ownerUid), since);
}
Task<QList<ItemEditHistory>> TableGateway::pullItemEditHistory(QString ownerUid, DateTime since) {
  return pullTable(client_, kItemEditHistory, std::move(ownerUid), since);
}
Task<QList<StockBatch>> TableGateway::pullStockBatches(QString ownerUid, DateTime since) {
  return pullTable(client_, kStockBatches, std::move(ownerUid), since);
}
Task<QList<StockMovement>> TableGateway::pullStockMovements(QString ownerUid, DateTime since) {
  return pullTable(client_, kStockMovements, std::move(ownerUid), since);
}
Task<> TableGateway::pushItems(QList<Item> records) { return pushTable(client_, kItems, std::move(records)); }
Task<> TableGateway::pushItemEditHistory(QList<ItemEditHistory> records) {
  return pushTable(client_, kItemEditHistory, std::move(records));
}
Task<> TableGateway::pushStockBatches(QList<StockBatch> records) {
  return pushTable(client_, kStockBatches, std::move(records));
}
Task<> TableGateway::pushStockMovements(QList<StockMovement> records) {
  return pushTable(client_, kStockMovements, std::move(records));
}

Task<QList<Purchase>> TableGateway::pullPurchases(QString ownerUid, DateTime since) {
  return pullTable(client_, kPurchases, std::move(ownerUid), since);
}
Task<QList<Payment>> TableGateway::pullPayments(QString ownerUid, DateTime since) {
  return pullTable(client_, kPayments, std::move(ownerUid), since);
}
Task<QList<Party>> TableGateway::pullParties(QString ownerUid, DateTime since) {
  return pullTable(client_, kParties, std::move(ownerUid), since);
}
Task<QList<PartyBalanceEntry>> TableGateway::pullPartyBalanceEntries(QString ownerUid, DateTime since) {
  const QString table = QStringLiteral("party_balance_entries");
  const QJsonArray answer = co_await selectChanged(client_, table, ownerUid, since);
  co_return decodeAll(answer, table, &TableGateway::_partyBalanceEntryFromMap);
}
Task<QList<FactoryExpense>> TableGateway::pullFactoryExpenses(QString ownerUid, DateTime since) {
  return pullTable(client_, kFactoryExpenses, std::move(ownerUid), since);
}
Task<> TableGateway::pushPurchases(QList<Purchase> records) {
  return pushTable(client_, kPurchases, std::move(records));
}
Task<> TableGateway::pushPayments(QList<Payment> records) { return pushTable(client_, kPayments, std::move(records)); }
Task<> TableGateway::pushParties(QList<Party> records) { return pushTable(client_, kParties, std::move(records)); }
Task<> TableGateway::pushFactoryExpenses(QList<FactoryExpense> records) {
  return pushTable(client_, kFactoryExpenses, std::move(records));
}

Task<> TableGateway::pushPartyBalanceEntries(QList<PartyBalanceEntry> entries, QString ownerUid) {
  const QList<PartyBalanceEntry> kept = _dedupeLatest(
      entries,
      [](const PartyBalanceEntry& e) -> QString { return e.ownerUid + QLatin1Char('|') + e.partyId.trimmed(); },
      updatedAtOf<PartyBalanceEntry>);
  QJsonArray rows;
  for (const PartyBalanceEntry& entry : kept) rows.append(_partyBalanceEntryToMap(entry, ownerUid));
  const QString name = QStringLiteral("replace_party_balance_entries");
  QJsonObject params{{QStringLiteral("p_owner_uid"), ownerUid}, {QStringLiteral("p_rows"), rows}};
  const QJsonValue answer = co_await client_->rpc(name, std::move(params));
  if (isSuccess(answer)) co_return;
  const QString reason = answer.isObject() ? reasonOf(answer.toObject()) : QStringLiteral("invalid response");
  throw StateError(name + QStringLiteral(" failed: ") + reason);
}

Task<QList<Employee>> TableGateway::pullEmployees(QString ownerUid, DateTime since) {
  return pullTable(client_, kEmployees, std::move(ownerUid), since);
}
Task<QList<AttendanceRecord>> TableGateway::pullAttendanceRecords(QString ownerUid, DateTime since) {
  return pullTable(client_, kAttendanceRecords, std::move(ownerUid), since);
}
Task<QList<EmployeeSalaryMonth>> TableGateway::pullSalaryMonths(QString ownerUid, DateTime since) {
  return pullTable(client_, kSalaryMonths, std::move(ownerUid), since);
}
Task<> TableGateway::pushEmployees(QList<Employee> records) {
  return pushTable(client_, kEmployees, std::move(records));
}
Task<> TableGateway::pushAttendanceRecords(QList<AttendanceRecord> records) {
  return pushTable(client_, kAttendanceRecords, std::move(records));
}
Task<> TableGateway::pushSalaryMonths(QList<EmployeeSalaryMonth> records) {
  return pushTable(client_, kSalaryMonths, std::move(records));
}

Task<QList<QRLoginToken>> TableGateway::pullQRTokens(DateTime since) {
  const QString name = QStringLiteral("get_qr_tokens_for_sync");
  QJsonObject params{{QStringLiteral("since"), instantValue(since)}};
  const QJsonValue answer = co_await client_->rpc(name, std::move(params));
  if (!answer.isArray()) throw RowDecodeError(name + QStringLiteral(": the answer is not a list of rows"));
  co_return decodeAll(answer.toArray(), kQRTokens.table, kQRTokens.decode);
}

Task<> TableGateway::pushQRTokens(QList<QRLoginToken> records) {
  QList<QRLoginToken> withCredential;
  for (const QRLoginToken& token : records)
    if (holdsCredential(token)) withCredential.append(token);
  return pushTable(client_, kQRTokens, std::move(withCredential));
}

Task<QList<AppUser>> TableGateway::pullAppUsers(QString ownerUid, DateTime since) {
  return pullTable(client_, kAppUsers, std::move(ownerUid), since);
}
Task<> TableGateway::pushAppUsers(QList<AppUser> records) { return pushTable(client_, kAppUsers, std::move(records)); }

Task<QList<Role>> TableGateway::pullRoles(QString ownerUid, DateTime since) {
  return pullTable(client_, kRoles, std::move(ownerUid), since);
}

Task<> TableGateway::pushRoles(QList<Role> records) {
  if (records.isEmpty()) co_return;
  const QJsonArray rows = encodeLatest(kRoles, records);
  bool sent = true;
  try {
    co_await upsertAll(client_, kRoles.table, rows, kRoles.onConflict);
  } catch (const std::exception&) {
    sent = false;
  }
  if (sent) co_return;
  // The batch was refused as a whole: one bad row must not keep the others back.
  for (const QJsonValue& row : rows) {
    QJsonArray single;
    single.append(row);
    try {
      co_await upsertAll(client_, kRoles.table, single, kRoles.onConflict);
    } catch (const std::exception&) {
    }
  }
}

Task<QList<RolePermission>> TableGateway::pullRolePermissions(QString ownerUid, DateTime since) {
  return pullTable(client_, kRolePermissions, std::move(ownerUid), since);
}

Task<> TableGateway::pushRolePermissions(QList<RolePermission> records) {
  QList<RolePermission> complete;
  for (const RolePermission& link : records)
    if (namesOwnerRoleAndDefinition(link)) complete.append(link);
  return pushTable(client_, kRolePermissions, std::move(complete));
}

Task<QList<UserPermissionOverride>> TableGateway::pullUserOverrides(QString ownerUid, DateTime since) {
  return pullTable(client_, kUserOverrides, std::move(ownerUid), since);
}
Task<> TableGateway::pushUserOverrides(QList<UserPermissionOverride> records) {
  return pushTable(client_, kUserOverrides, std::move(records));
}

Task<> TableGateway::pushPermissions(QList<Permission> records) {
  return pushTable(client_, kPermissions, std::move(records));
}

Task<QList<Permission>> TableGateway::fetchPermissionsByNames(QString ownerUid, QStringList names) {
  QStringList wanted;
  for (const QString& name : names) {
    const QString trimmed = name.trimmed();
    if (!trimmed.isEmpty() && !wanted.contains(trimmed)) wanted.append(trimmed);
  }
  if (wanted.isEmpty()) co_return QList<Permission>{};
  TableRequest request = client_->from(kPermissions.table);
  request.eq(QStringLiteral("owner_uid"), ownerUid)
      .eq(QStringLiteral("deleted"), false)
      .in(QStringLiteral("name"), wanted);
  const QJsonArray answer = co_await request.select();
  co_return decodeAll(answer, kPermissions.table, kPermissions.decode);
}
