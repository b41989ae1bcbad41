/*
 * Runs the ledger page: it holds the filters, hands them with the records to a computation and
 * shows what comes back. A change of filters, mode or records leads to rebuild(), which updates
 * the controls and starts a request; the answer arrives later in showView() or showStockReport().
 * For movements, view_, expandedKeys_ and listRows_ together describe the list: layOutRows()
 * derives listRows_ and refreshes the model, which gets its cards through rows(). Both answers end
 * with viewShown(), which the printing coroutine waits for.
 */
#include "ui/ledger/ledger_page.h"

#include "async/signal_awaiter.h"
#include "async/spawn.h"
#include "state/app_state.h"
#include "ui/kit/choice_chips.h"
#include "ui/kit/dialog_presenter.h"
#include "flows/error_texts.h"
#include "ui/kit/header_scroll_column.h"
#include "ui/kit/icons.h"
#include "ui/kit/page_title_bar.h"
#include "ui/kit/record_list_view.h"
#include "ui/kit/release_off_thread.h"
#include "ui/kit/snack_bar_host.h"
#include "ui/kit/text_roles.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"
#include "ui/kit/theme_styles.h"
#include "ui/ledger/ledger_card_rules.h"
#include "ui/ledger/ledger_date_dialog.h"
#include "ui/ledger/ledger_figure_grid.h"
#include "ui/ledger/ledger_previews.h"
#include "ui/ledger/ledger_texts.h"
#include "ui/ledger/stock_report_model.h"
#include "ui/ledger/stock_report_view.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

namespace {

using Ask = LedgerFiltersCard::Ask;

// Reads the place out of a row id: one leading character is skipped and a detail's suffix dropped,
// so 12/3 after that character gives 12, the place of its card. Text that is no number gives 0,
// not an error.
int placeOfId(const QString& id) { return id.mid(1).section(QLatin1Char('/'), 0, 0).toInt(); }

}  // namespace

LedgerPage::LedgerPage(PageServices services, QWidget* parent)
    : Page(parent), s_(services), icons_(LedgerCardIcons::make()), computation_(new LedgerComputation(this)) {
  using namespace theme_metrics;
  setObjectName(QStringLiteral("ledgerPage"));
  viewMode_ = s_.state.settings.getLedgerViewMode();
  model_ = new RecordListModel(RecordListModel::RowsBuilder([this] { return rows(); }), this);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  titleBar_ = new PageTitleBar(LedgerTexts::kTitle, {.back = true}, this);
  modeSwitch_ = new ChoiceChips({LedgerTexts::kDetail, LedgerTexts::kSummary}, titleBar_);
  modeSwitch_->setObjectName(QStringLiteral("ledgerModeSwitch"));
  modeSwitch_->setCurrentIndex(viewMode_ == LedgerViewMode::summary ? 1 : 0);
  titleBar_->addActionWidget(modeSwitch_);
  receipt_ = titleBar_->addAction(QStringLiteral("ledgerGenerateReceipt"),
                                  Icons::icon(QStringLiteral("receipt_long"), QColor::fromRgba(theme_colors::kText)),
                                  LedgerTexts::kGenerateReceipt);
  layout->addWidget(titleBar_);

  // The filters and totals scroll away with the cards, as one column; the cards keep their own
  // lazy list under it.
  column_ = new HeaderScrollColumn(this);
  column_->setObjectName(QStringLiteral("ledgerColumn"));
  column_->setContentsMargins(kSpaceXLarge, 0, kSpaceXLarge, 0);
  // The header comes first: addBodies() takes its table from stock_, which buildHeader() creates,
  // and the connections below need the widgets of both.
  column_->setHeader(buildHeader());
  addBodies();
  layout->addWidget(column_, 1);

  connect(titleBar_, &PageTitleBar::backClicked, this, [this] {
    s_.state.scheduleSyncAfterSave();
    emit closeRequested();
  });
  connect(modeSwitch_, &ChoiceChips::chosen, this, &LedgerPage::chooseMode);
  connect(receipt_, &QToolButton::clicked, this, [this] { spawn(generateReceipt()); });
  connect(filtersCard_, &LedgerFiltersCard::asked, this, &LedgerPage::ask);
  connect(filtersCard_, &LedgerFiltersCard::itemTextChanged, this, [this](const QString& text) {
    filters_.itemText = text;
    rebuild();
  });
  connect(filtersCard_, &LedgerFiltersCard::partyTextChanged, this, [this](const QString& text) {
    filters_.partyText = text;
    rebuild();
  });
  connect(list_, &RecordListView::actionTriggered, this, [this](const QString& id, const QString& action) {
    if (action == LedgerCards::kToggle) toggle(id);
  });
  connect(computation_, &LedgerComputation::ready, this, &LedgerPage::showView);
  connect(computation_, &LedgerComputation::stockReportReady, this, &LedgerPage::showStockReport);
  // Purchases, sales and expense sheets change movements without always moving the items'
  // counter, so the page follows them too.
  for (ChangeCounter* counter : {&s_.state.itemsVersion, &s_.state.partiesVersion, &s_.state.purchasesVersion,
                                 &s_.state.salesVersion, &s_.state.expensesVersion})
    counter->addListener(this, [this] { recordsChanged(); });
  // This setting changes how rows are drawn and how many details they have, not which rows there
  // are, so laying them out again is enough.
  s_.state.purchaseAddToInventoryNotifier.addListener(this, [this] { layOutRows(); });
  s_.state.ledgerViewModeNotifier.addListener(this, [this] { rebuild(); });
  setFocusProxy(filtersCard_->itemField());
  rebuild();
}

