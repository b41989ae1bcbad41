// The quick sale and its undo, as the quick-sell panel runs them.

#include "access/auth_service.h"
#include "access/permission_keys.h"
#include "access/permission_service.h"
#include "async/spawn.h"
#include "state/app_state.h"
#include "ui/kit/run_busy.h"
#include "ui/kit/snack_bar_host.h"
#include "ui/sales/quick_sell_panel.h"
#include "ui/sales/retail_texts.h"

#include <QPointer>
#include <optional>

Task<> QuickSellPanel::sellOneUnit(QString itemId) {
  AppState& state = s_.state;
  if (!s_.permissions.hasPermission(PermissionKeys::kSalesCreate) || selling_.contains(itemId)) co_return;
  const Item* held = state.itemsView.liveItemById(itemId);
  if (!held || !(held->quantity > 0)) co_return;
  const Item item = *held;
  selling_.insert(itemId);
  repaintTile(itemId);
  QPointer<QuickSellPanel> self(this);
  SnackBarHost& snackBars = s_.snackBars;
  // The number is taken before the sale is stored, so sales of several items each get their own.
  const Sale sale = QuickSellRules::quickSale(item, {.scope = buyer_.scope,
                                                     .customerName = buyer_.name,
                                                     .phone = buyer_.phone,
                                                     .taxPercentage = buyer_.taxPercentage,
                                                     .taxRegistrationNumber = state.settings.getTaxRegistrationNumber(),
                                                     .receiptNo = state.saleOperations.nextSaleNumber(),
                                                     .now = DateTime::now()});
  std::optional<QString> failure;
  try {
    // A quick sale leaves the customer's remembered prices as they are.
    co_await state.saleOperations.addSale(sale, false);
  } catch (const std::exception& error) {
    failure = refusalText(error, RefusalForm::argumentMessage);
  }
  if (!self) co_return;
  selling_.remove(itemId);
  if (!failure) undo_.push({.itemId = itemId, .itemName = item.name, .saleId = sale.saleId});
  repaintTile(itemId);
  snackBars.showMessage(failure ? *failure : RetailTexts::kSoldOnePrefix + item.name);
}

Task<> QuickSellPanel::undoLastForItem(QString itemId) {
  const QuickSellRules::UndoEntry* found = undo_.lastOf(itemId);
  if (!found || selling_.contains(itemId) || !s_.permissions.hasPermission(PermissionKeys::kSalesDelete)) co_return;
  const QuickSellRules::UndoEntry entry = *found;
  selling_.insert(itemId);
  repaintTile(itemId);
  QPointer<QuickSellPanel> self(this);
  SnackBarHost& snackBars = s_.snackBars;
  // A staff user's delete is a request the owner decides on: the sale stays until then.
  const bool request = s_.auth.isQRUser();
  std::optional<QString> failure;
  try {
    co_await s_.state.saleOperations.deleteSale(entry.saleId);
  } catch (const std::exception& error) {
    failure = refusalText(error, RefusalForm::full);
  }
  if (!self) co_return;
  selling_.remove(itemId);
  // A refused undo keeps its entry for another try.
  if (!failure) undo_.remove(entry.saleId);
  repaintTile(itemId);
  if (failure) snackBars.showMessage(RetailTexts::kCouldNotUndoPrefix + *failure);
  else snackBars.showMessage(request ? RetailTexts::kDeletionSentForApproval
                                     : RetailTexts::kUndidSalePrefix + entry.itemName);
}
