/*
 * Checks how a backend row that cannot be decoded is reported. Rows with one damaged column go
 * through decodeRow, which has to throw a RowDecodeError whose message holds the expected text.
 * The helpers at the top build the damaged rows and wrap the decoders of the different record
 * types, so that one table and one loop can run them. The wording of the messages is thereby
 * fixed: changing it in the decoders means changing the table too. The second test looks at what a
 * message must leave out, the login token of the row.
 */
#include "sample_records.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A row of `table` decoded by its codec, with the keys of `changes` replaced (a null value
// removes the key).
struct FailureCase {
  // Shown by SCOPED_TRACE when a check fails, since the cases share one loop and one source line.
  const char* name;
  // Hides the record type, so that cases for sales, roles and the rest fit in one array.
  std::function<void(const QJsonObject&)> decode;
  // Already damaged when the table is built; the loop does nothing but decode it.
  QJsonObject row;
  // The error names the table (and the row's key where it has one) and the column.
  const char* message;
};

// Record is deduced from the function passed in, so decoder(decodeRow<Sale>) needs no further
// type. The function pointer is copied into the closure, and the result can be called after this
// function has returned.
template <class Record>
std::function<void(const QJsonObject&)> decoder(Record (*decode)(const QJsonObject&)) {
  // The decoded record is dropped, because the cases are interested in the exception alone.
  return [decode](const QJsonObject& row) { decode(row); };
}

// A sample's row with `key` in the column that names its rows, as the messages below quote it.
template <class Record>
QJsonObject keyedRow(const char* key) {
  // The schema tells which column names a row. For Sale that is sale_id, so keyedRow<Sale>("S-1")
  // leads to messages with (sale_id "S-1"). Setting the key here keeps the expected texts
  // independent of the keys that the samples carry.
  return with(encodeRow<Record>(sample<Record>()), Record::schema().rowNamingColumn(), key);
}

// The row with `value` at `key` of the first element of its list `listKey`.
QJsonObject withInFirst(QJsonObject row, const QString& listKey, const QString& key, const QJsonValue& value) {
  // toArray and toObject return copies, so the change is made on the copies and put back from the
  // inside out: the element into the list, then the list into the row. The list must have at least
  // one element, because list[0] is not checked; a sample used here therefore has to fill that
  // list.
  QJsonArray list = row.value(listKey).toArray();
  QJsonObject first = list[0].toObject();
  // Undefined takes the key out, while Null stays in the element as an explicit null. The cases
  // use both: a sale line loses its quantity, a sale payment gets a null amount, and both must be
  // reported as required.
  if (value.isUndefined()) first.remove(key);
  else first.insert(key, value);
  list[0] = first;
  row.insert(listKey, list);
  // The row was taken by value, so the caller's row stays intact and can be damaged differently by
  // the next case.
  return row;
}

