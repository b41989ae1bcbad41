// The purchase sheet's saves: the autosave, Save Row / Edit, and leaving.

#include "access/permission_keys.h"
#include "state/app_state.h"
#include "ui/kit/dialog_description.h"
#include "ui/kit/dialog_presenter.h"
#include "ui/kit/snack_bar_host.h"
#include "ui/purchases/purchase_sheet_page.h"
#include "ui/purchases/purchase_texts.h"

#include <QPointer>
#include <algorithm>

// Compares the rows with the held version, then gives way to it, deletes the purchase, does
// nothing or stores. Several of these paths end without an error and without storing the rows, so
// a caller that needs a line stored must look it up afterwards, as storeToggle does.
Task<> PurchaseSheetPage::storeSheet() {
  QPointer<PurchaseSheetPage> self(this);
  if (purchase().partyId.trimmed().isEmpty() || !rowsChangeable()) co_return;
  const Purchase* latest = heldPurchase();
  // A newer version stored elsewhere wins over this save; rows typed and not saved stay.
  if (latest && !latest->deleted && sheet_.isNews(latest)) {
    adopt(*latest);
    co_return;
  }
  QList<SheetRow> typed;
  // Copies the rows by value, as the sheet holds them through shared pointers and linesToStore
  // takes plain rows.
  typed.reserve(sheet_.rows().size());
  for (const SheetRowPtr& row : sheet_.rows()) typed.append(*row);
  const QList<PurchaseLine> lines = PurchaseSheetRules::linesToStore(typed, purchase());
  const bool anyLive = std::any_of(lines.cbegin(), lines.cend(), [](const PurchaseLine& line) { return !line.deleted; });
  if (!anyLive) {
    const bool stored = latest && std::any_of(latest->lines.cbegin(), latest->lines.cend(),
                                              [](const PurchaseLine& line) { return !line.deleted; });
    // With no live line on either side there is nothing to store, so an untouched blank sheet
    // creates no purchase.
    if (!stored) co_return;
    // A product typed in an unsaved row keeps the purchase from being deleted, although that row
    // is not complete enough to have a line yet.
    const bool productTyped = std::any_of(typed.cbegin(), typed.cend(), [](const SheetRow& row) {
      return !row.isSaved && !row.product.trimmed().isEmpty();
    });
    if (!productTyped) {
      // The last row went: the purchase goes with it, unless sales took of its stock.
      if (s_.state.purchaseOperations.checkCanDeletePurchase(purchase().purchaseId)) co_return;
      co_await s_.state.purchaseOperations.softDeletePurchase(purchase().purchaseId);
      co_return;
    }
  }
  // Without a held version purchase() is only the sheet's own copy, so a match with it does not
  // prove that anything is stored.
  if (PurchaseSheetRules::holdsAlready(latest ? *latest : purchase(), lines) && latest) co_return;
  // Starting from the held version keeps the purchase's other fields; only the lines and the paid
  // amount are replaced.
  Purchase next = latest ? *latest : purchase();
  next.lines = lines;
  // Summed afresh from the live lines, so a deleted line's payment drops out.
  next.paidAmount = 0;
  for (const PurchaseLine& line : lines)
    if (!line.deleted) next.paidAmount += line.paidAmount;
  const QStringList moving = PurchaseSheetRules::linesMovingStock(latest, lines);
  if (moving.isEmpty()) {
    co_await s_.state.purchaseOperations.addPurchase(next);
  } else {
    // Each row whose stock changes is stored in the same write as its stock.
    for (const QString& lineId : moving) co_await s_.state.purchaseRows.saveRow(next, lineId);
  }
  // The page may have been closed during the waits above, and this call needs it.
  if (self) takeStoredVersion();
}

// False means either a failed save, which is shown, or a page that closed meanwhile, which is not.
Task<bool> PurchaseSheetPage::autosave() {
  QPointer<PurchaseSheetPage> self(this);
  const std::optional<QString> failure = co_await sheet_.save();
  if (!self) co_return false;
  if (failure) showMessage(PurchaseTexts::kSaveFailedPrefix + *failure);
  co_return !failure;
}

