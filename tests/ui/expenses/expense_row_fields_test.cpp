// The expense row's field table against the expense line's declaration: every line field is
// carried by the row or named as kept, every carried field goes from a stored line into the row
// and back unchanged, what the row does not carry survives a save, and a newer copy of a line
// that differs in a compared field is not the line a row was opened from.

#include "common/row_field_checks.h"
#include "ui/expenses/expense_row_fields.h"
#include "ui/expenses/expense_sheet_rules.h"

#include <gtest/gtest.h>

namespace {

using namespace row_field_checks;

// A stored line with every field away from its default (a live line: deleted stays false).
ExpenseLine everyFieldSet() {
  ExpenseLine line;
  line.name = QStringLiteral("Diesel");
  line.expenseValue = 1250.5;
  line.isSaved = true;
  line.dateTime = DateTime::local(2026, 3, 1, 9, 30);
  line.linkedPurchaseId = QStringLiteral("p1");
  line.linkedPurchaseProduct = QStringLiteral("Yarn");
  line.linkedPurchaseLineId = QStringLiteral("l1");
  stored_fields::writtenByAnother(line);
  return line;
}

TEST(ExpenseRowFields, EveryFieldOfTheLineIsCarriedOrKept) {
  EXPECT_EQ(undeclaredOrUnknown(expenseRowFields()), QStringList());
}

TEST(ExpenseRowFields, EveryCarriedFieldRoundTripsAndWhatTheRowDoesNotCarryIsKept) {
  const ExpenseLine stored = everyFieldSet();
  const QStringList carried = carriedFieldsOf(expenseRowFields());
  const QCborMap storedFields = storedFieldsOf(stored);
  ASSERT_EQ(carriedAtDefault(expenseRowFields(), stored), QStringList())
      << "the sample line leaves them at their defaults";

  // Line to row and back, the row's stored line holding none of the carried values.
  ExpenseRowPtr row = ExpenseSheetRules::rowFromLine(stored);
  row->stored = withDefaultsFor(stored, carried);
  EXPECT_EQ(shown(storedFieldsOf(ExpenseSheetRules::lineFromRow(*row))), shown(storedFields));
  // What a save of the sheet stores for a saved row it was opened from.
  const QList<ExpenseLine> saved = ExpenseSheetRules::linesToStore({ExpenseSheetRules::rowFromLine(stored)});
  ASSERT_EQ(saved.size(), 1);
  EXPECT_EQ(shown(storedFieldsOf(saved[0])), shown(storedFields));

  // A newer copy that differs in a compared field is not the line a row was opened from.
  EXPECT_EQ(changesNotSeen(expenseRowFields(), stored), QStringList());
}

}  // namespace
