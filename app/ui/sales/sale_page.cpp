/*
 * Runs the customer list, its dialogs and the switch between the two tabs. The base list page
 * takes its rows from rows() and hands card presses to act(), which opens a sale form or starts a
 * coroutine. Adding, editing and deleting each have a short entry method that checks the busy
 * state, the right and the record, then a flow run under runBusy; review decisions go through
 * decisions_ instead. The tab index also selects the body in the stack, and refreshControls fits
 * the title, search and buttons to the tab, the rights and the width. Code after a dialog wait
 * must check that the page still exists.
 */
#include "ui/sales/sale_page.h"

#include "access/auth_service.h"
#include "access/permission_keys.h"
#include "access/permission_service.h"
#include "async/spawn.h"
#include "state/app_state.h"
#include "ui/access/review_decisions.h"
#include "ui/kit/confirmed_delete.h"
#include "ui/kit/list_foot_button.h"
#include "ui/kit/dialog_presenter.h"
#include "ui/kit/memory_text_field.h"
#include "ui/kit/page_title_bar.h"
#include "ui/kit/run_busy.h"
#include "ui/kit/snack_bar_host.h"
#include "ui/sales/customer_dialog.h"
#include "ui/sales/customer_page_rules.h"
#include "ui/sales/retail_texts.h"
#include "ui/sales/sale_texts.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QCheckBox>
#include <utility>

namespace {

using PermissionKeys::kCustomersCreate;
using PermissionKeys::kCustomersDelete;
using PermissionKeys::kCustomersUpdate;
using PermissionKeys::kSalesCreate;
using PermissionKeys::kSalesUpdate;

}  // namespace

SalePage::SalePage(Services services, QWidget* parent)
    : RecordListPage(services,
                     {.title = SaleTexts::kSelectCustomer,
                      .searchHint = SaleTexts::kSearch,
                      .emptyTexts = {.noRecords = SaleTexts::kNoCustomersYet + QLatin1Char('\n') +
                                                  SaleTexts::kTapToAddCustomer,
                                     .noMatch = SaleTexts::kNoCustomersFound,
                                     .noRecordsIcon = QStringLiteral("person_search")},
                      .listName = SaleTexts::kWholesale,
                      .addIcon = QStringLiteral("person_add"),
                      .addLabel = SaleTexts::kAddCustomer,
                      .addObjectName = QStringLiteral("addCustomerButton"),
                      .stacked = true},
                     parent),
      icons_(CustomerCardIcons::make()),
      retailIcons_(RetailCardIcons::make()) {
  setObjectName(QStringLiteral("salePage"));
  // Made before the first refresh, because the cards built from rows() ask it whether their
  // customer is being decided.
  decisions_ = new ReviewDecisions(s_.snackBars, [this] { model()->refresh(); }, this);
  model()->follow(s_.state.customersVersion);
  // Balances move with every sale and every payment (a customer's payment moves the parties'
  // counter).
  model()->follow(s_.state.salesVersion);
  model()->follow(s_.state.partiesVersion);

  // The stack is switched with the tab's own index, so this body has to stand at retailTab (1),
  // after the wholesale list at 0.
  bodies()->addWidget(buildRetailPlace());
  tabs_ = new NavigationBar({{QStringLiteral("storefront"), SaleTexts::kWholesale},
                              {QStringLiteral("shopping_cart"), SaleTexts::kRetail}},
                             this);
  tabs_->setObjectName(QStringLiteral("saleTabs"));
  // The tabs come before the foot buttons on the keyboard, as they were made first.
  setTabOrder(tabs_, addButton());
  addRetail_ = addListFootButton(column(), QStringLiteral("person_add"), RetailTexts::kAddRetailRow,
                                 QStringLiteral("addRetailRowButton"), this);
  column()->addWidget(tabs_);

  connect(tabs_, &NavigationBar::chosen, this, &SalePage::chooseTab);
  connect(addRetail_, &QPushButton::clicked, this, [this] { spawn(addRetailRow()); });
  model()->refresh();
  // The stored tab, once it is read; the Wholesale tab until then.
  const int stored = s_.state.settings.getDefaultSaleTab();
  // A stored value other than retailTab opens the Wholesale tab: 1 gives Retail, while 0 or 7
  // gives Wholesale.
  tabs_->setCurrentIndex(stored == retailTab ? retailTab : wholesaleTab);
  if (currentTab() == retailTab) showRetailMode();
  bodies()->setCurrentIndex(tabs_->currentIndex());
  refreshControls();
}

