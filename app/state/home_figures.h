#pragma once

// The six business figures of the home page for a period the user picks, computed from the held
// lists alone (nothing is read from the store). Every figure is summed in double precision
// without rounding.

#include "domain/periods/filter_range.h"
#include "state/business_lists.h"

#include <QSet>
#include <QString>
#include <optional>

struct OverviewSnapshot {
  double totalPurchase = 0;
  double totalSales = 0;
  // What is still owed to parties; overpaid parties lower it.
  double pendingParty = 0;
  // What customers still owe; customers who paid more than their loans lower it.
  double pendingCustomer = 0;
  double totalExpenses = 0;
  // Quantity × price of every live item, whatever the period.
  double totalInventoryValue = 0;
};

class HomeFigures {
public:
  explicit HomeFigures(const BusinessLists& lists) : lists_(lists) {}

  // The figures for a filter key (dateRangeForFilter); an unknown key gives the all-time figures.
  OverviewSnapshot buildOverviewSnapshot(const QString& filterKey) const;

  // The party ids, as stored, of the parties not deleted (those pending delete included).
  QSet<QString> activePartyIdSet() const;

  // With no range, every date counts.
  double totalPurchaseValueLocal(const QSet<QString>& activeParties, const std::optional<DateRange>& range) const;
  double calculateSalesValueLocal(const std::optional<DateRange>& range) const;
  double calculatePendingPartyLocal(const QSet<QString>& activeParties, const std::optional<DateRange>& range) const;
  double calculatePendingCustomerLocal(const std::optional<DateRange>& range) const;
  double totalExpensesLocal(const std::optional<DateRange>& range) const;
  double totalInventoryValueLocal() const;

private:
  const BusinessLists& lists_;
};
