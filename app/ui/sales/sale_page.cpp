#include "ui/sales/sale_page.h"

#include "access/auth_service.h"
#include "access/permission_keys.h"
#include "access/permission_service.h"
#include "async/spawn.h"
#include "state/app_state.h"
#include "ui/access/review_decisions.h"
#include "ui/kit/busy_overlay.h"
#include "ui/kit/confirmed_delete.h"
#include "ui/kit/icons.h"
#include "ui/kit/list_foot_button.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"
#include "ui/kit/theme_styles.h"
#include "ui/kit/dialog_presenter.h"
#include "ui/kit/memory_text_field.h"
#include "ui/kit/page_title_bar.h"
#include "ui/kit/record_list_panel.h"
#include "ui/kit/record_list_view.h"
#include "ui/kit/run_busy.h"
#include "ui/kit/snack_bar_host.h"
#include "ui/kit/customer_dialog.h"
#include "ui/sales/customer_page_rules.h"
#include "ui/sales/retail_texts.h"
#include "ui/sales/sale_texts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QCheckBox>
#include <QVBoxLayout>
#include <utility>

namespace {

using PermissionKeys::kCustomersCreate;
using PermissionKeys::kCustomersDelete;
using PermissionKeys::kCustomersUpdate;
using PermissionKeys::kSalesCreate;
using PermissionKeys::kSalesUpdate;

}  // namespace

SalePage::SalePage(Services services, QWidget* parent)
    : Page(parent), s_(services), icons_(CustomerCardIcons::make()), retailIcons_(RetailCardIcons::make()) {
  setObjectName(QStringLiteral("salePage"));
  decisions_ = new ReviewDecisions(s_.snackBars, [this] { model_->refresh(); }, this);
  model_ = new RecordListModel(RecordListModel::RowsBuilder([this] { return rows(); }), this);
  model_->follow(s_.state.customersVersion);
  // Balances move with every sale and every payment (a customer's payment moves the parties'
  // counter).
  model_->follow(s_.state.salesVersion);
  model_->follow(s_.state.partiesVersion);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  titleBar_ = new PageTitleBar(SaleTexts::kSelectCustomer,
                               {.back = true, .search = PageTitleBar::SearchPlacement::inRow, .searchHint = SaleTexts::kSearch},
                               this);
  layout->addWidget(titleBar_);
  bodies_ = new QStackedWidget(this);
  // Made inside the stack: a styled widget moved to another parent is styled again, whole.
  list_ = new RecordListPanel(
      *model_,
      {.noRecords = SaleTexts::kNoCustomersYet + QLatin1Char('\n') + SaleTexts::kTapToAddCustomer,
       .noMatch = SaleTexts::kNoCustomersFound,
       .noRecordsIcon = QStringLiteral("person_search")},
      bodies_);
  list_->view()->setAccessibleName(SaleTexts::kWholesale);
  // Every customer card has the same two lines under its name.
  list_->view()->setUniformItemSizes(true);
  bodies_->addWidget(list_);
  bodies_->addWidget(buildRetailPlace());
  layout->addWidget(bodies_, 1);
  tabs_ = new NavigationBar({{QStringLiteral("storefront"), SaleTexts::kWholesale},
                              {QStringLiteral("shopping_cart"), SaleTexts::kRetail}},
                             this);
  tabs_->setObjectName(QStringLiteral("saleTabs"));
  add_ = addListFootButton(layout, QStringLiteral("person_add"), SaleTexts::kAddCustomer,
                           QStringLiteral("addCustomerButton"), this);
  addRetail_ = addListFootButton(layout, QStringLiteral("person_add"), RetailTexts::kAddRetailRow,
                                 QStringLiteral("addRetailRowButton"), this);
  layout->addWidget(tabs_);
  new BusyOverlay(this);

  connect(titleBar_, &PageTitleBar::backClicked, this, &SalePage::closeRequested);
  connect(titleBar_, &PageTitleBar::searchChanged, this, [this](const QString& text) {
    (currentTab() == wholesaleTab ? list_ : retailList_)->setQuery(CustomerPageRules::searchQuery(text));
  });
  connect(list_->view(), &RecordListView::actionTriggered, this, &SalePage::act);
  connect(tabs_, &NavigationBar::chosen, this, &SalePage::chooseTab);
  connect(add_, &QPushButton::clicked, this, [this] { spawn(addCustomer()); });
  connect(addRetail_, &QPushButton::clicked, this, [this] { spawn(addRetailRow()); });
  connect(this, &Page::busyChanged, this, [this] {
    refreshControls();
    model_->refresh();
    if (retailModel_) retailModel_->refresh();
  });
  s_.permissions.stateChanges().addListener(this, [this] {
    refreshControls();
    model_->refresh();
    if (retailModel_) retailModel_->refresh();
  });
  model_->refresh();
  // The stored tab, once it is read; the Wholesale tab until then.
  const int stored = s_.state.settings.getDefaultSaleTab();
  tabs_->setCurrentIndex(stored == retailTab ? retailTab : wholesaleTab);
  if (currentTab() == retailTab) showRetailMode();
  bodies_->setCurrentIndex(tabs_->currentIndex());
  refreshControls();
  setFocusProxy(list_->view());
}

