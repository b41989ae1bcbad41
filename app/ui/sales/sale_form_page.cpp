#include "ui/sales/sale_form_page.h"

#include "access/permission_keys.h"
#include "access/auth_service.h"
#include "access/permission_service.h"
#include "base/number_text.h"
#include "state/app_state.h"
#include "async/spawn.h"
#include "ui/kit/busy_overlay.h"
#include "ui/kit/editor_card_list.h"
#include "ui/kit/form_page_parts.h"
#include "ui/kit/icons.h"
#include "ui/kit/keyboard_rules.h"
#include "ui/kit/page_title_bar.h"
#include "ui/kit/snack_bar_host.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"
#include "ui/kit/theme_styles.h"
#include "ui/sales/sale_card.h"
#include "ui/sales/sale_card_rules.h"
#include "ui/sales/sale_decisions.h"
#include "ui/sales/sale_row_painter.h"
#include "ui/sales/sale_form_header.h"
#include "ui/sales/quick_sell_panel.h"
#include "ui/sales/sale_mode_toggle.h"
#include "ui/sales/sale_receipt_flow.h"
#include "ui/sales/sale_row_editor.h"
#include "ui/sales/sale_texts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdint>

namespace {

using namespace theme_metrics;
using PermissionKeys::kSalesCreate;
using PermissionKeys::kSalesDelete;
using PermissionKeys::kSalesUpdate;

constexpr std::chrono::milliseconds kLeaveMessage{4000};

// The list shows the same payments: the same ones in the same order, at the same dates, methods
// and amounts. Compared in place: the texts of every payment's figures, made twice at each change
// of the parties (every sale's save), cost more than the comparison.
bool sameShownPayments(const QList<CustomerPayment>& a, const QList<CustomerPayment>& b) {
  return std::equal(a.cbegin(), a.cend(), b.cbegin(), b.cend(), [](const CustomerPayment& x, const CustomerPayment& y) {
    return x.paymentId == y.paymentId && x.date.microsecondsSinceEpoch() == y.date.microsecondsSinceEpoch() &&
           x.method == y.method && std::bit_cast<std::uint64_t>(x.amount) == std::bit_cast<std::uint64_t>(y.amount);
  });
}

std::shared_ptr<const HeldSaleLookup> heldSalesOf(const SalesView& sales) {
  return std::make_shared<const HeldSaleLookup>(
      [&sales](const QString& saleId) -> const Sale* { return sales.saleById(saleId); });
}

}  // namespace

QString SaleFormPage::sheetRules() {
  return ThemeStyle::Rules::scoped(QStringLiteral("QWidget#saleFormPage"),
                                   ThemeStyle::Rules::text(QStringLiteral("QLabel#noSalesYet"), kTextBody, kWeightNormal,
                                                           theme_colors::kHintText));
}

