#pragma once

#include "records/attendance_record.h"
#include "records/customer.h"
#include "records/customer_payment.h"
#include "records/employee.h"
#include "records/employee_salary_month.h"
#include "records/factory_expense.h"
#include "records/item.h"
#include "records/item_edit_history.h"
#include "records/party.h"
#include "records/payment.h"
#include "records/purchase.h"
#include "records/sale.h"
#include "records/stock_batch.h"
#include "state/customer_item_price_list.h"
#include "state/stock_journal.h"
#include "store/purchase_store.h"

#include <QHash>
#include <QList>

// The record lists of the bound scope that the business state holds. As loaded they hold the live
// rows only, except the item edit history, the stock journal (every entry, in its held form) and
// the remembered prices (every row) and the attendance records and salary months (every row updated since 2000, deleted
// ones included). Soft deletes made during the session stay in the lists, flagged, until the next load, so every reader
// filters on `deleted`.
struct BusinessLists {
  QList<Party> parties;
  QList<Purchase> purchases;
  QList<Payment> payments;
  QList<Sale> sales;
  QList<Item> items;
  QList<ItemEditHistory> itemEditHistory;
  QList<Customer> customers;
  QList<CustomerPayment> customerPayments;
  QList<FactoryExpense> factoryExpenses;
  PartyBalanceMap partyBalances;
  QList<StockBatch> stockBatches;
  StockJournal stockJournal;
  CustomerItemPriceList customerItemPrices;
  QList<Employee> employees;
  QList<AttendanceRecord> attendanceRecords;
  QList<EmployeeSalaryMonth> salaryMonths;
};