int SalePage::currentTab() const { return tabs_->currentIndex(); }

void SalePage::saleFormLeft() {
  model_->refresh();
  if (retailModel_) retailModel_->refresh();
}

void SalePage::chooseTab(int tab) {
  if (tab < 0) return;
  if (tab != currentTab()) {
    // Each tab keeps its own search.
    const QString shown = titleBar_->searchField()->text();
    tabs_->setCurrentIndex(tab);
    titleBar_->searchField()->setText(std::exchange(otherTabSearch_, shown));
  }
  tabs_->setCurrentIndex(tab);
  if (tab == retailTab) showRetailMode();
  bodies_->setCurrentIndex(tab);
  refreshControls();
  const bool maySell = CustomerPageRules::remembersTab(s_.permissions.hasPermission(kSalesCreate),
                                                       s_.permissions.hasPermission(kSalesUpdate));
  if (maySell) s_.state.settings.setDefaultSaleTab(tab);
}

void SalePage::refreshControls() {
  const bool wholesale = currentTab() == wholesaleTab;
  const bool multiRow = s_.state.saleRetailMultiRowNotifier.value();
  const QString retailTitle = multiRow ? RetailTexts::kRetailCustomers : SaleTexts::kRetailSale;
  titleBar_->setTitle(wholesale ? SaleTexts::kSelectCustomer
                                : (width() < PageTitleBar::kNarrowWidth ? SaleTexts::kRetail : retailTitle));
  titleBar_->searchField()->setVisible(wholesale || multiRow);
  const bool mayAdd = s_.permissions.hasPermission(kCustomersCreate);
  add_->setVisible(wholesale && mayAdd);
  add_->setEnabled(!isBusy());
  addRetail_->setVisible(!wholesale && multiRow && mayAdd);
  addRetail_->setEnabled(!isBusy());
  if (!multiRow_) return;
  multiRow_->setVisible(!wholesale);
  multiRow_->setText(width() < PageTitleBar::kNarrowWidth ? QString() : RetailTexts::kMultiRow);
  multiRow_->setEnabled(!isBusy() && (s_.permissions.hasPermission(kSalesCreate) || s_.permissions.hasPermission(kSalesUpdate)));
}

void SalePage::resizeEvent(QResizeEvent* event) {
  Page::resizeEvent(event);
  refreshControls();
}

RecordListModel::Rows SalePage::rows() const {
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
    if (!self) return RecordCard{.id = customer.customerId};
    const double balance = self->s_.state.customerPaymentOperations.customerBalance(customer.customerId);
    const ListedRecordRights rights =
        rightsForRecord(customer, session, self->s_.state.writes(), self->decisions_->isDeciding(customer.customerId));
    return CustomerCards::cardOf(customer, balance, rights, self->icons_);
  };
  return rows;
}