void SalePage::search(const QString& text) {
  (currentTab() == wholesaleTab ? customerList() : retailList_)->setQuery(CustomerPageRules::searchQuery(text));
}

void SalePage::refreshRights() {
  RecordListPage::refreshRights();
  // The base class refreshes its own list; the retail list has a separate model, which is null
  // until that tab is first shown.
  if (retailModel_) retailModel_->refresh();
}

int SalePage::currentTab() const { return tabs_->currentIndex(); }

void SalePage::saleFormLeft() {
  model()->refresh();
  if (retailModel_) retailModel_->refresh();
}

void SalePage::chooseTab(int tab) {
  if (tab < 0) return;
  if (tab != currentTab()) {
    // Each tab keeps its own search.
    const QString shown = titleBar()->searchField()->text();
    // The index moves before the text, because search() picks the list by the current tab. The
    // swap then trades texts: leaving Wholesale with "ann" shows the retail search and stores
    // "ann", and coming back puts "ann" in the field again.
    tabs_->setCurrentIndex(tab);
    titleBar()->searchField()->setText(std::exchange(otherTabSearch_, shown));
  }
  tabs_->setCurrentIndex(tab);
  if (tab == retailTab) showRetailMode();
  bodies()->setCurrentIndex(tab);
  refreshControls();
  const bool maySell = CustomerPageRules::remembersTab(s_.permissions.hasPermission(kSalesCreate),
                                                       s_.permissions.hasPermission(kSalesUpdate));
  if (maySell) s_.state.settings.setDefaultSaleTab(tab);
}

// Sets every control afresh from the present state, so it can be called at any time and in any
// order: after a tab change, a resize, or a change of rights or busy state.
void SalePage::refreshControls() {
  const bool wholesale = currentTab() == wholesaleTab;
  const bool multiRow = s_.state.saleRetailMultiRowNotifier.value();
  const QString retailTitle = multiRow ? RetailTexts::kRetailCustomers : SaleTexts::kRetailSale;
  titleBar()->setTitle(wholesale ? SaleTexts::kSelectCustomer
                                : (width() < PageTitleBar::kNarrowWidth ? SaleTexts::kRetail : retailTitle));
  // With single-row retail there is no list to search, so the field goes away.
  titleBar()->searchField()->setVisible(wholesale || multiRow);
  const bool mayAdd = s_.permissions.hasPermission(kCustomersCreate);
  addButton()->setVisible(wholesale && mayAdd);
  addButton()->setEnabled(!isBusy());
  addRetail_->setVisible(!wholesale && multiRow && mayAdd);
  addRetail_->setEnabled(!isBusy());
  // The switch is made with the Retail tab, so until then there is nothing more to set.
  if (!multiRow_) return;
  multiRow_->setVisible(!wholesale);
  // On a narrow page the switch loses its label and keeps only the box.
  multiRow_->setText(width() < PageTitleBar::kNarrowWidth ? QString() : RetailTexts::kMultiRow);
  multiRow_->setEnabled(!isBusy() && (s_.permissions.hasPermission(kSalesCreate) || s_.permissions.hasPermission(kSalesUpdate)));
}

void SalePage::resizeEvent(QResizeEvent* event) {
  Page::resizeEvent(event);
  refreshControls();
}

// Takes one snapshot of the wholesale customers and shares it with both callbacks, so a row number
// means the same customer in the ids, the search keys and the cards until the next refresh.
RecordListModel::Rows SalePage::rows() const {
  // The rights and the busy state are fixed here for all cards of this snapshot, so a change in
  // them shows only after rows() runs again. The balance, the record's rights and the deciding
  // state are read later, as each card is made.
  const CustomerCardRights session{.staffSession = s_.auth.isQRUser(),
                                   .mayUpdate = s_.permissions.hasPermission(kCustomersUpdate),
                                   .mayDelete = s_.permissions.hasPermission(kCustomersDelete),
                                   .busy = isBusy()};
  const auto customers = std::make_shared<const CustomerListing>(s_.state.customerOperations.wholesaleListing());
  RecordListModel::Rows rows;
  rows.ids.reserve(customers->size());
  for (qsizetype row = 0; row < customers->size(); ++row) rows.ids.append((*customers)[row].customerId);
  rows.searchKeys = [customers](int row) { return CustomerPageRules::searchKeysOf((*customers)[row]); };
  QPointer<const SalePage> self(this);
  rows.card = [self, customers, session](int row) {
    const Customer& customer = (*customers)[row];
    // The callback may outlive the page; it then answers with a bare card carrying the id, without
    // touching the state.
    if (!self) return RecordCard{.id = customer.customerId};
    const double balance = self->s_.state.customerPaymentOperations.customerBalance(customer.customerId);
    const ListedRecordRights rights =
        rightsForRecord(customer, session, self->s_.state.writes(), self->decisions_->isDeciding(customer.customerId));
    return CustomerCards::cardOf(customer, balance, rights, self->icons_);
  };
  return rows;
}

