// A retail sale form's two modes: its sale cards, or the quick-sell grid.

#include "access/permission_keys.h"
#include "access/permission_service.h"
#include "async/spawn.h"
#include "state/app_state.h"
#include "ui/kit/dialog_presenter.h"
#include "ui/kit/editor_card_list.h"
#include "ui/sales/quick_sell_panel.h"
#include "ui/sales/retail_texts.h"
#include "ui/sales/sale_form_page.h"
#include "ui/sales/sale_mode_toggle.h"

#include <QPointer>
#include <QStackedLayout>
#include <QVBoxLayout>

void SaleFormPage::addQuickSell(QVBoxLayout* content) {
  modeToggle_ = new SaleModeToggle(this);
  // Above the action bar's place.
  content->insertWidget(header_ ? 1 : 0, modeToggle_);
  quickSell_ = new QuickSellPanel(s_,
                                  {.scope = scope_,
                                   .name = customerName_,
                                   .phone = phone_,
                                   .taxPercentage = taxEnabled_ ? taxPercentage_ : 0},
                                  this);
  bodies_->addWidget(quickSell_);
  connect(modeToggle_, &SaleModeToggle::modeChosen, this, [this](bool quickSell) { spawn(setQuickSellMode(quickSell)); });
  s_.state.saleRetailQuickSellNotifier.addListener(this, [this] { followQuickSellSetting(); });
  // The page shows the mode once its cards are loaded.
  quickSellShown_ = s_.state.settings.getSaleRetailQuickSell();
  modeToggle_->setQuickSell(quickSellShown_);
}

Task<> SaleFormPage::setQuickSellMode(bool quickSell) {
  if (!options_.retailMode || isBusy() || quickSell == quickSellShown_ || cardSettings().readOnly()) co_return;
  if (quickSell && SaleFormRules::anyUnsaved(cards_)) {
    // The grid hides the cards: typed rows would be lost unseen, so the user decides.
    QPointer<SaleFormPage> self(this);
    setBusy(true);
    // A named question: GCC 12 frees a braced aggregate argument of a coroutine twice.
    DialogDescription question{.title = RetailTexts::kUnsavedTitle,
                               .text = RetailTexts::kUnsavedQuestion,
                               .icon = DialogIcon::Warning,
                               .actions = {{RetailTexts::kKeepEditing, false},
                                           {RetailTexts::kDiscardAndSwitch, true, DialogActionRole::Destructive}}};
    const QVariant answer = co_await s_.dialogs.show(std::move(question));
    if (!self) co_return;
    setBusy(false);
    if (!answer.toBool()) co_return;
    reloadCards();
  }
  if (!quickSell) reloadCards();
  // The setting is shared: every retail form follows it (followQuickSellSetting).
  s_.state.settings.setSaleRetailQuickSell(quickSell);
  co_return;
}

void SaleFormPage::followQuickSellSetting() {
  const bool wanted = s_.state.saleRetailQuickSellNotifier.value();
  // Switched on another form: typed rows here stay in view until they are saved or discarded.
  if (wanted && SaleFormRules::anyUnsaved(cards_)) {
    modeToggle_->setQuickSell(quickSellShown_);
    return;
  }
  if (wanted == quickSellShown_) {
    modeToggle_->setQuickSell(wanted);
    return;
  }
  quickSellShown_ = wanted;
  modeToggle_->setQuickSell(wanted);
  rebuild();
  refreshControls();
  if (quickSellShown_) quickSell_->setFocus(Qt::OtherFocusReason);
}

void SaleFormPage::reloadCards() {
  cards_ = SaleFormRules::loadCards(scopeSalesNow(), scope_, s_.permissions.hasPermission(PermissionKeys::kSalesCreate),
                                    [this] { return newBlankSale(); }, heldSales_);
  pendingSync_ = false;
  rebuild();
}
