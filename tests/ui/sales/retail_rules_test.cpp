// Quick sell's and the Retail tab's decisions without widgets: the grid's order and search, the
// one-unit sale with its tax, the undo order, the walk-in seed, the retail list with its agents
// and its search rule, and the agent texts.

#include "domain/last_sale_by_name.h"
#include "ui/sales/quick_sell_rules.h"
#include "ui/sales/retail_rows.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Checks the quick-sell and retail list rules on values built in memory. Sales from this helper,
// each with one line and optional deleted marks on the sale or the line, feed LastSaleByName,
// whose latest times then order the tiles of gridItems. Other tests follow one tile's sale through
// quickSale and the per-item undo stack. The RetailRows tests pick the walk-in seed, unfold agents
// into list entries, and check the search keys and line texts of those entries.
Sale soldOn(const QString& customerId, const QString& itemName, const DateTime& at, bool deleted = false,
            bool lineDeleted = false) {
  Sale sale = Sale::create();
  sale.customerId = customerId;
  SaleLine line = SaleLine::create();
  line.itemName = itemName;
  line.dateTime = at;
  line.deleted = lineDeleted;
  sale.lines = {line};
  sale.deleted = deleted;
  return sale;
}

// The id is built from the name exactly as given, so names differing only in case get different
// ids. Price 100 and stock 5 are defaults that a test may overwrite.
Item itemNamed(const QString& name, const QString& category = QString(), bool deleted = false) {
  Item item = Item::create(category, name, 100, 5);
  item.itemId = QStringLiteral("item-") + name;
  item.deleted = deleted;
  return item;
}

// Keeps the order of the tiles, so a comparison checks the sorting as well as the content.
QStringList namesOf(const QList<QuickSellRules::Tile>& tiles) {
  QStringList names;
  for (const QuickSellRules::Tile& tile : tiles) names << tile.name;
  return names;
}

// Sugar sold a minute ago comes before Rice sold a day ago; the three unsold items follow by name.
// Zinc and Apples carry the newest time of all, so either would lead the grid if its deleted sale
// or line were counted.
TEST(QuickSellRules, TheGridListsTheLatestSoldFirstThenTheRestFromAToZ) {
  const DateTime now = DateTime::local(2026, 12, 16, 10, 0);
  const QList<Sale> sales{
      soldOn(QStringLiteral("cust-1"), QStringLiteral(" rice "), now.addSeconds(-86400)),
      // Another customer's sale a minute ago counts as much as this customer's own.
      soldOn(QStringLiteral("RETAIL"), QStringLiteral("Sugar"), now.addSeconds(-60)),
      // Deleted sales and lines do not count.
      soldOn(QStringLiteral("RETAIL"), QStringLiteral("Zinc"), now, true),
      soldOn(QStringLiteral("RETAIL"), QStringLiteral("Apples"), now, false, true),
  };
  // Given out of order and in mixed case: a case-sensitive sort would put "Bread" before "apples".
  // "Gone" is deleted and must not be listed.
  const QList<Item> items{itemNamed(QStringLiteral("zinc")), itemNamed(QStringLiteral("Rice")),
                          itemNamed(QStringLiteral("apples")), itemNamed(QStringLiteral("Sugar")),
                          itemNamed(QStringLiteral("Bread")), itemNamed(QStringLiteral("Gone"), {}, true)};
  LastSaleByName lastSale;
  lastSale.rebuild(sales);
  const QHash<QString, DateTime>& last = lastSale.latest();
  // The key is the trimmed, lower-case name, which is how the line " rice " finds the item "Rice".
  EXPECT_EQ(last.value(QStringLiteral("rice")), now.addSeconds(-86400));
  EXPECT_FALSE(last.contains(QStringLiteral("zinc")));
  EXPECT_EQ(namesOf(QuickSellRules::gridItems(items, QString(), last)),
            (QStringList{"Sugar", "Rice", "apples", "Bread", "zinc"}));
}

// The query " oil " is trimmed and matches "Olive OIL" by its name and "Ghee" by its category
// "Oils". An empty query lists everything.
TEST(QuickSellRules, TheSearchMatchesNameOrCategoryInAnyCase) {
  const QList<Item> items{itemNamed(QStringLiteral("Olive OIL"), QStringLiteral("Kitchen")),
                          itemNamed(QStringLiteral("Ghee"), QStringLiteral("Oils")),
                          itemNamed(QStringLiteral("Rice"), QStringLiteral("Grain"))};
  struct Case {
    QString query;
    QStringList listed;
    // The text depends on the query alone, so it is checked even where items match. It quotes the
    // query trimmed and in lower case, "GRAIN" giving "grain".
    QString empty;
  };
  const QList<Case> cases{
      {QStringLiteral(" oil "), {"Ghee", "Olive OIL"}, QStringLiteral("No products match \"oil\".")},
      {QStringLiteral("GRAIN"), {"Rice"}, QStringLiteral("No products match \"grain\".")},
      {QStringLiteral("tea"), {}, QStringLiteral("No products match \"tea\".")},
      {QString(), {"Ghee", "Olive OIL", "Rice"}, QStringLiteral("No products in inventory yet.")},
  };
  for (const Case& c : cases) {
    // With no last sales passed, the order is by name alone.
    EXPECT_EQ(namesOf(QuickSellRules::gridItems(items, c.query, {})), c.listed) << c.query.toStdString();
    EXPECT_EQ(QuickSellRules::emptyText(c.query), c.empty);
  }
}

