#include "sample_records.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// One row form: a record encoded, the same row decoded and encoded again, and every key the
// form must carry.
struct RowCase {
  const char* name;
  // The table whose columns the keys must be; empty for an embedded object.
  const char* table;
  std::function<QJsonObject()> encode;
  std::function<QJsonObject(const QJsonObject&)> decodeAndEncode;
  QStringList keys;
};

const QStringList kReview{"review_status", "pending_by_user_id", "pending_by_device_name", "pending_at",
                          "pre_edit_snapshot"};
const QStringList kAudit{"created_by_user_id", "created_by_device_id", "created_by_device_name", "updated_by_user_id",
                         "updated_by_device_id"};
const QStringList kLifecycle{"created_at", "updated_at", "deleted", "deleted_at"};

template <class Record>
RowCase rowCase(const char* name, const char* table, Record record, QJsonObject (*encode)(const Record&),
                Record (*decode)(const QJsonObject&), QStringList keys) {
  return RowCase{name, table, [=] { return encode(record); },
                 [=](const QJsonObject& row) { return encode(decode(row)); }, keys};
}

std::vector<RowCase> rowCases() {
  return {
      rowCase("sale", "sales", sampleSale(), encodeRow<Sale>, decodeRow<Sale>,
              kReview +
                  QStringList{"sale_id", "owner_uid", "customer_id", "receipt_no", "date", "customer_name", "phone",
                              "lines", "payments", "stock_applied", "cloud_stock_applied", "pending_balance"} +
                  kLifecycle + QStringList{"tax_percentage", "tax_amount", "tax_registration_number"} + kAudit),
      rowCase("sale line", "", sampleSale().lines[0], encodeRow<SaleLine>, decodeRow<SaleLine>,
              QStringList{"item_name", "category", "quantity", "rate", "is_saved", "is_loan", "deleted", "date_time",
                          "tax_percentage", "non_inventory", "item_id", "stock_batch_allocations"} +
                  kAudit),
      rowCase("stock batch allocation", "", sampleSale().lines[0].stockBatchAllocations[0],
              encodeRow<StockBatchAllocation>, decodeRow<StockBatchAllocation>,
              {"movement_id", "batch_id", "quantity", "cost_price"}),
      rowCase("sale payment", "", sampleSale().payments[0], encodeRow<CustomerPayment>, decodeRow<CustomerPayment>,
              kReview + QStringList{"payment_id", "customer_name", "customer_id", "date", "amount", "method"} +
                  kLifecycle + kAudit),
      rowCase("customer", "customers", sampleCustomer(), encodeRow<Customer>, decodeRow<Customer>,
              kReview + QStringList{"customer_id", "owner_uid", "name", "phone", "is_retail", "agent_id"} + kLifecycle +
                  kAudit),
      rowCase("customer payment entry", "customer_payment_entries", sampleCustomerPaymentEntry(),
              encodeRow<CustomerPaymentEntry>, decodeRow<CustomerPaymentEntry>,
              kReview +
                  QStringList{"payment_id", "owner_uid", "customer_id", "customer_name", "date", "amount", "method"} +
                  kLifecycle + kAudit),
      rowCase("customer item price", "customer_item_prices", sampleCustomerItemPrice(), encodeRow<CustomerItemPrice>,
              decodeRow<CustomerItemPrice>,
              QStringList{"price_id", "owner_uid", "customer_key", "item_id", "item_key", "item_name", "price"} +
                  kLifecycle + kAudit),
      rowCase("item", "items", sampleItem(), encodeRow<Item>, decodeRow<Item>,
              kReview + QStringList{"item_id", "owner_uid", "name", "category", "quantity", "price"} + kLifecycle +
                  QStringList{"source_purchase_id", "price_history"} + kAudit),
      rowCase("price history entry", "", sampleItem().priceHistory[1], encodeRow<ItemPriceEntry>,
              decodeRow<ItemPriceEntry>,
              {"purchase_id", "purchase_line_id", "purchase_line_product", "price", "quantity", "timestamp"}),
      rowCase("item edit", "item_edit_history", sampleItemEditHistory(), encodeRow<ItemEditHistory>,
              decodeRow<ItemEditHistory>,
              QStringList{"edit_id", "owner_uid", "item_id", "item_name", "previous_quantity", "new_quantity",
                          "previous_price", "new_price", "edited_at", "created_at", "updated_at"} +
                  kAudit),
      rowCase("stock batch", "stock_batches", sampleStockBatch(), encodeRow<StockBatch>, decodeRow<StockBatch>,
              QStringList{"batch_id", "owner_uid", "product_name", "category", "total_quantity", "remaining_quantity",
                          "source_type", "source_id", "cost_price"} +
                  kLifecycle + kAudit),
      rowCase(
          "stock movement", "stock_movements", sampleStockMovement(), encodeRow<StockMovement>,
          decodeRow<StockMovement>,
          QStringList{"movement_id", "owner_uid", "item_id", "product_name", "category", "movement_type", "source_type",
                      "source_id", "source_line_id", "reverses_movement_id", "related_batch_id", "command_uuid",
                      "quantity", "unit_cost", "unit_sale_price", "note", "occurred_at", "created_at", "updated_at"} +
              kAudit),
      rowCase("purchase", "purchases", samplePurchase(), encodeRow<Purchase>, decodeRow<Purchase>,
              kReview +
                  QStringList{"purchase_id", "owner_uid", "party_id", "receipt_no", "date", "party_name", "lines",
                              "paid_amount"} +
                  kLifecycle + kAudit),
      rowCase("purchase line", "", samplePurchase().lines[0], encodeRow<PurchaseLine>, decodeRow<PurchaseLine>,
              QStringList{"line_id", "product", "category", "quantity", "price", "sale_price", "paid_amount",
                          "add_to_inventory", "is_saved", "deleted", "synced_to_inventory", "date_time"} +
                  kAudit),
      rowCase("payment", "payments", samplePayment(), encodeRow<Payment>, decodeRow<Payment>,
              kReview +
                  QStringList{"payment_id", "owner_uid", "party_id", "receipt_no", "date", "party_name", "phone",
                              "amount", "type", "bank_name", "cheque_date", "cheque_number"} +
                  kLifecycle + kAudit),
      rowCase("party", "parties", sampleParty(), encodeRow<Party>, decodeRow<Party>,
              kReview + QStringList{"party_id", "owner_uid", "name", "phone"} + kLifecycle + kAudit),
      rowCase("party balance entry", "party_balance_entries", samplePartyBalanceEntry(), encodeRow<PartyBalanceEntry>,
              decodeRow<PartyBalanceEntry>, {"owner_uid", "party_id", "party_name", "balance", "updated_at"}),
      rowCase("factory expense", "factory_expenses", sampleFactoryExpense(), encodeRow<FactoryExpense>,
              decodeRow<FactoryExpense>,
              kReview + QStringList{"factory_expense_id", "owner_uid", "date", "lines"} + kLifecycle + kAudit),
      rowCase("expense line", "", sampleFactoryExpense().lines[0], encodeRow<ExpenseLine>, decodeRow<ExpenseLine>,
              QStringList{"name", "expense_value", "is_saved", "deleted", "date_time", "linked_purchase_id",
                          "linked_purchase_product", "linked_purchase_line_id"} +
                  kAudit),
      rowCase("employee", "employees", sampleEmployee(), encodeRow<Employee>, decodeRow<Employee>,
              QStringList{"employee_id", "owner_uid", "name", "phone", "monthly_salary", "join_date", "photo_url",
                          "is_active"} +
                  kLifecycle + kAudit + kReview),
      rowCase("attendance record", "attendance_records", sampleAttendanceRecord(), encodeRow<AttendanceRecord>,
              decodeRow<AttendanceRecord>,
              QStringList{"attendance_id", "employee_id", "owner_uid", "date", "check_in_time", "check_out_time",
                          "status", "marked_by", "notes"} +
                  kLifecycle + QStringList{"override_reason", "overridden_by", "overridden_at", "is_locked"} + kAudit +
                  kReview),
      rowCase(
          "salary month", "employee_salary_months", sampleSalaryMonth(), encodeRow<EmployeeSalaryMonth>,
          decodeRow<EmployeeSalaryMonth>,
          QStringList{"salary_month_id", "employee_id", "owner_uid", "year", "month", "total_present_days",
                      "total_absent_days", "total_half_days", "total_leave_days", "monthly_salary", "calculated_salary",
                      "paid_amount", "status", "paid_at", "payment_note", "attendance_record_ids"} +
              kLifecycle + kAudit + kReview),
      rowCase("app user", "app_users", sampleAppUser(), encodeRow<AppUser>, decodeRow<AppUser>,
              QStringList{"user_id", "owner_uid", "email", "name", "role_id", "permission_version", "is_active",
                          "retail_customer_id"} +
                  kLifecycle),
      rowCase(
          "role", "roles", sampleRole(), encodeRow<Role>, decodeRow<Role>,
          QStringList{"id", "owner_uid", "name", "description", "is_system_role", "permission_version"} + kLifecycle),
      rowCase("role permission", "role_permissions", sampleRolePermission(), encodeRow<RolePermission>,
              decodeRow<RolePermission>,
              QStringList{"id", "owner_uid", "role_id", "permission_id", "permission_name"} + kLifecycle),
      rowCase("user permission override", "user_permission_overrides", sampleOverride(),
              encodeRow<UserPermissionOverride>, decodeRow<UserPermissionOverride>,
              QStringList{"id", "owner_uid", "user_id", "permission_id", "permission_name", "allowed", "version",
                          "reason"} +
                  kLifecycle),
      rowCase("permission", "permissions", samplePermission(), encodeRow<Permission>, decodeRow<Permission>,
              QStringList{"id", "owner_uid", "name", "description", "resource", "action"} + kLifecycle),
  };
}

