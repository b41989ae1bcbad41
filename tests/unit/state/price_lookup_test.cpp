/*
 * Checks a table that finds the price row of a customer and item pair. The rows stay in the
 * caller's list, which is passed to each lookup, while the table is filled by rebuild or pair by
 * pair with set. List and table must therefore change together, and the last test shows what a
 * table left behind by its list answers.
 */
#include "state/price_lookup.h"

#include <gtest/gtest.h>

namespace {

CustomerItemPrice priceRow(const QString& customerKey, const QString& itemId, double price, bool deleted = false) {
  CustomerItemPrice row;
  row.customerKey = customerKey;
  row.itemId = itemId;
  row.price = price;
  row.deleted = deleted;
  return row;
}

TEST(PriceLookupTest, ThePairAnswersWithItsLastLivePriceWithAnItemId) {
  const CustomerItemPriceList held{
      priceRow("c1", "i1", 10),       priceRow("c1", "i1", 11),     priceRow("c1", "i1", 12, true),
      priceRow("c2", "i1", 20, true), priceRow("c3", "", 30),       priceRow("a|b", "c", 40),
      priceRow("a", "b|c", 41),       priceRow("RETAIL", "i1", 50),
  };
  PriceLookup lookup;
  lookup.rebuild(held);
  // Row 2 is deleted, so of rows 0 and 1 the later one, at 11, answers.
  EXPECT_EQ(lookup.price(held, "c1", "i1"), 11);  // the deleted later row does not answer
  EXPECT_EQ(lookup.price(held, "c2", "i1"), std::nullopt);
  EXPECT_EQ(lookup.price(held, "c3", ""), std::nullopt);
  // Joined with a bar, this pair and the next would both read "a|b|c"; each must still get its own
  // price.
  EXPECT_EQ(lookup.price(held, "a|b", "c"), 40);
  EXPECT_EQ(lookup.price(held, "a", "b|c"), 41);
  EXPECT_EQ(lookup.price(held, "RETAIL", "i1"), 50);
  EXPECT_EQ(lookup.price(held, "i1", "c1"), std::nullopt);
  EXPECT_EQ(lookup.size(), 4);
}

TEST(PriceLookupTest, PairsSetAndForgottenOneByOneKeepEveryOtherPairFindable) {
  CustomerItemPriceList held;
  PriceLookup lookup;
  constexpr int kPairs = 3000;  // enough to grow the table several times and crowd its runs
  for (int n = 0; n < kPairs; ++n) {
    held.append(priceRow(QStringLiteral("c%1").arg(n % 37), QStringLiteral("i%1").arg(n), n));
    // The row is appended first because set takes its position in the list.
    lookup.set(held, held.customerKey(n), held.itemId(n), held.size() - 1);
  }
  // Passing no position forgets the pair; the others must stay findable past the gaps.
  for (int n = 0; n < kPairs; n += 3) lookup.set(held, held.customerKey(n), held.itemId(n), std::nullopt);
  // A pair set again answers with its new row.
  held.append(priceRow("c1", "i1", -1));
  lookup.set(held, "c1", "i1", held.size() - 1);
  for (int n = 0; n < kPairs; ++n) {
    SCOPED_TRACE(n);
    const std::optional<double> expected = n == 1       ? std::optional<double>(-1)
                                           : n % 3 == 0 ? std::nullopt
                                                        : std::optional<double>(n);
    EXPECT_EQ(lookup.price(held, held.customerKey(n), held.itemId(n)), expected);
  }
  // Multiples of 3 from 0 to 2997 are forgotten: (3000 + 2) / 3 = 1000, leaving 2000. Setting c1
  // with i1 again replaces a pair still held, so it adds nothing.
  EXPECT_EQ(lookup.size(), kPairs - (kPairs + 2) / 3);
}

TEST(PriceLookupTest, RowsOfAReplacedListAnswerOnlyOnceTheLookupIsMadeAgain) {
  CustomerItemPriceList held{priceRow("c1", "i1", 10), priceRow("c2", "i2", 20)};
  PriceLookup lookup;
  lookup.rebuild(held);
  held = {priceRow("c3", "i3", 99)};  // a load put other rows in place
  // The new list has one row: position 0 now belongs to another pair and position 1 is past the
  // end. Neither may answer for the old pairs.
  EXPECT_EQ(lookup.price(held, "c1", "i1"), std::nullopt);
  EXPECT_EQ(lookup.price(held, "c2", "i2"), std::nullopt);
  lookup.rebuild(held);
  EXPECT_EQ(lookup.price(held, "c3", "i3"), 99);
  lookup.clear();
  EXPECT_EQ(lookup.price(held, "c3", "i3"), std::nullopt);
}

}  // namespace