QWidget* LedgerPage::buildHeader() {
  using namespace theme_metrics;
  auto* header = new QWidget(column_);
  auto* head = new QVBoxLayout(header);
  head->setContentsMargins(0, kSpaceLarge, 0, kSpaceLarge);
  head->setSpacing(0);
  filtersCard_ = new LedgerFiltersCard(header);
  head->addWidget(filtersCard_);
  head->addSpacing(20);
  summary_ = new LedgerFigureGrid(760, header);
  summary_->setObjectName(QStringLiteral("ledgerSummaryBar"));
  head->addWidget(summary_);
  stock_ = new StockReportView(header);
  head->addWidget(stock_);
  building_ = new QLabel(LedgerTexts::kBuilding, header);
  building_->setObjectName(QStringLiteral("ledgerBuilding"));
  setTextRole(building_, TextRole::caption);
  building_->setContentsMargins(0, kSpaceLarge, 0, 0);
  head->addWidget(building_);
  return header;
}

void LedgerPage::addBodies() {
  using namespace theme_metrics;
  list_ = new RecordListView(column_);
  list_->setObjectName(QStringLiteral("ledgerMovements"));
  list_->setAccessibleName(QStringLiteral("Inventory movements"));
  // Every row is one card of the same height, so half a million rows are laid out unmeasured;
  // still, the view visits each row, so it does so in batches between events, not in one go.
  list_->setUniformItemSizes(true);
  list_->setLayoutMode(QListView::Batched);
  list_->setBatchSize(60000);
  list_->setModel(model_);
  column_->addBody(list_);
  column_->addBody(stock_->table());
  empty_ = new QLabel(column_);
  empty_->setAlignment(Qt::AlignCenter);
  empty_->setWordWrap(true);
  setTextRole(empty_, TextRole::emptyPanel);
  column_->addBody(empty_);
}

LedgerPage::~LedgerPage() {
  // The list's model holds the last other copies of the rows: it goes first, so the worker's
  // copies are the last ones.
  delete list_;
  delete model_;
  // Both are moved out, so the members destroyed after this body hold no rows. computation_ is a
  // child object and still lives here, as QObject deletes its children only after this destructor
  // has run.
  computation_->dispose(std::exchange(view_, {}));
  releaseOffThread(std::exchange(listRows_, {}));
}

Task<bool> LedgerPage::maybeLeave() {
  s_.state.scheduleSyncAfterSave();
  co_return true;
}

QDate LedgerPage::today() const {
  const DateTime now = DateTime::now();
  return QDate(now.year(), now.month(), now.day());
}

