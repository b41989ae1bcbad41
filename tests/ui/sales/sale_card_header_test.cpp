// The header of a live sale card: folded with typed rows, it lists the products, total and kind
// and follows later typing; for a sale waiting for the owner, its confirm and restore buttons come
// between the expand button and delete, are reached there by Tab, and decide the review.

#include "common/screenshots.h"
#include "records/review_status.h"
#include "ui/kit/theme_colors.h"
#include "ui/sales/sale_row_editor.h"
#include "ui/sales/sale_form_world.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

// The one permission key the staff user of the pending-edit test is started with. With it the user
// can still open the form, save a sale and edit it, and that edit is stored waiting for review.
const QStringList kHeaderSellerKeys{QStringLiteral("sales.access")};

class SaleCardHeaderTest : public ::testing::Test {
protected:
  SaleFormWorld world;
};

// A missing label, a hidden one and an empty one all read as an empty string, so a check against
// QString() passes for each of them. isVisible() also needs every ancestor to be shown, so the
// card has to stand in an open window.
QString cardHeaderText(const SaleCard& card, const QString& name) {
  const QLabel* label = card.findChild<QLabel*>(name);
  return label && label->isVisible() ? label->text() : QString();
}

// The next `count` widgets that Tab stops at after `from`, in the focus chain's order.
QList<QWidget*> tabStopsAfter(const QWidget* from, int count) {
  // The focus chain is a ring, so the walk ends back at `from` when it finds too few stops, and
  // the list can then be shorter than `count`. Hidden and disabled widgets stay in the chain but
  // Tab passes over them, hence the filter.
  QList<QWidget*> stops;
  for (QWidget* widget = from->nextInFocusChain(); widget != from && stops.size() < count;
       widget = widget->nextInFocusChain())
    if ((widget->focusPolicy() & Qt::TabFocus) && widget->isVisible() && widget->isEnabled()) stops.append(widget);
  return stops;
}

TEST_F(SaleCardHeaderTest, AFoldedCardWithTypedRowsListsThemInItsHeaderAndFollowsTheTyping) {
  world.openOwnersForm({QStringLiteral("Sugar"), QStringLiteral("Rice")});
  SaleCard* card = world.firstCard();
  // Expanded, the header shows no products line.
  EXPECT_EQ(cardHeaderText(*card, QStringLiteral("saleProducts")), QString());
  world.typeRow(card, 0, QStringLiteral("Sugar"), QStringLiteral("2"), QStringLiteral("10"));
  card->toggleExpanded();
  world.settle();
  // Folding keeps this very widget while its typed rows are unsaved, so `card` can be used for the
  // second round below.
  ASSERT_EQ(world.firstCard(), card);
  EXPECT_EQ(cardHeaderText(*card, QStringLiteral("saleProducts")), QStringLiteral("Sugar x2"));
  EXPECT_EQ(cardHeaderText(*card, QStringLiteral("saleTotal")), QStringLiteral("Total 20.00"));
  EXPECT_EQ(cardHeaderText(*card, QStringLiteral("saleKind")), QStringLiteral("Cash"));

  // Unfolded, typed on and folded again: the header follows.
  card->toggleExpanded();
  world.settle();
  EXPECT_EQ(cardHeaderText(*card, QStringLiteral("saleProducts")), QString());
  // The second row brings the total to 2 x 10 + 1 x 5 = 25.00, and its name joins the first after
  // a comma.
  world.typeRow(card, 1, QStringLiteral("Rice"), QStringLiteral("1"), QStringLiteral("5"));
  QTest::mouseClick(card->creditButton(), Qt::LeftButton);
  card->toggleExpanded();
  world.settle();
  EXPECT_EQ(cardHeaderText(*card, QStringLiteral("saleProducts")), QStringLiteral("Sugar x2, Rice x1"));
  EXPECT_EQ(cardHeaderText(*card, QStringLiteral("saleTotal")), QStringLiteral("Total 25.00"));
  EXPECT_EQ(cardHeaderText(*card, QStringLiteral("saleKind")), QStringLiteral("Credit"));
}