SaleFormPage::SaleFormPage(PageServices services, const Sale& seed, Options options, QWidget* parent)
    : Page(parent),
      s_(services),
      options_(options),
      customerName_(seed.customerName),
      customerId_(seed.customerId.value_or(QString())),
      phone_(seed.phone),
      scope_(SaleFormRules::scopeOf(customerId_)),
      heldSales_(heldSalesOf(services.state.salesView)) {
  setObjectName(QStringLiteral("saleFormPage"));
  AppState& state = s_.state;
  taxEnabled_ = state.settings.isTaxEnabled();
  taxPercentage_ = state.settings.getTaxPercentage();
  // The sale save reads the setting; the sales-agents one decides whether the agent shows.
  state.settings.getIndependentSales();
  state.settings.getSalesAgents();

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  if (!options_.embedded) {
    titleBar_ = new PageTitleBar(SaleTexts::kSaleForm, {.back = true}, this);
    layout->addWidget(titleBar_);
  }
  auto* content = new QVBoxLayout;
  content->setContentsMargins(kSpaceLarge, kSpaceMedium, kSpaceLarge, 0);
  content->setSpacing(kSpaceMedium);
  layout->addLayout(content, 1);
  if (!options_.embedded) {
    header_ = new SaleFormHeader(this);
    content->addWidget(header_);
  }
  addSale_ = FormPageParts::actionButton(QStringLiteral("add_shopping_cart"), SaleTexts::kAddSale,
                                         ButtonRole::addSale, QStringLiteral("addSaleButton"), this);
  addPayment_ = FormPageParts::actionButton(QStringLiteral("account_balance_wallet"), SaleTexts::kAddPayment,
                                            ButtonRole::addPayment, QStringLiteral("addPaymentButton"), this);
  content->addLayout(FormPageParts::actionRow({addSale_, addPayment_}));

  content->addLayout(buildList(), 1);
  if (options_.retailMode) addQuickSell(content);

  const FormPageParts::TotalBar footer = FormPageParts::totalBar(
      SaleTexts::kTotalAmount, QStringLiteral("saleFormFooter"), QStringLiteral("saleFormTotal"), this);
  total_ = footer.amount;
  layout->addWidget(footer.bar);
  new BusyOverlay(this);

  if (titleBar_)
    connect(titleBar_, &PageTitleBar::backClicked, this, [this] {
      QPointer<SaleFormPage> self(this);
      spawn([](QPointer<SaleFormPage> page) -> Task<> {
        if (page && co_await page->maybeLeave() && page) emit page->closeRequested();
      }(self));
    });
  connect(addSale_, &QPushButton::clicked, this, &SaleFormPage::addSaleCard);
  connect(addPayment_, &QPushButton::clicked, this, &SaleFormPage::addPaymentRow);
  followState();

  // The total of the sales listed, summed as they are read for the cards.
  double total = 0;
  cards_ = SaleFormRules::loadCards(
      scopeSalesNow(), scope_, s_.permissions.hasPermission(kSalesCreate), [this] { return newBlankSale(); },
      heldSales_, &total);
  syncedSales_ = state.salesVersion.value();
  payments_ = scopePaymentsNow();
  list_->setModel(model_);
  rebuild();
  refreshHeader();
  showTotal(total);
  refreshControls();
}

QStackedLayout* SaleFormPage::buildList() {
  model_ = new RecordListModel(RecordListModel::RowsBuilder([this] { return rows(); }), this);
  // Widgets only for the cards being edited; folded cards and stored payments are painted.
  list_ = new EditorCardList(
      [this](QWidget* parent, int kind) -> EditorCard* {
        if (kind == 1) return new PaymentRowCard(*this, parent);
        return new SaleCard(*this, parent);
      },
      [this](const QModelIndex& index) {
        const SaleFormEntry* entry = entryAt(index);
        return entry && entry->paymentRow ? 1 : 0;
      },
      this);
  painter_ = std::make_unique<SaleRowPainter>(
      [this](const QModelIndex& index) { return entryAt(index); },
      [this](const SaleCardHolder& holder) { return lookOf(holder); }, [this] { return paymentsChangeable(); },
      list_->font());
  list_->setRowPainter(painter_.get());
  connect(list_, &EditorCardList::actionTriggered, this, &SaleFormPage::act);
  list_->setHeightOf([this](const QModelIndex& index) { return estimatedHeight(index); });
  empty_ = new QLabel(SaleTexts::kNoSalesYet, this);
  empty_->setObjectName(QStringLiteral("noSalesYet"));
  empty_->setAlignment(Qt::AlignCenter);
  bodies_ = new QStackedLayout;
  bodies_->addWidget(list_);
  bodies_->addWidget(empty_);
  return bodies_;
}

void SaleFormPage::followState() {
  AppState& state = s_.state;
  // Balances move with sales and payments; the separate payments are listed with the parties'.
  // Every change of the sales raises the parties' counter too: the header follows that one only,
  // rather than working out the balance twice per write.
  state.salesVersion.addListener(this, [this] {
    handleSalesChanged();
    refreshTotal();
  });
  state.partiesVersion.addListener(this, [this] {
    refreshHeader();
    QList<CustomerPayment> payments = scopePaymentsNow();
    if (sameShownPayments(payments, payments_)) return;
    payments_ = std::move(payments);
    rebuild();
  });
  state.salesAgentsNotifier.addListener(this, [this] { refreshHeader(); });
  state.purchasesVersion.addListener(this, [this] {
    categoryOptions_.reset();
    rememberedCategories_.reset();
  });
  s_.permissions.stateChanges().addListener(this, [this] {
    refreshControls();
    rebuild();
  });
}