// The tax is added up from the item's price: 200 at 5 percent gives 10.
TEST(QuickSellRules, AQuickSaleIsOnePaidUnitWithTheFormsTax) {
  Item item = itemNamed(QStringLiteral("Sugar"), QStringLiteral("Bag"));
  item.price = 200;
  const DateTime now = DateTime::local(2026, 12, 16, 9, 30);
  struct Case {
    double percentage;
    double taxAmount;
    QString registration;
  };
  for (const Case& c : {Case{5, 10, QStringLiteral("NTN-42")}, Case{0, 0, QString()}}) {
    // The scope becomes the sale's customer id, and the one time passed in stamps both the sale
    // and its line.
    const Sale sale = QuickSellRules::quickSale(item, {.scope = QStringLiteral("RETAIL"),
                                                       .customerName = QStringLiteral("Retail"),
                                                       .taxPercentage = c.percentage,
                                                       .taxRegistrationNumber = QStringLiteral(" NTN-42 "),
                                                       .receiptNo = 17,
                                                       .now = now});
    ASSERT_EQ(sale.lines.size(), 1);
    const SaleLine& line = sale.lines.first();
    EXPECT_EQ(line.itemName, QStringLiteral("Sugar"));
    EXPECT_EQ(line.itemId, item.itemId);
    EXPECT_EQ(line.category, QStringLiteral("Bag"));
    EXPECT_EQ(line.quantity, 1);
    EXPECT_EQ(line.rate, 200);
    EXPECT_TRUE(line.isSaved);
    EXPECT_FALSE(line.isLoan);
    EXPECT_EQ(line.taxPercentage, c.percentage);
    EXPECT_EQ(line.dateTime, now);
    EXPECT_EQ(sale.customerId, QStringLiteral("RETAIL"));
    EXPECT_EQ(sale.receiptNo, 17);
    EXPECT_EQ(sale.date, now);
    EXPECT_EQ(sale.taxPercentage, c.percentage);
    EXPECT_EQ(sale.taxAmount, c.taxAmount);
    // The number is trimmed when tax applies and left out when the percentage is 0, although both
    // cases pass the same text.
    EXPECT_EQ(sale.taxRegistrationNumber, c.registration);
  }
}

// The newest sale is looked up per item, not at the top of the stack: removing s3 brings back s1
// for "a", and Rice's s2 pushed between them stays untouched.
TEST(QuickSellRules, AnItemsQuickSalesAreUndoneNewestFirst) {
  QuickSellRules::UndoStack undo;
  undo.push({QStringLiteral("a"), QStringLiteral("Sugar"), QStringLiteral("s1")});
  undo.push({QStringLiteral("b"), QStringLiteral("Rice"), QStringLiteral("s2")});
  undo.push({QStringLiteral("a"), QStringLiteral("Sugar"), QStringLiteral("s3")});
  ASSERT_NE(undo.lastOf(QStringLiteral("a")), nullptr);
  EXPECT_EQ(undo.lastOf(QStringLiteral("a"))->saleId, QStringLiteral("s3"));
  undo.remove(QStringLiteral("s3"));
  EXPECT_EQ(undo.lastOf(QStringLiteral("a"))->saleId, QStringLiteral("s1"));
  undo.remove(QStringLiteral("s1"));
  EXPECT_FALSE(undo.has(QStringLiteral("a")));
  EXPECT_TRUE(undo.has(QStringLiteral("b")));
}

// An empty id, no id at all and "RETAIL" all count as walk-in. The highest receipt number among
// them wins, here 7 over 5; the wholesale 9 and the deleted 12 are passed over.
TEST(RetailRows, TheWalkInSeedIsTheLatestWalkInSaleWhateverItsIdForm) {
  Sale blank = soldOn(QString(), QStringLiteral("Rice"), DateTime::now());
  blank.customerId = QString();
  blank.receiptNo = 7;
  Sale absent = blank;
  // As a copy, this sale would share the id of blank, and the tie between the two 7s could not be
  // told apart.
  absent.saleId = QStringLiteral("absent");
  absent.customerId = std::nullopt;
  absent.receiptNo = 7;
  Sale retail = soldOn(QStringLiteral("RETAIL"), QStringLiteral("Rice"), DateTime::now());
  retail.receiptNo = 5;
  Sale wholesale = soldOn(QStringLiteral("cust-1"), QStringLiteral("Rice"), DateTime::now());
  wholesale.receiptNo = 9;
  Sale deleted = retail;
  deleted.receiptNo = 12;
  deleted.deleted = true;
  // Equal numbers: the first in the list.
  const std::optional<Sale> seed = RetailRows::latestWalkInSale({retail, blank, wholesale, absent, deleted});
  ASSERT_TRUE(seed);
  EXPECT_EQ(seed->saleId, blank.saleId);
  EXPECT_FALSE(RetailRows::latestWalkInSale({wholesale, deleted}));
}

