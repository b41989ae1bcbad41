// The party list over the real business state: which purchase a party's sheet opens on, and
// refusals shown rather than swallowed. The owner's add, edit and delete through the dialogs with
// the empty states, the search, the pictures, what a user who may not buy is told on opening a
// party, and a staff user's changes decided by the owner are the customer list's too:
// tests/ui/sales/contact_lists_test.cpp checks them on both.

#include "common/page_world.h"
#include "ui/kit/message_dialog.h"
#include "ui/purchases/party_cards.h"
#include "ui/purchases/party_list_page.h"

#include <QPushButton>
#include <QSignalSpy>

namespace {

class PartyListWorld : public PageWorld {
public:
  PartyListPage* open() {
    page = new PartyListPage(businessPageServices());
    show(page, page->partyList());
    return page;
  }
  void addParty(const QString& name, const QString& phone = QString()) {
    runTask(services.state.partyOperations.addParty(name, phone));
  }
  const Party* held(const QString& name) const {
    for (const Party& party : services.state.parties)
      if (!party.deleted && party.name == name) return &party;
    return nullptr;
  }
  // A stored purchase of the party with one row of `quantity` × `price`.
  void addPurchase(const QString& party, std::int64_t receiptNo, double quantity, double price,
                   const QString& purchaseId) {
    PurchaseLine line = PurchaseLine::create();
    line.product = QStringLiteral("Cotton");
    line.category = QStringLiteral("Bag");
    line.quantity = quantity;
    line.price = price;
    line.isSaved = true;
    runTask(services.state.purchaseOperations.addPurchase(
        Purchase::create(receiptNo, DateTime::now(), party, held(party)->partyId, {line}, purchaseId)));
  }

  PartyListPage* page = nullptr;
};

TEST(PartyListPage, OpeningAPartyStartsOnItsHighestPurchaseOrANewNumberOne) {
  PartyListWorld world;
  world.startOwner();
  world.addParty(QStringLiteral("Noor Yarn"));
  world.addParty(QStringLiteral("Zain Dyes"));
  world.addPurchase(QStringLiteral("Noor Yarn"), 1, 10, 5, QStringLiteral("n1"));
  world.addPurchase(QStringLiteral("Noor Yarn"), 3, 2, 100, QStringLiteral("n3"));
  world.addPurchase(QStringLiteral("Noor Yarn"), 2, 1, 1, QStringLiteral("n2"));
  world.open();
  EXPECT_EQ(PageWorld::details(world.row(QStringLiteral("Noor Yarn")), 1), QStringLiteral("Pending Balance: 251.00"));
  QSignalSpy requested(world.page, &PartyListPage::purchaseSheetRequested);
  world.click(QStringLiteral("Noor Yarn"), PartyActions::kOpen);
  ASSERT_EQ(requested.count(), 1);
  EXPECT_EQ(requested.takeFirst().first().value<Purchase>().purchaseId, QStringLiteral("n3"));

  // Enter on the current card opens it too.
  world.page->partyList()->view()->setFocus();
  world.page->partyList()->view()->setCurrentIndex(world.page->partyList()->proxy()->index(0, 0));
  QTest::keyClick(world.page->partyList()->view(), Qt::Key_Return);
  ASSERT_EQ(requested.count(), 1);
  const Purchase fresh = requested.takeFirst().first().value<Purchase>();
  EXPECT_EQ(fresh.partyId, world.held(QStringLiteral("Zain Dyes"))->partyId);
  EXPECT_EQ(fresh.receiptNo, 1);
  EXPECT_TRUE(fresh.lines.isEmpty());
  EXPECT_EQ(world.state().purchaseOperations.indexOf(fresh.purchaseId), -1) << "a new sheet is not stored";
}

TEST(PartyListPage, DeleteRefusalsAreShownAndNothingGoes) {
  PartyListWorld world;
  world.startOwner();
  world.addParty(QStringLiteral("Noor Yarn"));
  world.addParty(QStringLiteral("Zain Dyes"));
  world.addPurchase(QStringLiteral("Noor Yarn"), 1, 10, 5, QStringLiteral("n1"));
  world.open();

  // A party with purchases: the check's reason, before anything changes.
  world.dialogs.pressNext(QStringLiteral("Delete"));
  world.click(QStringLiteral("Noor Yarn"), PartyActions::kDelete);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !world.page->isBusy(); }, 5000));
  EXPECT_EQ(world.snack(), QStringLiteral("This party has purchases. Delete the purchases first."));
  EXPECT_NE(world.held(QStringLiteral("Noor Yarn")), nullptr);

  // The session loses its rights while the question is open: the state refuses, the page says so
  // instead of reading as done.
  world.click(QStringLiteral("Zain Dyes"), PartyActions::kDelete);
  ASSERT_EQ(world.dialogs.unanswered(), 1);
  EXPECT_FALSE(world.page->addButton()->isEnabled());
  world.services.permissions.clear();
  MessageDialog* question = nullptr;
  for (MessageDialog* dialog : world.window.findChildren<MessageDialog*>())
    if (dialog->isVisible()) question = dialog;
  ASSERT_NE(question, nullptr);
  ASSERT_TRUE(question->press(QStringLiteral("Delete")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !world.page->isBusy(); }, 5000));
  EXPECT_TRUE(world.snack().startsWith(QStringLiteral("Bad state: "))) << world.snack().toStdString();
  EXPECT_NE(world.held(QStringLiteral("Zain Dyes")), nullptr);
}

}  // namespace