// Covers three kinds of damage: a required column that is absent or null, a value of the wrong
// JSON type, and a name outside a fixed set. Lists add their own: not a list at all, elements of
// the wrong type, and a bad column inside an element.
TEST(BackendRows, UndecodableRowsFailWithTheTableKeyAndColumn) {
  // These rows are shared by the cases below and are const; with, without and withInFirst give
  // back a changed row for one case. Each has a short key of its own, so a message that quotes the
  // key of another row would not match.
  const QJsonObject sale = keyedRow<Sale>("S-1");
  const QJsonObject item = keyedRow<Item>("I-1");
  const QJsonObject purchase = keyedRow<Purchase>("PU-1");
  const QJsonObject expense = keyedRow<FactoryExpense>("FE-1");
  const QJsonObject batch = keyedRow<StockBatch>("B-1");
  const QJsonObject movement = keyedRow<StockMovement>("M-1");
  const QJsonObject party = keyedRow<Party>("PA-1");
  const QJsonObject payment = keyedRow<Payment>("PY-1");
  const QJsonObject customer = keyedRow<Customer>("C-1");
  const QJsonObject entry = keyedRow<CustomerPaymentEntry>("CPE-1");
  const QJsonObject edit = keyedRow<ItemEditHistory>("E-1");
  const QJsonObject employee = keyedRow<Employee>("EM-1");
  const QJsonObject attendance = keyedRow<AttendanceRecord>("AT-1");
  const QJsonObject month = keyedRow<EmployeeSalaryMonth>("SM-1");
  const QJsonObject user = keyedRow<AppUser>("qr_1");
  const QJsonObject role = keyedRow<Role>("R-1");
  const QJsonObject override_ = keyedRow<UserPermissionOverride>("O-1");
  const QJsonObject token = keyedRow<QRLoginToken>("T-1");
  const QJsonObject link = keyedRow<RolePermission>("RP-1");
  const QJsonObject permission = keyedRow<Permission>("PM-1");
  // Types are not converted: the text "12" is no number, and neither "true" nor 1 is a flag. Enum
  // names must match in case, so "Purchase" is refused where purchase is allowed. A list element
  // is named by its position after the key, as in (sale_id "S-1") lines[0]. When the key column
  // itself is missing or has the wrong type there is no key to quote, and the message goes from
  // the table straight to the column: an employee_id of 7 gives employees row: "employee_id" must
  // be text. Some cases give just the end of the message.
  const FailureCase cases[] = {
      {"sale without pending balance", decoder(decodeRow<Sale>), without(sale, "pending_balance"),
       R"(sales row (sale_id "S-1"): "pending_balance" is required)"},
      {"sale with null sale id", decoder(decodeRow<Sale>), with(sale, "sale_id", QJsonValue::Null),
       R"(sales row: "sale_id" is required)"},
      {"sale amount as digits", decoder(decodeRow<Sale>), with(sale, "pending_balance", "12"),
       R"(sales row (sale_id "S-1"): "pending_balance" must be a number)"},
      {"sale flag as text", decoder(decodeRow<Sale>), with(sale, "stock_applied", "true"),
       R"("stock_applied" must be a flag)"},
      {"sale review status as text", decoder(decodeRow<Sale>), with(sale, "review_status", "2"),
       R"("review_status" must be a number)"},
      {"sale snapshot as object", decoder(decodeRow<Sale>), with(sale, "pre_edit_snapshot", QJsonObject{}),
       R"("pre_edit_snapshot" must be text)"},
      {"sale date as number", decoder(decodeRow<Sale>), with(sale, "date", 1700000000), R"("date" must be text)"},
      {"sale lines not a list", decoder(decodeRow<Sale>), with(sale, "lines", QJsonObject{}),
       R"("lines" must be a list)"},
      {"sale line not an object", decoder(decodeRow<Sale>), with(sale, "lines", QJsonArray{1}),
       R"("lines" must hold only objects)"},
      {"sale line without quantity", decoder(decodeRow<Sale>),
       withInFirst(sale, "lines", "quantity", QJsonValue::Undefined),
       R"(sales row (sale_id "S-1") lines[0]: "quantity" is required)"},
      {"sale payment without amount", decoder(decodeRow<Sale>),
       withInFirst(sale, "payments", "amount", QJsonValue::Null),
       R"(sales row (sale_id "S-1") payments[0]: "amount" is required)"},
      {"allocation quantity as text", decoder(decodeRow<SaleLine>),
       withInFirst(encodeRow<SaleLine>(sample<SaleLine>()), "stock_batch_allocations", "quantity", "1"),
       R"(stock_batch_allocations[0]: "quantity" must be a number)"},
      {"customer without name", decoder(decodeRow<Customer>), without(customer, "name"),
       R"(customers row (customer_id "C-1"): "name" is required)"},
      {"customer agent as number", decoder(decodeRow<Customer>), with(customer, "agent_id", 5),
       R"("agent_id" must be text)"},
      {"customer payment entry without amount", decoder(decodeRow<CustomerPaymentEntry>), without(entry, "amount"),
       R"(customer_payment_entries row (payment_id "CPE-1"): "amount" is required)"},
      {"customer payment entry without owner", decoder(decodeRow<CustomerPaymentEntry>), without(entry, "owner_uid"),
       R"("owner_uid" is required)"},
      {"customer item price as text", decoder(decodeRow<CustomerItemPrice>),
       with(keyedRow<CustomerItemPrice>("P-1"), "price", "130"),
       R"(customer_item_prices row (price_id "P-1"): "price" must be a number)"},
      {"item without price", decoder(decodeRow<Item>), without(item, "price"),
       R"(items row (item_id "I-1"): "price" is required)"},
      {"item without quantity", decoder(decodeRow<Item>), without(item, "quantity"), R"("quantity" is required)"},
      {"price history price as text", decoder(decodeRow<Item>), withInFirst(item, "price_history", "price", "128"),
       R"(price_history[0]: "price" must be a number)"},
      {"item edit without edit id", decoder(decodeRow<ItemEditHistory>), without(edit, "edit_id"),
       R"(item_edit_history row: "edit_id" is required)"},
      {"item edit without item id", decoder(decodeRow<ItemEditHistory>), without(edit, "item_id"),
       R"("item_id" is required)"},
      {"batch without batch id", decoder(decodeRow<StockBatch>), without(batch, "batch_id"),
       R"(stock_batches row: "batch_id" is required)"},
      {"batch source type in other case", decoder(decodeRow<StockBatch>), with(batch, "source_type", "Purchase"),
       R"(stock_batches row (batch_id "B-1"): "source_type" must be one of purchase, manualAdd, adjustment)"},
      {"movement type unknown", decoder(decodeRow<StockMovement>), with(movement, "movement_type", "stockin"),
       R"("movement_type" must be one of)"},
      {"movement source type unknown", decoder(decodeRow<StockMovement>), with(movement, "source_type", "Sale"),
       R"("source_type" must be one of)"},
      {"purchase without paid amount", decoder(decodeRow<Purchase>), without(purchase, "paid_amount"),
       R"(purchases row (purchase_id "PU-1"): "paid_amount" is required)"},
      {"purchase line without price", decoder(decodeRow<Purchase>),
       withInFirst(purchase, "lines", "price", QJsonValue::Undefined),
       R"(purchases row (purchase_id "PU-1") lines[0]: "price" is required)"},
      {"purchase line without paid amount", decoder(decodeRow<Purchase>),
       withInFirst(purchase, "lines", "paid_amount", QJsonValue::Null), R"(lines[0]: "paid_amount" is required)"},
      {"payment without amount", decoder(decodeRow<Payment>), without(payment, "amount"),
       R"(payments row (payment_id "PY-1"): "amount" is required)"},
      {"payment type as number", decoder(decodeRow<Payment>), with(payment, "type", 2), R"("type" must be text)"},
      {"party without created at", decoder(decodeRow<Party>), without(party, "created_at"),
       R"(parties row (party_id "PA-1"): "created_at" is required)"},
      {"party without updated at", decoder(decodeRow<Party>), with(party, "updated_at", QJsonValue::Null),
       R"("updated_at" is required)"},
      {"party without name", decoder(decodeRow<Party>), without(party, "name"), R"("name" is required)"},
      {"party balance as text", decoder(decodeRow<PartyBalanceEntry>),
       jsonObject(R"({"party_id":"PA-1","balance":"3"})"),
       R"(party_balance_entries row (party_id "PA-1"): "balance" must be a number)"},
      {"expense without id", decoder(decodeRow<FactoryExpense>), without(expense, "factory_expense_id"),
       R"(factory_expenses row: "factory_expense_id" is required)"},
      {"expense value as text", decoder(decodeRow<FactoryExpense>), withInFirst(expense, "lines", "expense_value", "5"),
       R"(factory_expenses row (factory_expense_id "FE-1") lines[0]: "expense_value" must be a number)"},
      {"employee without name", decoder(decodeRow<Employee>), without(employee, "name"),
       R"(employees row (employee_id "EM-1"): "name" is required)"},
      {"employee id as number", decoder(decodeRow<Employee>), with(employee, "employee_id", 7),
       R"(employees row: "employee_id" must be text)"},
      {"employee salary as text", decoder(decodeRow<Employee>), with(employee, "monthly_salary", "30000"),
       R"("monthly_salary" must be a number)"},
      {"attendance without employee", decoder(decodeRow<AttendanceRecord>), without(attendance, "employee_id"),
       R"(attendance_records row (attendance_id "AT-1"): "employee_id" is required)"},
      {"attendance lock as text", decoder(decodeRow<AttendanceRecord>), with(attendance, "is_locked", "false"),
       R"("is_locked" must be a flag)"},
      {"salary month without year", decoder(decodeRow<EmployeeSalaryMonth>), without(month, "year"),
       R"(employee_salary_months row (salary_month_id "SM-1"): "year" is required)"},
      {"salary month without salary", decoder(decodeRow<EmployeeSalaryMonth>), without(month, "monthly_salary"),
       R"("monthly_salary" is required)"},
      {"salary month record ids with a number", decoder(decodeRow<EmployeeSalaryMonth>),
       with(month, "attendance_record_ids", QJsonArray{"AT-1", 2}), R"("attendance_record_ids" must hold only texts)"},
      {"app user without user id", decoder(decodeRow<AppUser>), without(user, "user_id"),
       R"(app_users row: "user_id" is required)"},
      {"app user active as text", decoder(decodeRow<AppUser>), with(user, "is_active", "true"),
       R"(app_users row (user_id "qr_1"): "is_active" must be a flag)"},
      {"app user version as text", decoder(decodeRow<AppUser>), with(user, "permission_version", "3"),
       R"("permission_version" must be a number)"},
      {"role id as number", decoder(decodeRow<Role>), with(role, "id", 12), R"(roles row: "id" must be text)"},
      {"role deletion time as number", decoder(decodeRow<Role>), with(role, "deleted_at", 5),
       R"("deleted_at" must be text)"},
      {"override version as text", decoder(decodeRow<UserPermissionOverride>), with(override_, "version", "1"),
       R"(user_permission_overrides row (id "O-1"): "version" must be a number)"},
      {"override allowed as number", decoder(decodeRow<UserPermissionOverride>), with(override_, "allowed", 1),
       R"("allowed" must be a flag)"},
      {"role permission name as number", decoder(decodeRow<RolePermission>), with(link, "permission_name", 1),
       R"(role_permissions row (id "RP-1"): "permission_name" must be text)"},
      {"permission deleted as text", decoder(decodeRow<Permission>), with(permission, "deleted", "false"),
       R"(permissions row (id "PM-1"): "deleted" must be a flag)"},
      {"qr token use count as text", decoder(decodeRow<QRLoginToken>), with(token, "use_count", "2"),
       R"(qr_login_tokens row (token_id "T-1"): "use_count" must be a number)"},
      {"qr token credential as number", decoder(decodeRow<QRLoginToken>), with(token, "token", 5),
       R"("token" must be text)"},
  };
  for (const FailureCase& c : cases) {
    // Adds the case's name to failures reported until the end of this turn of the loop.
    SCOPED_TRACE(c.name);
    try {
      c.decode(c.row);
      // Reached when the decoder accepted the damaged row. ADD_FAILURE records this without
      // leaving the test, so the remaining cases still run.
      ADD_FAILURE() << "decoded";
    } catch (const RowDecodeError& error) {
      // The expected text may stand anywhere in the message, which is why a case can leave out the
      // table and key and give the column part alone. Another type of exception is not caught
      // here; it would end the test and the cases after it would not run.
      EXPECT_TRUE(error.message().contains(QString(c.message))) << error.message().toStdString();
    }
  }
}

// Error messages may end up in logs or on a screen, and a login token row holds a credential. The
// row is named by its token_id, as the case with "T-1" above shows, so the message can point to it
// without the token.
TEST(BackendRows, ErrorsNeverQuoteACredential) {
  // Kept beside the encoded row, so that the token can be compared with the message after decoding
  // has failed.
  const QRLoginToken written = sample<QRLoginToken>();
  QJsonObject token = encodeRow<QRLoginToken>(written);
  // Damages a column other than the credential: max_uses must be a number and gets text. The token
  // column stays valid, so the row still holds the value that must not appear.
  token.insert("max_uses", "3");
  try {
    decodeRow<QRLoginToken>(token);
    ADD_FAILURE() << "decoded";
  } catch (const RowDecodeError& error) {
    // QString::contains is true for an empty text, so a sample without a token would fail here
    // instead of passing without having tested anything.
    EXPECT_FALSE(error.message().contains(written.token)) << error.message().toStdString();
  }
}

}  // namespace