// Opening runs at once; the other actions start coroutines that continue after this returns. An
// unknown action does nothing.
void SalePage::act(const QString& customerId, const QString& action) {
  if (action == CustomerActions::kOpen) openCustomer(customerId);
  else if (action == CustomerActions::kEdit) spawn(editCustomer(customerId));
  else if (action == CustomerActions::kDelete) spawn(deleteCustomer(customerId));
  else if (action == ReviewCardActions::kConfirm || action == ReviewCardActions::kReject) spawn(decide(customerId, action));
}

// An existing sale opens without a check of the create right, which matters only when a new sale
// has to be started. A customer no longer live is ignored.
void SalePage::openCustomer(const QString& customerId) {
  const Customer* customer = s_.state.customerOperations.liveCustomer(customerId);
  if (!customer) return;
  if (std::optional<Sale> latest = CustomerPageRules::latestSaleOf(s_.state.sales, customerId)) {
    emit saleFormRequested(*latest);
    return;
  }
  // Checked before the seed is made, so that a refused user does not use up a receipt number.
  if (!s_.permissions.hasPermission(kSalesCreate)) {
    s_.snackBars.showMessage(SaleTexts::kNoSalesYetFor + QLatin1Char('"') + customer->name + QLatin1Char('"'));
    return;
  }
  Sale seed = Sale::create();
  seed.customerId = customer->customerId;
  seed.customerName = customer->name;
  seed.phone = customer->phone;
  // Taking the number moves the receipt counter on, whether or not this sale is ever saved.
  seed.receiptNo = s_.state.saleOperations.nextSaleNumber();
  emit saleFormRequested(seed);
}

// The right is checked here as well as by hiding the button, since this is public and can be
// called from elsewhere.
Task<> SalePage::addCustomer() {
  if (isBusy() || !s_.permissions.hasPermission(kCustomersCreate)) co_return;
  co_await runBusy(this, &s_.snackBars, addFlow(), RefusalForm::argumentMessage);
}

// Waits for the dialog while saving goes on beside it: each saveRequested starts saveNewCustomer,
// which accepts the dialog only after the customer is stored. A refused save therefore leaves the
// dialog open with what was typed.
Task<> SalePage::addFlow() {
  QPointer<SalePage> self(this);
  auto* dialog = new CustomerDialog({.title = SaleTexts::kAddCustomer,
                                     .agent = s_.state.canAssignAgents() ? std::optional<QString>(QString()) : std::nullopt,
                                     .agentHelp = SaleTexts::kAgentOptional,
                                     .suggestions = s_.state.suggestionMemos.customerMemorySuggestions()},
                                    this);
  connect(dialog, &CustomerDialog::saveRequested, this, [this, dialog] { spawn(saveNewCustomer(dialog)); });
  co_await s_.dialogs.show(dialog);
  // The dialog is the page's child and goes with it, so the pointer must not be used once the page
  // is gone.
  if (!self) co_return;
  dialog->deleteLater();
}

Task<> SalePage::saveNewCustomer(CustomerDialog* dialog) {
  QPointer<CustomerDialog> open(dialog);
  QPointer<SalePage> self(this);
  SnackBarHost& snackBars = s_.snackBars;
  const QString name = dialog->name().trimmed();
  // Refused before the dialog turns busy, so the user can correct the name and press save again.
  if (const std::optional<QString> refusal =
          CustomerPageRules::addCustomerRefusal(name, s_.state.customerOperations.customerExists(name))) {
    snackBars.showMessage(*refusal);
    co_return;
  }
  dialog->setBusy(true);
  // The failure is kept rather than shown in the handler, so that success and failure share the
  // same existence check and the same release of the busy state.
  std::optional<QString> failure;
  try {
    co_await s_.state.customerOperations.addCustomer(name, dialog->phone().trimmed(), dialog->agent());
  } catch (const std::exception& error) {
    failure = refusalText(error, RefusalForm::argumentMessage);
  }
  // Either the dialog or the page may have been destroyed while the add was running.
  if (!open || !self) co_return;
  dialog->setBusy(false);
  if (failure) {
    snackBars.showMessage(*failure);
    co_return;
  }
  snackBars.showMessage(SaleTexts::kCustomerAdded);
  // Ends the wait in addFlow, which then disposes of the dialog.
  dialog->accept();
}