SaleFormPage::~SaleFormPage() {
  // The list and its cards go while the entries and the painter they read are still here.
  delete list_;
}

void SaleFormPage::showEvent(QShowEvent* event) {
  Page::showEvent(event);
  if (startFocused_) return;
  startFocused_ = true;
  // Once the navigator has placed and focused the page, the cards are laid out in it.
  QTimer::singleShot(0, this, [this] { focusStart(); });
}

void SaleFormPage::focusStart() {
  // The new sale's first item for a user who may sell (the navigator focuses the widget a page
  // last gave the focus to), else the list.
  const SaleCard* blank = cards_.isEmpty() ? nullptr : cardOf(cards_.first()->saleId());
  if (quickSellShown_) quickSell_->setFocus(Qt::OtherFocusReason);
  else if (blank && blank->isEditing() && !blank->rowEditors().isEmpty()) blank->rowEditors().first()->focusItem();
  else list_->setFocus(Qt::OtherFocusReason);
}

Sale SaleFormPage::newBlankSale() {
  Sale sale = Sale::create();
  // Taking the number moves the receipt counter on, whether or not this sale is ever saved.
  sale.receiptNo = s_.state.saleOperations.nextSaleNumber();
  sale.date = DateTime::now();
  sale.customerId = scope_;
  sale.customerName = customerName_;
  sale.phone = phone_;
  return sale;
}

QList<const Sale*> SaleFormPage::scopeSalesNow() const { return s_.state.salesView.salesOfBalance(scope_); }

QList<CustomerPayment> SaleFormPage::scopePaymentsNow() const {
  return SaleFormRules::scopePayments(s_.state.salesView.paymentsOfBalance(scope_), scope_);
}

bool SaleFormPage::isStored(const QString& saleId) const { return (*heldSales_)(saleId) != nullptr; }

// ---- Following the business state ----

void SaleFormPage::handleSalesChanged() {
  if (SaleFormRules::anyUnsaved(cards_)) {
    pendingSync_ = true;
    return;
  }
  pendingSync_ = false;
  syncCards();
}

bool SaleFormPage::flushPendingSyncIfSafe() {
  if (!pendingSync_ || SaleFormRules::anyUnsaved(cards_)) return false;
  pendingSync_ = false;
  syncCards();
  return true;
}

void SaleFormPage::syncCards() {
  const auto stored = [this](const QString& saleId) { return isStored(saleId); };
  const bool canCreate = s_.permissions.hasPermission(kSalesCreate);
  const std::int64_t sales = s_.state.salesVersion.value();
  // A card's own save, and nothing else since the cards were in step: the other cards hold their
  // sales as the state does, and a busy customer's thousands of sales need not be read again.
  std::optional<QList<SaleCardHolderPtr>> placed;
  if (storedCard_ && sales == syncedSales_ + 1)
    placed = SaleFormRules::placeSavedCard(cards_, storedCard_, stored, scope_, canCreate,
                                           [this] { return newBlankSale(); });
  storedCard_.reset();
  cards_ = placed ? std::move(*placed)
                  : SaleFormRules::syncCards(cards_, scopeSalesNow(), stored, scope_, canCreate,
                                             [this] { return newBlankSale(); }, heldSales_);
  syncedSales_ = sales;
  payments_ = scopePaymentsNow();
  rebuild();
}

void SaleFormPage::rebuild() {
  entries_ = SaleFormRules::mergedEntries(cards_, payments_, paymentRows_);
  entryRows_.reset();
  // Each id is made once per change; the model shares the list rather than making it again.
  entryIds_.clear();
  entryIds_.reserve(entries_.size());
  for (const SaleFormEntry& entry : std::as_const(entries_)) entryIds_.append(entry.id());
  const bool rowsLaidOut = model_->refresh();
  // Every card in view takes the holders and rights as they are now; a card with typed rows
  // keeps them (SaleCard::bind).
  list_->rebindAll(rowsLaidOut);
  QWidget* shown = entries_.isEmpty() ? static_cast<QWidget*>(empty_) : list_;
  bodies_->setCurrentWidget(quickSellShown_ ? static_cast<QWidget*>(quickSell_) : shown);
}

RecordListModel::Rows SaleFormPage::rows() const {
  const QStringList ids = entryIds_;
  return {.ids = ids, .card = [ids](int row) { return RecordCard{.id = ids[row], .title = ids[row]}; }};
}

