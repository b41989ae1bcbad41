#pragma once

// A party's purchase sheet over the real business state on a temporary store: the party added
// through the state, the sheet opened on the purchase the party list picks, and its rows typed
// into and pressed as a user would.

#include "common/page_world.h"
#include "records/stock_batch.h"
#include "records/stock_movement.h"
#include "ui/kit/editor_card_list.h"
#include "ui/kit/memory_text_field.h"
#include "ui/kit/number_field.h"
#include "ui/purchases/party_list_page.h"
#include "ui/purchases/party_page_rules.h"
#include "ui/purchases/purchase_row_painter.h"
#include "ui/purchases/purchase_sheet_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

struct TypedRow {
  QString product;
  QString quantity;
  QString rate;
  QString pay = QString();
  QString salePrice = QString();
};

class PurchaseSheetWorld : public PageWorld {
public:
  QString addParty(const QString& name) {
    runTask(services.state.partyOperations.addParty(name, QStringLiteral("0300")));
    for (const Party& party : services.state.parties)
      if (!party.deleted && party.name == name) return party.partyId;
    return QString();
  }
  PageServices pageServices() {
    return {.state = services.state,
            .permissions = services.permissions,
            .auth = services.auth,
            .dialogs = *presenter,
            .snackBars = *snackBars};
  }
  // Opens the party's sheet as the party list does: on its latest purchase, or a new number 1.
  PurchaseSheetPage* openFor(const QString& partyId) {
    PartyListPage list(pageServices());
    QSignalSpy requested(&list, &PartyListPage::purchaseSheetRequested);
    list.openParty(partyId);
    EXPECT_EQ(requested.size(), 1);
    return open(requested.isEmpty() ? Purchase() : requested.first().first().value<Purchase>());
  }
  PurchaseSheetPage* open(const Purchase& seed) {
    sheet = new PurchaseSheetPage(pageServices(), seed);
    spawn(navigator->push(sheet));
    settle();
    return sheet;
  }
  void settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
  }
  // Waits until the sheet's row change (a save, an edit, a delete) has run.
  void waitForRows() {
    EXPECT_TRUE(QTest::qWaitFor([this] { return !sheet->isRowBusy(); }, 10000));
    settle();
  }

  // ---- Typing into rows ----

  // The newest row of the sheet (a blank one after Add Row).
  SheetRowPtr topRow() const { return sheet->sheetRows().first(); }
  PurchaseRowCard* cardOf(const SheetRowPtr& row) {
    sheet->list()->scrollToRecord(PurchaseSheetPage::rowEntryId(row->lineId));
    settle();
    return sheet->cardOf(row->lineId);
  }
  static void typeInto(QLineEdit* field, const QString& text) {
    field->setFocus();
    field->selectAll();
    if (text.isEmpty()) QTest::keyClick(field, Qt::Key_Backspace);
    else QTest::keyClicks(field, text);
  }
  // ---- Folded rows, painted by the list ----

  // The painted actions of the folded row, by name (empty while the row has a card).
  QStringList paintedActionNames(const SheetRowPtr& row) {
    QStringList names;
    for (const PaintedAction& action : paintedActions(row)) names << action.action.name;
    return names;
  }
  // Clicks the folded row's painted action (PurchaseRowActions) as a user would.
  void clickPainted(const SheetRowPtr& row, const QString& name) {
    for (const PaintedAction& action : paintedActions(row))
      if (action.action.name == name) {
        QTest::mouseClick(sheet->list()->viewport(), Qt::LeftButton, {}, action.rect.center());
        return;
      }
    ADD_FAILURE() << "the folded row has no action " << name.toStdString();
  }
  QList<PaintedAction> paintedActions(const SheetRowPtr& row) {
    const QString id = PurchaseSheetPage::rowEntryId(row->lineId);
    sheet->list()->scrollToRecord(id);
    settle();
    return sheet->list()->paintedActions(id);
  }

  // Types the row's texts into its card, as a user would.
  void type(const SheetRowPtr& row, const TypedRow& typed) {
    PurchaseRowCard* card = cardOf(row);
    ASSERT_NE(card, nullptr);
    typeInto(card->productField()->lineEdit(), typed.product);
    typeInto(card->quantityField(), typed.quantity);
    typeInto(card->rateField(), typed.rate);
    if (!typed.pay.isEmpty()) typeInto(card->payField(), typed.pay);
    if (!typed.salePrice.isEmpty()) {
      ASSERT_TRUE(card->salePriceField() && card->salePriceField()->isVisibleTo(card))
          << "the sale price shows for an inventory row";
      typeInto(card->salePriceField(), typed.salePrice);
    }
  }
  // Presses the row's Save Row / Edit button (unfolding the row first) and waits for it.
  void pressSaveOrEdit(const SheetRowPtr& row) {
    const QString lineId = row->lineId;
    PurchaseRowCard* card = cardOf(row);
    if (!row->isExpanded) {
      ASSERT_EQ(card, nullptr) << "a folded row is painted";
      clickPainted(row, PurchaseRowActions::kExpand);
      settle();
      card = sheet->cardOf(lineId);
    }
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(card->saveButton() && card->saveButton()->isVisibleTo(card));
    QTest::mouseClick(card->saveButton(), Qt::LeftButton);
    waitForRows();
  }
  // A blank row to type into: one the sheet shows already, else a new one from Add Row.
  SheetRowPtr blankRow() {
    for (const SheetRowPtr& row : sheet->sheetRows())
      if (PurchaseSheetRules::isBlankDraft(*row)) return row;
    QTest::mouseClick(sheet->addRowButton(), Qt::LeftButton);
    settle();
    return topRow();
  }
  // Types a new row and saves it.
  SheetRowPtr addAndSave(const TypedRow& typed) {
    const SheetRowPtr row = blankRow();
    type(row, typed);
    pressSaveOrEdit(row);
    return sheet->rowOf(row->lineId);
  }

  // ---- Reading the state ----

  const Purchase* held(const QString& purchaseId) const {
    for (const Purchase& purchase : services.state.purchases)
      if (purchase.purchaseId == purchaseId) return &purchase;
    return nullptr;
  }
  const PurchaseLine* storedLine(const QString& purchaseId, const QString& lineId) const {
    const Purchase* purchase = held(purchaseId);
    if (!purchase) return nullptr;
    for (const PurchaseLine& line : purchase->lines)
      if (!line.deleted && line.lineId == lineId) return &line;
    return nullptr;
  }
  // The live stock of the product's batches, and how many live batches it has.
  double batchStock(const QString& product) const {
    double stock = 0;
    for (const StockBatch& batch : services.state.stockBatches)
      if (!batch.deleted && batch.productName == product) stock += batch.remainingQuantity;
    return stock;
  }
  int liveBatches(const QString& product) const {
    int count = 0;
    for (const StockBatch& batch : services.state.stockBatches)
      if (!batch.deleted && batch.productName == product) ++count;
    return count;
  }
  // The product's stock by its journal: stock-ins less their reversals and the stock-outs.
  double journalStock(const QString& product) {
    double stock = 0;
    for (const StockMovement& movement : services.store.loadStockMovements()) {
      if (movement.productName != product) continue;
      const bool in = movement.type == StockMovementType::stockIn || movement.type == StockMovementType::adjustmentIn;
      stock += in ? movement.quantity : -movement.quantity;
    }
    return stock;
  }
  std::optional<double> itemQuantity(const QString& product) const {
    for (const Item& item : services.state.items)
      if (!item.deleted && item.name == product) return item.quantity;
    return std::nullopt;
  }
  double balance(const QString& partyId) { return services.state.partyBalanceBook.partyBalance(partyId); }

  PurchaseSheetPage* sheet = nullptr;
};
