#pragma once

#include "records/attendance_record.h"
#include "records/customer.h"
#include "records/customer_item_price.h"
#include "records/customer_payment_entry.h"
#include "records/employee.h"
#include "records/employee_salary_month.h"
#include "records/factory_expense.h"
#include "records/item.h"
#include "records/item_edit_history.h"
#include "records/party.h"
#include "records/purchase.h"
#include "records/sale.h"
#include "records/stock_batch.h"
#include "records/stock_movement.h"

#include <QList>
#include <vector>

class LocalStorageService;

// The large-shop data set the benchmarks share: three years of a busy wholesale and retail shop,
// made the same way on every run from a fixed seed, so that figures from different benchmarks
// and runs speak of the same data. Records are entered by a handful of users on a handful of
// devices (their audit fields say so); a few wait for review.
struct LargeShop {
  static constexpr int kItems = 10000;
  static constexpr int kStockBatches = 50000;  // one per purchase line taken into stock, the rest by hand
  static constexpr int kSales = 100000;
  static constexpr int kSaleLines = 5;  // per sale, each with its stock batch allocations
  static constexpr int kPurchases = 20000;
  static constexpr int kCustomers = 5000;
  static constexpr int kParties = 2000;
  static constexpr int kCustomerPayments = 30000;
  static constexpr int kEmployees = 50;
  static constexpr int kStaffYears = 2;  // of attendance and salary months
  static constexpr int kItemEdits = 5000;
  static constexpr int kExpenseSheets = 3000;
  // One wholesale customer buys far more than the rest: one named sale in nineteen is theirs
  // (about 3,500 of the sales, the totals unchanged), as a shop's biggest buyer does.
  static constexpr int kBusiestCustomer = 1;
  // One supplier delivers far more than the rest: one purchase in twenty-five is theirs, and their
  // latest purchase is a running sheet holding the rows of all of them (over 2,000 rows), while
  // their earlier purchases are left without rows; the shop's rows, stock and totals are unchanged.
  static constexpr int kBusiestParty = 1;

  QString ownerUid;
  QList<Item> items;
  QList<Customer> customers;
  QList<Party> parties;
  QList<Purchase> purchases;
  QList<Sale> sales;
  // The rate each customer last paid for each item, as the shop's saved sales remembered them.
  QList<CustomerItemPrice> customerItemPrices;
  QList<StockBatch> stockBatches;
  // The stock journal the application writes beside them: a stock-in for each purchase line
  // taken into stock and each batch counted in by hand, a stock-out for each allocation of a
  // sale line, and the reversals of a deleted sale's stock-outs.
  QList<StockMovement> stockMovements;
  QList<CustomerPaymentEntry> customerPayments;
  QList<ItemEditHistory> itemEditHistory;
  QList<FactoryExpense> factoryExpenses;
  QList<Employee> employees;
  QList<AttendanceRecord> attendance;
  QList<EmployeeSalaryMonth> salaryMonths;

  static LargeShop generate();

  // Writes every list through the store's save path, into the store's bound scope, and marks the
  // remembered prices as built, as they are in a shop that has been in use.
  void saveInto(LocalStorageService& store);
};

// Generates the shop and writes it into a store in `folder`, marked as this computer's guest
// offline data, so that the application's start-up (or the guest session) loads it. Answers the
// owner.
QString writeGuestShopInto(const QString& folder);

// The middle value of a benchmark's runs.
double median(std::vector<double> values);
