#include "ui/items/add_item_page.h"

#include "access/auth_service.h"
#include "access/permission_service.h"
#include "async/spawn.h"
#include "base/errors.h"
#include "domain/validators.h"
#include "records/review_status.h"
#include "state/app_state.h"
#include "ui/items/delete_item_dialog.h"
#include "ui/items/edit_item_dialog.h"
#include "ui/items/item_list.h"
#include "ui/items/item_page_rules.h"
#include "ui/items/item_texts.h"
#include "ui/items/item_title_bar.h"
#include "ui/items/item_total_footer.h"
#include "ui/items/new_item_form.h"
#include "ui/kit/dialog_presenter.h"
#include "ui/kit/snack_bar_host.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {

const QString kUpdate = QStringLiteral("inventory.update");
const QString kAdjust = QStringLiteral("inventory.adjust");

}  // namespace

AddItemPage::AddItemPage(Services services, QWidget* parent) : Page(parent), s_(services) {
  setObjectName(QStringLiteral("addItemPage"));
  actions_ = {.edit = [this](const QString& itemId) { spawn(editItem(itemId)); },
              .remove = [this](const QString& itemId) { spawn(deleteItem(itemId)); },
              .confirm = [this](QString itemId) { return confirmReview(std::move(itemId)); },
              .reject = [this](QString itemId) { return s_.state.manualItems.restoreItem(std::move(itemId)); },
              .revert = [this](QString itemId) { return s_.state.manualItems.revertItemEdit(std::move(itemId)); }};

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  titleBar_ = new ItemTitleBar(this);
  layout->addWidget(titleBar_);
  form_ = new NewItemForm(s_.permissions, this);
  auto* formBox = new QVBoxLayout;
  formBox->setContentsMargins(16, 12, 16, 4);
  formBox->addWidget(form_);
  layout->addLayout(formBox);
  list_ = new ItemList(s_.permissions, s_.snackBars, actions_, this);
  layout->addWidget(list_, 1);
  footer_ = new ItemTotalFooter(this);
  layout->addWidget(footer_);

  connect(titleBar_, &ItemTitleBar::backClicked, this, [this] {
    s_.state.scheduleSyncAfterSave();
    emit closeRequested();
  });
  connect(titleBar_, &ItemTitleBar::searchChanged, this, [this](const QString& query) {
    query_ = query;
    refresh();
  });
  connect(form_, &NewItemForm::saveRequested, this, [this] { spawn(save()); });
  s_.state.itemsVersion.addListener(this, [this] { refresh(); });
  s_.permissions.stateChanges().addListener(this, [this] { refresh(); });
  refresh();
}

Task<bool> AddItemPage::maybeLeave() {
  s_.state.scheduleSyncAfterSave();
  co_return true;
}

void AddItemPage::refresh() {
  form_->setCategoryOptions(
      ItemPageRules::categoryOptions(s_.state.items, s_.state.suggestionMemos.categoryMemorySuggestions()));
  form_->setSuggestions(s_.state.suggestionMemos.manualItemMemorySuggestions());
  form_->setReadOnly(!s_.permissions.hasPermission(kUpdate));
  list_->showItems(s_.state.items, query_, [this](const Item& item) { return rightsOf(item); });
  footer_->setTotal(ItemPageRules::totalValue(s_.state.items));
}

ItemRowRights AddItemPage::rightsOf(const Item& item) const {
  const bool underReview = WriteFrame::isPendingReviewRecord(item);
  return {.changeable = !underReview && !PurchaseInventory::isPurchaseManagedItem(item) &&
                        s_.state.writes().canEmployeeModify(item),
          .underReview = underReview,
          .staffSession = s_.auth.isQRUser()};
}

const Item* AddItemPage::liveItem(const QString& itemId) const {
  for (const Item& item : s_.state.items)
    if (!item.deleted && item.itemId == itemId) return &item;
  return nullptr;
}

void AddItemPage::setBusy(bool busy) {
  busy_ = busy;
  form_->setBusy(busy);
  list_->setBusy(busy);
}

Task<> AddItemPage::save() {
  if (busy_ || !s_.permissions.hasPermission(kUpdate)) co_return;
  const QString name = form_->name().trimmed();
  if (const std::optional<QString> problem = Validators::validateItemName(name)) {
    s_.snackBars.showMessage(*problem);
    co_return;
  }
  Item item = ItemPageRules::newItem(name, form_->category(), form_->quantityText(), form_->priceText());
  setBusy(true);
  if (!co_await perform(s_.state.manualItems.createManualItem(std::move(item)), Refusal::argumentByMessage)) co_return;
  s_.snackBars.showMessage(ItemTexts::kItemSaved);
  form_->clearAfterSave();
}

Task<> AddItemPage::editItem(QString itemId) {
  if (busy_ || !s_.permissions.hasPermission(kUpdate)) co_return;
  const Item* held = liveItem(itemId);
  if (!held || PurchaseInventory::isPurchaseManagedItem(*held)) co_return;
  const Item before = *held;
  QPointer<AddItemPage> self(this);
  setBusy(true);
  // A child of the page: it goes with the page, which then ends this edit unanswered.
  auto* dialog = new EditItemDialog(before, this);
  const int answer = co_await s_.dialogs.show(dialog);
  if (!self) co_return;
  const Item edited =
      ItemPageRules::editedItem(before, dialog->categoryText(), dialog->quantityText(), dialog->priceText());
  dialog->deleteLater();
  if (answer != QDialog::Accepted) {
    setBusy(false);
    co_return;
  }
  co_await perform(s_.state.manualItems.updateManualItem(edited), Refusal::argumentByMessage);
}

Task<> AddItemPage::deleteItem(QString itemId) {
  if (busy_ || !s_.permissions.hasPermission(kAdjust)) co_return;
  const Item* held = liveItem(itemId);
  if (!held || PurchaseInventory::isPurchaseManagedItem(*held)) co_return;
  QPointer<AddItemPage> self(this);
  setBusy(true);
  auto* dialog = new DeleteItemDialog(held->name, ItemPageRules::linkedSaleLineCount(s_.state.sales, held->name), this);
  const int answer = co_await s_.dialogs.show(dialog);
  if (!self) co_return;
  dialog->deleteLater();
  if (answer != QDialog::Accepted) {
    setBusy(false);
    co_return;
  }
  // A refused delete (permission, a read-only device) must not look like success.
  co_await perform(s_.state.manualItems.deleteItem(std::move(itemId)), Refusal::fullText);
}

Task<bool> AddItemPage::perform(Task<> change, Refusal refusal) {
  QPointer<AddItemPage> self(this);
  SnackBarHost& snackBars = s_.snackBars;
  std::optional<QString> failure;
  try {
    co_await std::move(change);
  } catch (const std::exception& error) {
    failure = refusal == Refusal::argumentByMessage ? ItemPageRules::refusalText(error) : errorText(error);
  }
  if (!self) co_return false;
  setBusy(false);
  if (failure) snackBars.showMessage(*failure);
  co_return !failure;
}

Task<> AddItemPage::confirmReview(QString itemId) {
  const Item* held = liveItem(itemId);
  if (!held) co_return;
  // Confirming a pending delete deletes; confirming a pending edit keeps the edit.
  if (isPendingDelete(held->reviewStatus)) co_await s_.state.manualItems.deleteItem(std::move(itemId));
  else co_await s_.state.manualItems.restoreItem(std::move(itemId));
}