const SaleFormEntry* SaleFormPage::entryAt(const QModelIndex& index) const {
  // The model's rows are the entries' ids in order once it took them; while it is bringing its
  // rows in step (the list measures at each step) a row may still show another id.
  const int row = index.row();
  if (row < 0 || row >= model_->rowCount()) return nullptr;
  const QString& id = model_->idAt(row);
  if (row < int(entryIds_.size()) && entryIds_[row] == id) return &entries_[row];
  const int at = entryRowOf(id);
  return at >= 0 ? &entries_[at] : nullptr;
}

int SaleFormPage::entryRowOf(const QString& id) const {
  if (!entryRows_) {
    entryRows_.emplace();
    entryRows_->reserve(entryIds_.size());
    for (int row = 0; row < int(entryIds_.size()); ++row) entryRows_->insert(entryIds_[row], row);
  }
  return entryRows_->value(id, -1);
}

int SaleFormPage::estimatedHeight(const QModelIndex& index) const {
  // Only the cards with widgets are estimated here (until their widget measures itself); folded
  // cards and payments are painted at their own height.
  const SaleFormEntry* entry = entryAt(index);
  if (entry && entry->paymentRow) return 140;
  if (!entry || !entry->card) return 64;
  const SaleCardHolder& holder = *entry->card;
  // Only a card with a widget is asked here, and its widget reads the sale anyway.
  const bool wide = list_->viewport()->width() >= SaleCard::kWideFrom;
  const QList<SaleLine>& saleLines = holder.sale().lines;
  const int lines = std::max<int>(1, int(std::count_if(saleLines.cbegin(), saleLines.cend(),
                                                       [](const SaleLine& line) { return !line.deleted; })));
  return holder.isExpanded ? 64 + 48 + lines * (wide ? 64 : 112) + 72 : 64;
}

SaleCardLook SaleFormPage::lookOf(const SaleCardHolder& holder) const {
  const Sale& sale = holder.sale();
  return SaleCardLooks::folded(sale, s_.auth.isQRUser(),
                               s_.permissions.hasPermission(kSalesDelete) && s_.state.writes().canEmployeeModify(sale));
}

void SaleFormPage::act(const QString& entryId, const QString& action) {
  if (entryId.startsWith(QStringLiteral("payment:"))) {
    actOnPayment(entryId.mid(8), action);
    return;
  }
  const SaleCardHolderPtr holder = holderOf(entryId);
  if (!holder) return;
  if (action == SaleRowActions::kExpand) {
    holder->isExpanded = true;
    rebuild();
    return;
  }
  if (action == SaleRowActions::kReceipt) {
    // A folded card is the sale as stored: its receipt prints the stored lines.
    const Sale& sale = holder->sale();
    spawn(offerSaleReceipt(this, services(),
                           {.sale = sale, .lines = SaleCardRules::liveLines(sale), .customerName = customerName_,
                            .date = sale.date}));
    return;
  }
  spawn(decide(holder, action));
}

Task<> SaleFormPage::decide(SaleCardHolderPtr holder, QString action) {
  QPointer<SaleFormPage> self(this);
  SaleDecisions::Outcome outcome = SaleDecisions::Outcome::unchanged;
  if (action == SaleRowActions::kDelete) {
    if (!s_.permissions.hasPermission(kSalesDelete)) co_return;
    outcome = co_await SaleDecisions::deleteSale(this, holder);
  } else if (action == SaleRowActions::kConfirm) {
    outcome = co_await SaleDecisions::confirmReview(this, holder);
  } else if (action == SaleRowActions::kRestore) {
    outcome = co_await SaleDecisions::restoreOrRevertReview(this, holder);
  }
  if (self && outcome == SaleDecisions::Outcome::changed) rebuild();
}

SaleCardHolderPtr SaleFormPage::holderOf(const QString& entryId) const {
  const int row = entryRowOf(entryId);
  return row >= 0 ? entries_[row].card : nullptr;
}

SaleCardHolderPtr SaleFormPage::holderAt(const QModelIndex& index) const {
  const SaleFormEntry* entry = entryAt(index);
  return entry ? entry->card : nullptr;
}

