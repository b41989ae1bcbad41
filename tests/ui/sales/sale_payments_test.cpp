// A wholesale customer's separate payments on the sale form, over the real business state: paid
// by cash, by bank and by cheque, edited and deleted, with the balance after each; the balance
// cap of a new payment (equal passes, one paisa more is refused, none on an edit); an edit that
// is stored under the payment's own id; a stored payment opened with Edit and then deleted is
// deleted; an old payment opens on its own date; a staff user's edit waits for the owner as one
// pending edit.

#include "common/screenshots.h"
#include "records/review_status.h"
#include "ui/kit/bank_picker_dialog.h"
#include "ui/kit/date_time_fields.h"
#include "ui/kit/page_title_bar.h"
#include "ui/sales/payment_row_card.h"
#include "ui/sales/sale_form_header.h"
#include "ui/sales/sale_form_world.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

class SalePaymentsTest : public ::testing::Test {
protected:
  // A customer who owes `owed` for one credit sale.
  QString customerOwing(double owed) {
    world.stockItem(QStringLiteral("Service"), {10}, owed);
    const QString customer = world.addCustomer(QStringLiteral("Ali Traders"));
    Sale sale = Sale::create();
    sale.customerId = customer;
    sale.customerName = QStringLiteral("Ali Traders");
    sale.receiptNo = world.state().saleOperations.nextSaleNumber();
    sale.date = DateTime::local(2026, 12, 1, 10);
    SaleLine line = SaleLine::create();
    line.itemName = QStringLiteral("Service");
    line.quantity = 1;
    line.rate = owed;
    line.isSaved = true;
    line.isLoan = true;
    sale.lines = {line};
    runTask(world.state().saleOperations.addSale(sale));
    return customer;
  }
  double balance(const QString& customer) {
    return world.state().customerPaymentOperations.computeCustomerBalance(customer);
  }
  QList<CustomerPayment> livePayments(const QString& customer) const {
    QList<CustomerPayment> found;
    for (const CustomerPayment& payment : world.services.state.customerPayments)
      if (!payment.deleted && payment.customerId == customer) found.append(payment);
    return found;
  }
  const CustomerPayment* held(const QString& paymentId) const {
    for (const CustomerPayment& payment : world.services.state.customerPayments)
      if (payment.paymentId == paymentId) return &payment;
    return nullptr;
  }
  // "Add Payment", answering the open row's card.
  PaymentRowCard* addPayment() {
    QTest::mouseClick(world.form->addPaymentButton(), Qt::LeftButton);
    world.settle();
    if (world.form->paymentRows().isEmpty()) return nullptr;
    return world.form->paymentCardOf(world.form->paymentRows().first()->base.paymentId);
  }
  // The next bank list: type into its search and press Enter, as a user would.
  void pickBankNext(const QString& typed) {
    world.dialogs.answerNext([typed](QDialog& dialog) {
      QLineEdit* search = dialog.findChild<QLineEdit*>();
      QTest::keyClicks(search, typed);
      QTest::keyClick(search, Qt::Key_Return);
    });
  }
  void save(PaymentRowCard* card) {
    QTest::mouseClick(card->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !world.form->isBusy(); }, 5000));
    world.settle();
  }
  void clickPainted(const QString& paymentId, const QString& action) {
    const QString id = QStringLiteral("payment:") + paymentId;
    world.form->list()->scrollToRecord(id);
    world.settle();
    for (const PaintedAction& painted : world.form->list()->paintedActions(id))
      if (painted.action.name == action) {
        QTest::mouseClick(world.form->list()->viewport(), Qt::LeftButton, {}, painted.rect.center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !world.form->isBusy(); }, 5000));
        world.settle();
        return;
      }
    FAIL() << "no painted " << action.toStdString();
  }

  SaleFormWorld world;
};

