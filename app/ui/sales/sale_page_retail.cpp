// The sale page's Retail tab: the walk-in sale form, or the list of retail rows with their agents.

#include "access/auth_service.h"
#include "access/permission_keys.h"
#include "access/permission_service.h"
#include "async/spawn.h"
#include "state/app_state.h"
#include "ui/kit/dialog_presenter.h"
#include "ui/kit/icons.h"
#include "ui/kit/page_title_bar.h"
#include "ui/kit/record_list_panel.h"
#include "ui/kit/record_list_view.h"
#include "ui/kit/run_busy.h"
#include "ui/kit/snack_bar_host.h"
#include "ui/kit/theme_colors.h"
#include "ui/sales/customer_dialog.h"
#include "ui/sales/customer_page_rules.h"
#include "ui/sales/retail_texts.h"
#include "ui/sales/sale_form_page.h"
#include "ui/sales/sale_form_rules.h"
#include "ui/sales/sale_page.h"
#include "ui/sales/sale_texts.h"

#include <QCheckBox>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <chrono>
#include <memory>

namespace {

using PermissionKeys::kCustomersCreate;
using PermissionKeys::kCustomersDelete;
using PermissionKeys::kCustomersUpdate;
using PermissionKeys::kSalesCreate;
constexpr std::chrono::milliseconds kRetailLeaveMessage{4000};

}  // namespace

QWidget* SalePage::buildRetailPlace() {
  // The tab's settings are asked for now, so that they are there when the tab is first shown.
  s_.state.settings.getSaleRetailMultiRow();
  s_.state.settings.getSalesAgents();
  retailBodies_ = new QStackedWidget(bodies());
  retailBodies_->setObjectName(QStringLiteral("retailBody"));
  return retailBodies_;
}

void SalePage::buildRetailBody() {
  // Built when the Retail tab is first shown: most visits to the page are for the wholesale list,
  // which should not wait for the other tab's list, its model and its switch.
  if (retailModel_) return;
  AppState& state = s_.state;
  walkInHolder_ = new QWidget(retailBodies_);
  auto* holderLayout = new QVBoxLayout(walkInHolder_);
  holderLayout->setContentsMargins(0, 0, 0, 0);
  retailBodies_->addWidget(walkInHolder_);

  retailModel_ = new RecordListModel(RecordListModel::RowsBuilder([this] { return retailRows(); }), this);
  retailModel_->follow(state.customersVersion);
  retailModel_->follow(state.salesVersion);
  retailList_ = new RecordListPanel(*retailModel_, {.noRecords = RetailTexts::kNoRetailCustomersFound,
                                                    .noMatch = RetailTexts::kNoRetailCustomersFound},
                                    retailBodies_);
  retailList_->setObjectName(QStringLiteral("retailRows"));
  retailList_->view()->setAccessibleName(RetailTexts::kRetailCustomers);
  retailBodies_->addWidget(retailList_);
  connect(retailList_->view(), &RecordListView::actionTriggered, this, &SalePage::actOnRetail);
  state.salesAgentsNotifier.addListener(this, [this] { retailModel_->refresh(); });
  state.saleRetailMultiRowNotifier.addListener(this, [this] {
    showRetailMode();
    refreshControls();
  });
  buildMultiRowSwitch();
}

void SalePage::buildMultiRowSwitch() {
  multiRow_ = new QCheckBox(RetailTexts::kMultiRow, titleBar());
  multiRow_->setObjectName(QStringLiteral("multiRowSwitch"));
  multiRow_->setIcon(Icons::icon(QStringLiteral("view_list"), QColor::fromRgb(theme_colors::kMutedText), 20));
  multiRow_->setToolTip(RetailTexts::kMultiRow);
  multiRow_->setAccessibleName(RetailTexts::kMultiRow);
  multiRow_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  titleBar()->addActionWidget(multiRow_);
  connect(multiRow_, &QCheckBox::clicked, this, [this](bool on) { setMultiRow(on); });
}

