// The wholesale customer list after the customer's sale form: a payment taken in the form shows
// in the list's balance on the way back, and a payment stored while the list is shown moves it at
// once (a customer's payment raises its own change counter, not the sales').

#include "common/record_list_clicks.h"
#include "common/run_task.h"
#include "common/screenshots.h"
#include "state/app_state.h"
#include "ui/kit/number_field.h"
#include "ui/kit/page_title_bar.h"
#include "ui/sales/customer_cards.h"
#include "ui/sales/payment_row_card.h"
#include "ui/sales/sale_form_header.h"
#include "ui/sales/sale_form_page.h"
#include "ui/sales/sale_page.h"
#include "ui/shell/shell_test_world.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

QString balanceLineOf(SalePage* page, const QString& name) {
  const RecordCard* card = shownListCard(*page->customerList(), name);
  return card ? card->lines.value(1).text : QStringLiteral("(no card)");
}

TEST(CustomerBalanceAfterForm, ThePaymentTakenInTheFormShowsInTheListOnTheWayBack) {
  QTemporaryDir folder;
  ShellTestWorld::rememberOfflineSession(folder.path());
  ShellTestWorld world(folder.path());
  ASSERT_NE(world.start(QSize(1280, 720), {}), nullptr);
  AppState& state = world.services.state;
  Item rice = Item::create(QStringLiteral("Bag"), QStringLiteral("Rice"), 120, 10);
  runTask(state.manualItems.createManualItem(rice));
  runTask(state.customerOperations.addCustomer(QStringLiteral("Bilal Traders"), QStringLiteral("0300"), std::nullopt));
  QString customerId;
  for (const Customer& customer : state.customers)
    if (customer.name == QLatin1String("Bilal Traders")) customerId = customer.customerId;
  ASSERT_FALSE(customerId.isEmpty());
  // A credit sale of 3 x 120.
  Sale sale = Sale::create();
  sale.customerId = customerId;
  sale.customerName = QStringLiteral("Bilal Traders");
  sale.receiptNo = state.saleOperations.nextSaleNumber();
  SaleLine line = SaleLine::create();
  line.itemName = QStringLiteral("Rice");
  line.quantity = 3;
  line.rate = 120;
  line.isLoan = true;
  line.isSaved = true;
  sale.lines = {line};
  runTask(state.saleOperations.addSale(sale));

  Navigator& navigator = world.root->navigator();
  auto* page = qobject_cast<SalePage*>(world.root->routes().factory(QStringLiteral("sale"))());
  ASSERT_NE(page, nullptr);
  spawn(navigator.push(page));
  ASSERT_TRUE(QTest::qWaitFor([&] { return page->isVisible(); }, 10000));
  EXPECT_EQ(balanceLineOf(page, QStringLiteral("Bilal Traders")), QStringLiteral("Balance: 360.00"));

  // The customer's form, opened from the list's card.
  ASSERT_EQ(clickListCardAction(*page->customerList(), QStringLiteral("Bilal Traders"), CustomerActions::kOpen), "");
  ASSERT_TRUE(QTest::qWaitFor([&] { return qobject_cast<SaleFormPage*>(navigator.top()) != nullptr; }, 10000));
  auto* form = qobject_cast<SaleFormPage*>(navigator.top());
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->isVisible(); }, 10000));
  QTest::mouseClick(form->addPaymentButton(), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form->paymentRows().isEmpty(); }, 5000));
  PaymentRowCard* card = form->paymentCardOf(form->paymentRows().first()->base.paymentId);
  ASSERT_NE(card, nullptr);
  card->amountField()->setFocus();
  card->amountField()->selectAll();
  QTest::keyClicks(card->amountField(), QStringLiteral("100"));
  QTest::mouseClick(card->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form->isBusy() && form->paymentRows().isEmpty(); }, 5000));
  EXPECT_EQ(form->header()->balanceLabel()->text(), QStringLiteral("260.00"));

  // Back: the list shows what the form showed.
  QTest::mouseClick(form->titleBar()->findChild<QToolButton*>(QStringLiteral("pageBack")), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return navigator.top() == page; }, 5000));
  QApplication::processEvents();
  EXPECT_EQ(balanceLineOf(page, QStringLiteral("Bilal Traders")), QStringLiteral("Balance: 260.00"));
  saveScreenshot(*world.root, QStringLiteral("sales"), QStringLiteral("customer_list_after_payment_1280x720"));

  // A payment stored elsewhere while the list is shown moves the balance at once.
  CustomerPayment payment = CustomerPayment::create();
  payment.customerId = customerId;
  payment.amount = 60;
  runTask(state.customerPaymentOperations.addCustomerPayment(payment));
  QApplication::processEvents();
  EXPECT_EQ(balanceLineOf(page, QStringLiteral("Bilal Traders")), QStringLiteral("Balance: 200.00"));
  world.root->resize(800, 600);
  QApplication::processEvents();
  saveScreenshot(*world.root, QStringLiteral("sales"), QStringLiteral("customer_list_after_payment_800x600"));
}

}  // namespace
