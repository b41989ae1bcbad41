// The party list over the real business state: adding, editing and deleting a party through its
// dialogs, the empty states, which purchase a party's sheet opens on, refusals shown rather than
// swallowed. The search, the pictures, what a user who may not buy is told on opening a party, and
// a staff user's changes decided by the owner are the customer list's too:
// tests/ui/sales/contact_lists_test.cpp checks them on both.

#include "common/page_world.h"
#include "common/screenshots.h"
#include "ui/kit/form_row.h"
#include "ui/kit/memory_text_field.h"
#include "ui/kit/message_dialog.h"
#include "ui/kit/page_title_bar.h"
#include "ui/purchases/party_cards.h"
#include "ui/purchases/party_list_page.h"
#include "ui/kit/customer_dialog.h"

#include <QLabel>
#include <QLineEdit>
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
  // Answers the next party dialog with these texts and presses its Save.
  void fillNextPartyDialog(const QString& name, const QString& phone) {
    dialogs.answerNext([name, phone](QDialog& dialog) {
      auto* form = qobject_cast<CustomerDialog*>(&dialog);
      ASSERT_NE(form, nullptr);
      form->nameField()->setText(name);
      form->phoneField()->setText(phone);
      form->saveButton()->click();
    });
  }
  CustomerDialog* openDialog() const {
    for (CustomerDialog* dialog : window.findChildren<CustomerDialog*>())
      if (dialog->isVisible()) return dialog;
    return nullptr;
  }

  PartyListPage* page = nullptr;
};

TEST(PartyListPage, TheOwnerAddsEditsAndDeletesAParty) {
  PartyListWorld world;
  world.startOwner();
  world.open();
  EXPECT_EQ(world.page->partyList()->message(), QStringLiteral("No parties yet.\nTap + button to add a party."));
  EXPECT_TRUE(world.page->partyList()->messageIcon()->isVisible()) << "the empty list shows its people icon";
  EXPECT_FALSE(world.page->partyList()->messageIcon()->pixmap().isNull());
  for (const QSize size : {QSize(1280, 720), QSize(800, 600)}) {
    world.window.resize(size);
    QApplication::processEvents();
    saveScreenshot(world.window, QStringLiteral("purchases"),
                   QStringLiteral("party_list_empty_%1x%2").arg(size.width()).arg(size.height()));
  }
  EXPECT_FALSE(world.page->titleBar()->searchField()->isVisible()) << "nothing to search yet";
  ASSERT_TRUE(world.page->addButton()->isVisible());

  world.dialogs.answerNext([](QDialog& dialog) {
    auto* form = qobject_cast<CustomerDialog*>(&dialog);
    ASSERT_NE(form, nullptr);
    QStringList labels;
    for (const QLabel* label : form->nameField()->findChildren<QLabel*>()) labels << label->text();
    EXPECT_TRUE(labels.contains(QStringLiteral("Party Name"))) << labels.join(", ").toStdString();
    EXPECT_EQ(form->phoneField()->placeholderText(), QStringLiteral("Phone Number"));
    EXPECT_EQ(form->saveButton()->text(), QStringLiteral("Save Party"));
    // The phone's label stands above its field, as the name's does.
    auto* phoneRow = qobject_cast<FormRow*>(form->phoneField()->parentWidget());
    ASSERT_NE(phoneRow, nullptr);
    EXPECT_EQ(phoneRow->label()->text(), QStringLiteral("Phone Number"));
    EXPECT_LT(phoneRow->label()->geometry().bottom(), form->phoneField()->geometry().top());
    saveScreenshot(*form, QStringLiteral("purchases"), QStringLiteral("party_add_dialog"));
    form->nameField()->setText(QStringLiteral("  Noor Yarn "));
    form->phoneField()->setText(QStringLiteral(" 0300 1234567 "));
    form->saveButton()->click();
  });
  QTest::mouseClick(world.page->addButton(), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return world.row(QStringLiteral("Noor Yarn")) != nullptr; }, 5000));
  EXPECT_EQ(world.snack(), QStringLiteral("Party \"Noor Yarn\" added successfully"));
  EXPECT_TRUE(world.page->titleBar()->searchField()->isVisible());
  const RecordCard* card = world.row(QStringLiteral("Noor Yarn"));
  EXPECT_EQ(PageWorld::details(card, 0), QStringLiteral("Phone: 0300 1234567"));
  EXPECT_EQ(PageWorld::details(card, 1), QStringLiteral("No pending balance"));
  EXPECT_EQ(world.dialogs.seen().back().title, QStringLiteral("Add Party"));

  // The same name with blanks around it: the message names the trimmed name, the dialog stays.
  world.fillNextPartyDialog(QStringLiteral(" Noor Yarn  "), QString());
  QTest::mouseClick(world.page->addButton(), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return world.snack() == QStringLiteral("Party \"Noor Yarn\" already exists"); }, 5000));
  CustomerDialog* open = world.openDialog();
  ASSERT_NE(open, nullptr);
  open->nameField()->setText(QStringLiteral("   "));
  open->saveButton()->click();
  EXPECT_EQ(world.snack(), QStringLiteral("Please enter party name"));
  open->reject();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !world.page->isBusy(); }, 5000));

  world.dialogs.answerNext([](QDialog& dialog) {
    auto* form = qobject_cast<CustomerDialog*>(&dialog);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->name(), QStringLiteral("Noor Yarn"));
    EXPECT_EQ(form->phoneField()->placeholderText(), QStringLiteral("Phone"));
    form->nameField()->setText(QStringLiteral("Noor Yarn House"));
    form->phoneField()->setText(QStringLiteral(" 0321 "));
    QTest::keyClick(form->phoneField(), Qt::Key_Return);
  });
  world.click(QStringLiteral("Noor Yarn"), PartyActions::kEdit);
  ASSERT_TRUE(QTest::qWaitFor([&] { return world.row(QStringLiteral("Noor Yarn House")) != nullptr; }, 5000));
  EXPECT_EQ(world.dialogs.seen().back().title, QStringLiteral("Edit Party"));
  EXPECT_EQ(world.held(QStringLiteral("Noor Yarn House"))->phone, QStringLiteral("0321"));

  world.dialogs.pressNext(QStringLiteral("Delete"));
  world.click(QStringLiteral("Noor Yarn House"), PartyActions::kDelete);
  ASSERT_TRUE(QTest::qWaitFor([&] { return world.shownNames().isEmpty(); }, 5000));
  EXPECT_EQ(world.dialogs.seen().back().text, QStringLiteral("Delete \"Noor Yarn House\" and all its purchases/payments?"));
  EXPECT_EQ(world.snack(), QStringLiteral("Party \"Noor Yarn House\" deleted"));
  EXPECT_EQ(world.held(QStringLiteral("Noor Yarn House")), nullptr);
}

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
