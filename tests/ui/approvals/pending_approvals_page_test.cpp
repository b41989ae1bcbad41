/*
 * Drives the approvals page through a whole local world: requests are written to the store, loaded
 * into the app state and then decided by clicking the cards. The page, the home bar's badge and
 * the records all have to agree after each decision. The owner's session decides; a staff session
 * opens the same page and finds no actions. The requests must be stored and the state refreshed
 * before a bar or page is checked.
 */
#include "common/page_world.h"
#include "common/screenshots.h"
#include "sync/row_codec.h"
#include "ui/access/review_card_parts.h"
#include "ui/approvals/pending_approvals_page.h"
#include "ui/kit/page_title_bar.h"
#include "ui/shell/home_app_bar.h"

#include <QJsonDocument>
#include <QLabel>
#include <QToolButton>

namespace {

// A staff user's request from the till "Till 2", as a synchronisation brings it.
template <class R>
R requested(R record, int reviewStatus) {
  record.reviewStatus = reviewStatus;
  record.pendingByUserId = QStringLiteral("staff-1");
  record.pendingByDeviceName = QStringLiteral("Till 2");
  // Three hours back gives the "3h ago" expected on the card. As ages are cut to whole hours, the
  // test has almost an hour to run before the text would change.
  record.pendingAt = DateTime::now().addSeconds(-3 * 3600);
  return record;
}

class PendingApprovalsPageTest : public ::testing::Test {
protected:
  void SetUp() override { world.startOwner(); }

  // An item to delete, a party renamed (its old name kept for a revert), a customer to delete and
  // a customer payment edited (no revert exists for it).
  void storeRequests() {
    // The rows are written straight to the store, which the page does not read from, so the
    // refresh at the end is what brings them into the app state.
    LocalStorageService& store = world.services.store;
    Item item = requested(Item::create(QStringLiteral("General"), QStringLiteral("Cotton"), 10, 4), 1);
    store.upsertItem(item);
    // Both versions share the id "party-1". The old one is not stored as a row of its own; it
    // travels as encoded JSON in the edited record, and reverting takes the name "Acme Old" from
    // there.
    Party before = Party::create(QStringLiteral("Acme Old"), QString(), QStringLiteral("party-1"));
    Party party = requested(Party::create(QStringLiteral("Acme"), QString(), QStringLiteral("party-1")), 2);
    party.preEditSnapshotJson = QString::fromUtf8(QJsonDocument(encodeRow(before)).toJson(QJsonDocument::Compact));
    store.upsertParty(party);
    Customer customer = requested(Customer::create(QStringLiteral("Bilal"), QString()), 1);
    store.upsertCustomer(customer);
    CustomerPayment payment = requested(CustomerPayment::create(), 2);
    payment.amount = 1500;
    // Ties the payment to the customer stored just above, so the customer has to be created first.
    payment.customerId = customer.customerId;
    store.upsertCustomerPaymentEntry(payment);
    runTask(world.state().refreshLocalState());
  }

  // Call this after the requests are stored and the wanted session has started.
  PendingApprovalsPage* open() {
    auto* page = new PendingApprovalsPage(
        {world.state(), world.services.permissions, world.services.auth, *world.presenter, *world.snackBars});
    world.show(page, page->list());
    return page;
  }

  // Runs the card's action and waits for the decision to end.
  void decide(const QString& title, const QString& action) {
    world.click(title, action);
    // The decision runs asynchronously. The loop ends when the card is gone or its first action is
    // enabled again, which means the decision ended without removing it. It gives up after 200
    // rounds of 5 ms, about a second, and leaves it to the caller's checks to fail.
    for (int i = 0; i < 200 && world.row(title) != nullptr && !world.row(title)->actions.value(0).enabled; ++i)
      QTest::qWait(5);
    QApplication::processEvents();
  }

  // Looks the party up afresh in the current state and returns null if it is absent. The pointer
  // goes into the state's own list, so do not keep it across a decision or a refresh.
  const Party* party() const {
    for (const Party& p : world.services.state.parties)
      if (p.partyId == QStringLiteral("party-1")) return &p;
    return nullptr;
  }