TEST(BackendRows, EveryRowCarriesExactlyItsKeysAndRoundTrips) {
  for (const RowCase& c : rowCases()) {
    SCOPED_TRACE(c.name);
    const QJsonObject row = c.encode();
    QStringList written = row.keys();
    QStringList expected = c.keys;
    written.sort();
    expected.sort();
    EXPECT_EQ(written, expected);
    // Every field survives: decoding and encoding again gives the same row, null and empty
    // text kept apart.
    EXPECT_EQ(c.decodeAndEncode(row), row);
  }
}

// The columns of each table as the migrations create them.
QHash<QString, QSet<QString>> schemaColumns() {
  const QString dir = QFileInfo(QStringLiteral(__FILE__)).absolutePath() + "/../../../backend/supabase/migrations/";
  QHash<QString, QSet<QString>> columns;
  const QRegularExpression table(R"(create table if not exists public\.(\w+) \((.*?)\n\);)",
                                 QRegularExpression::DotMatchesEverythingOption);
  const QRegularExpression column(R"(^\s+(\w+) )", QRegularExpression::MultilineOption);
  for (const char* file : {"20261214080100_business_tables.sql", "20261214080200_access_and_service_tables.sql"}) {
    QFile sql(dir + file);
    if (!sql.open(QIODevice::ReadOnly)) continue;
    const QString text = QString::fromUtf8(sql.readAll());
    for (auto t = table.globalMatch(text); t.hasNext();) {
      const auto m = t.next();
      for (auto c = column.globalMatch(m.captured(2)); c.hasNext();)
        columns[m.captured(1)].insert(c.next().captured(1));
    }
  }
  return columns;
}