TEST_F(SalePaymentsTest, CashBankAndChequePaymentsEditedAndDeletedMoveTheBalance) {
  world.startOwner();
  const QString customer = customerOwing(100);
  world.open(customer, QStringLiteral("Ali Traders"));
  ASSERT_TRUE(world.form->addPaymentButton()->isVisible());

  // Cash. The cap: more than is owed is refused, one paisa more too, and nothing is stored.
  PaymentRowCard* card = addPayment();
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->titleLabel()->text(), QStringLiteral("Payment #1"));
  EXPECT_TRUE(card->amountField()->hasFocus());
  for (const QString& typed : {QStringLiteral("150"), QStringLiteral("100.01")}) {
    SaleFormWorld::retype(card->amountField(), typed);
    save(card);
    EXPECT_EQ(world.snack(), QStringLiteral("Amount exceeds pending balance (100.00)"));
  }
  SaleFormWorld::retype(card->amountField(), QStringLiteral("abc"));
  save(card);
  EXPECT_EQ(world.snack(), QStringLiteral("Enter a valid payment amount"));
  EXPECT_TRUE(livePayments(customer).isEmpty());
  SaleFormWorld::retype(card->amountField(), QStringLiteral("40"));
  save(card);
  QList<CustomerPayment> paid = livePayments(customer);
  ASSERT_EQ(paid.size(), 1);
  const QString cashId = paid[0].paymentId;
  EXPECT_EQ(paid[0].method, QStringLiteral("cash"));
  EXPECT_EQ(paid[0].amount, 40);
  EXPECT_EQ(balance(customer), 60);
  EXPECT_EQ(world.form->header()->balanceLabel()->text(), QStringLiteral("60.00"));
  EXPECT_TRUE(world.form->paymentRows().isEmpty());
  EXPECT_EQ(world.form->paymentCardOf(cashId), nullptr) << "a saved payment is painted";

  // Bank: choosing it opens the bank list at once.
  card = addPayment();
  ASSERT_NE(card, nullptr);
  pickBankNext(QStringLiteral("meezan"));
  card->methodBox()->setFocus();
  QTest::keyClick(card->methodBox(), Qt::Key_Down);
  world.settle();
  EXPECT_EQ(world.dialogs.seen().back().title, QStringLiteral("Select Bank"));
  EXPECT_EQ(card->bankChip()->text(), QStringLiteral("Meezan Bank"));
  EXPECT_FALSE(card->chequeField()->isVisible());
  SaleFormWorld::retype(card->amountField(), QStringLiteral("10"));
  save(card);
  paid = livePayments(customer);
  ASSERT_EQ(paid.size(), 2);
  const QString bankId = paid[1].paymentId;
  EXPECT_EQ(paid[1].method, QStringLiteral("Meezan Bank"));
  EXPECT_EQ(balance(customer), 50);

  // Cheque without a bank (the list closed with Esc): a "|" typed into the number is not taken.
  card = addPayment();
  ASSERT_NE(card, nullptr);
  world.dialogs.escapeNext();
  card->methodBox()->setFocus();
  QTest::keyClick(card->methodBox(), Qt::Key_End);
  world.settle();
  EXPECT_EQ(card->bankChip()->text(), QStringLiteral("Select Bank"));
  ASSERT_TRUE(card->chequeField()->isVisible());
  card->chequeField()->setFocus();
  QTest::keyClicks(card->chequeField(), QStringLiteral("12|34"));
  EXPECT_EQ(card->chequeField()->text(), QStringLiteral("1234"));
  SaleFormWorld::retype(card->amountField(), QStringLiteral("50"));
  saveScreenshot(world.window, QStringLiteral("sales"), QStringLiteral("sale_form_payment_row_1280x720"));
  world.window.resize(800, 600);
  world.settle();
  saveScreenshot(world.window, QStringLiteral("sales"), QStringLiteral("sale_form_payment_row_800x600"));
  world.window.resize(420, 800);
  world.settle();
  saveScreenshot(world.window, QStringLiteral("sales"), QStringLiteral("sale_form_payment_row_420x800"));
  world.window.resize(1280, 720);
  world.settle();
  save(card);
  paid = livePayments(customer);
  ASSERT_EQ(paid.size(), 3);
  const QString chequeId = paid[2].paymentId;
  EXPECT_EQ(paid[2].method, QStringLiteral("cheque||1234"));
  EXPECT_EQ(balance(customer), 0);

  // Nothing owed: no new row.
  EXPECT_EQ(addPayment(), nullptr);
  EXPECT_EQ(world.snack(), QStringLiteral("There is no pending payment."));

  // An edit has no cap, and stores the payment under its own id: no second payment.
  clickPainted(cashId, QStringLiteral("editPayment"));
  card = world.form->paymentCardOf(cashId);
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->amountField()->text(), QStringLiteral("40.00"));
  SaleFormWorld::retype(card->amountField(), QStringLiteral("500"));
  save(card);
  paid = livePayments(customer);
  ASSERT_EQ(paid.size(), 3);
  EXPECT_EQ(held(cashId)->amount, 500);
  EXPECT_EQ(balance(customer), -460);

  // A stored payment opened with Edit and then deleted is deleted; so is a painted one.
  clickPainted(bankId, QStringLiteral("editPayment"));
  card = world.form->paymentCardOf(bankId);
  ASSERT_NE(card, nullptr);
  QTest::mouseClick(card->deleteButton(), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !world.form->isBusy(); }, 5000));
  world.settle();
  EXPECT_TRUE(held(bankId)->deleted);
  EXPECT_EQ(balance(customer), -450);
  clickPainted(chequeId, QStringLiteral("deletePayment"));
  EXPECT_TRUE(held(chequeId)->deleted);
  EXPECT_EQ(balance(customer), -400);
  EXPECT_EQ(world.form->header()->balanceLabel()->text(), QStringLiteral("-400.00"));
  EXPECT_EQ(livePayments(customer).size(), 1);

  // A payment older than the date fields' usual range opens on its own date, and a save without
  // a change keeps it.
  CustomerPayment old = CustomerPayment::create();
  old.customerId = customer;
  old.customerName = QStringLiteral("Ali Traders");
  old.amount = 5;
  old.date = DateTime::local(2023, 5, 1, 10, 30);
  runTask(world.state().customerPaymentOperations.addCustomerPayment(old));
  world.settle();
  clickPainted(old.paymentId, QStringLiteral("editPayment"));
  card = world.form->paymentCardOf(old.paymentId);
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->dateField()->value(), QDate(2023, 5, 1));
  EXPECT_EQ(card->timeField()->value(), QTime(10, 30));
  save(card);
  EXPECT_EQ(held(old.paymentId)->date, DateTime::local(2023, 5, 1, 10, 30));
  runTask(world.state().customerPaymentOperations.deleteCustomerPayment(old.paymentId));
  world.settle();

  // A new row deleted before its save stores nothing.
  world.state().customerPaymentOperations.invalidateBalances();
  runTask(world.state().customerPaymentOperations.deleteCustomerPayment(cashId));
  world.settle();
  card = addPayment();
  ASSERT_NE(card, nullptr);
  QTest::mouseClick(card->deleteButton(), Qt::LeftButton);
  world.settle();
  EXPECT_TRUE(world.form->paymentRows().isEmpty());
  EXPECT_TRUE(livePayments(customer).isEmpty());
}

