// The wholesale customer list's decisions as tables.

#include "ui/sales/customer_page_rules.h"

#include <gtest/gtest.h>

namespace {

using namespace CustomerPageRules;

TEST(CustomerPageRules, TheBalanceLineSaysWhatIsOwedInRedAndACreditInGreen) {
  const struct {
    double balance;
    const char* text;
    bool red;
  } cases[] = {{0, "No pending balance", false}, {-25, "Balance: -25.00", false}, {1234.5, "Balance: 1234.50", true}};
  for (const auto& c : cases) {
    const CardText line = balanceLine(c.balance);
    EXPECT_EQ(line.text, QString::fromLatin1(c.text));
    // The colour is judged by its channels, not an exact shade, so the palette may change as long
    // as a debt stays more red than green; a zero balance and a credit must not.
    EXPECT_EQ(line.colour.red() > line.colour.green(), c.red) << c.balance;
  }
}

TEST(CustomerPageRules, TheLatestLiveSaleOfTheCustomerWinsAndTheFirstOfEquals) {
  const auto sale = [](const char* id, const char* customer, std::int64_t receipt, bool deleted = false) {
    Sale made = Sale::create();
    made.saleId = QString::fromLatin1(id);
    made.customerId = QString::fromLatin1(customer);
    made.receiptNo = receipt;
    made.deleted = deleted;
    return made;
  };
  // For c1, receipt 9 is deleted and 12 belongs to c2, which leaves c and d tied at 5; c wins
  // because it stands earlier in the list.
  const QList<Sale> sales{sale("a", "c1", 3), sale("b", "c1", 9, true), sale("c", "c1", 5), sale("d", "c1", 5),
                          sale("e", "c2", 12)};
  EXPECT_EQ(latestSaleOf(sales, QStringLiteral("c1"))->saleId, QStringLiteral("c"));
  EXPECT_FALSE(latestSaleOf(sales, QStringLiteral("c3")).has_value());
  Sale walkIn = sale("w", "", 4);
  // This leaves the sale with no customer id at all, rather than an empty one, and a lookup by a
  // null id must still find it.
  walkIn.customerId.reset();
  EXPECT_EQ(latestSaleOf({walkIn}, QString())->saleId, QStringLiteral("w"));
}

TEST(CustomerPageRules, AddChecksAndTheTabRule) {
  // A name of blanks alone counts as missing, even though no existing customer is reported.
  EXPECT_EQ(addCustomerRefusal(QStringLiteral("  "), false), QStringLiteral("Please enter customer name"));
  EXPECT_EQ(addCustomerRefusal(QStringLiteral("Ali"), true), QStringLiteral("Customer already exists"));
  EXPECT_EQ(addCustomerRefusal(QStringLiteral("Ali"), false), std::nullopt);
  // Either flag alone is enough.
  EXPECT_TRUE(remembersTab(true, false));
  EXPECT_TRUE(remembersTab(false, true));
  EXPECT_FALSE(remembersTab(false, false));
}

}  // namespace
