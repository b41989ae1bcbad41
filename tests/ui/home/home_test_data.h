#pragma once

// A small business stored in the local store of the bound scope, dated around Thursday 5 March
// 2026 10:00 (the tests fix the clock there), with the figures it must give:
//
//                      all time   today
//   Total Purchase        250        50   (a line today, a line in February)
//   Total Sales           270       220   (2 × 100 + 10% tax on credit today, 50 cash in February)
//   Party Pending         220        50   (30 paid to the party on 1 March)
//   Customer Pending      200       220   (20 received on 3 March)
//   Total Expenses         40        40
//   Inventory Value       100       100   (4 × 25, whatever the period)
//   Salaries Paid         500         0   (February's sheet)
//   Net                   -20       130

#include "store/local_storage_service.h"

inline const DateTime kHomeNow = DateTime::local(2026, 3, 5, 10, 0);

inline void storeHomeBusiness(LocalStorageService& store) {
  Party party = Party::create("Steel Traders", "0300", QStringLiteral("party-1"));
  store.upsertParty(party);
  PurchaseLine today = PurchaseLine::create();
  today.product = "Steel rod";
  today.quantity = 10;
  today.price = 5;
  today.isSaved = true;
  today.dateTime = DateTime::local(2026, 3, 5, 9, 0);
  PurchaseLine february = PurchaseLine::create();
  february.product = "Wire";
  february.quantity = 2;
  february.price = 100;
  february.isSaved = true;
  february.dateTime = DateTime::local(2026, 2, 10, 9, 0);
  Purchase purchase = Purchase::create(1, today.dateTime, party.name, party.partyId, {today, february});
  store.upsertPurchase(purchase);
  Payment paid = Payment::create(1, DateTime::local(2026, 3, 1, 12, 0), party.name, party.partyId, "", 30,
                                 PaymentType::cash, std::nullopt, std::nullopt);
  store.upsertPayment(paid);

  Customer customer = Customer::create("Ali Store", "0311");
  store.upsertCustomer(customer);
  SaleLine credit = SaleLine::create();
  credit.itemName = "Rice";
  credit.quantity = 2;
  credit.rate = 100;
  credit.taxPercentage = 10;
  credit.isLoan = true;
  credit.isSaved = true;
  credit.dateTime = DateTime::local(2026, 3, 5, 8, 30);
  SaleLine cash = credit;
  cash.itemName = "Sugar";
  cash.quantity = 1;
  cash.rate = 50;
  cash.taxPercentage = 0;
  cash.isLoan = false;
  cash.dateTime = DateTime::local(2026, 2, 20, 15, 0);
  Sale sale = Sale::create();
  sale.receiptNo = 1;
  sale.date = credit.dateTime;
  sale.customerId = customer.customerId;
  sale.customerName = customer.name;
  sale.lines = {credit, cash};
  sale.stockApplied = true;
  store.upsertSale(sale);
  CustomerPayment received = CustomerPayment::create();
  received.customerId = customer.customerId;
  received.customerName = customer.name;
  received.amount = 20;
  received.date = DateTime::local(2026, 3, 3, 11, 0);
  store.upsertCustomerPaymentEntry(received);

  FactoryExpense sheet = FactoryExpense::create(DateTime::local(2026, 3, 5, 7, 0), {ExpenseLine::create("Diesel", 40)});
  sheet.lines[0].dateTime = DateTime::local(2026, 3, 5, 7, 0);
  sheet.lines[0].isSaved = true;
  store.upsertFactoryExpense(sheet);

  Item item = Item::create("General", "Cement", 25, 4);
  store.upsertItem(item);

  Employee employee = Employee::create("Bilal", QString(), std::nullopt, 600);
  store.upsertEmployee(employee);
  EmployeeSalaryMonth sheetFebruary = EmployeeSalaryMonth::create(employee.employeeId, 2026, 2, 600);
  sheetFebruary.calculatedSalary = 600;
  sheetFebruary.paidAmount = 500;
  sheetFebruary.status = "partial";
  store.upsertSalaryMonth(sheetFebruary);
}
