#include "sample_records.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Codec = TableGateway;

// A row of `table` decoded by its codec, with the keys of `changes` replaced (a null value
// removes the key).
struct FailureCase {
  const char* name;
  std::function<void(const QJsonObject&)> decode;
  QJsonObject row;
  // The error names the table (and the row's key where it has one) and the column.
  const char* message;
};

template <class Record>
std::function<void(const QJsonObject&)> decoder(Record (*decode)(const QJsonObject&)) {
  return [decode](const QJsonObject& row) { decode(row); };
}

// The row with `value` at `key` of the first element of its list `listKey`.
QJsonObject withInFirst(QJsonObject row, const QString& listKey, const QString& key, const QJsonValue& value) {
  QJsonArray list = row.value(listKey).toArray();
  QJsonObject first = list[0].toObject();
  if (value.isUndefined()) first.remove(key);
  else first.insert(key, value);
  list[0] = first;
  row.insert(listKey, list);
  return row;
}

TEST(BackendRows, UndecodableRowsFailWithTheTableKeyAndColumn) {
  const QJsonObject sale = Codec::_saleToMap(sampleSale());
  const QJsonObject item = Codec::_itemToMap(sampleItem());
  const QJsonObject purchase = Codec::_purchaseToMap(samplePurchase());
  const QJsonObject expense = Codec::_factoryExpenseToMap(sampleFactoryExpense());
  const QJsonObject batch = Codec::_stockBatchToMap(sampleStockBatch());
  const QJsonObject movement = Codec::_stockMovementToMap(sampleStockMovement());
  const QJsonObject party = Codec::_partyToMap(sampleParty());
  const QJsonObject payment = Codec::_paymentToMap(samplePayment());
  const QJsonObject customer = Codec::_customerToMap(sampleCustomer());
  const QJsonObject entry = Codec::_cpeToMap(sampleCustomerPaymentEntry());
  const QJsonObject edit = Codec::_itemEditHistoryToMap(sampleItemEditHistory());
  const QJsonObject employee = Codec::employeeToJson(sampleEmployee());
  const QJsonObject attendance = Codec::attendanceRecordToJson(sampleAttendanceRecord());
  const QJsonObject month = Codec::salaryMonthToJson(sampleSalaryMonth());
  const QJsonObject user = Codec::_appUserToMap(sampleAppUser());
  const QJsonObject role = Codec::_roleToMap(sampleRole());
  const QJsonObject override_ = Codec::_overrideToMap(sampleOverride());
  const QJsonObject token = Codec::_qrTokenToMap(sampleQRToken());
  const QJsonObject link = Codec::_rolePermissionToMap(sampleRolePermission());
  const QJsonObject permission = Codec::_permissionToMap(samplePermission());

  const FailureCase cases[] = {
      {"sale without pending balance", decoder(Codec::_saleFromMap), without(sale, "pending_balance"),
       R"(sales row (sale_id "S-1"): "pending_balance" is required)"},
      {"sale with null sale id", decoder(Codec::_saleFromMap), with(sale, "sale_id", QJsonValue::Null),
       R"(sales row: "sale_id" is required)"},
      {"sale amount as digits", decoder(Codec::_saleFromMap), with(sale, "pending_balance", "12"),
       R"(sales row (sale_id "S-1"): "pending_balance" must be a number)"},
      {"sale flag as text", decoder(Codec::_saleFromMap), with(sale, "stock_applied", "true"),
       R"("stock_applied" must be a flag)"},
      {"sale review status as text", decoder(Codec::_saleFromMap), with(sale, "review_status", "2"),
       R"("review_status" must be a number)"},
      {"sale snapshot as object", decoder(Codec::_saleFromMap), with(sale, "pre_edit_snapshot", QJsonObject{}),
       R"("pre_edit_snapshot" must be text)"},
      {"sale date as number", decoder(Codec::_saleFromMap), with(sale, "date", 1700000000), R"("date" must be text)"},
      {"sale lines not a list", decoder(Codec::_saleFromMap), with(sale, "lines", QJsonObject{}),
       R"("lines" must be a list)"},
      {"sale line not an object", decoder(Codec::_saleFromMap), with(sale, "lines", QJsonArray{1}),
       R"("lines" must hold only objects)"},
      {"sale line without quantity", decoder(Codec::_saleFromMap),
       withInFirst(sale, "lines", "quantity", QJsonValue::Undefined),
       R"(sales row (sale_id "S-1") lines[0]: "quantity" is required)"},
      {"sale payment without amount", decoder(Codec::_saleFromMap),
       withInFirst(sale, "payments", "amount", QJsonValue::Null),
       R"(sales row (sale_id "S-1") payments[0]: "amount" is required)"},
      {"allocation quantity as text", decoder(Codec::_saleLineFromMap),
       withInFirst(Codec::_saleLineToMap(sampleSale().lines[0]), "stock_batch_allocations", "quantity", "1"),
       R"(stock_batch_allocations[0]: "quantity" must be a number)"},
      {"customer without name", decoder(Codec::_customerFromMap), without(customer, "name"),
       R"(customers row (customer_id "C-1"): "name" is required)"},
      {"customer agent as number", decoder(Codec::_customerFromMap), with(customer, "agent_id", 5),
       R"("agent_id" must be text)"},
      {"customer payment entry without amount", decoder(Codec::_cpeFromMap), without(entry, "amount"),
       R"(customer_payment_entries row (payment_id "CPE-1"): "amount" is required)"},
      {"customer payment entry without owner", decoder(Codec::_cpeFromMap), without(entry, "owner_uid"),
       R"("owner_uid" is required)"},
      {"customer item price as text", decoder(Codec::_customerItemPriceFromMap),
       with(Codec::_customerItemPriceToMap(sampleCustomerItemPrice()), "price", "130"),
       R"(customer_item_prices row (price_id "P-1"): "price" must be a number)"},
      {"item without price", decoder(Codec::_itemFromMap), without(item, "price"),
       R"(items row (item_id "I-1"): "price" is required)"},
      {"item without quantity", decoder(Codec::_itemFromMap), without(item, "quantity"), R"("quantity" is required)"},
      {"price history price as text", decoder(Codec::_itemFromMap), withInFirst(item, "price_history", "price", "128"),
       R"(price_history[0]: "price" must be a number)"},
      {"item edit without edit id", decoder(Codec::_itemEditHistoryFromMap), without(edit, "edit_id"),
       R"(item_edit_history row: "edit_id" is required)"},
      {"item edit without item id", decoder(Codec::_itemEditHistoryFromMap), without(edit, "item_id"),
       R"("item_id" is required)"},
      {"batch without batch id", decoder(Codec::_stockBatchFromMap), without(batch, "batch_id"),
       R"(stock_batches row: "batch_id" is required)"},
      {"batch source type in other case", decoder(Codec::_stockBatchFromMap), with(batch, "source_type", "Purchase"),
       R"(stock_batches row (batch_id "B-1"): "source_type" must be one of purchase, manualAdd, adjustment)"},
      {"movement type unknown", decoder(Codec::_stockMovementFromMap), with(movement, "movement_type", "stockin"),
       R"("movement_type" must be one of)"},
      {"movement source type unknown", decoder(Codec::_stockMovementFromMap), with(movement, "source_type", "Sale"),
       R"("source_type" must be one of)"},
      {"purchase without paid amount", decoder(Codec::_purchaseFromMap), without(purchase, "paid_amount"),
       R"(purchases row (purchase_id "PU-1"): "paid_amount" is required)"},
      {"purchase line without price", decoder(Codec::_purchaseFromMap),
       withInFirst(purchase, "lines", "price", QJsonValue::Undefined),
       R"(purchases row (purchase_id "PU-1") lines[0]: "price" is required)"},
      {"purchase line without paid amount", decoder(Codec::_purchaseFromMap),
       withInFirst(purchase, "lines", "paid_amount", QJsonValue::Null), R"(lines[0]: "paid_amount" is required)"},
      {"payment without amount", decoder(Codec::_paymentFromMap), without(payment, "amount"),
       R"(payments row (payment_id "PY-1"): "amount" is required)"},
      {"payment type as number", decoder(Codec::_paymentFromMap), with(payment, "type", 2), R"("type" must be text)"},
      {"party without created at", decoder(Codec::_partyFromMap), without(party, "created_at"),
       R"(parties row (party_id "PA-1"): "created_at" is required)"},
      {"party without updated at", decoder(Codec::_partyFromMap), with(party, "updated_at", QJsonValue::Null),
       R"("updated_at" is required)"},
      {"party without name", decoder(Codec::_partyFromMap), without(party, "name"), R"("name" is required)"},
      {"party balance as text", decoder(Codec::_partyBalanceEntryFromMap),
       jsonObject(R"({"party_id":"PA-1","balance":"3"})"),
       R"(party_balance_entries row (party_id "PA-1"): "balance" must be a number)"},
      {"expense without id", decoder(Codec::_factoryExpenseFromMap), without(expense, "factory_expense_id"),
       R"(factory_expenses row: "factory_expense_id" is required)"},
      {"expense value as text", decoder(Codec::_factoryExpenseFromMap),
       withInFirst(expense, "lines", "expense_value", "5"),
       R"(factory_expenses row (factory_expense_id "FE-1") lines[0]: "expense_value" must be a number)"},
      {"employee without name", decoder(Codec::employeeFromJson), without(employee, "name"),
       R"(employees row (employee_id "EM-1"): "name" is required)"},
      {"employee id as number", decoder(Codec::employeeFromJson), with(employee, "employee_id", 7),
       R"(employees row: "employee_id" must be text)"},
      {"employee salary as text", decoder(Codec::employeeFromJson), with(employee, "monthly_salary", "30000"),
       R"("monthly_salary" must be a number)"},
      {"attendance without employee", decoder(Codec::attendanceRecordFromJson), without(attendance, "employee_id"),
       R"(attendance_records row (attendance_id "AT-1"): "employee_id" is required)"},
      {"attendance lock as text", decoder(Codec::attendanceRecordFromJson), with(attendance, "is_locked", "false"),
       R"("is_locked" must be a flag)"},
      {"salary month without year", decoder(Codec::salaryMonthFromJson), without(month, "year"),
       R"(employee_salary_months row (salary_month_id "SM-1"): "year" is required)"},
      {"salary month without salary", decoder(Codec::salaryMonthFromJson), without(month, "monthly_salary"),
       R"("monthly_salary" is required)"},
      {"salary month record ids with a number", decoder(Codec::salaryMonthFromJson),
       with(month, "attendance_record_ids", QJsonArray{"AT-1", 2}), R"("attendance_record_ids" must hold only texts)"},
      {"app user without user id", decoder(Codec::_appUserFromMap), without(user, "user_id"),
       R"(app_users row: "user_id" is required)"},
      {"app user active as text", decoder(Codec::_appUserFromMap), with(user, "is_active", "true"),
       R"(app_users row (user_id "qr_1"): "is_active" must be a flag)"},
      {"app user version as text", decoder(Codec::_appUserFromMap), with(user, "permission_version", "3"),
       R"("permission_version" must be a number)"},
      {"role id as number", decoder(Codec::_roleFromMap), with(role, "id", 12), R"(roles row: "id" must be text)"},
      {"role deletion time as number", decoder(Codec::_roleFromMap), with(role, "deleted_at", 5),
       R"("deleted_at" must be text)"},
      {"override version as text", decoder(Codec::_overrideFromMap), with(override_, "version", "1"),
       R"(user_permission_overrides row (id "O-1"): "version" must be a number)"},
      {"override allowed as number", decoder(Codec::_overrideFromMap), with(override_, "allowed", 1),
       R"("allowed" must be a flag)"},
      {"role permission name as number", decoder(Codec::_rolePermissionFromMap), with(link, "permission_name", 1),
       R"(role_permissions row (id "RP-1"): "permission_name" must be text)"},
      {"permission deleted as text", decoder(Codec::_permissionFromMap), with(permission, "deleted", "false"),
       R"(permissions row (id "PM-1"): "deleted" must be a flag)"},
      {"qr token use count as text", decoder(Codec::_qrTokenFromMap), with(token, "use_count", "2"),
       R"(qr_login_tokens row (token_id "T-1"): "use_count" must be a number)"},
      {"qr token credential as number", decoder(Codec::_qrTokenFromMap), with(token, "token", 5),
       R"("token" must be text)"},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.decode(c.row);
      ADD_FAILURE() << "decoded";
    } catch (const RowDecodeError& error) {
      EXPECT_TRUE(error.message().contains(QString(c.message))) << error.message().toStdString();
    }
  }
}

TEST(BackendRows, ErrorsNeverQuoteACredential) {
  QJsonObject token = Codec::_qrTokenToMap(sampleQRToken());
  token.insert("max_uses", "3");
  try {
    Codec::_qrTokenFromMap(token);
    ADD_FAILURE() << "decoded";
  } catch (const RowDecodeError& error) {
    EXPECT_FALSE(error.message().contains("qr-secret-text")) << error.message().toStdString();
  }
}

}  // namespace
