/*
 * Checks that records survive the trip into a backend row and back, and that their rows fit the
 * database. rowCases builds one table of cases for a given sample form and hides each record type
 * behind two functions, so the same loops can serve all of them. One test compares the rows with
 * the listed keys and with their own round trip; another holds the keys against the columns that
 * schemaColumns works out from the SQL migrations. The remaining tests cover what those loops do
 * not single out: list order, zero against null, NaN and the settings row. A new field therefore
 * needs its key listed here and its column in a migration.
 */
#include "sample_records.h"

#include <QDir>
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
  // Goes into the failure trace, since all cases share the same few expectations.
  const char* name;
  // The table whose columns the keys must be; empty for an embedded object.
  const char* table;
  // Both functions speak only QJsonObject, which lets cases of different record types sit in one
  // vector.
  std::function<QJsonObject()> encode;
  std::function<QJsonObject(const QJsonObject&)> decodeAndEncode;
  // Order does not matter, because the test sorts before comparing, but repetition does: a key
  // listed twice never matches a row, which holds each key once.
  QStringList keys;
};

// This group and the two below are key sets that many rows share. Use one only where a row carries
// all of its keys; the sale line, for instance, has "deleted" but no "created_at", so it lists
// that key by itself.
const QStringList kReview{"review_status", "pending_by_user_id", "pending_by_device_name", "pending_at",
                          "pre_edit_snapshot"};
const QStringList kAudit{"created_by_user_id", "created_by_device_id", "created_by_device_name", "updated_by_user_id",
                         "updated_by_device_id"};
const QStringList kLifecycle{"created_at", "updated_at", "deleted", "deleted_at"};

// Ties a record type to its case. The encode function keeps its own copy of the sample, so it
// stays valid after this function returns and gives the same row on each call. The decoding
// function captures nothing and works only from the row it is handed, so it cannot lean on the
// original record.
template <class Record>
RowCase rowCase(const char* name, const char* table, SampleForm form, QStringList keys) {
  const Record record = sample<Record>(form);
  return RowCase{name, table, [=] { return encodeRow<Record>(record); },
                 [](const QJsonObject& row) { return encodeRow<Record>(decodeRow<Record>(row)); }, keys};
}