// A customer counts as an agent when the lookup returns customers for it, so "plain" stays a plain
// row. The id of an unfolded customer joins the agent's id and its own, as in
// "brought:agent/kamran".
TEST(RetailRows, TheListUnfoldsAnAgentsCustomersUnderIt) {
  Customer agent = Customer::create(QStringLiteral("Bilal"), QString());
  agent.customerId = QStringLiteral("agent");
  Customer plain = Customer::create(QStringLiteral("Sana"), QStringLiteral("0333"));
  plain.customerId = QStringLiteral("plain");
  Customer brought = Customer::create(QStringLiteral("Kamran"), QString());
  brought.customerId = QStringLiteral("kamran");
  const auto broughtBy = [&](const QString& id) { return id == agent.customerId ? QList<Customer>{brought} : QList<Customer>(); };
  struct Case {
    // A null function stands for sales agents being off, which differs from a lookup that finds
    // nobody.
    std::function<QList<Customer>(const QString&)> broughtBy;
    QSet<QString> expanded;
    QStringList ids;
  };
  const QList<Case> cases{
      // Sales agents off: every retail row is a plain row.
      {nullptr, {}, {"RETAIL", "agent", "plain"}},
      {broughtBy, {}, {"RETAIL", "agent", "plain"}},
      {broughtBy, {QStringLiteral("agent")}, {"RETAIL", "agent", "brought:agent/kamran", "plain"}},
  };
  for (const Case& c : cases) {
    const QList<RetailRows::Entry> entries = RetailRows::entries({agent, plain}, c.broughtBy, c.expanded);
    QStringList ids;
    for (const RetailRows::Entry& entry : entries) ids << entry.id();
    EXPECT_EQ(ids, c.ids);
    // Entry 0 is the walk-in row, so entry 1 is the agent.
    EXPECT_EQ(entries[1].kind, c.broughtBy ? RetailRows::Kind::agent : RetailRows::Kind::retail);
  }
  const QList<RetailRows::Entry> unfolded = RetailRows::entries({agent}, broughtBy, {QStringLiteral("agent")});
  // A brought customer follows its agent in a search.
  EXPECT_EQ(unfolded[2].searchKeys(), unfolded[1].searchKeys());
}

// An entry built with its defaults is the walk-in row.
TEST(RetailRows, TheWalkInRowStaysForAnyPartOfTheWordRetail) {
  const QStringList keys = RetailRows::Entry{}.searchKeys();
  // The key must contain the query, not the other way round, so "retailer" finds nothing although
  // it starts with "retail". The comparison heeds case, hence the lower-case queries.
  const auto kept = [&keys](const QString& query) {
    return std::any_of(keys.cbegin(), keys.cend(), [&query](const QString& key) { return key.contains(query); });
  };
  for (const QString& query : {QStringLiteral("r"), QStringLiteral("tai"), QStringLiteral("retail")})
    EXPECT_TRUE(kept(query)) << query.toStdString();
  EXPECT_FALSE(kept(QStringLiteral("retailer")));
}

// One line shows either the balance or the phone: an amount owed comes first, then the phone, and
// with neither the line says that nothing is pending.
TEST(RetailRows, AgentTexts) {
  EXPECT_EQ(RetailRows::broughtCountLine(1), QStringLiteral("1 customer brought"));
  EXPECT_EQ(RetailRows::broughtCountLine(2), QStringLiteral("2 customers brought"));
  Customer customer = Customer::create(QStringLiteral("Kamran"), QStringLiteral("0300 1"));
  EXPECT_EQ(RetailRows::broughtCustomerLine(customer, 0).text, QStringLiteral("Phone: 0300 1"));
  EXPECT_EQ(RetailRows::broughtCustomerLine(customer, 12.5).text, QStringLiteral("Balance: 12.50"));
  customer.phone.clear();
  EXPECT_EQ(RetailRows::broughtCustomerLine(customer, 0).text, QStringLiteral("No pending balance"));
  Customer agent = Customer::create(QStringLiteral("Bilal"), QString());
  EXPECT_EQ(RetailRows::agentPhoneLine(agent), QStringLiteral("Agent"));
  // The walk-in row has no customer record, so null selects its text.
  EXPECT_EQ(RetailRows::retailPhoneLine(nullptr), QStringLiteral("Default retail row"));
}

}  // namespace
