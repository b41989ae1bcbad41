#pragma once

// What the expense screens read of the business state, and nothing they could change: the factory
// expense sheets as held, and the purchases their lines may be linked to.
//
// Every read is const, so a screen never makes Qt copy a held list away from the index the
// state keeps beside it (held_index.h).

#include "state/business_lists.h"

#include <QList>

class ExpensesView {
public:
  // Must outlive the view.
  explicit ExpensesView(const BusinessLists& lists) : lists_(lists) {}

  const QList<FactoryExpense>& sheets() const { return lists_.factoryExpenses; }
  const QList<Purchase>& purchases() const { return lists_.purchases; }

private:
  const BusinessLists& lists_;
};