// The id is taken by value because the coroutine can outlast the caller's string.
Task<> SalePage::editCustomer(QString customerId) {
  if (isBusy() || !s_.permissions.hasPermission(kCustomersUpdate)) co_return;
  const Customer* customer = s_.state.customerOperations.liveCustomer(customerId);
  if (!customer) co_return;
  // The flow gets its own copy of the customer: the pointer leads into the business state, which
  // may change while the dialog is open.
  co_await runBusy(this, &s_.snackBars, editFlow(*customer), RefusalForm::argumentMessage);
}

// Unlike adding, the dialog closes on the first save press and the update follows. An error thrown
// by the update passes up to runBusy, with the dialog already closed.
Task<> SalePage::editFlow(Customer customer) {
  QPointer<SalePage> self(this);
  AppState& state = s_.state;
  // A retail customer's agent is not offered here, even to a user who may assign agents; the
  // dialog then gets no agent value at all, which differs from an empty name.
  const bool agentEditable = state.canAssignAgents() && !customer.isRetail;
  auto* dialog = new CustomerDialog(
      {.title = SaleTexts::kEditCustomer,
       .name = customer.name,
       .phone = customer.phone,
       .agent = agentEditable ? std::optional<QString>(state.customerOperations.agentNameForCustomer(customer.customerId)
                                                           .value_or(QString()))
                              : std::nullopt,
       .agentHelp = SaleTexts::kAgentLeaveEmpty},
      this);
  connect(dialog, &CustomerDialog::saveRequested, dialog, &QDialog::accept);
  const int answer = co_await s_.dialogs.show(dialog);
  if (!self) co_return;
  // deleteLater frees the dialog only when control is back in the event loop, so its fields can
  // still be read for the update call below, before that call suspends.
  dialog->deleteLater();
  if (answer != QDialog::Accepted) co_return;
  co_await state.customerOperations.updateCustomer(customer.customerId, dialog->name().trimmed(),
                                                   dialog->phone().trimmed(), dialog->agent());
}

Task<> SalePage::deleteCustomer(QString customerId) {
  if (isBusy() || !s_.permissions.hasPermission(kCustomersDelete)) co_return;
  const Customer* customer = s_.state.customerOperations.liveCustomer(customerId);
  if (!customer) co_return;
  co_await runBusy(this, &s_.snackBars, deleteFlow(*customer), RefusalForm::argumentMessage);
}

// The callbacks hold the operations object and a copy of the id, not the page, so they do not
// depend on the page still being there when they run.
Task<> SalePage::deleteFlow(Customer customer) {
  CustomerOperations& customers = s_.state.customerOperations;
  const QString customerId = customer.customerId;
  // A named request: GCC 12 frees a braced aggregate argument of a coroutine twice.
  ConfirmedDelete request{.title = SaleTexts::kDeleteCustomer,
                             .question = CustomerPageRules::deleteQuestion(customer.name),
                             .refusal = [&customers, customerId] { return customers.checkCanDeleteCustomer(customerId); },
                             .remove = [&customers, customerId] { return customers.deleteCustomerCascade(customerId); },
                             .done = CustomerPageRules::deletedMessage(customer.name)};
  co_await confirmAndDelete(this, s_, std::move(request));
}

// Does not go through runBusy: decisions_ runs the task under the customer's id, the same id
// rows() asks about when it works out a card's rights.
Task<> SalePage::decide(QString customerId, QString action) {
  const Customer* customer = s_.state.customerOperations.liveCustomer(customerId);
  if (!customer) co_return;
  CustomerOperations& customers = s_.state.customerOperations;
  // The action and the record's review status select among the three operations, each of which
  // starts only when its callback is called.
  Task<> decision =
      reviewDecision(action, customer->reviewStatus,
                     {.remove = [&customers, customerId] { return customers.deleteCustomerCascade(customerId); },
                      .restore = [&customers, customerId] { return customers.restoreCustomer(customerId); },
                      .revert = [&customers, customerId] { return customers.revertCustomerEdit(customerId); }});
  co_await decisions_->run(customerId, std::move(decision));
}
