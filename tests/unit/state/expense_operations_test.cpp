#include "unit/state/buying_fixture.h"

#include <cmath>
#include <limits>

namespace {

// A line's value, when it has one, is a finite number of 0 or more: a sheet with another is
// refused whole, and nothing is held or stored. A line without a value is still a line.
TEST_F(BuyingTest, AnExpenseValueMustBeAFiniteNumberOfZeroOrMore) {
  const struct {
    const char* name;
    double value;
    const char* refusal;
  } cases[] = {
      {"not a number", std::nan(""), "Expense value must be a finite number"},
      {"infinite", std::numeric_limits<double>::infinity(), "Expense value must be a finite number"},
      {"negative", -250, "Expense value must be greater than or equal to 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FactoryExpense sheet = FactoryExpense::create(
        DateTime::local(2026, 3, 1), {ExpenseLine::create("Tea", 5), ExpenseLine::create("Oil", c.value)},
        QStringLiteral("e1"));
    EXPECT_EQ(refusedMessage(state->expenseOperations.addFactoryExpense(sheet)), QString::fromLatin1(c.refusal));
    EXPECT_TRUE(state->factoryExpenses.isEmpty());
    EXPECT_FALSE(store().containsKey<FactoryExpense>(QStringLiteral("e1")));
  }
  FactoryExpense sheet =
      FactoryExpense::create(DateTime::local(2026, 3, 1), {ExpenseLine::create("Tea"), ExpenseLine::create("Oil", 0)},
                             QStringLiteral("e2"));
  EXPECT_EQ(refusedMessage(state->expenseOperations.addFactoryExpense(sheet)), QString());
  EXPECT_TRUE(store().containsKey<FactoryExpense>(QStringLiteral("e2")));
}

}  // namespace
