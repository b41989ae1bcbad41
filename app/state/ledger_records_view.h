#pragma once

// What the ledger and the stock report read of the business state, and nothing they could
// change: the records the ledger is made from, as they are now.

#include "domain/ledger/ledger_records.h"
#include "state/business_lists.h"

class LedgerRecordsView {
public:
  // Must outlive the view.
  explicit LedgerRecordsView(const BusinessLists& lists) : lists_(lists) {}

  // The lists shared, not copied: a worker may read them while the state goes on (a later write
  // gives the state's list data of its own and leaves this picture as it was).
  LedgerRecords records() const {
    return {.factoryExpenses = lists_.factoryExpenses,
            .itemEditHistory = lists_.itemEditHistory,
            .items = lists_.items,
            .purchases = lists_.purchases,
            .sales = lists_.sales,
            .stockBatches = lists_.stockBatches};
  }

private:
  const BusinessLists& lists_;
};
