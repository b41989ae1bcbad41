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
// database files were made in this order: append new collections at the end).
using AllCollections =
    TypeList<AppSetting, Item, ItemEditHistory, Party, Customer, Purchase, Payment, Sale, FactoryExpense,
             CustomerPaymentEntry, PartyBalanceEntry, Employee, AttendanceRecord, EmployeeSalaryMonth, StockBatch,
             StockMovement, CustomerItemPrice, BusinessMutationOutbox, Permission, Role, RolePermission,
             UserPermissionOverride, AppUser, CachedPermissions, QRLoginToken>;