// The key lists do not depend on the form: a record with nothing filled in must still write each
// key. Records that live inside another row, such as the sale line within "lines", get an empty
// table name. Rows that lack part of a shared group spell their keys out, as the item edit does
// with "created_at" and "updated_at" but no "deleted".
std::vector<RowCase> rowCases(SampleForm form) {
  return {
      rowCase<Sale>(
          "sale", "sales", form,
          kReview +
              QStringList{"sale_id", "owner_uid", "customer_id", "receipt_no", "date", "customer_name", "phone",
                          "lines", "payments", "stock_applied", "cloud_stock_applied", "pending_balance"} +
              kLifecycle + QStringList{"tax_percentage", "tax_amount", "tax_registration_number"} + kAudit),
      rowCase<SaleLine>(
          "sale line", "", form,
          QStringList{"item_name", "category", "quantity", "rate", "is_saved", "is_loan", "deleted", "date_time",
                      "tax_percentage", "non_inventory", "item_id", "stock_batch_allocations"} +
              kAudit),
      rowCase<StockBatchAllocation>("stock batch allocation", "", form,
                                    {"movement_id", "batch_id", "quantity", "cost_price"}),
      rowCase<CustomerPayment>(
          "sale payment", "", form,
          kReview + QStringList{"payment_id", "customer_name", "customer_id", "date", "amount", "method"} + kLifecycle +
              kAudit),
      rowCase<Customer>("customer", "customers", form,
                        kReview + QStringList{"customer_id", "owner_uid", "name", "phone", "is_retail", "agent_id"} +
                            kLifecycle + kAudit),
      rowCase<CustomerPaymentEntry>(
          "customer payment entry", "customer_payment_entries", form,
          kReview + QStringList{"payment_id", "owner_uid", "customer_id", "customer_name", "date", "amount", "method"} +
              kLifecycle + kAudit),
      rowCase<CustomerItemPrice>(
          "customer item price", "customer_item_prices", form,
          QStringList{"price_id", "owner_uid", "customer_key", "item_id", "item_key", "item_name", "price"} +
              kLifecycle + kAudit),
      rowCase<Item>("item", "items", form,
                    kReview + QStringList{"item_id", "owner_uid", "name", "category", "quantity", "price"} +
                        kLifecycle + QStringList{"source_purchase_id", "price_history"} + kAudit),
      rowCase<ItemPriceEntry>(
          "price history entry", "", form,
          {"purchase_id", "purchase_line_id", "purchase_line_product", "price", "quantity", "timestamp"}),
      rowCase<ItemEditHistory>(
          "item edit", "item_edit_history", form,
          QStringList{"edit_id", "owner_uid", "item_id", "item_name", "previous_quantity", "new_quantity",
                      "previous_price", "new_price", "edited_at", "created_at", "updated_at"} +
              kAudit),
      rowCase<StockBatch>("stock batch", "stock_batches", form,
                          QStringList{"batch_id", "owner_uid", "product_name", "category", "total_quantity",
                                      "remaining_quantity", "source_type", "source_id", "cost_price"} +
                              kLifecycle + kAudit),
      rowCase<StockMovement>(
          "stock movement", "stock_movements", form,
          QStringList{"movement_id", "owner_uid", "item_id", "product_name", "category", "movement_type", "source_type",
                      "source_id", "source_line_id", "reverses_movement_id", "related_batch_id", "command_uuid",
                      "quantity", "unit_cost", "unit_sale_price", "note", "occurred_at", "created_at", "updated_at"} +
              kAudit),
      rowCase<Purchase>("purchase", "purchases", form,
                        kReview +
                            QStringList{"purchase_id", "owner_uid", "party_id", "receipt_no", "date", "party_name",
                                        "lines", "paid_amount"} +
                            kLifecycle + kAudit),
      rowCase<PurchaseLine>(
          "purchase line", "", form,
          QStringList{"line_id", "product", "category", "quantity", "price", "sale_price", "paid_amount",
                      "add_to_inventory", "is_saved", "deleted", "synced_to_inventory", "date_time"} +
              kAudit),
      rowCase<Payment>("payment", "payments", form,
                       kReview +
                           QStringList{"payment_id", "owner_uid", "party_id", "receipt_no", "date", "party_name",
                                       "phone", "amount", "type", "bank_name", "cheque_date", "cheque_number"} +
                           kLifecycle + kAudit),
      rowCase<Party>("party", "parties", form,
                     kReview + QStringList{"party_id", "owner_uid", "name", "phone"} + kLifecycle + kAudit),
      rowCase<PartyBalanceEntry>("party balance entry", "party_balance_entries", form,
                                 {"owner_uid", "party_id", "party_name", "balance", "updated_at"}),
      rowCase<FactoryExpense>(
          "factory expense", "factory_expenses", form,
          kReview + QStringList{"factory_expense_id", "owner_uid", "date", "lines"} + kLifecycle + kAudit),
      rowCase<ExpenseLine>("expense line", "", form,
                           QStringList{"name", "expense_value", "is_saved", "deleted", "date_time",
                                       "linked_purchase_id", "linked_purchase_product", "linked_purchase_line_id"} +
                               kAudit),
      rowCase<Employee>("employee", "employees", form,
                        QStringList{"employee_id", "owner_uid", "name", "phone", "monthly_salary", "join_date",
                                    "photo_url", "is_active"} +
                            kLifecycle + kAudit + kReview),
      rowCase<AttendanceRecord>("attendance record", "attendance_records", form,
                                QStringList{"attendance_id", "employee_id", "owner_uid", "date", "check_in_time",
                                            "check_out_time", "status", "marked_by", "notes"} +
                                    kLifecycle +
                                    QStringList{"override_reason", "overridden_by", "overridden_at", "is_locked"} +
                                    kAudit + kReview),
      rowCase<EmployeeSalaryMonth>(
          "salary month", "employee_salary_months", form,
          QStringList{"salary_month_id", "employee_id", "owner_uid", "year", "month", "total_present_days",
                      "total_absent_days", "total_half_days", "total_leave_days", "monthly_salary", "calculated_salary",
                      "paid_amount", "status", "paid_at", "payment_note", "attendance_record_ids"} +
              kLifecycle + kAudit + kReview),
      rowCase<AppUser>("app user", "app_users", form,
                       QStringList{"user_id", "owner_uid", "email", "name", "role_id", "permission_version",
                                   "is_active", "retail_customer_id"} +
                           kLifecycle),
      rowCase<Role>(
          "role", "roles", form,
          QStringList{"id", "owner_uid", "name", "description", "is_system_role", "permission_version"} + kLifecycle),
      rowCase<RolePermission>(
          "role permission", "role_permissions", form,
          QStringList{"id", "owner_uid", "role_id", "permission_id", "permission_name"} + kLifecycle),
      rowCase<UserPermissionOverride>("user permission override", "user_permission_overrides", form,
                                      QStringList{"id", "owner_uid", "user_id", "permission_id", "permission_name",
                                                  "allowed", "version", "reason"} +
                                          kLifecycle),
      rowCase<Permission>("permission", "permissions", form,
                          QStringList{"id", "owner_uid", "name", "description", "resource", "action"} + kLifecycle),
  };
}

