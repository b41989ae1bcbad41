#pragma once

// The business writes of the convergence soak, chosen at random: parties, customers, sales (new,
// edited, deleted), purchases put into stock, payments to parties and from customers, employees,
// their attendance and closed salary months, factory expenses, and on the owner's devices the
// business name of the settings and the review decisions on what staff users asked for. Each write goes through the
// device's business state as a screen would call it; a write the state refuses (no right, not
// the user's own record, short of stock) is part of the mix and changes nothing. Writes the state
// accepted go into the ledger (when one is given).

#include "soak_ledger.h"

#include "state/app_state.h"

#include <QString>
#include <QStringList>
#include <random>

// The products every device sells; the owner's device stocks them before the mix starts.
inline const QStringList& soakProducts() {
  static const QStringList products{QStringLiteral("Cotton Yarn"), QStringLiteral("Polyester"), QStringLiteral("Dye")};
  return products;
}

// The device a write runs on.
struct SoakWriter {
  AppState& books;
  bool owner = false;
  QString userId{};
  QString name{};
};

class SoakActions {
public:
  // `tag` makes the names this run writes its own; `ledger` may be null (a write that is killed).
  SoakActions(std::mt19937_64& random, SoakLedger* ledger, QString tag)
      : random_(random), ledger_(ledger), tag_(std::move(tag)) {}

  // One random write; answers what it did, for the log.
  QString writeOnce(const SoakWriter& writer);

private:
  QString newParty(const SoakWriter& writer);
  QString editParty(const SoakWriter& writer);
  QString deleteParty(const SoakWriter& writer);
  QString newCustomer(const SoakWriter& writer);
  QString editCustomer(const SoakWriter& writer);
  QString deleteCustomer(const SoakWriter& writer);
  QString newSale(const SoakWriter& writer);
  QString editSale(const SoakWriter& writer);
  QString deleteSale(const SoakWriter& writer);
  QString newPurchase(const SoakWriter& writer);
  QString deletePurchase(const SoakWriter& writer);
  QString newPayment(const SoakWriter& writer);
  QString newCustomerPayment(const SoakWriter& writer);
  QString decideReview(const SoakWriter& writer);
  // soak_payroll_actions.cpp
  QString newEmployee(const SoakWriter& writer);
  QString editEmployee(const SoakWriter& writer);
  QString markAttendance(const SoakWriter& writer);
  QString closeSalaryMonth(const SoakWriter& writer);
  QString newExpense(const SoakWriter& writer);
  QString renameBusiness(const SoakWriter& writer);

  int below(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(random_); }
  QString uniqueName(const char* kind);
  void record(const QString& table, const QString& key, const QString& value, const SoakWriter& writer);

  // A random record of the list that the writer may change (a staff user: one of their own,
  // mostly); null when there is none.
  template <class R>
  const R* pick(const QList<R>& records, const SoakWriter& writer);

  std::mt19937_64& random_;
  SoakLedger* ledger_;
  QString tag_;
  int counter_ = 0;
};
