#pragma once

// The expense sheet over the application's real state on a temporary data folder (PageWorld):
// purchases to link to, the page opened as the home page opens it, its rows read and pressed as
// a user would, and the stored sheets read back from the store.

#include "common/page_world.h"
#include "records/factory_expense.h"
#include "records/purchase.h"
#include "store/local_storage_service.h"
#include "ui/expenses/expense_link_picker.h"
#include "ui/expenses/expense_page.h"
#include "ui/expenses/expense_row_card.h"
#include "ui/expenses/expense_sheet.h"
#include "ui/kit/editor_card_list.h"
#include "ui/kit/memory_text_field.h"
#include "ui/kit/number_field.h"
#include "ui/kit/record_list_model.h"
#include "ui/kit/record_list_view.h"

#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

class ExpenseWorld : public PageWorld {
public:
  ExpensePage* open(QSize size = QSize(1280, 720)) {
    window.resize(size);
    page = new ExpensePage(businessPageServices());
    spawn(navigator->push(page));
    settle();
    return page;
  }

  static void settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    QTest::qWait(10);
  }

  // A stored purchase of `party` with saved rows of these products (quantity 2, rate 12.5).
  Purchase addPurchase(const QString& party, const QStringList& products, std::int64_t receiptNo = 1) {
    QList<PurchaseLine> lines;
    for (const QString& product : products) {
      PurchaseLine line = PurchaseLine::create();
      line.product = product;
      line.quantity = 2;
      line.price = 12.5;
      line.isSaved = true;
      lines.append(line);
    }
    QString partyId;
    for (const Party& known : state().parties)
      if (known.name == party) partyId = known.partyId;
    if (partyId.isEmpty()) {
      runTask(state().partyOperations.addParty(party, QString()));
      for (const Party& known : state().parties)
        if (known.name == party) partyId = known.partyId;
    }
    Purchase purchase = Purchase::create(receiptNo, DateTime::now(), party, partyId, lines);
    runTask(state().purchaseOperations.addPurchase(purchase));
    return purchase;
  }

  ExpenseRowCard* card(int index) {
    settle();
    return page->cardAt(index);
  }
  // Types a name and a value into the row's fields as a user would.
  void type(int index, const QString& name, const QString& value) {
    ExpenseRowCard* row = card(index);
    ASSERT_NE(row, nullptr);
    QLineEdit* nameField = row->nameField()->lineEdit();
    nameField->setFocus();
    nameField->selectAll();
    QTest::keyClicks(nameField, name);
    row->valueField()->setFocus();
    row->valueField()->selectAll();
    QTest::keyClicks(row->valueField(), value);
    settle();
  }
  void click(QAbstractButton* button) {
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    waitSaves();
  }
  // Clicks the picker's entry titled `title`.
  void pick(ExpenseRowCard* row, const QString& title) {
    ExpenseLinkPicker* picker = row->picker();
    ASSERT_TRUE(picker->isVisible());
    RecordListModel* model = picker->model();
    int at = -1;
    for (int i = 0; i < model->rowCount(); ++i)
      if (model->card(i).title == title) at = i;
    ASSERT_GE(at, 0) << title.toStdString();
    RecordListView* view = picker->list();
    const QModelIndex index = model->index(at, 0);
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(index).center());
    waitSaves();
  }
  void waitSaves() {
    settle();
    EXPECT_TRUE(QTest::qWaitFor([this] { return !page || !page->sheet().isSaving(); }, 5000));
    settle();
  }

  // The sheets as stored, deleted ones included.
  QList<FactoryExpense> storedSheets() { return services.store.loadAllFactoryExpensesForSync(DateTime::epoch()); }
  QList<ExpenseLine> storedLines(const QString& sheetId) {
    for (const FactoryExpense& sheet : storedSheets())
      if (sheet.factoryExpenseId == sheetId) return sheet.lines;
    return {};
  }
  std::optional<FactoryExpense> storedSheet(const QString& sheetId) {
    for (const FactoryExpense& sheet : storedSheets())
      if (sheet.factoryExpenseId == sheetId) return sheet;
    return std::nullopt;
  }

  QPointer<ExpensePage> page;
};
