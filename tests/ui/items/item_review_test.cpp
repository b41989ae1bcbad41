// Items a staff user changed wait for the owner: the staff session sees what waits, the owner
// decides through the review controls of the row (confirm, restore, revert), each decision
// reaching the list, the total and the stock journal.

#include "item_page_world.h"

#include "common/screenshots.h"
#include "records/review_status.h"
#include "sync/row_codec.h"

#include <QJsonDocument>

namespace {

const QStringList kStaffKeys{QStringLiteral("inventory.access"), QStringLiteral("inventory.update"),
                             QStringLiteral("inventory.adjust")};

class ItemReviewTest : public ::testing::Test {
protected:
  // The staff user's items: two edited, two deleted, all waiting for the owner.
  void staffChanges() {
    world.startStaff(kStaffKeys);
    for (const char* name : {"Edit kept", "Edit reverted", "Delete confirmed", "Delete restored"})
      world.createItem(QString::fromLatin1(name), 5, 2);
    for (const char* name : {"Edit kept", "Edit reverted"}) {
      Item edited = *world.heldItem(QString::fromLatin1(name));
      beforeEdits.append(edited);
      edited.quantity = 8;
      edited.price = 3;
      runTask(world.state().manualItems.updateManualItem(edited));
    }
    for (const char* name : {"Delete confirmed", "Delete restored"})
      runTask(world.state().manualItems.deleteItem(world.heldItem(QString::fromLatin1(name))->itemId));
  }

  // The values before the staff edits reach this device with the next sync, as the backend's
  // review workflow keeps them.
  void preEditSnapshotsArrive() {
    for (const Item& before : std::as_const(beforeEdits)) {
      Item held = *world.heldItem(before.name);
      held.preEditSnapshotJson = QString::fromUtf8(QJsonDocument(encodeRow(before)).toJson(QJsonDocument::Compact));
      world.services.store.upsertItem(held);
    }
    runTask(world.state().refreshLocalState());
  }

  const CardAction* reviewButton(const QString& item, const QString& name) {
    return ItemPageWorld::button(world.row(item), name);
  }
  // Presses a review button and waits until the decision has finished.
  void press(const QString& item, const QString& name) {
    const CardAction* button = reviewButton(item, name);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->enabled);
    world.click(item, name);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          const RecordCard* row = world.row(item);
          const CardAction* now = row ? ItemPageWorld::button(row, name) : nullptr;
          return now == nullptr || now->enabled;
        },
        10000));
  }

  ItemPageWorld world;
  QList<Item> beforeEdits;
};

TEST_F(ItemReviewTest, StaffSeesWhatWaitsAndTheOwnerDecides) {
  staffChanges();
  ASSERT_EQ(world.heldItem("Edit kept")->reviewStatus, 2);
  ASSERT_EQ(world.heldItem("Delete confirmed")->reviewStatus, 1);
  world.open();
  const struct {
    const char* item;
    const char* chip;
  } waiting[] = {{"Edit kept", "Pending edit"}, {"Delete confirmed", "Pending delete"}};
  for (const auto& w : waiting) {
    SCOPED_TRACE(w.item);
    const RecordCard* row = world.row(QString::fromLatin1(w.item));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(ItemPageWorld::badge(row), QString::fromLatin1(w.chip));
    EXPECT_EQ(ItemPageWorld::button(row, "reviewConfirm"), nullptr);
    EXPECT_EQ(ItemPageWorld::button(row, "editItem"), nullptr) << "no change while it waits";
    EXPECT_EQ(ItemPageWorld::button(row, "deleteItem"), nullptr);
  }
  saveScreenshot(world.window, QStringLiteral("items"), QStringLiteral("items_staff_review_1280x720"));
  delete world.page;

  world.startOwner();
  preEditSnapshotsArrive();
  world.open();
  const struct {
    const char* item;
    const char* confirmTip;
    const char* secondTip;
  } tips[] = {{"Edit kept", "Confirm edit", "Revert edit"}, {"Delete confirmed", "Confirm deletion", "Restore"}};
  for (const auto& t : tips) {
    SCOPED_TRACE(t.item);
    EXPECT_EQ(ItemPageWorld::badge(world.row(QString::fromLatin1(t.item))), "");
    EXPECT_EQ(reviewButton(QString::fromLatin1(t.item), "reviewConfirm")->tip, QString::fromLatin1(t.confirmTip));
    EXPECT_EQ(reviewButton(QString::fromLatin1(t.item), "reviewReject")->tip, QString::fromLatin1(t.secondTip));
  }
  EXPECT_EQ(world.total(), "68.00") << "8 × 3 twice, 5 × 2 twice";

  // Confirming an edit keeps it.
  press("Edit kept", "reviewConfirm");
  EXPECT_EQ(world.heldItem("Edit kept")->reviewStatus, 0);
  EXPECT_EQ(world.heldItem("Edit kept")->quantity, 8);
  EXPECT_EQ(reviewButton("Edit kept", "reviewConfirm"), nullptr);
  EXPECT_NE(reviewButton("Edit kept", "editItem"), nullptr) << "the owner may change it again";
  EXPECT_DOUBLE_EQ(world.journalStock("Edit kept"), 8);

  // Reverting an edit puts back the values before it, in the journal too.
  press("Edit reverted", "reviewReject");
  EXPECT_EQ(world.heldItem("Edit reverted")->reviewStatus, 0);
  EXPECT_EQ(world.heldItem("Edit reverted")->quantity, 5);
  EXPECT_EQ(world.heldItem("Edit reverted")->price, 2);
  EXPECT_EQ(ItemPageWorld::details(world.row("Edit reverted")), "General | Stock: 5.00");
  EXPECT_DOUBLE_EQ(world.journalStock("Edit reverted"), 5);

  // Confirming a delete deletes; restoring keeps the item.
  press("Delete confirmed", "reviewConfirm");
  EXPECT_EQ(world.heldItem("Delete confirmed"), nullptr);
  EXPECT_EQ(world.row("Delete confirmed"), nullptr);
  EXPECT_DOUBLE_EQ(world.journalStock("Delete confirmed"), 0);
  press("Delete restored", "reviewReject");
  EXPECT_EQ(world.heldItem("Delete restored")->reviewStatus, 0);
  EXPECT_DOUBLE_EQ(world.journalStock("Delete restored"), 5);

  EXPECT_EQ(world.total(), "44.00") << "8 × 3 + 5 × 2 + 5 × 2";
  EXPECT_EQ(world.snack(), "");
}