TEST_F(SaleCardHeaderTest, TheOwnersCardOfAPendingEditOffersConfirmAndRevertBetweenExpandAndDelete) {
  world.startOwner();
  world.stockItem(QStringLiteral("Sugar"), {50});
  const QString customer = world.addCustomer(QStringLiteral("Ali Traders"));
  world.startStaff(kHeaderSellerKeys);
  world.open(customer, QStringLiteral("Ali Traders"));
  world.typeRow(world.firstCard(), 0, QStringLiteral("Sugar"), QStringLiteral("2"), QStringLiteral("10"));
  world.save(world.firstCard());
  // The customer is new and has just this one sale. Its id is kept to find the sale again in the
  // owner's session.
  const QString saleId = world.liveSalesOf(customer).first()->saleId;
  SaleCard* staffCard = world.unfold(saleId);
  ASSERT_NE(staffCard, nullptr);
  // A sale with no review waiting has none of the review's controls.
  EXPECT_TRUE(!staffCard->confirmButton() || staffCard->confirmButton()->isHidden());
  QTest::mouseClick(staffCard->saveEditButton(), Qt::LeftButton);
  SaleFormWorld::retype(staffCard->rowEditors()[0]->quantityField(), QStringLiteral("3"));
  world.save(staffCard);
  // The owner's part below means something only if the staff user's edit is really held for
  // review, so the test stops here otherwise.
  ASSERT_TRUE(isPendingEdit(world.stored(saleId)->reviewStatus));

  world.startOwner();
  world.navigator->pop();
  world.open(customer, QStringLiteral("Ali Traders"));
  SaleCard* card = world.unfold(saleId);
  ASSERT_NE(card, nullptr);
  ASSERT_NE(card->confirmButton(), nullptr);
  EXPECT_TRUE(card->confirmButton()->isVisible());
  EXPECT_TRUE(card->restoreButton()->isVisible());
  EXPECT_EQ(card->confirmButton()->accessibleName(), QStringLiteral("Confirm edit"));
  EXPECT_EQ(card->restoreButton()->toolTip(), QStringLiteral("Revert edit"));
  EXPECT_FALSE(card->reviewChip()->isVisible());
  // Left to right in the header, and so for Tab.
  const QToolButton* expand = card->findChild<QToolButton*>(QStringLiteral("expandSale"));
  ASSERT_NE(expand, nullptr);
  // geometry() is relative to the parent widget, so these two comparisons hold only while the
  // three buttons share one.
  EXPECT_LT(expand->geometry().right(), card->confirmButton()->geometry().left());
  EXPECT_LT(card->confirmButton()->geometry().right(), card->restoreButton()->geometry().left());
  // Exactly the next two stops are compared, so another reachable widget slipped in before either
  // button would fail the check.
  EXPECT_EQ(tabStopsAfter(expand, 2), QList<QWidget*>({card->confirmButton(), card->restoreButton()}));

  QTest::mouseClick(card->restoreButton(), Qt::LeftButton);
  // The revert may finish after the click returns, so the test waits up to five seconds for the
  // stored review status to reach 0.
  ASSERT_TRUE(QTest::qWaitFor([&] { return world.stored(saleId)->reviewStatus == 0; }, 5000));
  world.settle();
  // The card is looked up again by sale id, since the page may have put another widget in place of
  // `card` once the sale changed.
  SaleCard* decided = world.form->cardOf(saleId);
  ASSERT_NE(decided, nullptr);
  EXPECT_TRUE(decided->confirmButton()->isHidden());
  EXPECT_TRUE(decided->restoreButton()->isHidden());
}

// The colour a field's box is filled with, beside its text.
QColor fieldFill(QWidget* field) {
  // The sample is taken four pixels in from the left at mid height: a spot nearer the edge could
  // hit the border, one further right the typed digits.
  const QImage picture = field->grab().toImage();
  return picture.pixelColor(4, picture.height() / 2);
}

TEST_F(SaleCardHeaderTest, ALockedCardsQuantityAndRateLookReadOnlyAndTheOpenCardsLookTypeable) {
  world.startOwner();
  world.stockItem(QStringLiteral("Sugar"), {40}, 4200);
  const QString customer = world.addCustomer(QStringLiteral("Ali Traders"));
  world.open(customer, QStringLiteral("Ali Traders"));
  SaleCard* card = world.firstCard();
  world.typeRow(card, 0, QStringLiteral("Sugar"), QStringLiteral("4"), QStringLiteral("4300"));
  world.save(card);
  SaleCard* locked = world.unfold(world.liveSalesOf(customer).first()->saleId);
  ASSERT_NE(locked, nullptr);
  SaleRowEditor* lockedRow = locked->rowEditors().first();
  ASSERT_TRUE(lockedRow->quantityField()->isReadOnly());
  // After the save the first card is one open for typing, no longer the card saved above, which is
  // now reached through its sale id.
  SaleRowEditor* openRow = world.firstCard()->rowEditors().first();
  ASSERT_FALSE(openRow->quantityField()->isReadOnly());
  for (QWidget* field : {static_cast<QWidget*>(lockedRow->quantityField()), static_cast<QWidget*>(lockedRow->rateField())})
    EXPECT_EQ(fieldFill(field), QColor(theme_colors::kPageBackground)) << field->objectName().toStdString();
  for (QWidget* field : {static_cast<QWidget*>(openRow->quantityField()), static_cast<QWidget*>(openRow->rateField())})
    EXPECT_EQ(fieldFill(field), QColor(theme_colors::kSurface)) << field->objectName().toStdString();
  world.window.resize(1280, 720);
  world.settle();
  saveScreenshot(world.window, QStringLiteral("sales"), QStringLiteral("sale_card_locked_1280x720"));
  world.window.resize(800, 600);
  world.settle();
  saveScreenshot(world.window, QStringLiteral("sales"), QStringLiteral("sale_card_locked_800x600"));
}

}  // namespace