void SalePage::setMultiRow(bool multiRow) {
  AppState& state = s_.state;
  const bool maySell = s_.permissions.hasPermission(kSalesCreate) ||
                       s_.permissions.hasPermission(PermissionKeys::kSalesUpdate);
  if (isBusy() || !maySell || multiRow == state.saleRetailMultiRowNotifier.value()) {
    multiRow_->setChecked(state.saleRetailMultiRowNotifier.value());
    return;
  }
  // The walk-in form goes with its typed rows: they are saved or cleared first.
  if (multiRow && walkIn_ && SaleFormRules::anyUnsaved(walkIn_->cards())) {
    multiRow_->setChecked(false);
    s_.snackBars.showMessage(SaleTexts::kSaveOrDeleteUnsaved, kRetailLeaveMessage);
    return;
  }
  state.settings.setSaleRetailMultiRow(multiRow);
}

void SalePage::chooseWalkInSeed() {
  // Chosen once: the latest walk-in sale, or a new one that takes the next receipt number now.
  if (seedChosen_) return;
  seedChosen_ = true;
  const AppState& state = s_.state;
  const std::optional<Sale> latest = RetailRows::latestWalkInSale(state.sales);
  retailSeed_ = latest ? *latest
                       : RetailRows::newSaleOf(RetailRows::kWalkInId, RetailRows::kWalkInName, QString(),
                                               s_.state.saleOperations.nextSaleNumber());
}

void SalePage::showRetailMode() {
  buildRetailBody();
  const bool multiRow = s_.state.saleRetailMultiRowNotifier.value();
  multiRow_->setChecked(multiRow);
  if (multiRow) {
    // The walk-in form ends when it leaves the tab and starts afresh when it comes back.
    delete std::exchange(walkIn_, nullptr);
    retailModel_->refresh();
    retailBodies_->setCurrentWidget(retailList_);
    return;
  }
  // The walk-in form is made when the Retail tab is first shown, so that the wholesale list opens
  // without building a sale form nobody may look at.
  if (!walkIn_ && tabs_ && currentTab() == retailTab) {
    chooseWalkInSeed();
    walkIn_ = new SaleFormPage(s_, retailSeed_, {.embedded = true, .retailMode = true}, walkInHolder_);
    walkInHolder_->layout()->addWidget(walkIn_);
  }
  retailBodies_->setCurrentWidget(walkInHolder_);
}

RecordListModel::Rows SalePage::retailRows() const {
  AppState& state = s_.state;
  if (!state.saleRetailMultiRowNotifier.value()) return {};
  CustomerOperations& customers = state.customerOperations;
  const bool agents = state.salesAgentsNotifier.value();
  const auto entries = std::make_shared<const QList<RetailRows::Entry>>(RetailRows::entries(
      customers.getRetailCustomers(),
      agents ? std::function<QList<Customer>(const QString&)>(
                   [&customers](const QString& agentId) { return customers.getAgentCustomers(agentId); })
             : nullptr,
      expandedAgents_));
  RecordListModel::Rows rows;
  rows.ids.reserve(entries->size());
  for (const RetailRows::Entry& entry : *entries) rows.ids.append(entry.id());
  rows.searchKeys = [entries](int row) { return (*entries)[row].searchKeys(); };
  const RetailRowRights session{.mayUpdate = s_.permissions.hasPermission(kCustomersUpdate),
                                .mayDelete = s_.permissions.hasPermission(kCustomersDelete),
                                .busy = isBusy()};
  QPointer<const SalePage> self(this);
  rows.card = [self, entries, session](int row) {
    const RetailRows::Entry& entry = (*entries)[row];
    if (!self) return RecordCard{.id = entry.id()};
    AppState& held = self->s_.state;
    const QString customerId = entry.kind == RetailRows::Kind::walkIn ? RetailRows::kWalkInId : entry.customer.customerId;
    RetailRowRights rights = session;
    rights.changeable = entry.kind != RetailRows::Kind::walkIn && held.writes().canEmployeeModify(entry.customer);
    return RetailCards::cardOf(entry, held.customerPaymentOperations.customerBalance(customerId), rights,
                               self->retailIcons_);
  };
  return rows;
}

