// The party list and the customer list are one kind of page: named contacts with their phones,
// newest first, searched by name or phone. What they share is checked once, on each of them: the
// owner's add, edit and delete through the contact dialog, the search and its empty message, their
// looks at each window size, and a staff user's changes waiting on the cards for the owner's
// decision.

#include "common/page_world.h"
#include "common/screenshots.h"
#include "ui/access/review_card_parts.h"
#include "ui/kit/customer_dialog.h"
#include "ui/kit/form_row.h"
#include "ui/kit/memory_text_field.h"
#include "ui/kit/page_title_bar.h"
#include "ui/purchases/party_cards.h"
#include "ui/purchases/party_list_page.h"
#include "ui/sales/customer_cards.h"
#include "ui/sales/sale_page.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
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

// What the owner reads while adding, editing and deleting the contacts "Noor Yarn" and, once
// renamed, "Noor & Sons".
struct OwnerChangeTexts {
  const char* noContactsYet;
  // Whether the search shows before the first contact is added.
  bool searchWhileEmpty;
  const char* addTitle;
  const char* nameLabel;
  const char* phoneLabel;
  const char* saveLabel;
  const char* added;
  const char* alreadyExists;
  const char* blankName;
  const char* editTitle;
  const char* editPhoneLabel;
  const char* deleteQuestion;
  const char* deleted;
  // The pictures of the empty list and of the add dialog, where they are taken.
  const char* emptyShot;
  const char* addDialogShot;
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
  OwnerChangeTexts ownerChanges;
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
     &PartyActions::kOpen, "No purchases yet for \"%1\"",
     {.noContactsYet = "No parties yet.\nTap + button to add a party.",
      .searchWhileEmpty = false,
      .addTitle = "Add Party",
      .nameLabel = "Party Name",
      .phoneLabel = "Phone Number",
      .saveLabel = "Save Party",
      .added = "Party \"Noor Yarn\" added successfully",
      .alreadyExists = "Party \"Noor Yarn\" already exists",
      .blankName = "Please enter party name",
      .editTitle = "Edit Party",
      .editPhoneLabel = "Phone",
      .deleteQuestion = "Delete \"Noor & Sons\" and all its purchases/payments?",
      .deleted = "Party \"Noor & Sons\" deleted",
      .emptyShot = "party_list_empty",
      .addDialogShot = "party_add_dialog"}},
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
     &CustomerActions::kOpen, "No sales yet for \"%1\"",
     {.noContactsYet = "No customers yet.\nTap + button to add a customer.",
      .searchWhileEmpty = true,
      .addTitle = "Add Customer",
      .nameLabel = "Customer Name",
      .phoneLabel = "Phone",
      .saveLabel = "Save",
      .added = "Customer added",
      .alreadyExists = "Customer already exists",
      .blankName = "Please enter customer name",
      .editTitle = "Edit Customer",
      .editPhoneLabel = "Phone",
      .deleteQuestion = "Delete \"Noor & Sons\" and all its sales/payments?",
      .deleted = "Customer \"Noor & Sons\" deleted",
      .emptyShot = nullptr,
      .addDialogShot = nullptr}},
};

// The contact dialog open over the page, if any.
CustomerDialog* openContactDialog(const PageWorld& world) {
  for (CustomerDialog* dialog : world.window.findChildren<CustomerDialog*>())
    if (dialog->isVisible()) return dialog;
  return nullptr;
}