TEST_F(ItemReviewTest, ARefusedDecisionIsShownAndTheControlsStayUsable) {
  staffChanges();
  world.startOwner();
  world.open();
  // The values before the edit have not synced yet: nothing to revert to.
  press("Edit reverted", "reviewReject");
  EXPECT_EQ(world.snack(),
            "Cannot revert this item yet \u2014 the pre-edit snapshot has not synced. Try again once "
            "this device is online.");
  EXPECT_EQ(world.heldItem("Edit reverted")->reviewStatus, 2);
  EXPECT_EQ(world.heldItem("Edit reverted")->quantity, 8);

  // The session ends while the row is shown: the state refuses the decision.
  world.services.permissions.clear();
  press("Edit kept", "reviewConfirm");
  EXPECT_EQ(world.snack(), "Bad state: Authentication required.");
  EXPECT_EQ(world.heldItem("Edit kept")->reviewStatus, 2);
  EXPECT_TRUE(reviewButton("Edit kept", "reviewConfirm")->enabled);
}

}  // namespace

namespace {

// Pictures for a person to look at: a pending edit and a pending delete tinted, an item without
// stock, a name too long for its line and a name written right to left, at three window sizes,
// as the owner who decides and as the staff user who waits.
TEST_F(ItemReviewTest, Screenshots) {
  staffChanges();
  world.createItem(QStringLiteral("Staff twine"), 3, 15, QStringLiteral("Roll"));
  world.startOwner();
  world.createItem(QStringLiteral("Basmati Rice"), 12.5, 180, QStringLiteral("KG"));
  world.createItem(QStringLiteral("Mustard Oil"), 0, 420, QStringLiteral("Litre (L)"));
  world.createItem(QStringLiteral("Sugar"), 40, 95, QStringLiteral("Bag"));
  world.createItem(QStringLiteral("Extra fine long-staple combed cotton yarn, 40s count, raw white, for knitting mills"),
                   250, 1350.75, QStringLiteral("KG"));
  world.createItem(QStringLiteral("\u0633\u0648\u062A\u06CC \u062F\u06BE\u0627\u06AF\u06C1"), 18, 60,
                   QStringLiteral("Roll"));
  const auto shoot = [&](const QString& who) {
    for (const QSize size : {QSize(1280, 720), QSize(800, 600), QSize(420, 800)}) {
      world.window.resize(size);
      QTest::qWait(20);
      EXPECT_FALSE(saveScreenshot(world.window, QStringLiteral("items"),
                                  QStringLiteral("items_%1%2x%3").arg(who).arg(size.width()).arg(size.height()))
                       .isNull());
    }
  };
  world.open();
  shoot(QString());
  delete world.page;
  world.startStaff(kStaffKeys);
  world.open();
  shoot(QStringLiteral("staff_"));
}

}  // namespace