// Flips the row on screen first and stores afterwards; undoRow reverts it on failure. The id is
// taken by value because a reference could dangle once the coroutine is suspended.
Task<> PurchaseSheetPage::toggleRowSaved(QString lineId) {
  QPointer<PurchaseSheetPage> self(this);
  const SheetRowPtr row = rowOf(lineId);
  // rowBusy_ turns away a second toggle while the first is still being stored.
  if (!rowsChangeable() || !row || rowBusy_) co_return;
  if (purchase().partyId.trimmed().isEmpty()) {
    showMessage(PurchaseTexts::kSelectPartyFirst);
    co_return;
  }
  const bool wasSaved = row->isSaved;
  const bool wasSynced = row->syncedToInventory;
  const bool intoInventory = row->syncedToInventory || row->addToInventory;
  const QString product = row->product.trimmed();
  if (!wasSaved) {
    if (const std::optional<QString> refusal = PurchaseSheetRules::saveRowRefusal(*row)) {
      showMessage(*refusal);
      co_return;
    }
  } else if (row->syncedToInventory && !product.isEmpty()) {
    // Opening a stocked row takes its quantity out of stock, so it must pass the same check as
    // deleting the row.
    if (const std::optional<QString> reason =
            s_.state.purchaseOperations.checkCanDeletePurchaseRow(lineId, product, purchase().purchaseId)) {
      showMessage(*reason);
      co_return;
    }
  }
  rowBusy_ = true;
  row->isSaved = !wasSaved;
  row->isExpanded = wasSaved;
  // Set only on saving; on opening, the flag stays as it was, so the row remembers that it belongs
  // in inventory.
  if (row->isSaved) row->syncedToInventory = intoInventory;
  // Copied after the flags were flipped, so undoRow has to reset them; the copy is there for the
  // typed texts.
  const SheetRow asTyped = *row;
  // The pressed button folds away with the row: the keyboard must not wander off with it.
  const bool hadFocus = holdsFocus(lineId);
  rebuild();
  if (hadFocus) focusNear(lineId);
  const std::optional<QString> failure = co_await storeToggle(lineId, !wasSaved, intoInventory);
  if (!self) co_return;
  rowBusy_ = false;
  if (failure) {
    undoRow(asTyped, wasSaved, wasSynced);
    showMessage(*failure);
  }
}

Task<std::optional<QString>> PurchaseSheetPage::storeToggle(QString lineId, bool saving, bool intoInventory) {
  QPointer<PurchaseSheetPage> self(this);
  const std::optional<QString> failure = co_await sheet_.save();
  if (!self) co_return std::nullopt;
  if (failure) {
    if (saving && intoInventory) co_return PurchaseTexts::kCouldNotAddToInventory;
    co_return saving ? PurchaseTexts::kSaveFailedPrefix + *failure : *failure;
  }
  // The line must now be stored as the toggle left it; a save that gave way to a newer version
  // stored elsewhere did not store it.
  const Purchase* stored = heldPurchase();
  const PurchaseLine* line = stored ? PurchaseSheetRules::liveLineOf(*stored, lineId) : nullptr;
  // A row saved here while a newer version arrived may still be unsaved in the stored line; the
  // mismatch is reported instead of passing for success.
  if (!line || line->isSaved != saving) co_return PurchaseTexts::kChangedElsewhere;
  co_return std::nullopt;
}

void PurchaseSheetPage::undoRow(SheetRow row, bool wasSaved, bool wasSynced) {
  // Back to what the user had before the toggle, typed text included.
  const SheetRowPtr now = rowOf(row.lineId);
  // Adopting a newer version may have dropped the row, and then there is nothing to restore.
  if (!now) return;
  const Purchase* stored = heldPurchase();
  const PurchaseLine* line = stored ? PurchaseSheetRules::liveLineOf(*stored, row.lineId) : nullptr;
  // A line stored as saved is shown as stored. Otherwise the row opens with its typed texts, so a
  // failed Save Row can be corrected and tried again.
  if (line && line->isSaved) {
    *now = PurchaseSheetRules::rowFromLine(*line, false);
  } else {
    row.isSaved = false;
    row.isExpanded = true;
    // After a failed Edit the flag from before the toggle returns; after a failed Save Row the
    // stored line's flag goes first, if there is such a line.
    row.syncedToInventory = wasSaved ? wasSynced : (line ? line->syncedToInventory : wasSynced);
    *now = row;
  }
  rebuild();
}

Task<bool> PurchaseSheetPage::maybeLeave() {
  QPointer<PurchaseSheetPage> self(this);
  s_.snackBars.closeMessage();
  sheet_.dropHeld();
  // Set only while the save runs, and cleared before the question, as the user may choose to stay.
  leaving_ = true;
  const std::optional<QString> failure = co_await sheet_.save();
  if (!self) co_return false;
  leaving_ = false;
  if (!failure) co_return true;
  DialogDescription question{.title = PurchaseTexts::kAddPurchase,
                             .text = PurchaseTexts::kLeaveUnsaved + QStringLiteral("\n\n") + *failure,
                             .icon = DialogIcon::Warning,
                             .actions = {{PurchaseTexts::kStay, false},
                                         {PurchaseTexts::kLeaveAnyway, true, DialogActionRole::Destructive}}};
  const QVariant answer = co_await s_.dialogs.show(std::move(question));
  // An empty answer converts to false and so counts as staying.
  co_return self && answer.toBool();
}
