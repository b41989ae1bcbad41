// The party list and the customer list are one kind of page: named contacts with their phones,
// newest first, searched by name or phone. What they share is checked once, on each of them: the
// search and its empty message, their looks at each window size, and a staff user's changes
// waiting on the cards for the owner's decision.

#include "common/page_world.h"
#include "common/screenshots.h"
#include "ui/access/review_card_parts.h"
#include "ui/kit/page_title_bar.h"
#include "ui/purchases/party_cards.h"
#include "ui/purchases/party_list_page.h"
#include "ui/sales/customer_cards.h"
#include "ui/sales/sale_page.h"

#include <QLineEdit>
#include <QSignalSpy>

#include <functional>
#include <memory>
#include <optional>

namespace {

// An open contact list page: the page, its title bar (with the search field) and its list.
struct OpenList {
  RecordListPage* page;
  PageTitleBar* titleBar;
  RecordListPanel* list;
};

// What the business state holds of a contact that is not deleted.
struct HeldContact {
  QString id;
  QString phone;
  int reviewStatus;
};

// One contact list: how its page opens (its cards read from then on), how a contact is added to
// the business state, and its own words and pictures.
struct ContactList {
  const char* name;
  std::function<OpenList(PageWorld&)> open;
  std::function<void(PageWorld&, const QString& name, const QString& phone)> add;
  // The list's message when a search finds nothing.
  const char* noneFound;
  // The screenshots' folder and the start of their names.
  const char* shotFolder;
  const char* shotName;
  // Fills the list the screenshots show.
  std::function<void(PageWorld&, const ContactList&)> fillForPictures;
  std::function<std::optional<HeldContact>(PageWorld&, const QString& name)> held;
  std::function<void(PageWorld&, const QString& id, const QString& name, const QString& phone)> update;
  // A staff user's delete of the contact, the page open.
  std::function<void(PageWorld&, const OpenList&, const HeldContact&, const QString& name)> deleteAsStaff;
  // The permissions of a staff user who may change the contacts.
  QStringList staffKeys;
  const QString* editAction;
  const QString* deleteAction;
  // The start of the owner's message when a rejected edit cannot be undone yet (the party list
  // lacks the pre-edit copy); null where that is not checked.
  const char* revertRefused;
  // The picture of the owner's review, where one is taken.
  const char* reviewShot;
  // Watches the page's requests to open a contact's own records (its sheet or its sales).
  std::function<std::unique_ptr<QSignalSpy>(RecordListPage*)> watchOpening;
  const QString* openAction;
  // The message, taking the contact's name, for a user who may not start new records and finds
  // none to open.
  const char* nothingToOpen;
};

const ContactList kContactLists[] = {
    {"parties",
     [](PageWorld& world) {
       auto* page = new PartyListPage(world.businessPageServices());
       world.show(page, page->partyList());
       return OpenList{page, page->titleBar(), page->partyList()};
     },
     [](PageWorld& world, const QString& name, const QString& phone) {
       runTask(world.services.state.partyOperations.addParty(name, phone));
     },
     "No parties found", "purchases", "parties",
     [](PageWorld& world, const ContactList& list) {
       for (const char* name :
            {"Bilal Cloth House", "Noor Yarn", "Zain Dyes & Chemicals Trading Company of Faisalabad Road"})
         list.add(world, QString::fromLatin1(name), QStringLiteral("0300 1234567"));
       // One party owes: its card shows a pending balance.
       PurchaseLine line = PurchaseLine::create();
       line.product = QStringLiteral("Cotton");
       line.category = QStringLiteral("Bag");
       line.quantity = 10;
       line.price = 125.05;
       line.isSaved = true;
       QString partyId;
       for (const Party& party : world.services.state.parties)
         if (party.name == QStringLiteral("Noor Yarn")) partyId = party.partyId;
       runTask(world.services.state.purchaseOperations.addPurchase(
           Purchase::create(1, DateTime::now(), QStringLiteral("Noor Yarn"), partyId, {line}, QStringLiteral("n1"))));
     },
     [](PageWorld& world, const QString& name) -> std::optional<HeldContact> {
       for (const Party& party : world.services.state.parties)
         if (!party.deleted && party.name == name) return HeldContact{party.partyId, party.phone, party.reviewStatus};
       return std::nullopt;
     },
     [](PageWorld& world, const QString& id, const QString& name, const QString& phone) {
       runTask(world.services.state.partyOperations.updateParty(id, name, phone));
     },
     [](PageWorld& world, const OpenList& open, const HeldContact&, const QString& name) {
       // Through the page: its message must not say the delete is done.
       world.dialogs.pressNext(QStringLiteral("Delete"));
       world.click(name, PartyActions::kDelete);
       ASSERT_TRUE(QTest::qWaitFor([&] { return !open.page->isBusy(); }, 5000));
       EXPECT_EQ(world.snack(), QStringLiteral("Deletion sent for approval"));
     },
     {QStringLiteral("parties.view"), QStringLiteral("parties.create"), QStringLiteral("parties.update"),
      QStringLiteral("parties.delete")},
     &PartyActions::kEdit, &PartyActions::kDelete, "Cannot revert this party yet", "parties_review_1280x720",
     [](RecordListPage* page) {
       return std::make_unique<QSignalSpy>(qobject_cast<PartyListPage*>(page), &PartyListPage::purchaseSheetRequested);
     },
     &PartyActions::kOpen, "No purchases yet for \"%1\""},
    {"customers",
     [](PageWorld& world) {
       auto* page = new SalePage(world.businessPageServices());
       world.show(page, page->customerList());
       return OpenList{page, page->titleBar(), page->customerList()};
     },
     [](PageWorld& world, const QString& name, const QString& phone) {
       runTask(world.services.state.customerOperations.addCustomer(name, phone, std::nullopt));
     },
     "No customers found", "sales", "customers",
     [](PageWorld& world, const ContactList& list) {
       for (const char* name : {"Bilal Cloth House", "Ali Traders", "Noor Yarn & Thread Merchants of Faisalabad Road"})
         list.add(world, QString::fromLatin1(name), QStringLiteral("0300 1234567"));
     },
     [](PageWorld& world, const QString& name) -> std::optional<HeldContact> {
       for (const Customer& customer : world.services.state.customers)
         if (!customer.deleted && customer.name == name)
           return HeldContact{customer.customerId, customer.phone, customer.reviewStatus};
       return std::nullopt;
     },
     [](PageWorld& world, const QString& id, const QString& name, const QString& phone) {
       runTask(world.services.state.customerOperations.updateCustomer(id, name, phone));
     },
     [](PageWorld& world, const OpenList&, const HeldContact& held, const QString&) {
       runTask(world.services.state.customerOperations.deleteCustomerCascade(held.id));
     },
     {QStringLiteral("customers.view"), QStringLiteral("customers.create"), QStringLiteral("customers.update"),
      QStringLiteral("customers.delete")},
     &CustomerActions::kEdit, &CustomerActions::kDelete, nullptr, nullptr,
     [](RecordListPage* page) {
       return std::make_unique<QSignalSpy>(qobject_cast<SalePage*>(page), &SalePage::saleFormRequested);
     },
     &CustomerActions::kOpen, "No sales yet for \"%1\""},
};

TEST(ContactLists, TheSearchMatchesNameOrPhoneNewestFirst) {
  for (const ContactList& list : kContactLists) {
    SCOPED_TRACE(list.name);
    PageWorld world;
    world.startOwner();
    list.add(world, QStringLiteral("Bilal Cloth"), QStringLiteral("0321"));
    list.add(world, QStringLiteral("Noor Yarn"), QStringLiteral("0300"));
    list.add(world, QStringLiteral("Zain Dyes"), QString());
    const OpenList open = list.open(world);
    EXPECT_EQ(world.shownNames(), QStringList({"Zain Dyes", "Noor Yarn", "Bilal Cloth"}));
    EXPECT_EQ(PageWorld::details(world.row(QStringLiteral("Zain Dyes"))), QStringLiteral("No phone"));
    const struct {
      const char* typed;
      QStringList shown;
      const char* message;
    } cases[] = {
        {"  NOOR ", {"Noor Yarn"}, ""},
        {"032", {"Bilal Cloth"}, ""},
        {"zzz", {}, list.noneFound},
        {"", {"Zain Dyes", "Noor Yarn", "Bilal Cloth"}, ""},
    };
    for (const auto& c : cases) {
      open.titleBar->searchField()->setText(QString::fromLatin1(c.typed));
      EXPECT_EQ(world.shownNames(), c.shown) << c.typed;
      EXPECT_EQ(open.list->message(), QString::fromLatin1(c.message)) << c.typed;
    }
  }
}

TEST(ContactLists, Screenshots) {
  for (const ContactList& list : kContactLists) {
    SCOPED_TRACE(list.name);
    PageWorld world;
    world.startOwner();
    list.fillForPictures(world, list);
    PageTitleBar* titleBar = list.open(world).titleBar;
    const QString folder = QString::fromLatin1(list.shotFolder);
    const QString name = QString::fromLatin1(list.shotName);
    for (const QSize size : {QSize(1280, 720), QSize(800, 600), QSize(420, 800)}) {
      world.window.resize(size);
      QTest::qWait(20);
      EXPECT_FALSE(
          saveScreenshot(world.window, folder, name + QStringLiteral("_%1x%2").arg(size.width()).arg(size.height()))
              .isNull());
    }
    // The narrow window's search mode.
    titleBar->searchField()->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(titleBar->inSearchMode());
    saveScreenshot(world.window, folder, name + QStringLiteral("_search_420x800"));
  }
}

TEST(ContactLists, AUserWhoMayNotStartRecordsIsToldThereAreNoneToOpen) {
  for (const ContactList& list : kContactLists) {
    SCOPED_TRACE(list.name);
    PageWorld world;
    world.startStaff(list.staffKeys);
    list.add(world, QStringLiteral("Noor Yarn"), QString());
    const OpenList open = list.open(world);
    const std::unique_ptr<QSignalSpy> requested = list.watchOpening(open.page);
    world.click(QStringLiteral("Noor Yarn"), *list.openAction);
    EXPECT_EQ(requested->count(), 0);
    EXPECT_EQ(world.snack(), QString::fromLatin1(list.nothingToOpen).arg(QStringLiteral("Noor Yarn")));
  }
}

TEST(ContactLists, AStaffUsersChangesWaitForTheOwnersDecision) {
  for (const ContactList& list : kContactLists) {
    SCOPED_TRACE(list.name);
    PageWorld world;
    world.startStaff(list.staffKeys);
    const auto held = [&](const char* name) { return list.held(world, QString::fromLatin1(name)); };
    int phone = 0;
    const auto addEdited = [&](const char* name, const char* editedPhone) {
      list.add(world, QString::fromLatin1(name), QString::number(++phone));
      list.update(world, held(name)->id, QString::fromLatin1(name), QString::fromLatin1(editedPhone));
    };
    addEdited("Kept Edit", "111");
    if (list.revertRefused) addEdited("Reverted Edit", "222");
    list.add(world, QStringLiteral("Deleted Later"), QString::number(++phone));
    OpenList open = list.open(world);
    list.deleteAsStaff(world, open, *held("Deleted Later"), QStringLiteral("Deleted Later"));
    EXPECT_EQ(PageWorld::badge(world.row(QStringLiteral("Kept Edit"))), QStringLiteral("Pending edit"));
    EXPECT_EQ(PageWorld::badge(world.row(QStringLiteral("Deleted Later"))), QStringLiteral("Pending delete"));
    EXPECT_EQ(PageWorld::button(world.row(QStringLiteral("Kept Edit")), *list.editAction), nullptr);
    EXPECT_EQ(PageWorld::button(world.row(QStringLiteral("Kept Edit")), *list.deleteAction), nullptr);
    saveScreenshot(world.window, QString::fromLatin1(list.shotFolder),
                   QString::fromLatin1(list.shotName) + QStringLiteral("_staff_1280x720"));
    delete open.page;

    world.startOwner();
    open = list.open(world);
    EXPECT_TRUE(world.row(QStringLiteral("Kept Edit"))->tint.has_value());
    if (list.reviewShot)
      saveScreenshot(world.window, QString::fromLatin1(list.shotFolder), QString::fromLatin1(list.reviewShot));
    world.click(QStringLiteral("Kept Edit"), ReviewCardActions::kConfirm);
    ASSERT_TRUE(QTest::qWaitFor([&] { return held("Kept Edit")->reviewStatus == 0; }, 5000));
    EXPECT_EQ(held("Kept Edit")->phone, QStringLiteral("111"));
    if (list.revertRefused) {
      // Without the pre-edit copy from the backend the edit cannot be reverted yet: the owner is
      // told so and the request stays.
      world.click(QStringLiteral("Reverted Edit"), ReviewCardActions::kReject);
      ASSERT_TRUE(QTest::qWaitFor([&] { return world.snack().startsWith(QString::fromLatin1(list.revertRefused)); }, 5000))
          << world.snack().toStdString();
      EXPECT_EQ(held("Reverted Edit")->reviewStatus, 2);
      EXPECT_EQ(held("Reverted Edit")->phone, QStringLiteral("222"));
    }
    world.click(QStringLiteral("Deleted Later"), ReviewCardActions::kConfirm);
    ASSERT_TRUE(QTest::qWaitFor([&] { return world.row(QStringLiteral("Deleted Later")) == nullptr; }, 5000));
    EXPECT_FALSE(world.row(QStringLiteral("Kept Edit"))->tint.has_value());
    EXPECT_NE(PageWorld::button(world.row(QStringLiteral("Kept Edit")), *list.editAction), nullptr);
  }
}

}  // namespace