TEST(BackendRows, EveryWrittenKeyIsAColumnOfItsTable) {
  const QHash<QString, QSet<QString>> columns = schemaColumns();
  ASSERT_FALSE(columns.isEmpty()) << "migrations not found";
  for (const RowCase& c : rowCases()) {
    if (QString(c.table).isEmpty()) continue;
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(columns.contains(c.table)) << c.table;
    for (const QString& key : c.encode().keys()) EXPECT_TRUE(columns[c.table].contains(key)) << key.toStdString();
  }
  const QJsonObject settings = SettingsRow::settingsToMap("owner-1", UserSettingsValues{}, at(1));
  for (const QString& key : settings.keys()) EXPECT_TRUE(columns["user_settings"].contains(key)) << key.toStdString();
}

TEST(BackendRows, EmbeddedListsTravelWholeAndInOrder) {
  const Sale sale = decodeRow<Sale>(encodeRow<Sale>(sampleSale()));
  ASSERT_EQ(sale.lines.size(), 2);
  EXPECT_EQ(sale.lines[0].itemName, "Rice");
  EXPECT_EQ(sale.lines[1].itemName, "Sugar");
  EXPECT_EQ(sale.lines[1].quantity, -1.0);
  ASSERT_EQ(sale.lines[0].stockBatchAllocations.size(), 2);
  EXPECT_EQ(sale.lines[0].stockBatchAllocations[1].batchId, "B-2");
  EXPECT_EQ(sale.lines[0].dateTime, at(5, 1));
  ASSERT_EQ(sale.payments.size(), 1);
  EXPECT_EQ(sale.payments[0].preEditSnapshotJson, QString(R"({"name":"before"})"));
  EXPECT_EQ(sale.customerId, std::nullopt);

  const Purchase purchase = decodeRow<Purchase>(encodeRow<Purchase>(samplePurchase()));
  ASSERT_EQ(purchase.lines.size(), 2);
  EXPECT_TRUE(purchase.lines[0].deleted);
  EXPECT_EQ(purchase.lines[1].lineId, "L-2");

  const FactoryExpense expense = decodeRow<FactoryExpense>(encodeRow<FactoryExpense>(sampleFactoryExpense()));
  ASSERT_EQ(expense.lines.size(), 2);
  EXPECT_EQ(expense.lines[0].expenseValue, std::optional<double>(0.0));
  EXPECT_EQ(expense.lines[1].expenseValue, std::nullopt);
  EXPECT_TRUE(encodeRow<ExpenseLine>(sampleFactoryExpense().lines[1]).value("expense_value").isNull());

  const Item item = decodeRow<Item>(encodeRow<Item>(sampleItem()));
  ASSERT_EQ(item.priceHistory.size(), 2);
  EXPECT_EQ(item.priceHistory[1].timestamp, at(9, 999));
  EXPECT_EQ(item.priceHistory[1].quantity, 2.125);

  const EmployeeSalaryMonth month = decodeRow<EmployeeSalaryMonth>(encodeRow<EmployeeSalaryMonth>(sampleSalaryMonth()));
  EXPECT_EQ(month.attendanceRecordIds, (QStringList{"AT-1", "AT-2"}));
}