// The two expectations cover different mistakes. A field that is never encoded is missing from
// both sides of the round trip and shows up only in the key comparison; a field that is encoded
// but not decoded passes the key comparison and shows up in the round trip, provided the sample
// value differs from the record's default.
TEST(BackendRows, EveryRowCarriesExactlyItsKeysAndRoundTrips) {
  for (const SampleForm form : {SampleForm::full, SampleForm::empty, SampleForm::none})
    for (const RowCase& c : rowCases(form)) {
      SCOPED_TRACE(QStringLiteral("%1, sample form %2").arg(QString::fromUtf8(c.name)).arg(int(form)).toStdString());
      const QJsonObject row = c.encode();
      QStringList written = row.keys();
      QStringList expected = c.keys;
      // Sorting both lists makes this a comparison of contents, which fails for a missing key as
      // well as for an extra one.
      written.sort();
      expected.sort();
      EXPECT_EQ(written, expected);
      // Every field survives: decoding and encoding again gives the same row, null and empty
      // text kept apart.
      EXPECT_EQ(c.decodeAndEncode(row), row);
    }
}

// The columns of each public table once every migration has run, in the order they run (by file
// name): the tables they create, the columns later ones add, drop or rename, and the tables they
// drop. A column a later migration drops is then no column the client may write.
QHash<QString, QSet<QString>> schemaColumns() {
  // The path starts from this source file, three directories up to the root of the tree, so the
  // sources must still be where they were compiled. A relative __FILE__ is resolved against the
  // working directory.
  const QDir dir(QFileInfo(QStringLiteral(__FILE__)).absolutePath() + "/../../../backend/supabase/migrations/");
  // Table bodies span lines, so the dot has to match line breaks; SQL keywords may be written in
  // either case.
  const auto options = QRegularExpression::DotMatchesEverythingOption | QRegularExpression::CaseInsensitiveOption;
  // One pattern with three alternatives keeps the statements of a file in the order they are
  // written, so a drop after a create acts on the table just recorded. A table body ends at a line
  // that begins with ");", which lets parentheses inside a column, as in numeric(10, 2), pass.
  // Changes run up to the next semicolon. Only the "if not exists" form of create is matched, and
  // only tables in the public schema.
  const QRegularExpression statement(
      R"(create table if not exists public\.(?<created>\w+) \((?<body>.*?)\n\);)"
      R"(|alter table (?:if exists )?(?:only )?public\.(?<altered>\w+)(?<changes>[^;]*);)"
      R"(|drop table (?:if exists )?public\.(?<dropped>\w+))",
      options);
  // Takes the first word of an indented line: "  owner_uid text not null," gives owner_uid.
  const QRegularExpression column(R"(^\s+(\w+) )", QRegularExpression::MultilineOption);
  // One alter statement may hold several changes, so this is matched repeatedly over its text.
  // "rename column a to b" captures rename, a and b; for add and drop the third group stays empty.
  // An "alter column" clause does not match, as it leaves the set of names unchanged.
  const QRegularExpression change(R"((add|drop|rename) column (?:if (?:not )?exists )?(\w+)(?: to (\w+))?)", options);
  QHash<QString, QSet<QString>> columns;
  for (const QString& name : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
    QFile sql(dir.filePath(name));
    if (!sql.open(QIODevice::ReadOnly)) continue;
    const QString text = QString::fromUtf8(sql.readAll());
    for (auto s = statement.globalMatch(text); s.hasNext();) {
      const auto m = s.next();
      // A group outside the matched alternative captures empty text, so the non-empty name tells
      // which kind of statement this is.
      if (!m.captured("created").isEmpty()) {
        if (columns.contains(m.captured("created"))) continue;  // "if not exists": the table stays as it was
        // The reference stays valid through the loop below, which inserts into this set and not
        // into the outer hash.
        QSet<QString>& table = columns[m.captured("created")];
        for (auto c = column.globalMatch(m.captured("body")); c.hasNext();) table.insert(c.next().captured(1));
      } else if (!m.captured("dropped").isEmpty()) {
        columns.remove(m.captured("dropped"));
      } else {
        QSet<QString>& table = columns[m.captured("altered")];
        for (auto c = change.globalMatch(m.captured("changes")); c.hasNext();) {
          const auto altered = c.next();
          // The pattern ignores case, so "ADD" has to be lowered before it is compared.
          const QString kind = altered.captured(1).toLower();
          if (kind == QLatin1String("add")) {
            table.insert(altered.captured(2));
          } else {
            // Drop and rename both lose the old name; rename then brings in the new one. With {a,
            // c}, renaming a to b leaves {b, c}.
            table.remove(altered.captured(2));
            if (kind == QLatin1String("rename")) table.insert(altered.captured(3));
          }
        }
      }
    }
  }
  return columns;
}

