#pragma once

#include "base/type_list.h"
#include "records/app_setting.h"
#include "records/app_user.h"
#include "records/attendance_record.h"
#include "records/business_mutation_outbox.h"
#include "records/cached_permissions.h"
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

// Every collection of the local database, in the order their tables are created (existing
// database files were made in this order: append new collections at the end). The list is a
// macro so that code can also be stated once per collection where a type list cannot reach (the
// store compiles its operations once per collection, store/store_core.h).
#define MEROVANE_FOR_EACH_COLLECTION(X)                                                                       \
  X(AppSetting)                                                                                               \
  X(Item) X(ItemEditHistory) X(Party) X(Customer) X(Purchase) X(Payment) X(Sale) X(FactoryExpense)            \
      X(CustomerPaymentEntry) X(PartyBalanceEntry) X(Employee) X(AttendanceRecord) X(EmployeeSalaryMonth)     \
          X(StockBatch) X(StockMovement) X(CustomerItemPrice) X(BusinessMutationOutbox) X(Permission) X(Role) \
              X(RolePermission) X(UserPermissionOverride) X(AppUser) X(CachedPermissions) X(QRLoginToken)

#define MEROVANE_COLLECTION_IN_LIST(R) , R
using AllCollections = WithoutFirst<TypeList<void MEROVANE_FOR_EACH_COLLECTION(MEROVANE_COLLECTION_IN_LIST)>>;
#undef MEROVANE_COLLECTION_IN_LIST
