// The sale card's operations that write: save, row delete, sale delete and the review decisions.
// Each runs as the page's one change at a time (runBusy), so a second press while it runs
// starts nothing, and each refusal is shown; after every await the card may be gone.

#include "async/spawn.h"
#include "domain/tax_utils.h"
#include "state/app_state.h"
#include "ui/kit/run_busy.h"
#include "ui/kit/snack_bar_host.h"
#include "ui/sales/sale_card.h"
#include "ui/sales/sale_decisions.h"
#include "ui/sales/sale_row_editor.h"
#include "ui/sales/sale_texts.h"

#include <QPointer>
#include <chrono>

namespace {

constexpr std::chrono::milliseconds kLongMessage{4000};

bool hasLiveLine(const Sale& sale) { return !SaleCardRules::liveLines(sale).isEmpty(); }

}  // namespace

SaleStockView SaleCard::stockView() const {
  AppState& state = host_.services().state;
  return {.items = state.itemsView.items(),
          .reservedForPendingSales =
              [&state](const QString& name) { return state.saleOperations.reservedQuantityForPendingSales(name); },
          .independentSales = state.independentSalesNotifier.value(),
          .findItem = [&state](const QString& name) { return state.itemsView.liveItemNamed(name); }};
}

Task<> SaleCard::save(bool silent) {
  if (!holder_ || settings_.readOnly()) co_return;
  co_await runBusy(host_.page(), &host_.services().snackBars, saveFlow(silent), RefusalForm::argumentMessage);
}

Task<> SaleCard::saveFlow(bool silent) {
  QPointer<SaleCard> self(this);
  const SaleCardHolderPtr holder = holder_;
  AppState& state = host_.services().state;
  SnackBarHost& snackBars = host_.services().snackBars;
  const QList<SaleRow> typed = rows();
  const SaleStockView stock = stockView();
  QList<SaleLine> lines = SaleCardRules::linesOf(typed, loan_, saleDate_, stock);
  if (lines.isEmpty()) {
    if (!silent) snackBars.showMessage(SaleTexts::kAddValidProduct, kLongMessage);
    co_return;
  }
  if (const std::optional<QString> refusal = SaleCardRules::stockRefusal(holder->sale(), typed, stock)) {
    snackBars.showMessage(*refusal);
    co_return;
  }
  const bool needsNumber = TaxUtils::taxAmount(lines) > 0 && holder->sale().taxRegistrationNumber.trimmed().isEmpty();
  const QString registration = needsNumber ? state.settings.getTaxRegistrationNumber() : QString();
  const Sale sale = SaleCardRules::savedSale(holder->sale(), std::move(lines), settings_.customerName, settings_.phone,
                                             saleDate_, registration);
  const std::int64_t salesBefore = state.salesVersion.value();
  // The business state checks the whole sale and stores it, or refuses and keeps what it held.
  co_await state.saleOperations.addSale(sale);
  // The holder shows the sale as stored, with the stock its lines took.
  const Sale* stored = state.salesView.saleById(sale.saleId);
  holder->setSale(stored ? *stored : sale);
  holder->isExpanded = false;
  if (!self) co_return;
  host_.cardStored(holder, salesBefore);
  if (!silent) editing_ = false;
  syncUnsavedFlag();
  if (!self) co_return;
  // The page's refresh may have folded the saved card into a painted row and bound this widget
  // to another sale, which the binding has shown already.
  if (holder_ == holder) refresh();
  host_.cardSaved(holder);
}

Task<> SaleCard::deleteRow(int index) {
  if (!holder_ || !settings_.canDelete || index < 0 || index >= rowEditors_.size() || isLocked()) co_return;
  if (!hasLiveLine(holder_->sale())) {
    removeRowAt(index);
    if (rowEditors_.isEmpty()) appendRow(blankRow());
    syncUnsavedFlag();
    refresh();
    co_return;
  }
  QList<SaleRow> remaining = rows();
  remaining.removeAt(index);
  const bool anyLeft = std::any_of(remaining.cbegin(), remaining.cend(), [](const SaleRow& row) { return !row.isBlank(); });
  if (!anyLeft) {
    // The last row of a saved sale: removing it deletes the sale, which is asked first.
    co_await deleteSale();
    co_return;
  }
  // Other rows typed and not saved yet: the removal waits for Save with them, rather than
  // storing edits the user has not confirmed.
  const bool otherEdits = holder_->hasUnsaved;
  removeRowAt(index);
  syncUnsavedFlag();
  refresh();
  if (otherEdits) co_return;
  co_await save(true);
}

Task<> SaleCard::deleteSale() {
  if (!holder_ || !settings_.canDelete) co_return;
  QPointer<SaleCard> self(this);
  if (co_await SaleDecisions::deleteSale(&host_, holder_) == SaleDecisions::Outcome::changed && self) refresh();
}

Task<> SaleCard::confirmReview() {
  if (!holder_) co_return;
  QPointer<SaleCard> self(this);
  if (co_await SaleDecisions::confirmReview(&host_, holder_) == SaleDecisions::Outcome::changed && self) refresh();
}

Task<> SaleCard::restoreOrRevertReview() {
  if (!holder_) co_return;
  QPointer<SaleCard> self(this);
  if (co_await SaleDecisions::restoreOrRevertReview(&host_, holder_) == SaleDecisions::Outcome::changed && self)
    refresh();
}