// Checks one direction only: each written key needs a column, while a table may have columns that
// no row writes. The full form is enough, because the test above holds the keys to the same list
// in all forms.
TEST(BackendRows, EveryWrittenKeyIsAColumnOfItsTable) {
  const QHash<QString, QSet<QString>> columns = schemaColumns();
  // Stops here when no migration was read; otherwise the first table would be reported as missing
  // and hide the real cause.
  ASSERT_FALSE(columns.isEmpty()) << "migrations not found";
  for (const RowCase& c : rowCases(SampleForm::full)) {
    // An embedded object has no table of its own; it is stored within a column of the row that
    // holds it.
    if (QString(c.table).isEmpty()) continue;
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(columns.contains(c.table)) << c.table;
    for (const QString& key : c.encode().keys()) EXPECT_TRUE(columns[c.table].contains(key)) << key.toStdString();
  }
  // The settings row is built by its own function and has no entry in rowCases, so its keys are
  // checked separately. Default values will do, since only the keys are looked at.
  const QJsonObject settings = SettingsRow::settingsToMap("owner-1", UserSettingsValues{}, at(1));
  for (const QString& key : settings.keys()) EXPECT_TRUE(columns["user_settings"].contains(key)) << key.toStdString();
}

// Each element of `read` is the element of `written` at its place, field by field.
template <class List>
void expectSameElements(const List& read, const List& written) {
  using Element = typename List::value_type;
  // The sizes must agree before the loop indexes both lists. A failed ASSERT leaves only this
  // helper, and the calling test goes on with its next statement.
  ASSERT_EQ(read.size(), written.size());
  // Guards the sample data: with a single element, a decoder that reversed the list would still
  // pass.
  ASSERT_GE(written.size(), 2) << "a list of one element shows no order";
  for (qsizetype i = 0; i < qsizetype(written.size()); ++i)
    EXPECT_EQ(encodeRow<Element>(read[i]), encodeRow<Element>(written[i])) << "element " << i;
}

