// The sale row's field table against the sale line's declaration: every line field is carried by
// the row or named as the card's, every carried field goes from a stored line into the row and
// back unchanged, and a change of any field the row edits is a change the card saves.

#include "common/row_field_checks.h"
#include "ui/sales/sale_row_fields.h"

#include <gtest/gtest.h>

namespace {

using namespace row_field_checks;

// A stored line with every field the row carries away from its default.
SaleLine everyRowFieldSet() {
  SaleLine line;
  line.itemName = QStringLiteral("Sugar");
  line.category = QStringLiteral("Carton");
  line.quantity = 2.5;
  line.rate = 150.25;
  line.taxPercentage = 17;
  return line;
}

TEST(SaleRowFields, EveryFieldOfTheLineIsCarriedOrTheCards) {
  EXPECT_EQ(undeclaredOrUnknown(saleRowFields()), QStringList());
}

TEST(SaleRowFields, EveryCarriedFieldRoundTripsAndCountsAsAnEdit) {
  const SaleLine stored = everyRowFieldSet();
  ASSERT_EQ(carriedAtDefault(saleRowFields(), stored), QStringList())
      << "the sample line leaves them at their defaults";

  const QStringList cards = saleRowFields().notOnTheRow;
  const SaleLine built = SaleCardRules::lineOf(SaleCardRules::rowOf(stored), false, stored.dateTime);
  EXPECT_EQ(shownApartFrom(built, cards), shownApartFrom(stored, cards));

  // The card's rows match the stored sale until a field the row edits differs.
  Sale sale = Sale::create();
  sale.lines = {stored};
  const QList<SaleRow> rows = SaleCardRules::rowsOf(sale, SaleRow{});
  EXPECT_TRUE(SaleCardRules::rowsMatchStored(sale, rows, false));
  for (const auto& field : saleRowFields().fields) {
    if (!field.same) continue;
    Sale changed = sale;
    changed.lines = {withDefaultsFor(stored, field.carries)};
    EXPECT_FALSE(SaleCardRules::rowsMatchStored(changed, rows, false)) << field.carries.join(',').toStdString();
    EXPECT_NE(SaleCardRules::fingerprint(changed), SaleCardRules::fingerprint(sale))
        << field.carries.join(',').toStdString();
  }
}

}  // namespace
