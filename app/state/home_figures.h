#pragma once

// The six business figures of the home page for a period the user picks, computed from the held
// lists alone (nothing is read from the store). Every figure is summed in double precision
// without rounding.

#include "domain/periods/filter_range.h"
#include "state/business_lists.h"
#include "state/change_counters.h"

#include <QSet>
#include <QString>
#include <optional>
#include <utility>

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
  // With `counters`, the last snapshot is kept until a counter moves or the period's dates do:
  // home's cards each ask for the same figures, and every ask is a pass over every sale line.
  explicit HomeFigures(const BusinessLists& lists, const ChangeCounters* counters = nullptr)
      : lists_(lists), counters_(counters) {}

  // The figures for a filter key (dateRangeForFilter); an unknown key gives the all-time figures.
  OverviewSnapshot buildOverviewSnapshot(const QString& filterKey) const;

  // The figures of a range summed afresh over the lists, whatever was kept: a pure function of
  // them, so the start-up's load sums its first figures on its worker thread, before the lists
  // it read are held.
  OverviewSnapshot snapshotFor(const std::optional<DateRange>& range) const;
  // Keeps `snapshot` as the figures of `range` until a counter moves: it must have been summed
  // over exactly the lists now held. Without counters nothing is kept.
  void keep(const std::optional<DateRange>& range, const OverviewSnapshot& snapshot);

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
  using CounterValues = decltype(std::declval<ChangeCounters>().values());
  struct KeptSnapshot {
    std::optional<DateRange> range;
    CounterValues counters{};
    OverviewSnapshot snapshot;
  };

  const BusinessLists& lists_;
  const ChangeCounters* counters_;
  mutable std::optional<KeptSnapshot> kept_;
};