  PageWorld world;
};

// Four kinds decided on the page, each through its own record's decision: the records change as
// decided, each entry leaves the list, the title and the home bar's badge count down.
TEST_F(PendingApprovalsPageTest, DecidesFourKindsAndTheCountsFall) {
  storeRequests();
  HomeAppBar bar(world.state(), world.services.env, {.settings = false, .approvals = true});
  bar.refresh(false);
  auto* badge = bar.findChild<QLabel*>(QStringLiteral("approvalsBadge"));
  ASSERT_NE(badge, nullptr);
  EXPECT_TRUE(bar.findChild<QToolButton*>(QStringLiteral("approvalsButton"))->isVisibleTo(&bar));
  // One for each stored request: item, party, customer and payment.
  EXPECT_EQ(badge->text(), QStringLiteral("4"));
  bar.resize(800, 56);
  bar.show();
  QApplication::processEvents();
  saveScreenshot(bar, QStringLiteral("approvals"), QStringLiteral("home_bar_badge_800"));

  PendingApprovalsPage* page = open();
  EXPECT_EQ(page->titleBar()->title(), QStringLiteral("Pending Approvals (4)"));
  // Headings and card titles come in one list. The kinds follow the order the state lists them in,
  // not the order of storing, in which the item came first.
  EXPECT_EQ(world.shownNames(), (QStringList{"Party (1)", "Acme", "Customer (1)", "Bilal", "Item (1)", "Cotton",
                                             "Customer payment (1)", "Payment 1500.00"}));
  EXPECT_EQ(PageWorld::details(world.row(QStringLiteral("Acme"))), QStringLiteral("Edit requested by Till 2 · 3h ago"));
  saveScreenshot(world.window, QStringLiteral("approvals"), QStringLiteral("pending_approvals_1280x720"));
  world.window.resize(800, 600);
  QApplication::processEvents();
  saveScreenshot(world.window, QStringLiteral("approvals"), QStringLiteral("pending_approvals_800x600"));

  // Every kind's pending edit here can be put back, a customer payment's too.
  for (const char* title : {"Payment 1500.00", "Acme"}) {
    const RecordCard* edited = world.row(QString::fromUtf8(title));
    ASSERT_NE(edited, nullptr);
    EXPECT_NE(PageWorld::button(edited, ReviewCardActions::kConfirm), nullptr);
    ASSERT_NE(PageWorld::button(edited, ReviewCardActions::kReject), nullptr);
    EXPECT_EQ(PageWorld::button(edited, ReviewCardActions::kReject)->tip, QStringLiteral("Revert edit"));
  }

  // Both answers are tried on both kinds of request. Confirming Cotton's delete removes the item,
  // and rejecting Bilal's keeps the customer. Rejecting Acme's edit restores the old name, and
  // confirming the payment's keeps the 1500. `count` is what remains after the step.
  struct Step {
    const char* title;
    QString action;
    const char* count;
  } steps[] = {{"Cotton", ReviewCardActions::kConfirm, "3"},
               {"Acme", ReviewCardActions::kReject, "2"},
               {"Bilal", ReviewCardActions::kReject, "1"},
               {"Payment 1500.00", ReviewCardActions::kConfirm, "0"}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.title);
    decide(QString::fromUtf8(step.title), step.action);
    EXPECT_EQ(world.row(QString::fromUtf8(step.title)), nullptr);
    EXPECT_EQ(page->titleBar()->title(), QStringLiteral("Pending Approvals (") + step.count + QLatin1Char(')'));
    // At zero the badge is hidden, so its text is not compared. The bar was refreshed by hand
    // once, before the steps, so from then on it has to follow the state on its own.
    if (QString::fromLatin1(step.count) == QStringLiteral("0")) {
      EXPECT_TRUE(badge->isHidden());
    } else {
      EXPECT_EQ(badge->text(), QString::fromLatin1(step.count));
    }
  }
  EXPECT_EQ(world.snack(), QString());

  const AppState& state = world.state();
  // The confirmed delete took the item out of the stock. The other three records are still there
  // with review status 0, so they no longer wait for anyone.
  EXPECT_EQ(state.stock.findItemIndex(QStringLiteral("Cotton")), -1);
  ASSERT_NE(party(), nullptr);
  EXPECT_EQ(party()->name, QStringLiteral("Acme Old"));
  EXPECT_EQ(party()->reviewStatus, 0);
  ASSERT_EQ(state.customers.size(), 1);
  EXPECT_FALSE(state.customers[0].deleted);
  EXPECT_EQ(state.customers[0].reviewStatus, 0);
  ASSERT_EQ(state.customerPayments.size(), 1);
  EXPECT_EQ(state.customerPayments[0].amount, 1500);
  EXPECT_EQ(state.customerPayments[0].reviewStatus, 0);
  EXPECT_EQ(page->list()->message(), QStringLiteral("Nothing awaiting approval."));
}

// A staff session sees what waits for the owner, and no decision; the home bar offers no button.
TEST_F(PendingApprovalsPageTest, StaffSessionSeesBadgesOnly) {
  storeRequests();
  // Replaces the owner's session from SetUp. The requests were loaded before and must still be
  // listed for staff.
  world.startStaff({QStringLiteral("sales.view")});
  HomeAppBar bar(world.state(), world.services.env, {.settings = false, .approvals = true});
  bar.refresh(false);
  // The bar is built with `approvals` switched on as in the owner's test, so the session alone
  // makes the difference.
  EXPECT_FALSE(bar.findChild<QToolButton*>(QStringLiteral("approvalsButton"))->isVisibleTo(&bar));

  open();
  const RecordCard* item = world.row(QStringLiteral("Cotton"));
  ASSERT_NE(item, nullptr);
  // The card itself stays, without actions; the badge tells what is pending.
  EXPECT_TRUE(item->actions.isEmpty());
  EXPECT_EQ(PageWorld::badge(item), QStringLiteral("Pending delete"));
  EXPECT_EQ(PageWorld::badge(world.row(QStringLiteral("Acme"))), QStringLiteral("Pending edit"));
}

}  // namespace
