#include "store/owner_data_store.h"

#include "records/app_user.h"
#include "records/cached_permissions.h"
#include "records/permission.h"
#include "records/qr_login_token.h"
#include "records/role.h"
#include "records/role_permission.h"
#include "records/user_permission_override.h"
#include "domain/customer_keys.h"
#include "records/app_setting.h"
#include "records/business_mutation_outbox.h"
#include "records/customer.h"
#include "records/customer_item_price.h"
#include "records/customer_payment_entry.h"
#include "records/attendance_record.h"
#include "records/employee.h"
#include "records/employee_salary_month.h"
#include "records/factory_expense.h"
#include "records/item.h"
#include "records/item_edit_history.h"
#include "records/party.h"
#include "records/party_balance_entry.h"
#include "records/payment.h"
#include "records/purchase.h"
#include "records/sale.h"
#include "records/stock_batch.h"
#include "records/stock_movement.h"
#include "store/store_core.h"

bool OwnedDataPresence::any() const { return !(*this == none()); }

OwnerDataStore::OwnerDataStore(StoreCore& core) : core_(core) {}

template <class R>
bool OwnerDataStore::owns(const QString& ownerUid) {
  return core_.findFirst<R>({Filter::equals(R::schema().ownerColumn(), ownerUid)}).has_value();
}

OwnedDataPresence OwnerDataStore::inspectOwnedData(const QString& ownerUid) {
  core_.database();
  const QString owner = ownerUid.trimmed();
  if (owner.isEmpty()) return OwnedDataPresence::none();
  OwnedDataPresence p;
  p.hasParties = owns<Party>(owner);
  p.hasPurchases = owns<Purchase>(owner);
  p.hasPayments = owns<Payment>(owner);
  p.hasSales = owns<Sale>(owner);
  p.hasItems = owns<Item>(owner);
  p.hasCustomers = owns<Customer>(owner);
  p.hasCustomerPaymentEntries = owns<CustomerPaymentEntry>(owner);
  p.hasFactoryExpenses = owns<FactoryExpense>(owner);
  p.hasEmployees = owns<Employee>(owner);
  p.hasAttendanceRecords = owns<AttendanceRecord>(owner);
  p.hasSalaryMonths = owns<EmployeeSalaryMonth>(owner);
  p.hasStockBatches = owns<StockBatch>(owner);
  p.hasStockMovements = owns<StockMovement>(owner);
  p.hasCustomerItemPrices = owns<CustomerItemPrice>(owner);
  p.hasItemEditHistory = owns<ItemEditHistory>(owner);
  return p;
}

// Re-owns the rows and writes them over themselves by local id.
template <class R>
void OwnerDataStore::moveOwner(const QString& fromUid, const QString& toUid) {
  const auto& s = R::schema();
  QList<R> rows = core_.findAll<R>({Filter::equals(s.ownerColumn(), fromUid)});
  if (rows.isEmpty()) return;
  for (R& row : rows) s.setOwner(row, toUid);
  core_.putAllById(rows);
}

// A price's id is derived from its owner, so it is derived anew; the rows are written by key,
// so a price the new owner already holds under that id takes the moved content, and the
// guest's own row then stays behind unchanged.
void OwnerDataStore::moveCustomerItemPrices(const QString& fromUid, const QString& toUid) {
  QList<CustomerItemPrice> rows = core_.findAll<CustomerItemPrice>({Filter::equals(QStringLiteral("ownerUid"), fromUid)});
  if (rows.isEmpty()) return;
  for (CustomerItemPrice& row : rows) {
    row.ownerUid = toUid;
    row.priceId = customerItemPriceId(toUid, row.customerKey, row.itemId);
  }
  core_.putAllByKey(rows);
}

void OwnerDataStore::copyPerUserSettings(const QString& fromUid, const QString& toUid) {
  const QString oldPrefix = QStringLiteral("settings_") + fromUid + QLatin1Char('_');
  const QString newPrefix = QStringLiteral("settings_") + toUid + QLatin1Char('_');
  QList<AppSetting> copies;
  for (const AppSetting& row : core_.findAll<AppSetting>({Filter::prefix(QStringLiteral("key"), oldPrefix)})) {
    AppSetting copy;
    copy.key = newPrefix + row.key.mid(oldPrefix.size());
    copy.value = row.value;
    copies.append(copy);
  }
  if (!copies.isEmpty()) core_.putAllByKey(copies);
}

void OwnerDataStore::reStampOwnerUid(const QString& fromUid, const QString& toUid) {
  core_.database().write([&] {
    moveOwner<Party>(fromUid, toUid);
    moveOwner<Purchase>(fromUid, toUid);
    moveOwner<Payment>(fromUid, toUid);
    moveOwner<Sale>(fromUid, toUid);
    moveOwner<Item>(fromUid, toUid);
    moveOwner<Customer>(fromUid, toUid);
    moveOwner<CustomerPaymentEntry>(fromUid, toUid);
    moveOwner<FactoryExpense>(fromUid, toUid);
    moveOwner<PartyBalanceEntry>(fromUid, toUid);
    moveOwner<Employee>(fromUid, toUid);
    moveOwner<AttendanceRecord>(fromUid, toUid);
    moveOwner<EmployeeSalaryMonth>(fromUid, toUid);
    moveOwner<StockBatch>(fromUid, toUid);
    moveOwner<StockMovement>(fromUid, toUid);
    moveCustomerItemPrices(fromUid, toUid);
    moveOwner<ItemEditHistory>(fromUid, toUid);
    copyPerUserSettings(fromUid, toUid);
  });
}

void OwnerDataStore::clearAll() {
  core_.database().write([&] {
    core_.clear<Party>();
    core_.clear<Purchase>();
    core_.clear<Payment>();
    core_.clear<Sale>();
    core_.clear<Item>();
    core_.clear<ItemEditHistory>();
    core_.clear<Customer>();
    core_.clear<FactoryExpense>();
    core_.clear<CustomerPaymentEntry>();
    core_.clear<PartyBalanceEntry>();
    core_.clear<AppSetting>();
    core_.clear<Employee>();
    core_.clear<AttendanceRecord>();
    core_.clear<EmployeeSalaryMonth>();
    core_.clear<StockBatch>();
    core_.clear<StockMovement>();
    core_.clear<CustomerItemPrice>();
    core_.clear<BusinessMutationOutbox>();
    core_.clear<Permission>();
    core_.clear<Role>();
    core_.clear<RolePermission>();
    core_.clear<UserPermissionOverride>();
    core_.clear<AppUser>();
    core_.clear<CachedPermissions>();
    core_.clear<QRLoginToken>();
  });
}
