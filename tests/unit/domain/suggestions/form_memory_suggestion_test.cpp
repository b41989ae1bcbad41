/*
 * Checks how remembered form values become suggestions. Small builders make items, purchases,
 * sales and loose suggestions dated by a day number, and the tests hand them to the static
 * functions of the service. The first tests cover filterAndRank alone: matching against the typed
 * text, order, duplicates and the cap. The later ones cover the functions that gather suggestions
 * from records, where the order of the result, the spelling kept and the source matter as much as
 * the values. The builder results are lists that filterAndRank can take in turn, as the party test
 * does.
 */
#include "domain/form_memory_suggestion_service.h"

#include <gtest/gtest.h>

namespace {

using Service = FormMemorySuggestionService;

// Noon on day d of March 2026, so a larger number means a later use and equal numbers mean an
// exact tie.
DateTime day(int d) { return DateTime::local(2026, 3, d, 12, 0); }

QStringList values(const QList<FormMemorySuggestion>& list) {
  QStringList out;
  for (const auto& s : list) out << s.value;
  return out;
}

FormMemorySuggestion suggestion(const QString& value, int dayOfMonth) {
  return {.value = value, .lastUsedAt = day(dayOfMonth)};
}

// Item::create takes the category before the name, the reverse of this helper. With no id given
// the item keeps the one it was created with; tests that look prices up by id pass their own.
Item item(const QString& name, const QString& category, double price, int updated, const QString& id = QString()) {
  Item i = Item::create(category, name, price, 1);
  i.updatedAt = day(updated);
  if (!id.isEmpty()) i.itemId = id;
  return i;
}

// Tests pass 0 as price or salePrice to say that the line has none.
PurchaseLine purchaseLine(const QString& product, const QString& category, double price, double salePrice, int when) {
  PurchaseLine l = PurchaseLine::create();
  l.product = product;
  l.category = category;
  l.price = price;
  l.salePrice = salePrice;
  l.dateTime = day(when);
  return l;
}

// The record is dated day 1 by default, so a line's own day decides its time of use: a line of day
// 4 counts as day 4. A record updated after its lines would date them instead.
Purchase purchase(QList<PurchaseLine> lines, int updated = 1) {
  Purchase p = Purchase::create(1, day(1), "Party", "p", std::move(lines));
  p.updatedAt = day(updated);
  return p;
}

SaleLine saleLine(const QString& name, const QString& category, double rate, int when, bool nonInventory = false) {
  SaleLine l = SaleLine::create();
  l.itemName = name;
  l.category = category;
  l.rate = rate;
  l.dateTime = day(when);
  l.nonInventory = nonInventory;
  return l;
}

// As with purchases, the early default keeps the record's update from overriding the days of its
// lines.
Sale sale(QList<SaleLine> lines, int updated = 1) {
  Sale s = Sale::create();
  s.lines = std::move(lines);
  s.updatedAt = day(updated);
  return s;
}

// ---- filterAndRank ----

struct RankCase {
  // Printed when a case fails. It can't serve as the test's name, since GoogleTest allows no
  // spaces there; the suite numbers the cases instead.
  const char* name;
  QList<FormMemorySuggestion> input;
  QString typed;
  QStringList expected;
};

class FilterAndRankTest : public ::testing::TestWithParam<RankCase> {};

// Lists are compared element by element, so a wrong order fails just as a missing value does.
TEST_P(FilterAndRankTest, RanksDedupesAndFilters) {
  const RankCase& c = GetParam();
  EXPECT_EQ(values(Service::filterAndRank(c.input, c.typed)), c.expected) << c.name;
}

// In the first case "ste" starts Stencil (day 5) and Steel (day 2) but only occurs inside Paste,
// so Paste comes last despite day 9. In the duplicate case "Ali" of day 1 is kept over " ali " of
// day 9 and then sorts below Bilal of day 2: duplicates go by input order, not by time, so a
// caller that wants the latest use must pass it first.
INSTANTIATE_TEST_SUITE_P(
    Cases, FilterAndRankTest,
    ::testing::Values(
        RankCase{"prefix matches before substring matches, newer first among equals",
                 {suggestion("Paste", 9), suggestion("Steel", 2), suggestion("Stencil", 5)},
                 "ste",
                 {"Stencil", "Steel", "Paste"}},
        RankCase{"an exact match comes first whatever its time",
                 {suggestion("Steel Rod", 9), suggestion("Steel", 1)},
                 " STEEL ",
                 {"Steel", "Steel Rod"}},
        RankCase{"equal rank and time order by lower-cased value",
                 {suggestion("beta", 3), suggestion("Alpha", 3), suggestion("gamma", 3)},
                 "",
                 {"Alpha", "beta", "gamma"}},
        RankCase{"the first of each value is kept, blank values dropped",
                 {suggestion("Ali", 1), suggestion(" ali ", 9), suggestion("  ", 9), suggestion("Bilal", 2)},
                 "",
                 {"Bilal", "Ali"}},
        RankCase{"text matching nothing gives nothing", {suggestion("Steel", 1)}, "wood", {}},
        RankCase{"the typed text is trimmed and lower-cased", {suggestion("Oil Filter", 1)}, "  FILT", {"Oil Filter"}},
        RankCase{"letters beyond ASCII are lower-cased too",
                 {suggestion("Ölçü Tape", 1), suggestion("ÜBER Rod", 2), suggestion("Rod", 3)},
                 "über",
                 {"ÜBER Rod"}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// Of days 1 to 25 the cap of twenty leaves 25 down to 6.
TEST(FilterAndRank, AnEmptyTextOffersTheTwentyMostRecent) {
  QList<FormMemorySuggestion> many;
  for (int d = 1; d <= 25; ++d) many << suggestion(QStringLiteral("value %1").arg(d), d);
  const QStringList result = values(Service::filterAndRank(many, ""));
  ASSERT_EQ(result.size(), Service::kMaxResults);
  EXPECT_EQ(result.first(), "value 25");
  EXPECT_EQ(result.last(), "value 6");
  EXPECT_EQ(Service::filterAndRank(many, "value 1").size(), 11);  // 1, 10..19 (fewer than the cap)
}

// A cap applied before sorting would keep items 30 to 11 here. All items share day 4, so the
// lower-cased value decides, and the two-digit padding makes that order numeric. "Item 07" repeats
// "item 07" and is dropped; "older" loses by its day.
TEST(FilterAndRank, TheTwentyShownAreTheBestOfAllNotOfTheFirstGiven) {
  // Given worst first: the best twenty are among the last given, in order.
  QList<FormMemorySuggestion> many;
  for (int n = 30; n >= 1; --n) many << suggestion(QStringLiteral("item %1").arg(n, 2, 10, QLatin1Char('0')), 4);
  many << suggestion(QStringLiteral("Item 07"), 4) << suggestion(QStringLiteral("older"), 1);
  QStringList expected;
  for (int n = 1; n <= Service::kMaxResults; ++n) expected << QStringLiteral("item %1").arg(n, 2, 10, QLatin1Char('0'));
  EXPECT_EQ(values(Service::filterAndRank(many, "")), expected);
  // Items 01 to 09; a surviving "Item 07" would make it ten.
  EXPECT_EQ(values(Service::filterAndRank(many, "ITEM 0")).size(), 9);
}

// ---- builders ----

TEST(Suggestions, CategoriesKeepTheLatestUseOfEachCategory) {
  // The purchase's day 4 beats the item's day 3 for the same category. The blank category of day
  // 20 and the deleted sale of day 9 are later than both, so either would show up at the top if it
  // were counted.
  const QList<Item> items{item("Rod", "Steel", 10, 3), item("Blank", "  ", 10, 20)};
  const QList<Purchase> purchases{purchase({purchaseLine("Rod", " steel ", 5, 0, 4)})};
  Sale deletedSale = sale({saleLine("Nail", "Hardware", 1, 9)});
  deletedSale.deleted = true;
  const auto result = Service::categorySuggestions(items, purchases, {deletedSale});
  ASSERT_EQ(result.size(), 1);
  EXPECT_EQ(result[0].value, " steel ");  // as stored, untrimmed
  EXPECT_EQ(result[0].source, "Purchase");
  EXPECT_EQ(result[0].lastUsedAt, day(4));
}

// A category is written many ways over thousands of lines: each spelling, met again, still
// follows the rule (a later use wins, an equal one keeps the first met).
TEST(Suggestions, EverySpellingOfACategoryCountsTowardsItsLatestUse) {
  // Items are met first, then purchases, then sales. Steel goes from day 3 to the purchase's day
  // 4; the sale's "STEEL" and "Steel" of day 4 only tie and "steel" of day 2 is older, so the
  // purchase's spelling and source stay. Sack, used on day 5, is listed first.
  const QList<Item> items{item("Rod", "Steel", 10, 3)};
  const QList<Purchase> purchases{purchase({purchaseLine("Rod", " steel ", 5, 0, 4)})};
  QList<Sale> sales{sale({saleLine("Rod", "STEEL", 1, 4), saleLine("Rod", "steel", 1, 2), saleLine("Rod", "Steel", 1, 4),
                          saleLine("Bag", "Sack", 1, 5), saleLine("Bag", "  ", 1, 9)})};
  auto result = Service::categorySuggestions(items, purchases, sales);
  ASSERT_EQ(values(result), QStringList({"Sack", " steel "}));
  EXPECT_EQ(result[1].source, "Purchase");
  EXPECT_EQ(result[1].lastUsedAt, day(4));

  // The item's own spelling, met again later in a sale, takes the category over.
  sales.append(sale({saleLine("Rod", "Steel", 1, 6)}));
  // Day 6 is now later than both the purchase's 4 and Sack's 5, so spelling, source and position
  // all change together.
  result = Service::categorySuggestions(items, purchases, sales);
  ASSERT_EQ(values(result), QStringList({"Steel", "Sack"}));
  EXPECT_EQ(result[0].source, "Sale");
  EXPECT_EQ(result[0].lastUsedAt, day(6));
}

// The oil line is of day 2 but its expense was updated on day 6, so day 6 counts. The deleted line
// and the blank name give nothing, and expense names carry no source.
TEST(Suggestions, LineTimeIsTheLaterOfTheLineAndItsRecord) {
  const auto result = Service::expenseNameSuggestions({[] {
    ExpenseLine oil = ExpenseLine::create(" Oil ", 1.0);
    oil.dateTime = day(2);
    ExpenseLine gone = ExpenseLine::create("Gone", 1.0);
    gone.deleted = true;
    FactoryExpense e = FactoryExpense::create(day(1), {oil, gone, ExpenseLine::create("   ")});
    e.updatedAt = day(6);
    return e;
  }()});
  ASSERT_EQ(values(result), QStringList({"Oil"}));
  EXPECT_EQ(result[0].lastUsedAt, day(6));
  EXPECT_FALSE(result[0].source.has_value());
}

// Gathering keeps both parties, newest first, with their names trimmed. That order is what lets
// filterAndRank, which keeps the first of equal values, end up with the phone of day 5 rather than
// that of day 1.
TEST(Suggestions, PartiesOfTheSameNameAreAllOfferedThenDeduplicatedByTheRanking) {
  Party older = Party::create("Ali", "111");
  older.createdAt = older.updatedAt = day(1);
  Party newer = Party::create(" Ali ", "222");
  newer.createdAt = day(2);
  newer.updatedAt = day(5);
  Party deleted = Party::create("Zed", "");
  deleted.deleted = true;
  const auto parties = Service::partySuggestions({older, newer, deleted});
  ASSERT_EQ(values(parties), QStringList({"Ali", "Ali"}));
  EXPECT_EQ(parties[0].phone, "222");
  EXPECT_EQ(parties[0].source, "Party");
  const auto ranked = Service::filterAndRank(parties, "al");
  ASSERT_EQ(ranked.size(), 1);
  EXPECT_EQ(ranked[0].phone, "222");  // the more recently used one

  Customer c = Customer::create("Bilal", "333");
  EXPECT_EQ(Service::customerSuggestions({c})[0].source, "Customer");
}

TEST(Suggestions, PurchaseProductsTakeRateAndCategoryFromTheItem) {
  const QList<Purchase> purchases{
      purchase({purchaseLine("Drill", "", 0, 90, 3), purchaseLine("Saw", "Tools", 40, 0, 2)})};
  // Looks up by value because order isn't the point here. A value not found gives an empty
  // suggestion, so the expected rate of 90 is also what proves that Drill is listed.
  auto byValue = [](const QList<FormMemorySuggestion>& list, const QString& v) {
    for (const auto& s : list)
      if (s.value == v) return s;
    return FormMemorySuggestion{};
  };
  const auto plain = Service::purchaseProductSuggestions({}, purchases);
  EXPECT_FALSE(byValue(plain, "Drill").buyPrice.has_value());  // a price of 0 is no price
  EXPECT_EQ(byValue(plain, "Drill").rate, 90);

  // The item "drill" matches the line "Drill" whatever the case: its price of 100 replaces the
  // line's sale price of 90, and its category arrives trimmed. Saw has no item and keeps what its
  // line says.
  const auto enriched = Service::purchaseProductSuggestions(
      {item("drill", " Power Tools ", 100, 1), item("Other", "X", 5, 1)}, purchases);
  ASSERT_EQ(enriched.size(), 2);  // an item matching no line adds nothing
  EXPECT_EQ(byValue(enriched, "Drill").rate, 100);
  EXPECT_EQ(byValue(enriched, "Drill").category, "Power Tools");
  EXPECT_EQ(byValue(enriched, "Saw").buyPrice, 40);
  EXPECT_EQ(byValue(enriched, "Saw").subtitle(), "Tools | Buy 40.00 | Purchase");
}

// The rate is the customer's remembered price, else the item's price if it has one, else the rate
// last sold at. Items and sale lines meet by name regardless of case, and a sold item takes the
// spelling and day of its sale, which puts nail (day 8) before Rod (2) and Wire (1).
TEST(Suggestions, SaleItemsForACustomerOfferEveryItemWithTheRememberedRate) {
  const QList<Item> items{item("Rod", "Steel", 150, 2, "item-rod"), item("Nail", "", 0, 1, "item-nail"),
                          item("Wire", "", 30, 1, "item-wire")};
  const QList<Sale> sales{sale({saleLine("nail", "Hardware", 7, 8), saleLine("Service", "", 500, 9, true)})};
  const auto lookup = [](const QString& customer, const QString& itemId) -> std::optional<double> {
    // Answers for one customer and one item only; nullopt sends the service on to the item's
    // price.
    if (customer == "cust-1" && itemId == "item-rod") return 140.0;
    return std::nullopt;
  };
  const auto result = Service::saleItemSuggestionsForCustomer(lookup, "cust-1", items, sales);
  ASSERT_EQ(values(result), QStringList({"nail", "Rod", "Wire"}));  // the non-inventory line is left out
  EXPECT_EQ(result[0].rate, 7);                                     // no item price: the sold rate
  EXPECT_EQ(result[0].category, "Hardware");                        // the item has none
  EXPECT_EQ(result[0].source, "Sale");
  EXPECT_EQ(result[0].lastUsedAt, day(8));
  EXPECT_EQ(result[1].rate, 140);            // the customer's remembered price
  EXPECT_EQ(result[1].source, "Inventory");  // never sold
  EXPECT_EQ(result[2].rate, 30);             // the item's price
  const auto forAnother = Service::saleItemSuggestionsForCustomer(lookup, "cust-2", items, sales);
  EXPECT_EQ(forAnother[1].rate, 150);
}

// "Steel-Rod" is the inventory's "steel rod" and is left out. Glue is bought on day 2 and sold on
// day 5: the sale moves the time and sets the rate, while spelling, source, buying price and
// category stay from the purchase. Tape's rate of 0 counts as none.
TEST(Suggestions, ManualItemsLeaveOutProductsThatAreInventoryItems) {
  const QList<Item> items{item("steel rod", "", 1, 1)};
  const QList<Purchase> purchases{
      purchase({purchaseLine("Steel-Rod", "", 5, 0, 2), purchaseLine("Glue", "Misc", 3, 0, 2)})};
  const QList<Sale> sales{sale({saleLine("glue", "", 9, 5), saleLine("Tape", "Misc", 0, 3)})};
  const auto result = Service::manualItemSuggestions(items, purchases, sales);
  ASSERT_EQ(values(result), QStringList({"Glue", "Tape"}));
  EXPECT_EQ(result[0].rate, 9);           // the sale line's rate
  EXPECT_EQ(result[0].buyPrice, 3);       // kept from the purchase
  EXPECT_EQ(result[0].category, "Misc");  // the line has none: the entry's
  EXPECT_EQ(result[0].source, "Purchase");
  EXPECT_EQ(result[0].lastUsedAt, day(5));
  EXPECT_FALSE(result[1].rate.has_value());
}

// A product is an inventory item's when their names agree in letters and digits alone, whatever
// the case, spaces and punctuation, and whatever script the name mixes in.
TEST(Suggestions, ManualItemsMatchInventoryNamesByTheirLettersAndDigits) {
  const struct {
    const char* item;
    const char* sold;
    bool leftOut;
  } cases[] = {
      {"steel rod", " STEEL_rod-", true},  {"Rod 12mm", "rod12MM", true},    {"Rod 12", "Rod 13", false},
      {"\u212Ag rice", "kg rice", true},  {"kg rice", "\u212AG Rice", true}, {"Ç rice", "rice", true},
      {"Çay", "cay", false},               {"--", "Glue", false},           {"Sugar", "Sugar!", true},
  };
  for (const auto& c : cases) {
    const QString sold = QString::fromUtf8(c.sold);
    const QList<Item> items{item(QString::fromUtf8(c.item), "", 1, 1)};
    const QList<Sale> sales{sale({saleLine(sold, "", 9, 5)})};
    const auto result = Service::manualItemSuggestions(items, {}, sales);
    // One line is sold, so the result is empty exactly when that line was left out.
    EXPECT_EQ(result.isEmpty(), c.leftOut) << c.item << " / " << c.sold;
  }
}

TEST(Suggestions, SubtitleJoinsThePresentDetails) {
  FormMemorySuggestion s{.value = "Rod", .category = "Steel", .buyPrice = 120, .rate = 150, .source = "Purchase"};
  EXPECT_EQ(s.subtitle(), "Steel | Buy 120.00 | Rate 150.00 | Purchase");
  EXPECT_EQ((FormMemorySuggestion{.value = "x", .phone = "   "}).subtitle(), "");
  // Prices of zero or below are skipped like absent ones, and the phone is trimmed; a blank phone
  // gives no text at all.
  EXPECT_EQ((FormMemorySuggestion{.value = "x", .buyPrice = 0, .rate = -1, .phone = " 0300 "}).subtitle(), "0300");
}

}  // namespace
