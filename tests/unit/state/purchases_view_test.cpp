// The purchase screens find a purchase, a live party and a party's payments through the state's
// indexes (PurchasesView). These tests change the lists in every way the application does (the
// buying side's own writes, another writer changing a list in place, a reload) and check that the
// view finds what a scan of the lists would find.

#include "unit/state/buying_fixture.h"

namespace {

class PurchasesViewTest : public BuyingTest {
protected:
  static Payment paymentTo(const QString& partyId, const QString& paymentId, double amount) {
    return Payment::create(1, DateTime::local(2026, 3, 2), QString(), partyId, QString(), amount, PaymentType::cash,
                           std::nullopt, std::nullopt, paymentId);
  }

  QString partyNamed(const QString& name) const {
    for (const Party& party : state->parties)
      if (!party.deleted && party.name == name) return party.partyId;
    return QString();
  }

  // Every lookup of the view against a walk of the held lists, for each id held and one never held.
  void expectFoundAsScanned() const {
    const PurchasesView& view = state->purchasesView;
    QStringList partyIds{QStringLiteral("never-held")};
    for (const Party& party : state->parties) partyIds << party.partyId;
    for (const Payment& payment : state->payments) partyIds << payment.partyId;
    for (const QString& partyId : partyIds) {
      const Party* live = nullptr;
      for (const Party& party : state->parties)
        if (!live && !party.deleted && party.partyId == partyId) live = &party;
      EXPECT_EQ(view.liveParty(partyId), live) << partyId.toStdString();
      QList<const Payment*> paid;
      for (const Payment& payment : state->payments)
        if (payment.partyId == partyId) paid << &payment;
      EXPECT_EQ(view.paymentsOfParty(partyId), paid) << partyId.toStdString();
    }
    QStringList purchaseIds{QStringLiteral("never-held")};
    for (const Purchase& purchase : state->purchases) purchaseIds << purchase.purchaseId;
    for (const QString& purchaseId : purchaseIds) {
      const Purchase* held = nullptr;
      for (const Purchase& purchase : state->purchases)
        if (!held && purchase.purchaseId == purchaseId) held = &purchase;
      EXPECT_EQ(view.purchaseById(purchaseId), held) << purchaseId.toStdString();
    }
  }
};

TEST_F(PurchasesViewTest, FindsWhatAScanFindsThroughWritesInPlaceChangesAndReloads) {
  runTask(state->partyOperations.addParty(QStringLiteral("Mills"), QString()));
  runTask(state->partyOperations.addParty(QStringLiteral("Noor"), QString()));
  runTask(state->partyOperations.addParty(QStringLiteral("Zain"), QString()));
  const QString mills = partyNamed(QStringLiteral("Mills"));
  const QString noor = partyNamed(QStringLiteral("Noor"));
  const QString zain = partyNamed(QStringLiteral("Zain"));
  buy(purchaseOf(QStringLiteral("p1"), mills, {row(QStringLiteral("l1"), QStringLiteral("Yarn"), 5)}));
  buy(purchaseOf(QStringLiteral("p2"), noor, {row(QStringLiteral("l2"), QStringLiteral("Dye"), 2)}));
  runTask(state->partyPayments.addPayment(paymentTo(mills, QStringLiteral("pay-1"), 10)));
  runTask(state->partyPayments.addPayment(paymentTo(noor, QStringLiteral("pay-2"), 5)));
  runTask(state->partyPayments.addPayment(paymentTo(mills, QStringLiteral("pay-3"), 15)));
  expectFoundAsScanned();
  ASSERT_EQ(state->purchasesView.paymentsOfParty(mills).size(), 2);

  // Deletes stay in the lists, flagged: the party is no longer live, the purchase and the payment
  // are still found.
  runTask(state->partyOperations.deleteParty(zain));
  runTask(state->purchaseOperations.softDeletePurchase(QStringLiteral("p2")));
  runTask(state->partyPayments.deletePaymentById(QStringLiteral("pay-1")));
  expectFoundAsScanned();
  EXPECT_EQ(state->purchasesView.liveParty(zain), nullptr);
  ASSERT_NE(state->purchasesView.purchaseById(QStringLiteral("p2")), nullptr);
  EXPECT_TRUE(state->purchasesView.purchaseById(QStringLiteral("p2"))->deleted);

  // Another writer changes the lists in place, without the indexes.
  state->parties.prepend(Party::create(QStringLiteral("Mills again"), QString(), mills));
  state->payments.removeFirst();
  state->purchases.swapItemsAt(0, 1);
  expectFoundAsScanned();
  EXPECT_EQ(state->purchasesView.liveParty(mills)->name, QStringLiteral("Mills again"));

  // A reload replaces every list.
  runTask(state->refreshLocalState());
  expectFoundAsScanned();
  EXPECT_EQ(state->purchasesView.liveParty(zain), nullptr);
}

}  // namespace