// Until a stock report has named the first stock day, today stands in for it.
QDate LedgerPage::defaultFrom() const { return firstStockDay_.value_or(today()); }

// Runs after the caller has applied defaultFrom(). If the first stock day is known, that value
// stands; if not, it was only today, so From is emptied and the flag tells showStockReport() to
// fill it in.
void LedgerPage::takeFirstStockDayAsFrom() {
  fromAwaitsFirstStockDay_ = !firstStockDay_;
  if (fromAwaitsFirstStockDay_) filters_.from.reset();
}

LedgerRecords LedgerPage::records() const { return s_.state.ledgerView.records(); }

// Changes filters_ for one press and then rebuilds. From and To return early instead: pickDate()
// rebuilds by itself once a day has been accepted.
void LedgerPage::ask(Ask ask) {
  using namespace LedgerPageRules;
  const QDate day = today();
  switch (ask) {
    case Ask::all: chooseType(filters_, std::nullopt); break;
    case Ask::purchase: chooseType(filters_, MovementType::inwards); break;
    case Ask::sale: chooseType(filters_, MovementType::outwards); break;
    case Ask::items:
      // A press while the report is shown keeps the filters, yet still reaches rebuild(): the
      // click has unchecked the chip, and show() checks it again.
      if (filters_.showStockReport) break;
      enterStockReport(filters_, defaultFrom(), day);
      takeFirstStockDayAsFrom();
      break;
    case Ask::startToToday:
      // Taken as computed, even when the first stock day lies after today.
      filters_.from = defaultFrom();
      filters_.to = day;
      takeFirstStockDayAsFrom();
      break;
    case Ask::today:
      applyDateRange(filters_, day, day);
      // An explicit range ends the wait for the first stock day; otherwise the next report would
      // overwrite this From.
      fromAwaitsFirstStockDay_ = false;
      break;
    case Ask::thisMonth:
      applyDateRange(filters_, firstOfMonth(day), day);
      fromAwaitsFirstStockDay_ = false;
      break;
    case Ask::from: spawn(pickDate(true)); return;
    case Ask::to: spawn(pickDate(false)); return;
    case Ask::clear:
      clearFilters(filters_, defaultFrom(), day);
      fromAwaitsFirstStockDay_ = false;
      if (filters_.showStockReport) takeFirstStockDayAsFrom();
      break;
  }
  rebuild();
}

// Asks for one end of the range in a dialog and applies it with the other end as it stands once
// the dialog has closed. A refused range gives a message and no rebuild.
Task<> LedgerPage::pickDate(bool from) {
  QPointer<LedgerPage> self(this);
  const DatePickerRange range = LedgerPageRules::pickerRange(from ? filters_.from : filters_.to, today());
  auto* dialog = new LedgerDateDialog(from ? LedgerTexts::kFrom : LedgerTexts::kTo, range, this);
  const int answer = co_await s_.dialogs.show(dialog);
  // The page may be gone after the wait, and the dialog with it as its child, so this check comes
  // before either is touched.
  if (!self) co_return;
  const QDate picked = dialog->chosen();
  dialog->deleteLater();
  if (answer != QDialog::Accepted) co_return;
  const bool stored = from ? LedgerPageRules::applyDateRange(filters_, picked, filters_.to)
                           : LedgerPageRules::applyDateRange(filters_, filters_.from, picked);
  if (!stored) {
    s_.snackBars.showMessage(LedgerTexts::kToBeforeFrom);
    co_return;
  }
  if (from) fromAwaitsFirstStockDay_ = false;
  rebuild();
}

// Prints what the page shows. The wait is a loop because viewShown() may belong to a build that
// another request has already followed, leaving the computation running.
Task<> LedgerPage::generateReceipt() {
  // The rows of the filters as they are now: a build still running is waited for.
  while (computation_->isRunning()) co_await awaitSignal(this, &LedgerPage::viewShown, this);
  if (filters_.showStockReport) {
    showStockReportReceipt(stock_->model()->rows());
    co_return;
  }
  if (view_.rows.isEmpty()) {
    s_.snackBars.showMessage(LedgerTexts::kNoMovementsToPrint, std::chrono::seconds(4));
    co_return;
  }
  const LedgerFilter filter = LedgerPageRules::ledgerFilterOf(filters_);
  LedgerPdfRequest request{.fromDate = filter.from,
                           .toDate = filter.to,
                           .itemFilter = filter.itemQuery,
                           .partyFilter = filter.partyQuery,
                           .typeFilter = filter.typeFilter,
                           .viewMode = view_.mode,
                           .rows = view_.rows};
  emit previewRequested(ledgerReportPreview(std::move(request), s_));
}

