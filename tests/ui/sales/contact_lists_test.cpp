// The party list and the customer list are one kind of page: named contacts with their phones,
// newest first, searched by name or phone. What they share is checked once, on each of them: the
// search and its empty message, and their looks at each window size.

#include "common/page_world.h"
#include "common/screenshots.h"
#include "ui/kit/page_title_bar.h"
#include "ui/purchases/party_list_page.h"
#include "ui/sales/sale_page.h"

#include <QLineEdit>

#include <functional>

namespace {

// An open contact list page: its title bar (with the search field) and its list.
struct OpenList {
  PageTitleBar* titleBar;
  RecordListPanel* list;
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
};

const ContactList kContactLists[] = {
    {"parties",
     [](PageWorld& world) {
       auto* page = new PartyListPage(world.businessPageServices());
       world.show(page, page->partyList());
       return OpenList{page->titleBar(), page->partyList()};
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
     }},
    {"customers",
     [](PageWorld& world) {
       auto* page = new SalePage(world.businessPageServices());
       world.show(page, page->customerList());
       return OpenList{page->titleBar(), page->customerList()};
     },
     [](PageWorld& world, const QString& name, const QString& phone) {
       runTask(world.services.state.customerOperations.addCustomer(name, phone, std::nullopt));
     },
     "No customers found", "sales", "customers",
     [](PageWorld& world, const ContactList& list) {
       for (const char* name : {"Bilal Cloth House", "Ali Traders", "Noor Yarn & Thread Merchants of Faisalabad Road"})
         list.add(world, QString::fromLatin1(name), QStringLiteral("0300 1234567"));
     }},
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

}  // namespace
