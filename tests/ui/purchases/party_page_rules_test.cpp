// The party list's decisions as tables: the balance line (never a negative figure), which
// purchase a party's sheet opens on, and the add dialog's own checks and messages.

#include "ui/purchases/party_page_rules.h"

#include <gtest/gtest.h>

namespace {

using namespace PartyPageRules;

// The choice is made on the unrounded balance: 0.004 is above zero and so gives the red pending
// line, although its figure rounds to 0.00. Zero and overpaid balances share one plain text.
TEST(PartyPageRules, TheBalanceLineShowsOnlyWhatIsStillOwedToTheParty) {
  const struct {
    double balance;
    const char* text;
    bool red;
  } cases[] = {{0, "No pending balance", false},
               {-40, "No pending balance", false},
               {1250.5, "Pending Balance: 1250.50", true},
               {0.004, "Pending Balance: 0.00", true}};
  for (const auto& c : cases) {
    const CardText line = balanceLine(c.balance);
    EXPECT_EQ(line.text, QString::fromLatin1(c.text)) << c.balance;
    // Red is judged by the colour's red channel exceeding its green one, so a change of shade does
    // not break the test.
    EXPECT_EQ(line.colour.red() > line.colour.green(), c.red) << c.balance;
  }
}

TEST(PartyPageRules, TheSheetOpensOnTheHighestLivePurchaseOrANewNumberOne) {
  const auto purchase = [](const char* id, const char* party, std::int64_t receipt, bool deleted = false) {
    Purchase made = Purchase::create(receipt, DateTime::now(), QStringLiteral("P"), QString::fromLatin1(party), {},
                                     QString::fromLatin1(id));
    made.deleted = deleted;
    return made;
  };
  // Party p1 has live receipts 1, 3, 2 and 3 again, plus a deleted 7; the 9 belongs to p2. The
  // highest live number is 3, held by both "b" and "d", and the one earlier in the list is taken.
  const QList<Purchase> purchases{purchase("a", "p1", 1), purchase("b", "p1", 3), purchase("c", "p1", 2),
                                  purchase("d", "p1", 3), purchase("e", "p1", 7, true), purchase("f", "p2", 9)};
  EXPECT_EQ(latestPurchaseOf(purchases, QStringLiteral("p1"))->purchaseId, QStringLiteral("b"));
  EXPECT_FALSE(latestPurchaseOf(purchases, QStringLiteral("p3")).has_value());
  // Only deleted purchases: the sheet starts again at number 1.
  EXPECT_FALSE(latestPurchaseOf({purchase("x", "p4", 5, true)}, QStringLiteral("p4")).has_value());

  const Party party = Party::create(QStringLiteral("Noor Yarn"), QStringLiteral("0300"), QStringLiteral("p4"));
  const DateTime now = DateTime::now();
  // The new sheet has its id from the start, even though it holds no lines yet.
  const Purchase fresh = newSheetFor(party, now);
  EXPECT_EQ(fresh.receiptNo, 1);
  EXPECT_EQ(fresh.partyId, QStringLiteral("p4"));
  EXPECT_EQ(fresh.partyName, QStringLiteral("Noor Yarn"));
  EXPECT_TRUE(fresh.lines.isEmpty());
  EXPECT_FALSE(fresh.purchaseId.isEmpty());
}

// The typed name is trimmed first, and a blank name is refused before the exists flag is
// considered: an empty name with the flag set still asks for a name.
TEST(PartyPageRules, TheAddDialogRefusesBeforeAskingAndNamesThePartyInEveryMessage) {
  const struct {
    const char* typed;
    bool exists;
    const char* refusal;
  } cases[] = {{"   ", false, "Please enter party name"},
               {"", true, "Please enter party name"},
               {"  Noor  ", true, "Party \"Noor\" already exists"},
               {"Noor", false, nullptr}};
  for (const auto& c : cases) {
    const std::optional<QString> refusal = addPartyRefusal(QString::fromLatin1(c.typed), c.exists);
    // A null refusal in the table means the name may be added.
    if (c.refusal) EXPECT_EQ(refusal, QString::fromLatin1(c.refusal)) << c.typed;
    else EXPECT_FALSE(refusal.has_value()) << c.typed;
  }
  // The "Invalid argument(s): " prefix is dropped, so a duplicate found only while storing reads
  // the same as the dialog's own refusal. Other errors stay whole behind "Error adding party: ".
  EXPECT_EQ(addPartyFailure(QStringLiteral("Noor"), QStringLiteral("Invalid argument(s): Party \"Noor\" already exists")),
            QStringLiteral("Party \"Noor\" already exists"));
  EXPECT_EQ(addPartyFailure(QStringLiteral("Noor"), QStringLiteral("Bad state: Permission denied: parties.create")),
            QStringLiteral("Error adding party: Bad state: Permission denied: parties.create"));
  EXPECT_EQ(deleteQuestion(QStringLiteral("Noor")), QStringLiteral("Delete \"Noor\" and all its purchases/payments?"));
  EXPECT_EQ(noPurchasesMessage(QStringLiteral("Noor")), QStringLiteral("No purchases yet for \"Noor\""));
}

}  // namespace