void SalePage::act(const QString& customerId, const QString& action) {
  if (action == CustomerActions::kOpen) openCustomer(customerId);
  else if (action == CustomerActions::kEdit) spawn(editCustomer(customerId));
  else if (action == CustomerActions::kDelete) spawn(deleteCustomer(customerId));
  else if (action == ReviewCardActions::kConfirm || action == ReviewCardActions::kReject) spawn(decide(customerId, action));
}

void SalePage::openCustomer(const QString& customerId) {
  const Customer* customer = s_.state.customerOperations.liveCustomer(customerId);
  if (!customer) return;
  if (std::optional<Sale> latest = CustomerPageRules::latestSaleOf(s_.state.salesView.sales(), customerId)) {
    emit saleFormRequested(*latest);
    return;
  }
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

Task<> SalePage::addCustomer() {
  if (isBusy() || !s_.permissions.hasPermission(kCustomersCreate)) co_return;
  co_await runBusy(this, &s_.snackBars, addFlow(), RefusalForm::argumentMessage);
}

Task<> SalePage::addFlow() {
  QPointer<SalePage> self(this);
  auto* dialog = new CustomerDialog({.title = SaleTexts::kAddCustomer,
                                     .agent = s_.state.canAssignAgents() ? std::optional<QString>(QString()) : std::nullopt,
                                     .agentHelp = SaleTexts::kAgentOptional,
                                     .suggestions = s_.state.suggestionMemos.customerMemorySuggestions()},
                                    this);
  connect(dialog, &CustomerDialog::saveRequested, this, [this, dialog] { spawn(saveNewCustomer(dialog)); });
  co_await s_.dialogs.show(dialog);
  if (!self) co_return;
  dialog->deleteLater();
}

Task<> SalePage::saveNewCustomer(CustomerDialog* dialog) {
  QPointer<CustomerDialog> open(dialog);
  QPointer<SalePage> self(this);
  SnackBarHost& snackBars = s_.snackBars;
  const QString name = dialog->name().trimmed();
  if (const std::optional<QString> refusal =
          CustomerPageRules::addCustomerRefusal(name, s_.state.customerOperations.customerExists(name))) {
    snackBars.showMessage(*refusal);
    co_return;
  }
  dialog->setBusy(true);
  std::optional<QString> failure;
  try {
    co_await s_.state.customerOperations.addCustomer(name, dialog->phone().trimmed(), dialog->agent());
  } catch (const std::exception& error) {
    failure = refusalText(error, RefusalForm::argumentMessage);
  }
  if (!open || !self) co_return;
  dialog->setBusy(false);
  if (failure) {
    snackBars.showMessage(*failure);
    co_return;
  }
  snackBars.showMessage(SaleTexts::kCustomerAdded);
  dialog->accept();
}

Task<> SalePage::editCustomer(QString customerId) {
  if (isBusy() || !s_.permissions.hasPermission(kCustomersUpdate)) co_return;
  const Customer* customer = s_.state.customerOperations.liveCustomer(customerId);
  if (!customer) co_return;
  co_await runBusy(this, &s_.snackBars, editFlow(*customer), RefusalForm::argumentMessage);
}

Task<> SalePage::editFlow(Customer customer) {
  QPointer<SalePage> self(this);
  AppState& state = s_.state;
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

Task<> SalePage::decide(QString customerId, QString action) {
  const Customer* customer = s_.state.customerOperations.liveCustomer(customerId);
  if (!customer) co_return;
  CustomerOperations& customers = s_.state.customerOperations;
  Task<> decision =
      reviewDecision(action, customer->reviewStatus,
                     {.remove = [&customers, customerId] { return customers.deleteCustomerCascade(customerId); },
                      .restore = [&customers, customerId] { return customers.restoreCustomer(customerId); },
                      .revert = [&customers, customerId] { return customers.revertCustomerEdit(customerId); }});
  co_await decisions_->run(customerId, std::move(decision));
}
