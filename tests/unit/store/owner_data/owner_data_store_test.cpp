/*
 * Checks the store operations that act on an owner's data as a whole: inspecting which collections
 * hold rows, moving rows from one owner to another and wiping everything. Sample records come from
 * newRecord, one specialization per type, and the fixture's put writes them under any owner
 * without regard to the scope. forEachType then runs the same check over a list of record types,
 * so a type added to a list is covered as soon as it has a newRecord. The fixture fixes the clock
 * and binds the store to "account", while the rows to be moved belong to "guest".
 */
#include "common/temp_store.h"
#include "domain/customer_keys.h"
#include "base/ids.h"
#include "records/app_setting.h"
#include "records/business_mutation_outbox.h"
#include "records/customer.h"
#include "records/customer_item_price.h"
#include "records/customer_payment_entry.h"
#include "records/item.h"
#include "records/item_edit_history.h"
#include "records/sale.h"
#include "records/stock_batch.h"
#include "records/stock_movement.h"

#include <tuple>

namespace {

// The sixteen collections that carry an owner's business data.
using BusinessRecords = std::tuple<Party, Purchase, Payment, Sale, Item, ItemEditHistory, Customer,
                                   CustomerPaymentEntry, FactoryExpense, PartyBalanceEntry, Employee, AttendanceRecord,
                                   EmployeeSalaryMonth, StockBatch, StockMovement, CustomerItemPrice>;
using AccessRecords =
    std::tuple<Permission, Role, RolePermission, UserPermissionOverride, AppUser, CachedPermissions, QRLoginToken>;

// Declared without a body, so a type used in the lists without its own specialization fails at
// link time and is not skipped in silence.
template <class R>
R newRecord();
template <>
Party newRecord() {
  return Party::create("Ali", "");
}
template <>
Purchase newRecord() {
  // Carries one line, so the purchase that is moved and wiped is not an empty shell.
  return Purchase::create(1, DateTime::now(), "Ali", "p", {PurchaseLine::create()});
}
template <>
Payment newRecord() {
  return Payment::create(1, DateTime::now(), "Ali", "p", "", 5, PaymentType::cash, std::nullopt, std::nullopt);
}
template <>
Sale newRecord() {
  return Sale::create();
}
template <>
Item newRecord() {
  return Item::create("Steel", "Rod", 10, 1);
}
template <>
ItemEditHistory newRecord() {
  return ItemEditHistory::create();
}
template <>
Customer newRecord() {
  return Customer::create("Bilal", "");
}
template <>
CustomerPaymentEntry newRecord() {
  return CustomerPaymentEntry::create();
}
template <>
FactoryExpense newRecord() {
  return FactoryExpense::create(DateTime::now(), {ExpenseLine::create("Oil", 1.0)});
}
template <>
PartyBalanceEntry newRecord() {
  return PartyBalanceEntry::create(5, "", "p");
}
template <>
Employee newRecord() {
  return Employee::create("Guard", "", std::nullopt, 100);
}
template <>
AttendanceRecord newRecord() {
  return AttendanceRecord::create("e", std::nullopt, "");
}
template <>
EmployeeSalaryMonth newRecord() {
  return EmployeeSalaryMonth::create("e", 2026, 3, 100);
}
template <>
StockBatch newRecord() {
  return StockBatch::create();
}
template <>
StockMovement newRecord() {
  return StockMovement::create();
}
CustomerItemPrice guestPrice(const QString& itemId) {
  CustomerItemPrice p = CustomerItemPrice::create();
  p.customerKey = "cust-1";
  p.itemId = itemId;
  // The price id is derived from owner, customer and item. A row that changes owner therefore
  // needs a new id, which is what sets prices apart from the other collections in the move tests.
  p.priceId = customerItemPriceId("guest", p.customerKey, p.itemId);
  p.price = 12;
  return p;
}
template <>
CustomerItemPrice newRecord() {
  // A fresh item id each time gives each price its own key; with a fixed one, the tombstone in the
  // move test would overwrite the live row and leave one row where two are expected.
  return guestPrice(newId());
}
template <>
Permission newRecord() {
  return Permission::create("view", "", "sales.view", "", "sales");
}
template <>
Role newRecord() {
  return Role::create("Admin", "");
}
template <>
RolePermission newRecord() {
  return RolePermission::create("p", "sales.view", "r");
}
template <>
UserPermissionOverride newRecord() {
  return UserPermissionOverride::create(true, "", "", "sales.view", "u", std::nullopt);
}
template <>
AppUser newRecord() {
  return AppUser::create("user-1", "", std::nullopt, "r", true);
}
template <>
CachedPermissions newRecord() {
  return CachedPermissions::create("user-1", "", {}, std::nullopt, 1, false);
}
template <>
QRLoginToken newRecord() {
  return QRLoginToken::create(std::nullopt, std::nullopt, 1, std::nullopt, "", std::nullopt, std::nullopt, "QZ-secret");
}

class OwnerDataStoreTest : public TempStoreTest {
protected:
  // The base set-up comes first because storeFor needs what it prepares. The clock is fixed before
  // any record is made, so times taken from now() during a test are all equal.
  void SetUp() override {
    TempStoreTest::SetUp();
    Clock::setFixed(DateTime::local(2026, 3, 5, 10, 0));
    storeFor("account");
  }

