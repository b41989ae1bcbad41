// The purchase sheet's row delete and its Undo. A stored row goes in one write with its stock and
// the expense lines tied to it (PurchaseRowOperations::deleteRow), and comes back the same way:
// either all of it changes or none of it does.

#include "async/spawn.h"
#include "state/app_state.h"
#include "flows/error_texts.h"
#include "ui/kit/snack_bar_host.h"
#include "ui/purchases/purchase_sheet_page.h"
#include "ui/purchases/purchase_texts.h"

#include <QPointer>
#include <algorithm>

Task<> PurchaseSheetPage::deleteRow(QString lineId) {
  QPointer<PurchaseSheetPage> self(this);
  const SheetRowPtr row = rowOf(lineId);
  if (!rowsDeletable() || !row || rowBusy_) co_return;
  const Purchase* stored = heldPurchase();
  const bool inPurchase = stored && !stored->deleted &&
                          std::any_of(stored->lines.cbegin(), stored->lines.cend(), [&lineId](const PurchaseLine& line) {
                            return !line.deleted && line.lineId == lineId;
                          });
  const QString product = row->product.trimmed();
  if (inPurchase && row->syncedToInventory && !product.isEmpty()) {
    if (const std::optional<QString> reason =
            s_.state.purchaseOperations.checkCanDeletePurchaseRow(lineId, product, purchase().purchaseId)) {
      showMessage(*reason);
      co_return;
    }
  }
  const qsizetype index = sheet_.rows().indexOf(row);
  // A copy of the row as it was deleted: its Undo brings back this, not what a card made of it since.
  PurchaseSheet::Held held{.row = std::make_shared<SheetRow>(*row), .index = index};
  // Off the sheet first: the change the delete raises must not bring the row back as unsaved.
  const bool hadFocus = holdsFocus(lineId);
  sheet_.rows().removeAt(index);
  rebuild();
  // The keyboard goes on to the row that took the deleted one's place.
  const QList<SheetRowPtr>& left = sheet_.rows();
  if (hadFocus) focusNear(left.isEmpty() ? QString() : left.at(std::min(index, left.size() - 1))->lineId);
  if (inPurchase) {
    rowBusy_ = true;
    std::optional<QString> failure;
    try {
      held.removed = co_await s_.state.purchaseRows.deleteRow(purchase().purchaseId, lineId);
    } catch (const std::exception& error) {
      failure = userErrorText(error, ErrorForm::messageOnly);
    }
    if (!self) co_return;
    rowBusy_ = false;
    if (failure) {
      sheet_.putBack(held.row, index);
      rebuild();
      showMessage(*failure);
      co_return;
    }
    takeStoredVersion();
  }
  sheet_.hold(std::move(held));
  // An emptied purchase goes with its last row (the sheet then closes).
  co_await autosave();
  if (!self || !sheet_.holdsRemoved()) co_return;
  SnackBarMessage offer{.text = PurchaseTexts::kRowDeleted,
                        .floating = true,
                        .action = SnackBarAction{PurchaseTexts::kUndo, [self] {
                                                   if (self) spawn(self->undoDelete());
                                                 }},
                        .duration = SnackBarMessage::kDefaultDuration};
  s_.snackBars.showMessage(offer);
}

Task<> PurchaseSheetPage::undoDelete() {
  QPointer<PurchaseSheetPage> self(this);
  if (!sheet_.holdsRemoved() || rowBusy_) co_return;
  PurchaseSheet::Held held = *sheet_.takeHeld();
  s_.snackBars.closeMessage();
  const SheetRowPtr row = held.row;
  sheet_.putBack(row, held.index);
  rebuild();
  if (!held.removed || held.removed->index < 0) co_return;
  rowBusy_ = true;
  std::optional<QString> failure;
  try {
    co_await s_.state.purchaseRows.restoreRow(*held.removed);
  } catch (const std::exception& error) {
    failure = userErrorText(error, ErrorForm::messageOnly);
  }
  if (!self) co_return;
  rowBusy_ = false;
  if (failure) {
    // Nothing came back: the row stays on the sheet as a draft, to be saved again or dropped.
    row->isSaved = false;
    row->isExpanded = true;
    rebuild();
    showMessage(*failure);
    co_return;
  }
  takeStoredVersion();
}
