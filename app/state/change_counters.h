#pragma once

#include "state/versioned_cache.h"

#include <array>
#include <cstdint>

// The eight change counters screens listen to. Each write raises the counters of what it changed
// by one; a screen reads the lists again when a counter it listens to moves.
struct ChangeCounters {
  ChangeCounter partiesVersion{0};
  ChangeCounter itemsVersion{0};
  ChangeCounter expensesVersion{0};
  ChangeCounter employeesVersion{0};
  ChangeCounter customersVersion{0};
  ChangeCounter purchasesVersion{0};
  ChangeCounter salesVersion{0};
  ChangeCounter customerItemPricesVersion{0};

  // Every counter's value: any write moves at least one of them.
  std::array<std::int64_t, 8> values() const {
    return {partiesVersion.value(),   itemsVersion.value(),     expensesVersion.value(),
            employeesVersion.value(), customersVersion.value(), purchasesVersion.value(),
            salesVersion.value(),     customerItemPricesVersion.value()};
  }

  // Raises the counter by one, which notifies its listeners.
  static void raise(ChangeCounter& counter) { counter.setValue(counter.value() + 1); }

  // Parties, and the party payments and standalone customer payments shown with them.
  void notifyPartyListChanged() { raise(partiesVersion); }
  void notifyItemsChanged() { raise(itemsVersion); }
  void notifyExpenseChanged() { raise(expensesVersion); }
  void notifyEmployeesChanged() { raise(employeesVersion); }
  void notifyCustomersChanged() { raise(customersVersion); }
  void notifyPurchasesChanged() { raise(purchasesVersion); }
  void notifySalesChanged() { raise(salesVersion); }
};
