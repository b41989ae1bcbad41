/*
 * Checks what the decoders put in for columns that are missing, null or unreadable, and how times
 * are written and read. The tests decode small JSON rows or encoded samples and compare the fields
 * of the records. Two fallback times run through the file: y2020 for business records such as
 * sales and parties, and now for access and staff records. An optional time may instead read as no
 * value, and this differs between columns. Since the clock stands still during a test, a field
 * filled with the current time can be compared exactly.
 */
#include "sample_records.h"

#include <gtest/gtest.h>

namespace {

// Rows of access and staff records read missing times as the time of decoding: the clock is
// fixed so that "now" is known.
class ReadDefaults : public ::testing::Test {
protected:
  void SetUp() override { Clock::setFixed(now); }
  // Without this the fixed time would leak into later tests of the same program.
  void TearDown() override { Clock::reset(); }
  // Half past twelve rather than midnight, so that a field holding the moment can be told from one
  // holding just the day.
  const DateTime now = DateTime::local(2025, 6, 1, 12, 30);
  const DateTime y2020 = DateTime::local(2020, 1, 1);
};

TEST_F(ReadDefaults, InstantTextIsUtcWithMillisecondsAndMicrosecondsOnlyWhenNotZero) {
  // Five milliseconds give .005, and thirty microseconds more give .005030. The last case rebuilds
  // the first instant from its count of microseconds and must give the same text.
  const struct {
    DateTime value;
    const char* text;
  } written[] = {
      {DateTime::utc(2024, 3, 5, 9, 7), "2024-03-05T09:07:00.000Z"},
      {DateTime::utc(2024, 3, 5, 9, 7, 0, 5), "2024-03-05T09:07:00.005Z"},
      {DateTime::utc(2024, 3, 5, 9, 7, 0, 5, 30), "2024-03-05T09:07:00.005030Z"},
      {DateTime::fromMicrosecondsSinceEpoch(DateTime::utc(2024, 3, 5, 9, 7).microsecondsSinceEpoch(), false),
       "2024-03-05T09:07:00.000Z"},
  };
  for (const auto& w : written) {
    // The sale's date merely carries the value through the codec; the rest of the sample does not
    // matter.
    Sale sale = sample<Sale>();
    sale.date = w.value;
    EXPECT_EQ(encodeRow<Sale>(sale).value("date").toString(), QString(w.text));
  }

  // An offset is taken off: 14:07 at +05:00 is 09:07 UTC. A space may stand in place of the T.
  // Text without a zone is local time, a date alone is local midnight, and "yesterday" falls back
  // to 2020.
  const struct {
    const char* text;
    DateTime read;
  } read[] = {
      {"2024-03-05T09:07:00.000Z", DateTime::utc(2024, 3, 5, 9, 7)},
      {"2024-03-05T09:07:00.123456Z", DateTime::utc(2024, 3, 5, 9, 7, 0, 123, 456)},
      {"2024-03-05 14:07:00+05:00", DateTime::utc(2024, 3, 5, 9, 7)},
      {"2024-03-05T09:07:00+00:00", DateTime::utc(2024, 3, 5, 9, 7)},
      {"2024-03-05T09:07:00", DateTime::local(2024, 3, 5, 9, 7)},
      {"2024-03-05", DateTime::local(2024, 3, 5)},
      {"yesterday", DateTime::local(2020, 1, 1)},
      {"", DateTime::local(2020, 1, 1)},
  };
  for (const auto& r : read) {
    QJsonObject row = encodeRow<Sale>(sample<Sale>());
    row.insert("date", r.text);
    EXPECT_EQ(decodeRow<Sale>(row).date, r.read) << r.text;
  }
}

TEST_F(ReadDefaults, BusinessRowsReadMissingDatesAs2020AndAccessRowsAsNow) {
  // Both optional times hold the same unreadable text but read differently: deleted_at becomes
  // 2020 and pending_at no value. The whole numbers written as 12.0 and 2.0 are accepted for
  // integer fields.
  const Sale sale = decodeRow<Sale>(jsonObject(R"({"sale_id":"S","owner_uid":"o","pending_balance":0,
      "deleted_at":"not a time","pending_at":"not a time","receipt_no":12.0,"review_status":2.0})"));
  EXPECT_EQ(sale.createdAt, y2020);
  EXPECT_EQ(sale.updatedAt, y2020);
  EXPECT_EQ(sale.date, y2020);
  EXPECT_EQ(sale.deletedAt, std::optional<DateTime>(y2020));
  // A deletion time does not set the flag; the deleted column is absent and reads as false.
  EXPECT_FALSE(sale.deleted);
  EXPECT_EQ(sale.pendingAt, std::nullopt);
  EXPECT_EQ(sale.receiptNo, 12);
  EXPECT_EQ(sale.reviewStatus, 2);
  EXPECT_TRUE(sale.lines.isEmpty());
  EXPECT_TRUE(sale.payments.isEmpty());
  EXPECT_EQ(sale.customerId, std::nullopt);
  EXPECT_EQ(sale.customerName, "");
  // Comparing with "" does not tell a null QString from an empty one, so this is checked
  // separately.
  EXPECT_FALSE(sale.customerName.isNull());

  // Unlike the sale, an unreadable deleted_at is no value here. A version of 3.9 is cut to 3, not
  // rounded to 4, and a missing version is 1.
  const AppUser user = decodeRow<AppUser>(
      jsonObject(R"({"user_id":"u","deleted_at":"not a time","permission_version":3.9,"email":null})"));
  EXPECT_EQ(user.createdAt, now);
  EXPECT_EQ(user.updatedAt, now);
  EXPECT_EQ(user.deletedAt, std::nullopt);
  EXPECT_TRUE(user.isActive);
  EXPECT_EQ(user.permissionVersion, 3);
  EXPECT_EQ(user.email, "");
  EXPECT_EQ(encodeRow<AppUser>(user).value("email"), QJsonValue(""));
  EXPECT_EQ(user.name, std::nullopt);
  EXPECT_EQ(decodeRow<AppUser>(jsonObject(R"({"user_id":"u"})")).permissionVersion, 1);

  // The id and the name are enough for an employee; the join date, like the creation time, becomes
  // the time of decoding.
  const Employee employee = decodeRow<Employee>(jsonObject(R"({"employee_id":"e","name":"n"})"));
  EXPECT_EQ(employee.createdAt, now);
  EXPECT_EQ(employee.joinDate, now);
  EXPECT_TRUE(employee.isActive);
  EXPECT_EQ(employee.monthlySalary, 0.0);
  EXPECT_EQ(employee.ownerUid, "");
  EXPECT_EQ(decodeRow<Employee>(jsonObject(R"({"employee_id":"e","name":"n","deleted_at":"x"})")).deletedAt,
            std::nullopt);
}

TEST_F(ReadDefaults, EachTableReadsItsOwnDefaults) {
  const Sale sale = decodeRow<Sale>(jsonObject(
      R"({"sale_id":"S","owner_uid":"o","pending_balance":0,"lines":[{"quantity":1}],"payments":[{"amount":1}]})"));
  EXPECT_EQ(sale.lines[0].rate, 0.0);
  EXPECT_EQ(sale.lines[0].dateTime, y2020);
  // The default is spelled "Cash" for a payment inside a sale but "cash" for a customer payment
  // entry, checked below.
  EXPECT_EQ(sale.payments[0].method, "Cash");
  EXPECT_FALSE(sale.payments[0].paymentId.isEmpty());
  const QJsonObject paymentWithoutId = jsonObject(R"({"amount":1})");
  // A missing payment id is made up at each decoding, so decoding the same row twice gives two
  // different payments.
  EXPECT_NE(decodeRow<CustomerPayment>(paymentWithoutId).paymentId,
            decodeRow<CustomerPayment>(paymentWithoutId).paymentId);
  EXPECT_EQ(decodeRow<CustomerPaymentEntry>(jsonObject(R"({"payment_id":"p","owner_uid":"o","amount":1})")).method,
            "cash");

  // The key columns may be absent here without an error, and no id is generated for them.
  const CustomerItemPrice price =
      decodeRow<CustomerItemPrice>(jsonObject(R"({"price":5,"updated_at":"2024-01-02T00:00:00Z"})"));
  EXPECT_EQ(price.priceId, "");
  EXPECT_EQ(price.ownerUid, "");
  EXPECT_EQ(price.customerKey, "");
  EXPECT_EQ(price.itemName, "");
  EXPECT_EQ(price.updatedAt, DateTime::utc(2024, 1, 2));

  const Item item = decodeRow<Item>(jsonObject(R"({"item_id":"i","owner_uid":"o","name":"n","quantity":1,"price":2,
      "price_history":[{"price":7}]})"));
  EXPECT_EQ(item.category, "");
  ASSERT_EQ(item.priceHistory.size(), 1);
  EXPECT_EQ(item.priceHistory[0].purchaseId, "");
  EXPECT_EQ(item.priceHistory[0].quantity, 0.0);
  EXPECT_EQ(item.priceHistory[0].timestamp, y2020);
  EXPECT_TRUE(decodeRow<Item>(jsonObject(R"({"item_id":"i","owner_uid":"o","name":"n","quantity":1,"price":2})"))
                  .priceHistory.isEmpty());

  // The record has one time, edited_at, which is written to created_at and updated_at as well.
  const ItemEditHistory edit =
      decodeRow<ItemEditHistory>(jsonObject(R"({"edit_id":"e","item_id":"i","edited_at":"2024-01-02T00:00:00Z"})"));
  EXPECT_EQ(edit.ownerUid, "");
  const QJsonObject editRow = encodeRow<ItemEditHistory>(edit);
  EXPECT_EQ(editRow.value("created_at"), editRow.value("edited_at"));
  EXPECT_EQ(editRow.value("updated_at"), editRow.value("edited_at"));

  const StockBatch batch = decodeRow<StockBatch>(jsonObject(R"({"batch_id":"b"})"));
  EXPECT_EQ(batch.sourceType, StockSourceType::purchase);
  EXPECT_EQ(batch.ownerUid, "");
  // The sign is dropped in both directions: -3 reads as 3 and is written as 3.
  const StockMovement movement = decodeRow<StockMovement>(jsonObject(R"({"quantity":-3})"));
  EXPECT_EQ(movement.movementId, "");
  EXPECT_EQ(movement.type, StockMovementType::stockIn);
  EXPECT_EQ(movement.sourceType, StockMovementSourceType::system);
  EXPECT_EQ(movement.quantity, 3.0);
  EXPECT_EQ(decodeRow<StockMovement>(jsonObject("{}")).quantity, 0.0);
  StockMovement outbound = sample<StockMovement>();
  outbound.quantity = -3;
  EXPECT_EQ(encodeRow<StockMovement>(outbound).value("quantity"), QJsonValue(3.0));
  outbound.quantity = -0.0;
  // -0.0 compares equal to 0.0, so an ordinary comparison would miss a minus sign that is left;
  // signbit sees it.
  EXPECT_FALSE(std::signbit(encodeRow<StockMovement>(outbound).value("quantity").toDouble()));

  // synced_to_inventory stands in when add_to_inventory is absent. When both are there,
  // add_to_inventory decides, as the false in the last of these rows shows.
  const PurchaseLine line =
      decodeRow<PurchaseLine>(jsonObject(R"({"quantity":1,"price":2,"paid_amount":0,"synced_to_inventory":true})"));
  EXPECT_TRUE(line.addToInventory);
  EXPECT_FALSE(line.lineId.isEmpty());
  EXPECT_NE(line.lineId, decodeRow<PurchaseLine>(jsonObject(R"({"quantity":1,"price":2,"paid_amount":0})")).lineId);
  EXPECT_FALSE(decodeRow<PurchaseLine>(jsonObject(R"({"quantity":1,"price":2,"paid_amount":0,
      "synced_to_inventory":true,"add_to_inventory":false})"))
                   .addToInventory);

  const QJsonObject payment = jsonObject(R"({"payment_id":"p","owner_uid":"o","amount":1})");
  // An unknown payment type is no error but reads as cash, and case counts: "BANK" and "Cheque"
  // are unknown, while bank and cheque are recognised below.
  for (const QJsonValue& type : {QJsonValue(), QJsonValue(QJsonValue::Null), QJsonValue("BANK"), QJsonValue("Cheque"),
                                 QJsonValue("cash"), QJsonValue("card")}) {
    QJsonObject row = payment;
    if (!type.isUndefined()) row.insert("type", type);
    EXPECT_EQ(decodeRow<Payment>(row).type, PaymentType::cash);
  }
  EXPECT_EQ(decodeRow<Payment>(with(payment, "type", "bank")).type, PaymentType::bank);
  EXPECT_EQ(decodeRow<Payment>(with(payment, "type", "cheque")).type, PaymentType::cheque);
  // Null means that there is no cheque date, but an unreadable text gives 2020, so the two stay
  // distinguishable.
  EXPECT_EQ(decodeRow<Payment>(with(payment, "cheque_date", QJsonValue::Null)).chequeDate, std::nullopt);
  EXPECT_EQ(decodeRow<Payment>(with(payment, "cheque_date", "soon")).chequeDate, std::optional<DateTime>(y2020));
  EXPECT_EQ(decodeRow<Payment>(payment).createdAt, y2020);

  // An unreadable created_at falls back to 2020; a missing one would be an error for a party.
  const Party party = decodeRow<Party>(
      jsonObject(R"({"party_id":"p","owner_uid":"o","name":"n","created_at":"bad","updated_at":"2024-01-02"})"));
  EXPECT_EQ(party.createdAt, y2020);
  EXPECT_EQ(party.updatedAt, DateTime::local(2024, 1, 2));

  // With no party_id in the row, the party's name serves as its id.
  EXPECT_EQ(decodeRow<PartyBalanceEntry>(jsonObject(R"({"party_name":"PA-9"})")).partyId, "PA-9");
  EXPECT_EQ(decodeRow<PartyBalanceEntry>(jsonObject("{}")).partyId, "");

  const FactoryExpense expense =
      decodeRow<FactoryExpense>(jsonObject(R"({"factory_expense_id":"f","owner_uid":"o","lines":[{"name":"x"}]})"));
  EXPECT_EQ(expense.date, y2020);
  // A missing expense value stays without a value instead of turning into 0.
  EXPECT_EQ(expense.lines[0].expenseValue, std::nullopt);
  EXPECT_EQ(expense.lines[0].linkedPurchaseId, "");
  EXPECT_EQ(expense.lines[0].linkedPurchaseLineId, "");
}

TEST_F(ReadDefaults, StaffRowsFollowTheirRecordsRules) {
  const AttendanceRecord record = decodeRow<AttendanceRecord>(jsonObject(R"({"attendance_id":"a","employee_id":"e"})"));
  // The day falls back to today's local midnight, while the check-in time keeps the half past
  // twelve of the clock.
  EXPECT_EQ(record.date, DateTime::local(2025, 6, 1));
  EXPECT_EQ(record.checkInTime, now);
  EXPECT_EQ(record.status, "present");
  EXPECT_EQ(record.markedBy, "admin");
  EXPECT_FALSE(record.isLocked);
  // The day written as its local midnight reads back as the same day.
  AttendanceRecord written = sample<AttendanceRecord>();
  written.date = DateTime::local(2024, 3, 15);
  EXPECT_EQ(decodeRow<AttendanceRecord>(encodeRow<AttendanceRecord>(written)).date, DateTime::local(2024, 3, 15));

  QJsonObject month = encodeRow<EmployeeSalaryMonth>(
      EmployeeSalaryMonth::create("e", 2024, 4, 3000, "o", SalaryDayCounts{10, 0, 0, 0}, QString("m")));
  // Decoded from the untouched row, as the reference for the second reading.
  const double rule = decodeRow<EmployeeSalaryMonth>(month).calculatedSalary;
  // A wrong figure in the row must have no effect: the salary is worked out anew while decoding,
  // so the 999 is ignored.
  month.insert("calculated_salary", 999);
  month.remove("status");
  month.remove("paid_amount");
  const EmployeeSalaryMonth read = decodeRow<EmployeeSalaryMonth>(month);
  EXPECT_EQ(read.calculatedSalary, rule);
  // Rules out that the reference itself happens to be 999, which would make the check above
  // meaningless.
  EXPECT_NE(read.calculatedSalary, 999.0);
  EXPECT_EQ(read.status, "pending");
  EXPECT_EQ(read.paidAmount, 0.0);
  EXPECT_EQ(read.year, 2024);
}

TEST_F(ReadDefaults, AccessRowsFillWhatTheRowLeavesOut) {
  // Versions are cut to whole numbers here too, 2.5 to 2, and a missing role id is generated at
  // each decoding.
  const Role role = decodeRow<Role>(jsonObject(R"({"permission_version":2.5})"));
  EXPECT_EQ(role.permissionVersion, 2);
  EXPECT_FALSE(role.isSystemRole);
  EXPECT_NE(role.roleId, decodeRow<Role>(jsonObject("{}")).roleId);
  EXPECT_EQ(role.name, "");

  const UserPermissionOverride override_ =
      decodeRow<UserPermissionOverride>(jsonObject(R"({"version":2.9,"reason":null})"));
  // An override that does not say whether it allows reads as a refusal.
  EXPECT_FALSE(override_.allowed);
  EXPECT_EQ(override_.version, 2);
  EXPECT_EQ(override_.reason, std::nullopt);
  EXPECT_EQ(decodeRow<UserPermissionOverride>(jsonObject("{}")).version, 1);
  EXPECT_EQ(decodeRow<RolePermission>(jsonObject(R"({"updated_at":"bad"})")).updatedAt, now);
  EXPECT_FALSE(decodeRow<RolePermission>(jsonObject("{}")).rolePermissionId.isEmpty());
  EXPECT_EQ(decodeRow<Permission>(jsonObject(R"({"deleted_at":"bad"})")).deletedAt, std::nullopt);

  // A token of blanks is replaced by a marker that ends in the row's token_id, here abc. A null
  // max_uses reads as 1, not as unlimited.
  const QRLoginToken blank = decodeRow<QRLoginToken>(jsonObject(R"({"token_id":"abc","token":"  ","max_uses":null})"));
  EXPECT_EQ(blank.token, "__redacted_qr_token__abc");
  EXPECT_EQ(blank.maxUses, std::optional<std::int64_t>(1));
  EXPECT_EQ(blank.credentialType, "qr");
  EXPECT_EQ(blank.useCount, 0);
  EXPECT_EQ(blank.createdAt, now);
  const QRLoginToken noId = decodeRow<QRLoginToken>(jsonObject(R"({"max_uses":2.0,"expires_at":"bad"})"));
  // The marker uses the id from the row, not the generated one, so it has no ending here although
  // tokenId is filled.
  EXPECT_EQ(noId.token, "__redacted_qr_token__");
  EXPECT_FALSE(noId.tokenId.isEmpty());
  EXPECT_EQ(noId.maxUses, std::optional<std::int64_t>(2));
  EXPECT_EQ(noId.expiresAt, std::nullopt);
  // Blanks around a token are trimmed.
  EXPECT_EQ(decodeRow<QRLoginToken>(jsonObject(R"({"token":" text "})")).token, "text");
}

TEST_F(ReadDefaults, QRTokenRowCarriesTheTimeOfEncoding) {
  const QRLoginToken token = sample<QRLoginToken>();
  const QJsonObject row = encodeRow<QRLoginToken>(token);
  // Fails when a column is added to the row or dropped from it, which the comparisons of single
  // columns would not notice.
  EXPECT_EQ(row.size(), 15);
  EXPECT_EQ(row.value("updated_at").toString(), now.toUtcIso8601String());
  EXPECT_EQ(row.value("token").toString(), token.token);
  // Every other field survives the row.
  EXPECT_EQ(encodeRow<QRLoginToken>(decodeRow<QRLoginToken>(row)), row);
}

}  // namespace