// Compares decoded elements with those of the original record, not one row with another, so a
// failure names the list element that changed. It needs samples with at least two elements in each
// list passed to the helper.
TEST(BackendRows, EmbeddedListsTravelWholeAndInOrder) {
  const Sale writtenSale = sample<Sale>();
  const Sale sale = decodeRow<Sale>(encodeRow<Sale>(writtenSale));
  expectSameElements(sale.lines, writtenSale.lines);
  // Allocations sit two levels deep, in a line within a sale, so this also covers a list nested in
  // a list.
  expectSameElements(sale.lines[0].stockBatchAllocations, writtenSale.lines[0].stockBatchAllocations);
  expectSameElements(sale.payments, writtenSale.payments);

  const Purchase writtenPurchase = sample<Purchase>();
  expectSameElements(decodeRow<Purchase>(encodeRow<Purchase>(writtenPurchase)).lines, writtenPurchase.lines);

  // An entered zero and a value not entered yet stay apart.
  FactoryExpense writtenExpense = sample<FactoryExpense>();
  // Both values are set before encoding, one on each of the first two lines, so a decoder that
  // turned null into 0.0 or the reverse would fail on one of them.
  writtenExpense.lines[0].expenseValue = 0.0;
  writtenExpense.lines[1].expenseValue = std::nullopt;
  const FactoryExpense expense = decodeRow<FactoryExpense>(encodeRow<FactoryExpense>(writtenExpense));
  expectSameElements(expense.lines, writtenExpense.lines);
  EXPECT_EQ(expense.lines[0].expenseValue, std::optional<double>(0.0));
  EXPECT_EQ(expense.lines[1].expenseValue, std::nullopt);
  // Looks at the row itself. A missing key would read as undefined, for which isNull is false, so
  // this also proves that the key is written.
  EXPECT_TRUE(encodeRow<ExpenseLine>(writtenExpense.lines[1]).value("expense_value").isNull());

  const Item writtenItem = sample<Item>();
  expectSameElements(decodeRow<Item>(encodeRow<Item>(writtenItem)).priceHistory, writtenItem.priceHistory);

  const EmployeeSalaryMonth writtenMonth = sample<EmployeeSalaryMonth>();
  const EmployeeSalaryMonth month = decodeRow<EmployeeSalaryMonth>(encodeRow<EmployeeSalaryMonth>(writtenMonth));
  // The ids are compared as whole lists, which covers their number and order without the helper.
  EXPECT_EQ(month.attendanceRecordIds, writtenMonth.attendanceRecordIds);
}

TEST(BackendRows, NotANumberSurvivesTheRowItself) {
  // Amounts travel as doubles; a record holding NaN keeps it through its row (the JSON text of
  // such a row carries null, which the backend or a strict reader then refuses).
  ItemEditHistory edit = sample<ItemEditHistory>();
  edit.newPrice = std::nan("");
  // NaN is unequal to itself, so an equality check would fail even on a correct round trip; isnan
  // is the check that works.
  EXPECT_TRUE(std::isnan(decodeRow<ItemEditHistory>(encodeRow<ItemEditHistory>(edit)).newPrice));
  CustomerItemPrice price = sample<CustomerItemPrice>();
  price.price = std::nan("");
  EXPECT_TRUE(std::isnan(decodeRow<CustomerItemPrice>(encodeRow<CustomerItemPrice>(price)).price));
  Item item = sample<Item>();
  item.price = std::nan("");
  EXPECT_TRUE(std::isnan(decodeRow<Item>(encodeRow<Item>(item)).price));
}

// Values that are set get distinct contents, and those left alone show what an unset setting looks
// like in the row: a null for the lock's time, but empty text for its hash.
TEST(BackendRows, SettingsRowCarriesEveryColumn) {
  UserSettingsValues values;
  values.appName = "Merovane";
  values.inventoryLedgerViewMode = "detail";
  values.defaultSaleTab = 1;
  values.appLockIterations = 20000;
  const QJsonObject row = SettingsRow::settingsToMap("owner-1", values, at(3, 250));
  // A fixed count, so a setting added to the row or taken out of it has to be reflected here. The
  // column test alone would not notice a key that is no longer written.
  EXPECT_EQ(row.size(), 25);
  EXPECT_EQ(row.value("owner_uid").toString(), "owner-1");
  // The second argument of at() shows up as microseconds after the 120 ms, giving .120250. Where
  // it is left out, as in at(4) below, the text stops at .120.
  EXPECT_EQ(row.value("updated_at").toString(), "2024-03-03T09:07:05.120250Z");
  EXPECT_TRUE(row.value("app_lock_updated_at").isNull());
  // Compared as a JSON value, so the number 1 passes and the text "1" would not.
  EXPECT_EQ(row.value("default_sale_tab"), QJsonValue(1));
  EXPECT_EQ(row.value("app_lock_iterations"), QJsonValue(20000));
  EXPECT_EQ(row.value("app_lock_hash"), QJsonValue(""));
  // The lock has a time of its own: day 4 must appear here although the row's update time passed
  // to the call is day 3.
  values.appLockUpdatedAt = at(4);
  EXPECT_EQ(SettingsRow::settingsToMap("owner-1", values, at(3)).value("app_lock_updated_at").toString(),
            "2024-03-04T09:07:05.120Z");
}

}  // namespace
