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
            s_.state.purchaseOperations.checkCanDeletePurchaseRow(lineId, product, current_.purchaseId)) {
      showMessage(*reason);
      co_return;
    }
  }
  const qsizetype index = rows_.indexOf(row);
  HeldDelete held{.row = *row, .index = index, .removed = std::nullopt};
  // Off the sheet first: the change the delete raises must not bring the row back as unsaved.
  const bool hadFocus = holdsFocus(lineId);
  rows_.removeAt(index);
  rebuild();
  // The keyboard goes on to the row that took the deleted one's place.
  if (hadFocus) focusNear(rows_.isEmpty() ? QString() : rows_.at(std::min(index, rows_.size() - 1))->lineId);
  if (inPurchase) {
    rowBusy_ = true;
    std::optional<QString> failure;
    try {
      held.removed = co_await s_.state.purchaseRows.deleteRow(current_.purchaseId, lineId);
    } catch (const std::exception& error) {
      failure = userErrorText(error, ErrorForm::messageOnly);
    }
    if (!self) co_return;
    rowBusy_ = false;
    if (failure) {
      rows_.insert(std::clamp<qsizetype>(index, 0, rows_.size()), std::make_shared<SheetRow>(held.row));
      rebuild();
      showMessage(*failure);
      co_return;
    }
    takeStoredVersion();
  }
  held_ = std::move(held);
  // An emptied purchase goes with its last row (the sheet then closes).
  co_await autosave();
  if (!self || !held_) co_return;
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
  if (!held_ || rowBusy_) co_return;
  HeldDelete held = std::move(*held_);
  held_.reset();
  s_.snackBars.closeMessage();
  const SheetRowPtr row = std::make_shared<SheetRow>(held.row);
  rows_.insert(std::clamp<qsizetype>(held.index, 0, rows_.size()), row);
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