  // Writes the row as it is, under `owner` (no owner scope involved).
  template <class R>
  R put(R row, const QString& owner, bool deleted = false) {
    // Goes through the schema because the owner is set the same way for any record type, whether
    // or not the type belongs to the business data.
    R::schema().setOwner(row, owner);
    // Types without a deleted member ignore the argument, so callers can ask for a tombstone of
    // any type and simply get a second row.
    if constexpr (requires { row.deleted; }) row.deleted = deleted;
    QList<R> one{row};
    // Types with a key are written by it and replace a row with the same key; the others are
    // written by local id. The element of the list is returned, not the argument, because the
    // caller needs the local id that the store fills in.
    if (R::schema().hasKey()) store().putAllByKey(one);
    else store().putAllById(one);
    return one.first();
  }
  template <class R>
  int owned(const QString& owner) {
    // Filters on the owner column alone, so tombstones are counted and the current scope plays no
    // part.
    return store().count<R>({Filter::equals(QStringLiteral("ownerUid"), owner)});
  }
  template <class Tuple, class F>
  static void forEachType(F f) {
    // Builds a tuple of default records and calls f once for each, in the order of the list. The
    // values are only a way to pass the type, which f gets back with decltype, so each listed type
    // must be default-constructible.
    std::apply([&](auto... none) { (f(none), ...); }, Tuple{});
  }
  int writes() { return store().database().writeTransactionCount(); }
};

TEST_F(OwnerDataStoreTest, InspectionTellsWhichCollectionsHoldTheOwnersRows) {
  auto& s = store();
  EXPECT_EQ(s.inspectOwnedData("guest"), OwnedDataPresence::none());
  put(newRecord<PartyBalanceEntry>(), "guest");  // balances are not inspected
  EXPECT_FALSE(s.inspectOwnedData("guest").any());

  // A collection holding nothing but deleted rows still counts as data, since those deletions
  // belong to the owner too.
  put(newRecord<Party>(), "guest", true);  // a tombstone counts
  put(newRecord<StockMovement>(), "guest");
  put(newRecord<CustomerItemPrice>(), "guest");
  // Spaces round the owner are trimmed, so this finds the "guest" rows. Trimming leaves nothing of
  // an all-blank owner, and that gives none further down.
  const OwnedDataPresence p = s.inspectOwnedData("  guest ");
  EXPECT_TRUE(p.has<Party>());
  EXPECT_TRUE(p.has<StockMovement>());
  EXPECT_TRUE(p.has<CustomerItemPrice>());
  EXPECT_FALSE(p.has<Purchase>());
  EXPECT_FALSE(p.has<ItemEditHistory>());
  EXPECT_EQ(s.inspectOwnedData("   "), OwnedDataPresence::none());
  EXPECT_FALSE(s.inspectOwnedData("Guest").any());  // owner uids compare case-sensitively
}

TEST_F(OwnerDataStoreTest, ReStampingMovesEveryBusinessCollectionAndLeavesTheRestAlone) {
  auto& s = store();
  QMap<QString, std::int64_t> localIds;
  forEachType<BusinessRecords>([&](auto none) {
    using R = decltype(none);
    // Only the live row's local id is remembered. It is put first, and the check after the move
    // takes the first row found, so the order of these two writes matters.
    const R live = put(newRecord<R>(), "guest");
    put(newRecord<R>(), "guest", true);
    localIds.insert(R::schema().collection(), R::schema().localId(live));
  });
  // One row of each access type under the guest serves as a control: the move must leave these
  // where they are.
  forEachType<AccessRecords>([&](auto none) { put(newRecord<decltype(none)>(), "guest"); });
  BusinessMutationOutbox command;
  command.commandUuid = "cmd-1";
  command.commandType = "sale.save";
  put(command, "guest");
  s.saveAppSetting("settings_guest_app_name", "Guest Shop");
  s.saveAppSetting("settings_account_app_name", "Old Name");
  s.saveAppSetting("settings_guestx_other", "not the guest's");

  s.reStampOwnerUid("guest", "account");

  forEachType<BusinessRecords>([&](auto none) {
    using R = decltype(none);
    const QString name = R::schema().collection();
    EXPECT_EQ(owned<R>("guest"), 0) << name.toStdString();
    // Two rows under the account and none under the guest show a move, not a copy, and one that
    // takes deleted rows along.
    EXPECT_EQ(owned<R>("account"), 2) << name.toStdString();  // the live row and the tombstone
    // Written over themselves: the live row keeps its local id and its update time.
    const QList<R> rows =
        s.template findAll<R>({Filter::equals(QStringLiteral("ownerUid"), QStringLiteral("account"))});
    EXPECT_EQ(R::schema().localId(rows.first()), localIds.value(name)) << name.toStdString();
    if constexpr (requires { rows.first().updatedAt; }) {
      EXPECT_EQ(rows.first().updatedAt, DateTime::now());
    }
  });
  EXPECT_TRUE(s.inspectOwnedData("account").has<ItemEditHistory>());
  EXPECT_FALSE(s.inspectOwnedData("guest").any());

  // Every price id is derived anew for the new owner.
  for (const CustomerItemPrice& price : s.findAll<CustomerItemPrice>({}))
    EXPECT_EQ(price.priceId, customerItemPriceId("account", price.customerKey, price.itemId));

  // Settings are copied (overwriting the account's older value); the old ones stay.
  EXPECT_EQ(s.loadAppSetting("settings_account_app_name"), "Guest Shop");
  EXPECT_EQ(s.loadAppSetting("settings_guest_app_name"), "Guest Shop");
  EXPECT_FALSE(s.loadAppSetting("settings_account_x_other").has_value());

  // The outbox and the access records keep the guest.
  EXPECT_EQ(owned<BusinessMutationOutbox>("guest"), 1);
  forEachType<AccessRecords>([&](auto none) {
    using R = decltype(none);
    EXPECT_EQ(owned<R>("guest"), 1) << R::schema().collection().toStdString();
  });
}

// Both owners have a price for cust-1 and item-1. Deriving the guest price's id anew for the
// account gives the id the account's row already has, so the moved content, 12, lands on that row
// and replaces 99.
TEST_F(OwnerDataStoreTest, AMovedPriceReplacesTheAccountsPriceWithTheSameId) {
  auto& s = store();
  CustomerItemPrice accountPrice = guestPrice("item-1");
  accountPrice.priceId = customerItemPriceId("account", "cust-1", "item-1");
  accountPrice.price = 99;
  // Assigned back to get the local id given on writing, which the check below compares.
  accountPrice = put(accountPrice, "account");
  const CustomerItemPrice guestRow = put(guestPrice("item-1"), "guest");

  s.reStampOwnerUid("guest", "account");

  const CustomerItemPrice replaced = *s.getByKey<CustomerItemPrice>(accountPrice.priceId);
  EXPECT_EQ(replaced.price, 12);  // the moved content
  // The account's row was overwritten in place: it has the guest's price but its own local id.
  EXPECT_EQ(replaced.id, accountPrice.id);
  // In a clash the guest's row stays under its old id and owner. Without one, as in the test
  // above, no price is left under the guest.
  const CustomerItemPrice leftBehind = *s.getByKey<CustomerItemPrice>(guestRow.priceId);
  EXPECT_EQ(leftBehind.ownerUid, "guest");
  EXPECT_EQ(leftBehind.id, guestRow.id);
}

// A move opens its write transaction before it knows whether there is anything to move, so the
// count goes up by exactly one even with no rows.
TEST_F(OwnerDataStoreTest, ReStampingAnOwnerWithoutDataRunsOneEmptyTransaction) {
  const int before = writes();
  store().reStampOwnerUid("nobody", "account");
  EXPECT_EQ(writes(), before + 1);
  EXPECT_FALSE(store().inspectOwnedData("account").any());
}

TEST_F(OwnerDataStoreTest, TheWipeEmptiesEveryCollectionAndKeepsTheHandleAndScope) {
  auto& s = store();
  forEachType<BusinessRecords>([&](auto none) { put(newRecord<decltype(none)>(), "account"); });
  // The access rows belong to "other", not to the owner in scope, so the empty counts below show
  // that the wipe goes beyond the bound owner.
  forEachType<AccessRecords>([&](auto none) { put(newRecord<decltype(none)>(), "other"); });
  BusinessMutationOutbox command;
  command.commandUuid = "cmd-1";
  put(command, "account");
  s.saveAppSetting("offline_mode", "true");
  // The address is compared after the wipe: the database object must be the same one, so code that
  // holds a reference to it can go on using it.
  SqliteDatabase* handle = &s.database();

  s.clearAll();

  EXPECT_EQ(&s.database(), handle);
  EXPECT_EQ(s.currentOwnerUid(), "account");
  forEachType<BusinessRecords>([&](auto none) {
    using R = decltype(none);
    // Counts without a filter, so rows of any owner, deleted ones included, would show.
    EXPECT_EQ(s.template count<R>(), 0) << R::schema().collection().toStdString();
  });
  forEachType<AccessRecords>([&](auto none) {
    using R = decltype(none);
    EXPECT_EQ(s.template count<R>(), 0) << R::schema().collection().toStdString();
  });
  EXPECT_EQ(s.count<BusinessMutationOutbox>(), 0);
  EXPECT_EQ(s.count<AppSetting>(), 0);
  EXPECT_FALSE(s.loadAppSetting("offline_mode").has_value());
  EXPECT_TRUE(s.loadParties().isEmpty());
  EXPECT_TRUE(s.loadOpenBusinessMutations().isEmpty());

  // Still usable afterwards.
  Party p = Party::create("After", "");
  // Works without binding an owner again, which it could not if the wipe had dropped the scope or
  // the tables.
  s.upsertParty(p);
  EXPECT_EQ(s.loadParties().size(), 1);
}

}  // namespace