TEST(ContactLists, TheOwnerAddsEditsAndDeletesAContact) {
  for (const ContactList& list : kContactLists) {
    SCOPED_TRACE(list.name);
    const OwnerChangeTexts& texts = list.ownerChanges;
    const auto text = [](const char* words) { return QString::fromUtf8(words); };
    PageWorld world;
    world.startOwner();
    const OpenList open = list.open(world);
    EXPECT_EQ(open.list->message(), text(texts.noContactsYet));
    EXPECT_TRUE(open.list->messageIcon()->isVisible()) << "the empty list shows its people icon";
    EXPECT_FALSE(open.list->messageIcon()->pixmap().isNull());
    if (texts.emptyShot)
      for (const QSize size : {QSize(1280, 720), QSize(800, 600)}) {
        world.window.resize(size);
        QApplication::processEvents();
        saveScreenshot(world.window, text(list.shotFolder),
                       text(texts.emptyShot) + QStringLiteral("_%1x%2").arg(size.width()).arg(size.height()));
      }
    EXPECT_EQ(open.titleBar->searchField()->isVisible(), texts.searchWhileEmpty);
    ASSERT_TRUE(open.page->addButton()->isVisible());

    // Added through the dialog's Save, name and phone trimmed.
    world.dialogs.answerNext([&](QDialog& dialog) {
      auto* form = qobject_cast<CustomerDialog*>(&dialog);
      ASSERT_NE(form, nullptr);
      QStringList labels;
      for (const QLabel* label : form->nameField()->findChildren<QLabel*>()) labels << label->text();
      EXPECT_TRUE(labels.contains(text(texts.nameLabel))) << labels.join(", ").toStdString();
      EXPECT_EQ(form->phoneField()->placeholderText(), text(texts.phoneLabel));
      EXPECT_EQ(form->saveButton()->text(), text(texts.saveLabel));
      // The phone's label stands above its field, as the name's does.
      auto* phoneRow = qobject_cast<FormRow*>(form->phoneField()->parentWidget());
      ASSERT_NE(phoneRow, nullptr);
      EXPECT_EQ(phoneRow->label()->text(), text(texts.phoneLabel));
      EXPECT_LT(phoneRow->label()->geometry().bottom(), form->phoneField()->geometry().top());
      if (texts.addDialogShot) saveScreenshot(*form, text(list.shotFolder), text(texts.addDialogShot));
      form->nameField()->setText(QStringLiteral("  Noor Yarn "));
      form->phoneField()->setText(QStringLiteral(" 0300 1234567 "));
      form->saveButton()->click();
    });
    QTest::mouseClick(open.page->addButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return world.row(QStringLiteral("Noor Yarn")) != nullptr; }, 5000));
    EXPECT_EQ(world.snack(), text(texts.added));
    EXPECT_EQ(world.dialogs.seen().back().title, text(texts.addTitle));
    EXPECT_TRUE(open.titleBar->searchField()->isVisible());
    const RecordCard* card = world.row(QStringLiteral("Noor Yarn"));
    EXPECT_EQ(PageWorld::details(card, 0), QStringLiteral("Phone: 0300 1234567"));
    EXPECT_EQ(PageWorld::details(card, 1), QStringLiteral("No pending balance"));

    // The same name with blanks around it: the refusal names the trimmed name, and the dialog
    // stays open with what was typed; a blank name is refused too.
    world.dialogs.answerNext([](QDialog& dialog) {
      auto* form = qobject_cast<CustomerDialog*>(&dialog);
      ASSERT_NE(form, nullptr);
      form->nameField()->setText(QStringLiteral(" Noor Yarn  "));
      form->saveButton()->click();
    });
    QTest::mouseClick(open.page->addButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return world.snack() == text(texts.alreadyExists); }, 5000))
        << world.snack().toStdString();
    CustomerDialog* dialog = openContactDialog(world);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->name(), QStringLiteral(" Noor Yarn  "));
    dialog->nameField()->setText(QStringLiteral("   "));
    dialog->saveButton()->click();
    EXPECT_EQ(world.snack(), text(texts.blankName));
    dialog->reject();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !open.page->isBusy(); }, 5000));

    // Edited through Enter in the dialog's last field, trimmed as well.
    world.dialogs.answerNext([&](QDialog& dialog) {
      auto* form = qobject_cast<CustomerDialog*>(&dialog);
      ASSERT_NE(form, nullptr);
      EXPECT_EQ(form->name(), QStringLiteral("Noor Yarn"));
      EXPECT_EQ(form->phoneField()->placeholderText(), text(texts.editPhoneLabel));
      form->nameField()->setText(QStringLiteral("Noor & Sons"));
      form->phoneField()->setText(QStringLiteral(" 0321 "));
      QTest::keyClick(form->phoneField(), Qt::Key_Return);
    });
    world.click(QStringLiteral("Noor Yarn"), *list.editAction);
    ASSERT_TRUE(QTest::qWaitFor([&] { return world.row(QStringLiteral("Noor & Sons")) != nullptr; }, 5000));
    EXPECT_EQ(world.dialogs.seen().back().title, text(texts.editTitle));
    ASSERT_TRUE(list.held(world, QStringLiteral("Noor & Sons")).has_value());
    EXPECT_EQ(list.held(world, QStringLiteral("Noor & Sons"))->phone, QStringLiteral("0321"));

    world.dialogs.pressNext(QStringLiteral("Delete"));
    world.click(QStringLiteral("Noor & Sons"), *list.deleteAction);
    ASSERT_TRUE(QTest::qWaitFor([&] { return world.shownNames().isEmpty(); }, 5000));
    EXPECT_EQ(world.dialogs.seen().back().text, text(texts.deleteQuestion));
    EXPECT_EQ(world.snack(), text(texts.deleted));
    EXPECT_FALSE(list.held(world, QStringLiteral("Noor & Sons")).has_value());
  }
}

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
