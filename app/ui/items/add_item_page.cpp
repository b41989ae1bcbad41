/*
 * Connects the new-item form, the item list and the total footer to the shared business state.
 * Data flows one way: the state's change counter and the permission state trigger refresh() for
 * the form and footer and a rebuild of the list model through rows(). User input flows back as
 * coroutines that check the rights, look the item up again by id, show a dialog where needed and
 * then await an operation of the state. The page itself changes no item; a finished operation
 * becomes visible when the state reports it.
 */
#include "ui/items/add_item_page.h"

#include "access/auth_service.h"
#include "access/permission_keys.h"
#include "access/permission_service.h"
#include "async/spawn.h"
#include "domain/validators.h"
#include "records/review_status.h"
#include "state/app_state.h"
#include "state/linked_sale_lines.h"
#include "ui/access/review_decisions.h"
#include "ui/items/delete_item_dialog.h"
#include "ui/items/edit_item_dialog.h"
#include "ui/items/item_page_rules.h"
#include "ui/items/item_texts.h"
#include "ui/items/item_total_footer.h"
#include "ui/items/new_item_form.h"
#include "ui/kit/busy_overlay.h"
#include "ui/kit/dialog_presenter.h"
#include "ui/kit/memory_text_field.h"
#include "ui/kit/page_title_bar.h"
#include "ui/kit/record_list_model.h"
#include "ui/kit/record_list_panel.h"
#include "ui/kit/record_list_view.h"
#include "ui/kit/run_busy.h"
#include "ui/kit/snack_bar_host.h"
#include "flows/error_texts.h"

#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// Saving and editing need the first right, deleting the second. The same two rights decide in
// rows() which actions a card offers.
const QString& kUpdate = PermissionKeys::kInventoryUpdate;
const QString& kAdjust = PermissionKeys::kInventoryAdjust;

}  // namespace

