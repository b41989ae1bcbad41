#include "ui/items/add_item_page.h"

#include "access/auth_service.h"
#include "access/permission_service.h"
#include "async/spawn.h"
#include "base/errors.h"
#include "domain/validators.h"
#include "records/review_status.h"
#include "state/app_state.h"
#include "state/linked_sale_lines.h"
#include "ui/items/delete_item_dialog.h"
#include "ui/items/edit_item_dialog.h"
#include "ui/items/item_list.h"
#include "ui/items/item_page_rules.h"
#include "ui/items/item_texts.h"
#include "ui/items/item_title_bar.h"
#include "ui/items/item_total_footer.h"
#include "ui/items/new_item_form.h"
#include "ui/kit/dialog_presenter.h"
#include "ui/kit/memory_text_field.h"
#include "ui/kit/record_list_model.h"
#include "ui/kit/record_list_view.h"
#include "ui/kit/snack_bar_host.h"
#include "ui/kit/error_texts.h"

#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace {

const QString kUpdate = QStringLiteral("inventory.update");
const QString kAdjust = QStringLiteral("inventory.adjust");

}  // namespace

AddItemPage::AddItemPage(Services services, QWidget* parent)
    : Page(parent), s_(services), icons_(ItemCardIcons::make()) {
  setObjectName(QStringLiteral("addItemPage"));
  model_ = new RecordListModel([this] { return cards(); }, this);
  model_->follow(s_.state.itemsVersion);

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
  list_ = new ItemList(*model_, this);
  layout->addWidget(list_, 1);
  footer_ = new ItemTotalFooter(this);
  layout->addWidget(footer_);

  connect(titleBar_, &ItemTitleBar::backClicked, this, [this] {
    s_.state.scheduleSyncAfterSave();
    emit closeRequested();
  });
  connect(titleBar_, &ItemTitleBar::searchChanged, list_, &ItemList::setQuery);
  connect(list_->view(), &RecordListView::actionTriggered, this, &AddItemPage::act);
  connect(form_, &NewItemForm::saveRequested, this, [this] { spawn(save()); });
  s_.state.itemsVersion.addListener(this, [this] { refresh(); });
  s_.permissions.stateChanges().addListener(this, [this] {
    refresh();
    model_->refresh();
  });
  refresh();
  model_->refresh();
  // The page starts in the name of a new item, or in the list for a session that may not add.
  setFocusProxy(s_.permissions.hasPermission(kUpdate) ? static_cast<QWidget*>(form_->nameField()->lineEdit())
                                                      : list_->view());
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
  footer_->setTotal(ItemPageRules::totalValue(s_.state.items));
}

QList<RecordCard> AddItemPage::cards() const {
  // What holds for the whole session, asked once per refresh rather than once per item.
  const ItemCardRights session{.staffSession = s_.auth.isQRUser(),
                               .mayUpdate = s_.permissions.hasPermission(kUpdate),
                               .mayAdjust = s_.permissions.hasPermission(kAdjust),
                               .busy = busy_};
  QList<RecordCard> cards;
  cards.reserve(s_.state.items.size());
  for (const Item& item : s_.state.items)
    if (!item.deleted) cards.append(ItemCards::cardOf(item, rightsOf(item, session), icons_));
  return cards;
}

ItemCardRights AddItemPage::rightsOf(const Item& item, ItemCardRights session) const {
  const bool underReview = WriteFrame::isPendingReviewRecord(item);
  session.changeable = !underReview && !PurchaseInventory::isPurchaseManagedItem(item) &&
                       s_.state.writes().canEmployeeModify(item);
  session.underReview = underReview;
  session.deciding = deciding_.contains(item.itemId);
  return session;
}

void AddItemPage::act(const QString& itemId, const QString& action) {
  if (action == ItemActions::kEdit) spawn(editItem(itemId));
  else if (action == ItemActions::kDelete) spawn(deleteItem(itemId));
  else if (action == ItemActions::kConfirm || action == ItemActions::kReject) spawn(decide(itemId, action));
}

const Item* AddItemPage::liveItem(const QString& itemId) const {
  for (const Item& item : s_.state.items)
    if (!item.deleted && item.itemId == itemId) return &item;
  return nullptr;
}

void AddItemPage::setBusy(bool busy) {
  busy_ = busy;
  form_->setBusy(busy);
  model_->refresh();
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
  // The next item starts in the name, whichever control saved this one.
  form_->nameField()->setFocus();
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
  // The count is of the very lines the delete removes.
  auto* dialog = new DeleteItemDialog(held->name, int(linkedSaleLines(s_.state.sales, held->name).size()), this);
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
    failure = refusal == Refusal::argumentByMessage ? ItemPageRules::refusalText(error)
                                                    : userErrorText(error, ErrorForm::full);
  }
  if (!self) co_return false;
  setBusy(false);
  if (failure) snackBars.showMessage(*failure);
  co_return !failure;
}

Task<> AddItemPage::decide(QString itemId, QString action) {
  const Item* held = liveItem(itemId);
  if (!held || deciding_.contains(itemId)) co_return;
  const bool pendingEdit = isPendingEdit(held->reviewStatus);
  QPointer<AddItemPage> self(this);
  SnackBarHost& snackBars = s_.snackBars;
  RecordListModel* model = model_;
  deciding_.insert(itemId);
  model->refresh();
  std::optional<QString> failure;
  try {
    if (action == ItemActions::kConfirm) co_await confirmReview(itemId);
    else if (pendingEdit) co_await s_.state.manualItems.revertItemEdit(itemId);
    else co_await s_.state.manualItems.restoreItem(itemId);
  } catch (const std::exception& error) {
    failure = userErrorText(error, ErrorForm::full);
  }
  if (!self) co_return;
  deciding_.remove(itemId);
  model->refresh();
  if (failure) snackBars.showMessage(*failure);
}

Task<> AddItemPage::confirmReview(QString itemId) {
  const Item* held = liveItem(itemId);
  if (!held) co_return;
  // Confirming a pending delete deletes; confirming a pending edit keeps the edit.
  if (isPendingDelete(held->reviewStatus)) co_await s_.state.manualItems.deleteItem(std::move(itemId));
  else co_await s_.state.manualItems.restoreItem(std::move(itemId));
}