SaleCardSettings SaleFormPage::cardSettings() const {
  return {.customerName = customerName_,
          .phone = phone_,
          .taxPercentage = taxEnabled_ ? taxPercentage_ : 0,
          .canCreate = s_.permissions.hasPermission(kSalesCreate),
          .canUpdate = s_.permissions.hasPermission(kSalesUpdate),
          .canDelete = s_.permissions.hasPermission(kSalesDelete)};
}

const QStringList& SaleFormPage::categoryOptions() const {
  if (!rememberedCategories_) {
    rememberedCategories_ = s_.state.suggestionMemos.categoryMemorySuggestions();
    categoryOptions_.reset();
  }
  // The items' categories move when an item's category does, not with the stock every sale takes.
  const QStringList& itemCategories = s_.state.suggestionMemos.itemCategories();
  if (!categoryOptions_ || optionsItemCategories_ != itemCategories) {
    optionsItemCategories_ = itemCategories;
    categoryOptions_ = SaleCardRules::categoryOptions(itemCategories, *rememberedCategories_);
  }
  return *categoryOptions_;
}

void SaleFormPage::cardStored(const SaleCardHolderPtr& holder, std::int64_t salesBefore) {
  // Each write raises the sales' counter once: one step from where the cards were in step means
  // this save was the only change (a write that ran while the save waited its turn counts too).
  const bool onlyChange = salesBefore == syncedSales_ && s_.state.salesVersion.value() == salesBefore + 1;
  storedCard_ = onlyChange ? holder : nullptr;
}

void SaleFormPage::cardSaved(const SaleCardHolderPtr& holder) {
  // The save's change of the sales has brought the cards in step already, unless another card's
  // unsaved rows held the refresh back; the folded card is painted from now on.
  if (!flushPendingSyncIfSafe() && cardOf(holder->saleId())) rebuild();
}

void SaleFormPage::cardFoldChanged() { rebuild(); }

void SaleFormPage::cardDeleted(const SaleCardHolderPtr& holder) {
  cards_.removeAll(holder);
  rebuild();
  flushPendingSyncIfSafe();
}

void SaleFormPage::cardUnsavedCleared() { flushPendingSyncIfSafe(); }

// ---- Operations ----

void SaleFormPage::addSaleCard() {
  if (!s_.permissions.hasPermission(kSalesCreate)) return;
  for (const SaleCardHolderPtr& holder : std::as_const(cards_)) holder->isExpanded = false;
  cards_.prepend(std::make_shared<SaleCardHolder>(newBlankSale(), true));
  rebuild();
  list_->scrollToRecord(cards_.first()->saleId());
}

Task<bool> SaleFormPage::maybeLeave() {
  if (options_.embedded) co_return true;
  if (SaleFormRules::anyUnsaved(cards_)) {
    s_.snackBars.showMessage(SaleTexts::kSaveOrDeleteUnsaved, kLeaveMessage);
    co_return false;
  }
  co_return true;
}

double SaleFormPage::pageTotal() const {
  return SaleFormRules::pageTotal(scopeSalesNow(), scope_);
}

SaleCard* SaleFormPage::cardOf(const QString& saleId) const {
  return qobject_cast<SaleCard*>(list_->cardOf(saleId));
}

// ---- Header, footer and controls ----

void SaleFormPage::refreshHeader() {
  if (!header_) return;
  AppState& state = s_.state;
  const QString agent = state.salesAgentsNotifier.value()
                            ? state.customerOperations.agentNameForCustomer(customerId_).value_or(QString())
                            : QString();
  header_->setCustomer(customerName_, agent);
  // The customer's own records, through the indexes: not every balance of the shop.
  header_->setBalance(state.customerPaymentOperations.computeCustomerBalance(scope_));
}

void SaleFormPage::refreshTotal() { showTotal(pageTotal()); }

void SaleFormPage::showTotal(double total) { total_->setText(numberTextFixed2(total)); }

void SaleFormPage::refreshControls() {
  const SaleCardSettings rights = cardSettings();
  addSale_->setVisible(!quickSellShown_ && !rights.readOnly() && rights.canCreate);
  addPayment_->setVisible(!quickSellShown_ && paymentsChangeable());
  if (modeToggle_) modeToggle_->setEnabled(!rights.readOnly());
}