AddItemPage::AddItemPage(Services services, QWidget* parent)
    : Page(parent), s_(services), icons_(ItemCardIcons::make()) {
  setObjectName(QStringLiteral("addItemPage"));
  // The callback reads model_ only when it is called, so it may be written before the model
  // exists. The order matters the other way round: rows(), which the model calls, reads decisions_
  // through rightsOf.
  decisions_ = new ReviewDecisions(s_.snackBars, [this] { model_->refresh(); }, this);
  model_ = new RecordListModel(RecordListModel::RowsBuilder([this] { return rows(); }), this);
  model_->follow(s_.state.itemsVersion);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  titleBar_ = new PageTitleBar(
      ItemTexts::kTitle, {.back = true, .search = PageTitleBar::SearchPlacement::below, .searchHint = ItemTexts::kSearchHint},
      this);
  layout->addWidget(titleBar_);
  form_ = new NewItemForm(s_.permissions, this);
  auto* formBox = new QVBoxLayout;
  formBox->setContentsMargins(16, 12, 16, 4);
  formBox->addWidget(form_);
  layout->addLayout(formBox);
  list_ = new RecordListPanel(*model_, {.noRecords = ItemTexts::kNoItemsYet, .noMatch = ItemTexts::kNoItemsFound}, this);
  list_->view()->setAccessibleName(QStringLiteral("Items"));
  // Every item card has one line under its name: one height serves all, so only the cards in
  // view are measured.
  list_->view()->setUniformItemSizes(true);
  layout->addWidget(list_, 1);
  footer_ = new ItemTotalFooter(this);
  layout->addWidget(footer_);

  // Needs no member: the overlay is a child of the page and is destroyed with it.
  new BusyOverlay(this);
  connect(this, &Page::busyChanged, this, &AddItemPage::followBusy);
  connect(titleBar_, &PageTitleBar::backClicked, this, [this] {
    s_.state.scheduleSyncAfterSave();
    emit closeRequested();
  });
  connect(titleBar_, &PageTitleBar::searchChanged, list_,
          [this](const QString& text) { list_->setQuery(ItemPageRules::searchQuery(text)); });
  connect(list_->view(), &RecordListView::actionTriggered, this, &AddItemPage::act);
  connect(form_, &NewItemForm::saveRequested, this, [this] { spawn(save()); });
  // The model follows the item counter by itself, so this listener has only the form and footer to
  // update. A permission change also alters which actions the cards carry, so the next listener
  // refreshes the model as well.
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

// Never holds the user back, even with text still in the form; it only schedules the
// synchronisation.
Task<bool> AddItemPage::maybeLeave() {
  s_.state.scheduleSyncAfterSave();
  co_return true;
}

// Reads everything afresh from the state and the permissions, so it can run at any time and in any
// order with the model's refresh. The form turns read-only or editable while the page is open if
// the right changes.
void AddItemPage::refresh() {
  form_->setCategoryOptions(
      ItemPageRules::categoryOptions(s_.state.itemsView.items(), s_.state.suggestionMemos.categoryMemorySuggestions()));
  form_->setSuggestions(s_.state.suggestionMemos.manualItemMemorySuggestions());
  form_->setReadOnly(!s_.permissions.hasPermission(kUpdate));
  footer_->setTotal(ItemPageRules::totalValue(s_.state.itemsView.items()));
}

RecordListModel::Rows AddItemPage::rows() const {
  // What holds for the whole session, asked once per refresh rather than once per item.
  const ItemCardRights session{.staffSession = s_.auth.isQRUser(),
                               .mayUpdate = s_.permissions.hasPermission(kUpdate),
                               .mayAdjust = s_.permissions.hasPermission(kAdjust),
                               .busy = isBusy()};
  // The items as they are now, shared rather than copied: a card made later reads this snapshot.
  const QList<Item> items = s_.state.itemsView.items();
  // Maps a list row to its place in the full item list, since deleted items get no row. With items
  // A, B (deleted) and C it holds 0 and 2, so row 1 reads items[2], which is C.
  QList<int> live;
  RecordListModel::Rows rows;
  live.reserve(items.size());
  rows.ids.reserve(items.size());
  for (int at = 0; at < int(items.size()); ++at) {
    if (items[at].deleted) continue;
    live.append(at);
    rows.ids.append(items[at].itemId);
  }
  // Takes its own copy of the row map, and so has to be made before the card callback below moves
  // the map away.
  rows.searchKeys = [items, live](int row) { return ItemCards::searchKeysOf(items[live[row]]); };
  // The card callback may be called after the page is gone; it then returns a card with nothing
  // but the id instead of reaching into a destroyed page.
  QPointer<const AddItemPage> self(this);
  rows.card = [self, items, live = std::move(live), session](int row) {
    const Item& item = items[live[row]];
    return self ? ItemCards::cardOf(item, self->rightsOf(item, session), self->icons_) : RecordCard{.id = item.itemId};
  };
  return rows;
}

// Takes the session rights by value and fills in the copy, so one item's answers do not leak into
// the next. An item under review is never changeable: its card offers the decision instead of edit
// and delete. An item managed by purchases is not changeable either.
ItemCardRights AddItemPage::rightsOf(const Item& item, ItemCardRights session) const {
  const bool underReview = WriteFrame::isPendingReviewRecord(item);
  session.changeable = !underReview && !PurchaseInventory::isPurchaseManagedItem(item) &&
                       s_.state.writes().canEmployeeModify(item);
  session.underReview = underReview;
  session.deciding = decisions_->isDeciding(item.itemId);
  return session;
}

// Starts the coroutine for a card's action and returns at once; an action name it does not know
// does nothing. The coroutines take their strings by value, because these references need not
// outlive the signal that brought them.
void AddItemPage::act(const QString& itemId, const QString& action) {
  if (action == ItemActions::kEdit) spawn(editItem(itemId));
  else if (action == ItemActions::kDelete) spawn(deleteItem(itemId));
  else if (action == ItemActions::kConfirm || action == ItemActions::kReject) spawn(decide(itemId, action));
}

const Item* AddItemPage::liveItem(const QString& itemId) const { return s_.state.itemsView.liveItemById(itemId); }

// rows() copies the busy flag into each card's rights, so the cards must be rebuilt for their
// actions to be disabled and enabled again.
void AddItemPage::followBusy(bool busy) {
  form_->setBusy(busy);
  model_->refresh();
}

// The rights and the busy flag are checked here as well as in the form, since the method is
// public. When the operation fails it returns before the success message and before the form is
// cleared, so the typed values stay for another try.
Task<> AddItemPage::save() {
  if (isBusy() || !s_.permissions.hasPermission(kUpdate)) co_return;
  const QString name = form_->name().trimmed();
  if (const std::optional<QString> problem = Validators::validateItemName(name)) {
    s_.snackBars.showMessage(*problem);
    co_return;
  }
  Item item = ItemPageRules::newItem(name, form_->category(), form_->quantityText(), form_->priceText());
  if (!co_await runBusy(this, &s_.snackBars, s_.state.manualItems.createManualItem(std::move(item)),
                        RefusalForm::argumentMessage))
    co_return;
  s_.snackBars.showMessage(ItemTexts::kItemSaved);
  form_->clearAfterSave();
  // The next item starts in the name, whichever control saved this one.
  form_->nameField()->setFocus();
}

// The pointer into the state's items is used only until the flow is created. editFlow takes the
// item by value, so the list may change while the dialog is open without leaving the edit with a
// dangling item.
Task<> AddItemPage::editItem(QString itemId) {
  if (isBusy() || !s_.permissions.hasPermission(kUpdate)) co_return;
  const Item* held = liveItem(itemId);
  if (!held || PurchaseInventory::isPurchaseManagedItem(*held)) co_return;
  co_await runBusy(this, &s_.snackBars, editFlow(*held), RefusalForm::argumentMessage);
}

// Everything after the dialog depends on the page still being there: if it was destroyed
// meanwhile, the dialog went with it and neither may be touched. The edited item is built from the
// dialog's fields before the dialog is released. Cancelling ends the flow normally, without
// calling the state.
Task<> AddItemPage::editFlow(Item before) {
  QPointer<AddItemPage> self(this);
  AppState& state = s_.state;
  // A child of the page: it goes with the page, which then ends this edit unanswered.
  auto* dialog = new EditItemDialog(before, this);
  const int answer = co_await s_.dialogs.show(dialog);
  if (!self) co_return;
  const Item edited =
      ItemPageRules::editedItem(before, dialog->categoryText(), dialog->quantityText(), dialog->priceText());
  dialog->deleteLater();
  if (answer != QDialog::Accepted) co_return;
  co_await state.manualItems.updateManualItem(edited);
}

Task<> AddItemPage::deleteItem(QString itemId) {
  if (isBusy() || !s_.permissions.hasPermission(kAdjust)) co_return;
  const Item* held = liveItem(itemId);
  if (!held || PurchaseInventory::isPurchaseManagedItem(*held)) co_return;
  // A refused delete (permission, a read-only device) must not look like success.
  co_await runBusy(this, &s_.snackBars, deleteFlow(std::move(itemId), held->name), RefusalForm::full);
}

// Owns copies of the id and the name, because the dialog suspends it for as long as the user
// takes. The name serves the question and the count of sale lines; the delete itself goes by id.
Task<> AddItemPage::deleteFlow(QString itemId, QString name) {
  QPointer<AddItemPage> self(this);
  AppState& state = s_.state;
  // The count is of the very lines the delete removes.
  auto* dialog = new DeleteItemDialog(name, int(linkedSaleLines(state.salesView.sales(), name).size()), this);
  const int answer = co_await s_.dialogs.show(dialog);
  if (!self) co_return;
  dialog->deleteLater();
  if (answer != QDialog::Accepted) co_return;
  co_await state.manualItems.deleteItem(std::move(itemId));
}

// Confirming is passed to confirmReview, where the kind of review decides. Rejecting a pending
// edit reverts it, and rejecting anything else, such as a pending delete, restores the item. All
// three go through decisions_, whose isDeciding state rightsOf puts on the card of that item
// alone.
Task<> AddItemPage::decide(QString itemId, QString action) {
  const Item* held = liveItem(itemId);
  if (!held) co_return;
  AppState& state = s_.state;
  if (action == ItemActions::kConfirm) co_await decisions_->run(itemId, confirmReview(itemId));
  else if (isPendingEdit(held->reviewStatus)) co_await decisions_->run(itemId, state.manualItems.revertItemEdit(itemId));
  else co_await decisions_->run(itemId, state.manualItems.restoreItem(itemId));
}

// Looks the item up itself instead of taking the pointer from decide, and does nothing if the item
// is no longer live.
Task<> AddItemPage::confirmReview(QString itemId) {
  const Item* held = liveItem(itemId);
  if (!held) co_return;
  // Confirming a pending delete deletes; confirming a pending edit keeps the edit.
  if (isPendingDelete(held->reviewStatus)) co_await s_.state.manualItems.deleteItem(std::move(itemId));
  else co_await s_.state.manualItems.restoreItem(std::move(itemId));
}