TEST(BackendRows, NotANumberSurvivesTheRowItself) {
  // Amounts travel as doubles; a record holding NaN keeps it through its row (the JSON text of
  // such a row carries null, which the backend or a strict reader then refuses).
  ItemEditHistory edit = sampleItemEditHistory();
  edit.newPrice = std::nan("");
  EXPECT_TRUE(std::isnan(decodeRow<ItemEditHistory>(encodeRow<ItemEditHistory>(edit)).newPrice));
  CustomerItemPrice price = sampleCustomerItemPrice();
  price.price = std::nan("");
  EXPECT_TRUE(std::isnan(decodeRow<CustomerItemPrice>(encodeRow<CustomerItemPrice>(price)).price));
  Item item = sampleItem();
  item.price = std::nan("");
  EXPECT_TRUE(std::isnan(decodeRow<Item>(encodeRow<Item>(item)).price));
}

TEST(BackendRows, SettingsRowCarriesEveryColumn) {
  UserSettingsValues values;
  values.appName = "Merovane";
  values.inventoryLedgerViewMode = "detail";
  values.defaultSaleTab = 1;
  values.appLockIterations = 20000;
  const QJsonObject row = SettingsRow::settingsToMap("owner-1", values, at(3, 250));
  EXPECT_EQ(row.size(), 25);
  EXPECT_EQ(row.value("owner_uid").toString(), "owner-1");
  EXPECT_EQ(row.value("updated_at").toString(), "2024-03-03T09:07:05.120250Z");
  EXPECT_TRUE(row.value("app_lock_updated_at").isNull());
  EXPECT_EQ(row.value("default_sale_tab"), QJsonValue(1));
  EXPECT_EQ(row.value("app_lock_iterations"), QJsonValue(20000));
  EXPECT_EQ(row.value("app_lock_hash"), QJsonValue(""));
  values.appLockUpdatedAt = at(4);
  EXPECT_EQ(SettingsRow::settingsToMap("owner-1", values, at(3)).value("app_lock_updated_at").toString(),
            "2024-03-04T09:07:05.120Z");
}

}  // namespace