TEST_F(SalePaymentsTest, AStaffEditIsOnePendingEditAndWithoutTheRightRowsAreLocked) {
  world.startOwner();
  const QString customer = customerOwing(100);
  world.startStaff({QStringLiteral("sales.access"), QStringLiteral("sales.create"),
                    QStringLiteral("customer_payments.create")});
  world.open(customer, QStringLiteral("Ali Traders"));
  PaymentRowCard* card = addPayment();
  ASSERT_NE(card, nullptr);
  SaleFormWorld::retype(card->amountField(), QStringLiteral("30"));
  save(card);
  ASSERT_EQ(livePayments(customer).size(), 1);
  const QString paymentId = livePayments(customer)[0].paymentId;

  clickPainted(paymentId, QStringLiteral("editPayment"));
  card = world.form->paymentCardOf(paymentId);
  ASSERT_NE(card, nullptr);
  SaleFormWorld::retype(card->amountField(), QStringLiteral("45"));
  save(card);
  const QList<CustomerPayment> paid = livePayments(customer);
  ASSERT_EQ(paid.size(), 1) << "an edit must not leave the old payment beside a new one";
  EXPECT_EQ(paid[0].paymentId, paymentId);
  EXPECT_TRUE(isPendingEdit(paid[0].reviewStatus));
  EXPECT_EQ(paid[0].amount, 45);

  // The staff user's delete is a request for the owner.
  clickPainted(paymentId, QStringLiteral("deletePayment"));
  EXPECT_TRUE(isPendingDelete(held(paymentId)->reviewStatus));
  EXPECT_FALSE(held(paymentId)->deleted);
  EXPECT_EQ(world.snack(), QStringLiteral("Deletion sent for approval"));

  // Without "customer_payments.create": no Add Payment, no Edit or delete on the rows.
  world.navigator->pop();
  world.startStaff({QStringLiteral("sales.access"), QStringLiteral("sales.create")},
                   {QStringLiteral("customer_payments.create")});
  world.open(customer, QStringLiteral("Ali Traders"));
  EXPECT_FALSE(world.form->addPaymentButton()->isVisible());
  EXPECT_TRUE(world.form->list()->paintedActions(QStringLiteral("payment:") + paymentId).isEmpty());
}

// Saved from the keyboard, a payment's editors go: the keyboard stays on the payment just saved
// (not on the title bar's Back, where the next Space would leave the form), at either size.
TEST_F(SalePaymentsTest, AfterASaveTheKeyboardStaysOnTheSavedPayment) {
  world.startOwner();
  const QString customer = customerOwing(100);
  world.open(customer, QStringLiteral("Ali Traders"));
  for (const QSize size : {QSize(1280, 720), QSize(800, 600)}) {
    SCOPED_TRACE(size.width());
    world.window.resize(size);
    world.settle();
    PaymentRowCard* card = addPayment();
    ASSERT_NE(card, nullptr);
    QStringList before;
    for (const CustomerPayment& payment : livePayments(customer)) before << payment.paymentId;
    SaleFormWorld::retype(card->amountField(), QStringLiteral("20"));
    QTest::keyClick(card->amountField(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !world.form->isBusy(); }, 5000));
    world.settle();
    ASSERT_TRUE(world.form->paymentRows().isEmpty()) << "Enter in the amount saves the payment";
    QString latest;
    for (const CustomerPayment& payment : livePayments(customer))
      if (!before.contains(payment.paymentId)) latest = payment.paymentId;
    ASSERT_FALSE(latest.isEmpty());
    EXPECT_NE(QApplication::focusWidget(), world.form->titleBar()->backButton());
    EXPECT_EQ(QApplication::focusWidget(), world.form->list());
    EXPECT_EQ(world.form->list()->currentRecord(), QStringLiteral("payment:") + latest);
    saveScreenshot(world.window, QStringLiteral("sales"),
                   QStringLiteral("payment_saved_keyboard_%1x%2").arg(size.width()).arg(size.height()));
    const int depth = world.navigator->depth();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    world.settle();
    EXPECT_EQ(world.navigator->depth(), depth) << "Space does not leave the form";
  }
  EXPECT_EQ(balance(customer), 60);
}

}  // namespace