void LedgerPage::showStockReportReceipt(QList<StockReportRow> rows) {
  if (rows.isEmpty()) {
    s_.snackBars.showMessage(LedgerTexts::kNoStockRowsToPrint, std::chrono::seconds(4));
    return;
  }
  const LedgerFilter filter = LedgerPageRules::ledgerFilterOf(filters_);
  StockReportPdfRequest request{
      .fromDate = filter.from, .toDate = filter.to, .itemFilter = filter.itemQuery, .rows = std::move(rows)};
  emit previewRequested(stockReportPreview(std::move(request), s_));
}

// Any label but the summary one means detail. The rebuild comes before saving, so the new mode is
// shown even when the setting cannot be stored.
void LedgerPage::chooseMode(const QString& label) {
  const LedgerViewMode mode = label == LedgerTexts::kSummary ? LedgerViewMode::summary : LedgerViewMode::detail;
  if (mode == viewMode_) return;
  viewMode_ = mode;
  expandedKeys_.clear();
  rebuild();
  try {
    s_.state.settings.setLedgerViewMode(mode);
  } catch (const std::exception& error) {
    // The page keeps the choice; only remembering it failed.
    s_.snackBars.showMessage(userErrorText(error, ErrorForm::messageOnly));
  }
}

// New records may have another first stock day, so the known one is dropped and defaultFrom()
// falls back to today until the next stock report.
void LedgerPage::recordsChanged() {
  ++recordsVersion_;
  firstStockDay_.reset();
  rebuild();
}

// Brings the controls in line with filters_ and requests one of the two results; it does not wait
// for it. Rows already held stay in place until the answer arrives, with the building label shown
// meanwhile.
void LedgerPage::rebuild() {
  const bool stock = filters_.showStockReport;
  filtersCard_->show(filters_, stock ? defaultFrom() : today(), today());
  modeSwitch_->setVisible(!stock);
  summary_->setVisible(!stock);
  stock_->setVisible(stock);
  // The stock report is requested by the item text and the To day; From is not part of the request
  // and serves only the card and the printed report.
  if (stock)
    computation_->requestStockReport({.records = records(),
                                      .itemText = filters_.itemText,
                                      .reportDate = LedgerPageRules::ledgerFilterOf(filters_).to,
                                      .today = today()});
  else
    computation_->request({.records = records(),
                           .recordsVersion = recordsVersion_,
                           .filter = LedgerPageRules::ledgerFilterOf(filters_),
                           .mode = viewMode_});
  building_->setVisible(true);
  showEmptyState();
}

// Takes a finished view. view_ must be replaced before layOutRows(), which reads it, and the old
// view is disposed of only after the model has been refreshed. The computation may still be
// running for a newer request, and the building label then stays.
void LedgerPage::showView(LedgerView view) {
  LedgerView shownBefore = std::exchange(view_, std::move(view));
  summary_->setBoxes(LedgerPageRules::summaryBoxes(view_.summary));
  building_->setVisible(computation_->isRunning());
  layOutRows();
  showEmptyState();
  // The list no longer holds the rows shown before; the worker frees them.
  computation_->dispose(std::move(shownBefore));
  emit viewShown();
}

void LedgerPage::showStockReport(StockReport report) {
  firstStockDay_ = report.firstStockDay;
  // exchange() clears the flag as it reads it: one report fills From, and later ones leave it
  // alone.
  if (std::exchange(fromAwaitsFirstStockDay_, false)) filters_.from = report.firstStockDay;
  filtersCard_->show(filters_, *firstStockDay_, today());
  stock_->setRows(std::move(report.rows));
  building_->setVisible(computation_->isRunning());
  showEmptyState();
  emit viewShown();
}

