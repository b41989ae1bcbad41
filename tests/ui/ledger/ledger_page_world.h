#pragma once

// The ledger page over the real business state on a temporary store, with a small fixed shop:
// three purchases' worth of stock (one row kept out of inventory) and two sales, "today" fixed
// at 15 March 2025 noon.
//
//   1 Mar  purchase #1 Bilal Traders: Rice 10 kg × 100, Sugar 5 bag × 80, Oil 8 L × 50
//  10 Mar  sale #1 Ali: Rice 3 × 150
//  15 Mar  purchase #2 Kamran: Rice 4 kg × 110, Tea 2 box × 300 (not into inventory)
//  15 Mar  sale #2 Zara: Sugar 2 × 100, Rice 1 × 160, Oil 8 × 60

#include "common/page_world.h"
#include "common/screenshots.h"
#include "ui/kit/record_list_view.h"
#include "ui/ledger/ledger_figure_grid.h"
#include "ui/ledger/ledger_page.h"
#include "ui/ledger/stock_report_model.h"
#include "ui/ledger/stock_report_view.h"

#include <QAbstractItemModelTester>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

class LedgerPageWorld : public PageWorld {
public:
  static inline const DateTime kNow = DateTime::local(2025, 3, 15, 12);

  LedgerPageWorld() { Clock::setFixed(kNow); }
  ~LedgerPageWorld() { Clock::reset(); }

  void seedShop() {
    startOwner();
    storePurchase(1, DateTime::local(2025, 3, 1, 9), QStringLiteral("Bilal Traders"),
                  {line("Rice", "kg", 10, 100), line("Sugar", "bag", 5, 80), line("Oil", "L", 8, 50)});
    storeSale(1, DateTime::local(2025, 3, 10, 16), QStringLiteral("Ali"), {saleLine("Rice", 3, 150)});
    storePurchase(2, DateTime::local(2025, 3, 15, 10), QStringLiteral("Kamran"),
                  {line("Rice", "kg", 4, 110), line("Tea", "box", 2, 300, false)});
    storeSale(2, DateTime::local(2025, 3, 15, 11), QStringLiteral("Zara"),
              {saleLine("Sugar", 2, 100), saleLine("Rice", 1, 160), saleLine("Oil", 8, 60)});
    runTask(services.state.refreshLocalState());
  }

  LedgerPage* open(QSize size = QSize(1280, 720)) {
    window.resize(size);
    page = new LedgerPage({.state = services.state,
                           .permissions = services.permissions,
                           .auth = services.auth,
                           .dialogs = *presenter,
                           .snackBars = *snackBars});
    // The stock report's model keeps Qt's model contract through every change a test makes, as
    // the kit's models do; the checker goes with the model.
    StockReportModel* report = page->stockReport()->model();
    new QAbstractItemModelTester(report, QAbstractItemModelTester::FailureReportingMode::Fatal, report);
    spawn(navigator->push(page));
    settle();
    return page;
  }

  // Lets the page's build finish and the list lay itself out.
  void settle() {
    QApplication::processEvents();
    EXPECT_TRUE(QTest::qWaitFor([this] { return !page->isBuilding(); }));
    QApplication::processEvents();
  }

  void press(LedgerFiltersCard::Ask ask) {
    QTest::mouseClick(page->filtersCard()->button(ask), Qt::LeftButton);
    settle();
  }
  void typeItem(const QString& text) {
    page->filtersCard()->itemField()->setFocus();
    QTest::keyClicks(page->filtersCard()->itemField(), text);
    settle();
  }

  // The list's cards, top to bottom.
  QList<RecordCard> cards() const {
    QList<RecordCard> shown;
    for (int row = 0; row < page->model()->rowCount(); ++row) shown << page->model()->card(row);
    return shown;
  }
  QStringList titles() const {
    QStringList shown;
    for (const RecordCard& card : cards()) shown << card.title;
    return shown;
  }
  QStringList summary() const { return page->summaryBar()->shownTexts(); }

  QString shoot(const QString& name) {
    QApplication::processEvents();
    return saveScreenshot(window, QStringLiteral("ledger"), name);
  }

  LedgerPage* page = nullptr;

  static PurchaseLine line(const char* product, const char* unit, double quantity, double price, bool intoStock = true) {
    PurchaseLine row = PurchaseLine::create();
    row.product = QString::fromLatin1(product);
    row.category = QString::fromLatin1(unit);
    row.quantity = quantity;
    row.price = price;
    row.salePrice = price * 1.2;
    row.addToInventory = intoStock;
    row.syncedToInventory = intoStock;
    row.isSaved = true;
    return row;
  }
  static SaleLine saleLine(const char* item, double quantity, double rate) {
    SaleLine row = SaleLine::create();
    row.itemName = QString::fromLatin1(item);
    row.quantity = quantity;
    row.rate = rate;
    row.isSaved = true;
    return row;
  }
  void storePurchase(std::int64_t receipt, const DateTime& at, const QString& party, QList<PurchaseLine> lines) {
    for (PurchaseLine& row : lines) row.dateTime = at;
    Purchase purchase = Purchase::create(receipt, at, party, QStringLiteral("party-") + party, std::move(lines));
    purchase.ownerUid = kOwner;
    services.store.upsertPurchase(purchase);
  }
  void storeSale(std::int64_t receipt, const DateTime& at, const QString& customer, QList<SaleLine> lines) {
    for (SaleLine& row : lines) row.dateTime = at;
    Sale sale = Sale::create();
    sale.receiptNo = receipt;
    sale.customerName = customer;
    sale.customerId = QStringLiteral("customer-") + customer;
    sale.ownerUid = kOwner;
    sale.lines = std::move(lines);
    services.store.upsertSale(sale);
  }
};
