// The purchase row's field table against the purchase line's declaration: every line field is
// carried by the row or named as kept, every carried field goes from a stored line into the row and
// back unchanged, what the row does not carry survives a save, and a change of any carried field
// is a change the autosave stores.

#include "common/row_field_checks.h"
#include "ui/purchases/purchase_row_fields.h"

#include <gtest/gtest.h>

namespace {

using namespace row_field_checks;

// A stored line with every field away from its default (a live line: deleted stays false).
PurchaseLine everyFieldSet() {
  PurchaseLine line;
  line.lineId = QStringLiteral("line-all");
  line.product = QStringLiteral("Yarn");
  line.category = QStringLiteral("Carton");
  line.quantity = 5;
  line.price = 12.25;
  line.salePrice = 15.5;
  line.paidAmount = 12.5;
  line.addToInventory = true;
  line.isSaved = true;
  line.syncedToInventory = true;
  line.dateTime = DateTime::local(2026, 3, 1, 9, 30);
  stored_fields::writtenByAnother(line);
  return line;
}

TEST(PurchaseRowFields, EveryFieldOfTheLineIsCarriedOrKept) {
  EXPECT_EQ(undeclaredOrUnknown(purchaseRowFields()), QStringList());
}

TEST(PurchaseRowFields, EveryCarriedFieldRoundTripsAndCountsAsAnEdit) {
  const PurchaseLine stored = everyFieldSet();
  const QCborMap storedFields = storedFieldsOf(stored);
  const QStringList carried = carriedFieldsOf(purchaseRowFields());
  ASSERT_EQ(carriedAtDefault(purchaseRowFields(), stored), QStringList())
      << "the sample line leaves them at their defaults";

  // Line to row and back, over a line that holds none of the carried values: all of them come
  // from the row, everything else from the line it is stored over.
  const SheetRow row = PurchaseSheetRules::rowFromLine(stored, false);
  const PurchaseLine over = withDefaultsFor(stored, carried);
  EXPECT_EQ(shown(storedFieldsOf(PurchaseSheetRules::lineOf(row, &over))), shown(storedFields));

  // What an autosave of the purchase stores for the row: the line as it was, whatever the row
  // does not carry included.
  Purchase purchase = Purchase::create(1, DateTime::local(2026, 3, 1), QStringLiteral("Noor"),
                                       QStringLiteral("party-1"), {stored}, QStringLiteral("p1"));
  purchase.paidAmount = stored.paidAmount;
  const QList<PurchaseLine> saved = PurchaseSheetRules::linesToStore({row}, purchase);
  ASSERT_EQ(saved.size(), 1);
  EXPECT_EQ(shown(storedFieldsOf(saved[0])), shown(storedFields));
  EXPECT_TRUE(PurchaseSheetRules::holdsAlready(purchase, saved)) << "nothing changed: nothing to store";

  // A line that differs in any one carried field is not the same line: the autosave stores it.
  EXPECT_EQ(changesNotSeen(purchaseRowFields(), stored), QStringList());
}

}  // namespace