void SalePage::actOnRetail(const QString& rowId, const QString& action) {
  if (retailModel_->rowOf(rowId) < 0) return;
  if (rowId == RetailRows::kWalkInId) {
    if (action == RetailActions::kOpen) openRetailRow(RetailRows::kWalkInId, RetailRows::kWalkInName, QString());
    return;
  }
  // A brought customer's row id ends with the customer's id: its wholesale sales open.
  if (rowId.startsWith(QStringLiteral("brought:"))) {
    if (action == RetailActions::kOpen) openCustomer(rowId.section(QLatin1Char('/'), 1));
    return;
  }
  if (action == RetailActions::kFold) {
    if (!expandedAgents_.remove(rowId)) expandedAgents_.insert(rowId);
    retailModel_->refresh();
    return;
  }
  if (action == RetailActions::kEdit) spawn(editCustomer(rowId));
  else if (action == RetailActions::kDelete) spawn(deleteCustomer(rowId));
  else if (action == RetailActions::kOpen) {
    const Customer* customer = s_.state.customerOperations.liveCustomer(rowId);
    if (customer) openRetailRow(customer->customerId, customer->name, customer->phone);
  }
}

void SalePage::openRetailRow(const QString& customerId, const QString& name, const QString& phone) {
  // The row's own sales only: the walk-in row looks for sales whose id is exactly "RETAIL".
  if (std::optional<Sale> latest = CustomerPageRules::latestSaleOf(s_.state.sales, customerId)) {
    emit retailFormRequested(*latest);
    return;
  }
  if (!s_.permissions.hasPermission(kSalesCreate)) {
    s_.snackBars.showMessage(SaleTexts::kNoSalesYetFor + QLatin1Char('"') + name + QLatin1Char('"'));
    return;
  }
  emit retailFormRequested(RetailRows::newSaleOf(customerId, name, phone, s_.state.saleOperations.nextSaleNumber()));
}

Task<bool> SalePage::maybeLeave() {
  if (walkIn_ && SaleFormRules::anyUnsaved(walkIn_->cards())) {
    s_.snackBars.showMessage(SaleTexts::kSaveOrDeleteUnsaved, kRetailLeaveMessage);
    co_return false;
  }
  co_return true;
}

// ---- "Add Retail Row" ----

Task<> SalePage::addRetailRow() {
  if (isBusy() || !s_.permissions.hasPermission(kCustomersCreate)) co_return;
  co_await runBusy(this, &s_.snackBars, addRetailFlow(), RefusalForm::argumentMessage);
}

Task<> SalePage::addRetailFlow() {
  QPointer<SalePage> self(this);
  auto* dialog = new CustomerDialog(
      {.title = RetailTexts::kAddRetailRow, .nameLabel = RetailTexts::kName, .phoneLabel = RetailTexts::kNumber}, this);
  connect(dialog, &CustomerDialog::saveRequested, this, [this, dialog] { spawn(saveRetailRow(dialog)); });
  co_await s_.dialogs.show(dialog);
  if (!self) co_return;
  dialog->deleteLater();
}

Task<> SalePage::saveRetailRow(CustomerDialog* dialog) {
  QPointer<CustomerDialog> open(dialog);
  QPointer<SalePage> self(this);
  SnackBarHost& snackBars = s_.snackBars;
  dialog->setBusy(true);
  std::optional<QString> failure;
  try {
    co_await s_.state.customerOperations.addRetailCustomer(dialog->name().trimmed(), dialog->phone().trimmed());
  } catch (const std::exception& error) {
    failure = refusalText(error, RefusalForm::argumentMessage);
  }
  if (!open || !self) co_return;
  dialog->setBusy(false);
  // A refusal keeps the dialog open with what was typed; a new row is listed first, unannounced.
  if (failure) snackBars.showMessage(*failure);
  else dialog->accept();
}