// Finds the places of the expanded cards in the current view and rebuilds the list rows from them.
// Keys outlive a rebuild but places may not, so the places are looked up each time; in summary
// mode nothing is expanded.
void LedgerPage::layOutRows() {
  const bool addSetting = s_.state.purchaseAddToInventoryNotifier.value();
  QList<LedgerListRows::Expanded> expanded;
  if (!expandedKeys_.isEmpty() && view_.mode == LedgerViewMode::detail) {
    // A key ends with its time: only rows of an expanded key's time have their key made, so the
    // walk over half a million rows stays a comparison of numbers.
    QSet<std::int64_t> times;
    // A key ending in "_1500" puts 1500 into the set.
    for (const QString& key : std::as_const(expandedKeys_))
      times.insert(key.section(QLatin1Char('_'), -1).toLongLong());
    for (int place = 0; place < int(view_.rows.size()); ++place) {
      const std::optional<InventoryMovement>& movement = view_.rows.at(place).movement;
      // Two movements may share a time, so a match on the number is confirmed with the full key.
      if (movement && times.contains(LedgerCardRules::rowKeyMillisOf(*movement)) &&
          expandedKeys_.contains(LedgerCardRules::rowKeyOf(*movement)))
        expanded.append({place, LedgerCards::detailRowCount(view_.rows.at(place), addSetting)});
    }
  }
  listRows_ = LedgerListRows(view_.ids, std::move(expanded));
  model_->refresh();
}

void LedgerPage::toggle(const QString& id) {
  const int place = placeOfId(id);
  // Rows without a movement have no key to expand by, and the place read from an id may lie past
  // the end of the current view.
  if (place < 0 || place >= view_.rows.size() || !view_.rows.at(place).movement) return;
  const QString key = LedgerCardRules::rowKeyOf(*view_.rows.at(place).movement);
  if (!expandedKeys_.remove(key)) expandedKeys_.insert(key);
  layOutRows();
}

// Gives the model its ids and a function that makes a card on demand. The function captures
// copies, so its rows, keys and layout stay matched to each other even after the page has taken a
// newer view; the page itself is needed only for icons_ and is reached through a guarded pointer.
RecordListModel::Rows LedgerPage::rows() const {
  RecordListModel::Rows rows;
  rows.ids = listRows_.ids();
  QPointer<const LedgerPage> self(this);
  rows.card = [self, view = view_, layout = listRows_, keys = expandedKeys_,
               addSetting = s_.state.purchaseAddToInventoryNotifier.value()](int row) {
    const LedgerListRows::At at = layout.at(row);
    const QString id = layout.ids().value(row);
    if (!self || at.place >= view.rows.size()) return RecordCard{.id = id};
    const LedgerDisplayRow& shown = view.rows[at.place];
    if (at.detail >= 0) return LedgerCards::detailCardOf(id, shown, at.detail, addSetting);
    const bool expanded = shown.movement && keys.contains(LedgerCardRules::rowKeyOf(*shown.movement));
    return LedgerCards::cardOf(id, shown, view.mode, expanded, addSetting, self->icons_);
  };
  return rows;
}

void LedgerPage::showEmptyState() {
  const QString text = emptyText();
  empty_->setText(text);
  // One body under the column's header at a time: the cards, the stock table or the message.
  list_->setVisible(!filters_.showStockReport && text.isEmpty());
  stock_->table()->setVisible(filters_.showStockReport && text.isEmpty());
  empty_->setVisible(!text.isEmpty());
}

// An empty result means there is something to show or a build is still running, so the message
// does not flash up while rows are on their way.
QString LedgerPage::emptyText() const {
  if (filters_.showStockReport) {
    if (stock_->model()->rowCount() > 0 || computation_->isRunning()) return {};
    return LedgerTexts::kNoStockRows + QLatin1Char('\n') + LedgerTexts::kNoStockRowsHint;
  }
  if (!view_.rows.isEmpty() || computation_->isRunning()) return {};
  return LedgerTexts::kNoMovements + QLatin1Char('\n') + LedgerTexts::kNoMovementsHint;
}
