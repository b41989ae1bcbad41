#pragma once

// A customer's sale form over the real business state on a temporary store: items and their
// stock batches stored directly, the form pushed for one customer, and its cards typed into and
// pressed as a user would.

#include "common/page_world.h"
#include "records/stock_batch.h"
#include "ui/kit/editor_card_list.h"
#include "ui/kit/row_painter.h"
#include "ui/kit/memory_text_field.h"
#include "ui/kit/number_field.h"
#include "ui/sales/sale_card.h"
#include "ui/sales/sale_form_page.h"
#include "ui/sales/sale_row_editor.h"

#include <QComboBox>
#include <QPushButton>
#include <QToolButton>

class SaleFormWorld : public PageWorld {
public:
  // An item with its stock in batches of these sizes, oldest first.
  void stockItem(const QString& name, const QList<double>& batches, double price = 100) {
    double total = 0;
    QList<StockBatch> stored;
    for (int i = 0; i < int(batches.size()); ++i) {
      StockBatch batch = StockBatch::create();
      batch.batchId = name + QStringLiteral("-batch-") + QString::number(i + 1);
      batch.productName = name;
      batch.totalQuantity = batches[i];
      batch.remainingQuantity = batches[i];
      batch.costPrice = price / 2;
      batch.createdAt = DateTime::local(2026, 3, i + 1, 8);
      stored.append(batch);
      total += batches[i];
    }
    services.store.upsertStockBatches(stored);
    Item item = Item::create(QStringLiteral("Bag"), name, price, total);
    item.itemId = QStringLiteral("item-") + name;
    QList<Item> items = services.store.loadItems();
    items.append(item);
    services.store.saveItems(items);
    runTask(services.state.refreshLocalState());
  }
  QString addCustomer(const QString& name) {
    runTask(services.state.customerOperations.addCustomer(name, QStringLiteral("0300"), std::nullopt));
    for (const Customer& customer : services.state.customers)
      if (customer.name == name) return customer.customerId;
    return QString();
  }
  // A saved one-line sale of the customer, numbered next, as another screen or a sync stores it.
  Sale storedSaleOf(const QString& customerId, const QString& name, const QString& item, double quantity,
                    double rate, bool onCredit, const DateTime& date) {
    Sale sale = Sale::create();
    sale.customerId = customerId;
    sale.customerName = name;
    sale.receiptNo = services.state.saleOperations.nextSaleNumber();
    sale.date = date;
    SaleLine line = SaleLine::create();
    line.itemName = item;
    line.quantity = quantity;
    line.rate = rate;
    line.isLoan = onCredit;
    line.isSaved = true;
    sale.lines = {line};
    return sale;
  }
  // The owner signed in, each of `items` stocked with one batch of 50, and the form of a new
  // customer "Ali Traders" open; answers the customer's id.
  QString openOwnersForm(const QStringList& items) {
    startOwner();
    for (const QString& item : items) stockItem(item, {50});
    const QString customer = addCustomer(QStringLiteral("Ali Traders"));
    open(customer, QStringLiteral("Ali Traders"));
    return customer;
  }
  SaleFormPage* open(const QString& customerId, const QString& name, SaleFormPage::Options options = {}) {
    Sale seed = Sale::create();
    seed.customerId = customerId;
    seed.customerName = name;
    seed.phone = QStringLiteral("0300");
    form = new SaleFormPage({.state = services.state,
                             .permissions = services.permissions,
                             .auth = services.auth,
                             .dialogs = *presenter,
                             .snackBars = *snackBars},
                            seed, options);
    spawn(navigator->push(form));
    settle();
    return form;
  }
  void settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
  }

  // ---- Reading and typing into cards ----

  // The card of the first holder (the newest card: the blank one for a user who may create).
  SaleCard* firstCard() const { return form->cardOf(form->cards().first()->sale().saleId); }
  SaleCard* cardOf(const Sale& sale) const { return form->cardOf(sale.saleId); }

  // ---- Folded cards, painted by the list ----

  // A sale's row is known by its sale id.
  static QString rowId(const QString& saleId) { return saleId; }
  // The painted actions of the sale's folded card, by name (empty while the card is a widget).
  QStringList paintedActionNames(const QString& saleId) const {
    QStringList names;
    for (const PaintedAction& action : form->list()->paintedActions(rowId(saleId))) names << action.action.name;
    return names;
  }
  std::optional<PaintedAction> paintedAction(const QString& saleId, const QString& name) const {
    for (const PaintedAction& action : form->list()->paintedActions(rowId(saleId)))
      if (action.action.name == name) return action;
    return std::nullopt;
  }
  // Clicks the painted action as a user would.
  void clickPainted(const QString& saleId, const QString& name) {
    const std::optional<PaintedAction> action = paintedAction(saleId, name);
    ASSERT_TRUE(action) << name.toStdString();
    QTest::mouseClick(form->list()->viewport(), Qt::LeftButton, {}, action->rect.center());
  }
  // Unfolds the sale's card by a click on its painted body; answers its card widget.
  SaleCard* unfold(const QString& saleId) {
    form->list()->scrollToRecord(rowId(saleId));
    const QRect row = form->list()->rowRect(rowId(saleId));
    QTest::mouseClick(form->list()->viewport(), Qt::LeftButton, {}, QPoint(row.center().x(), row.top() + 12));
    settle();
    return form->cardOf(saleId);
  }
  const SaleCardHolder* holderOf(const QString& saleId) const {
    const SaleCardHolderPtr holder = form->holderOf(rowId(saleId));
    return holder.get();
  }
  const Sale* stored(const QString& saleId) const {
    for (const Sale& sale : services.state.sales)
      if (sale.saleId == saleId) return &sale;
    return nullptr;
  }
  // Types one row into the card's row `at` (adding rows as needed).
  void typeRow(SaleCard* card, int at, const QString& item, const QString& quantity, const QString& rate) {
    while (card->rowEditors().size() <= at) QTest::mouseClick(card->addButton(), Qt::LeftButton);
    SaleRowEditor* row = card->rowEditors()[at];
    retype(row->itemField()->lineEdit(), item);
    row->itemField()->lineEdit()->clearFocus();
    retype(row->quantityField(), quantity);
    retype(row->rateField(), rate);
  }
  static void retype(QLineEdit* field, const QString& text) {
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
  }
  void save(SaleCard* card) {
    QTest::mouseClick(card->saveEditButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->isBusy(); }, 5000));
    settle();
  }
  double itemStock(const QString& name) const {
    for (const Item& item : services.state.items)
      if (item.name == name && !item.deleted) return item.quantity;
    return -1;
  }
  double batchRemaining(const QString& batchId) const {
    for (const StockBatch& batch : services.state.stockBatches)
      if (batch.batchId == batchId) return batch.remainingQuantity;
    return -1;
  }
  // What the journal says left stock for the product: its stock-outs less their reversals.
  double journalSold(const QString& product) {
    const QList<StockMovement> journal = services.store.loadStockMovements();
    double sold = 0;
    for (const StockMovement& entry : journal) {
      if (entry.productName.compare(product, Qt::CaseInsensitive) != 0) continue;
      if (entry.type == StockMovementType::stockOut) sold += entry.quantity;
      if (entry.type != StockMovementType::reversal) continue;
      for (const StockMovement& reversed : journal)
        if (reversed.movementId == entry.reversesMovementId && reversed.type == StockMovementType::stockOut)
          sold -= entry.quantity;
    }
    return sold;
  }
  QList<const Sale*> liveSalesOf(const QString& customerId) const {
    QList<const Sale*> found;
    for (const Sale& sale : services.state.sales)
      if (!sale.deleted && sale.customerId == customerId) found.append(&sale);
    return found;
  }

  SaleFormPage* form = nullptr;
};
