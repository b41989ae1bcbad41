/*
 * Runs the page on which one party's purchase is edited as a list of purchase rows and payments,
 * newest first. The sheet's rows are the working copy: loadRows fills them from the stored
 * purchase, cards and row actions change them, and adopt merges in a version stored elsewhere.
 * After rows are added, removed or replaced, rebuild must run, because it derives the entry order,
 * the lookup tables, the model and the total from them. The page is also the host that cards and
 * the painter ask about rows, permissions and width. Permissions are read afresh on each question,
 * so a change takes effect without reopening the page.
 */
#include "ui/purchases/purchase_sheet_page.h"

#include "access/permission_keys.h"
#include "access/permission_service.h"
#include "async/spawn.h"
#include "base/number_text.h"
#include "base/two_runs.h"
#include "state/app_state.h"
#include "ui/kit/busy_overlay.h"
#include "ui/kit/editor_card_list.h"
#include "ui/kit/form_header.h"
#include "ui/kit/form_page_parts.h"
#include "ui/kit/icons.h"
#include "ui/kit/memory_text_field.h"
#include "ui/kit/page_title_bar.h"
#include "ui/kit/run_busy.h"
#include "ui/kit/snack_bar_host.h"
#include "ui/kit/text_roles.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"
#include "ui/kit/theme_styles.h"
#include "ui/purchases/purchase_receipt_flow.h"
#include "ui/purchases/purchase_row_painter.h"
#include "ui/purchases/purchase_texts.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

namespace {

using namespace theme_metrics;
using PermissionKeys::kPaymentsCreate;
using PermissionKeys::kPaymentsDelete;
using PermissionKeys::kPurchasesCreate;
using PermissionKeys::kPurchasesDelete;
using PermissionKeys::kPurchasesUpdate;

// One entry of the list: a purchase row or a payment row, with its date and place.
struct SheetEntry {
  QString id;
  DateTime date;
  // Stays null for a payment; this is how later lookups tell the two kinds apart.
  SheetRowPtr row{};
};

}  // namespace

// The widgets are built first, because connecting the controls, following the state and filling
// the list all use their pointers. State listeners are tied to this page as their owner.
PurchaseSheetPage::PurchaseSheetPage(PageServices services, const Purchase& seed, QWidget* parent)
    : Page(parent),
      s_(services),
      sheet_([this] { return storeSheet(); }),
      categories_({&services.state.itemsVersion, &services.state.purchasesVersion, &services.state.salesVersion},
                  [&memos = services.state.suggestionMemos] {
                    return PurchaseSheetRules::baseCategoryOptions(memos.itemCategories(),
                                                                   memos.categoryMemorySuggestions());
                  }) {
  setObjectName(QStringLiteral("purchaseSheetPage"));
  // The seed goes in first, since the stored version is then looked up by the purchase's id. A
  // purchase not stored yet simply keeps the seed.
  sheet_.seen(seed);
  // A purchase stored already opens as it is stored.
  if (const Purchase* stored = heldPurchase()) sheet_.seen(*stored);
  // A copy of the setting, kept so that the listener in followState can tell a real change from an
  // echo of the page's own.
  addToInventoryDefault_ = s_.state.purchaseAddToInventoryNotifier.value();

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(buildTitleBar());
  auto* content = new QVBoxLayout;
  content->setContentsMargins(kSpaceLarge, kSpaceMedium, kSpaceLarge, 0);
  content->setSpacing(kSpaceMedium);
  layout->addLayout(content, 1);
  content->addWidget(buildHeader(seed));
  content->addLayout(buildActionRow());
  content->addWidget(buildList(), 1);
  layout->addWidget(buildFooter());
  new BusyOverlay(this);

  connectControls();
  followState();

  if (!purchase().partyId.trimmed().isEmpty()) loadPayments();
  loadRows();
  // Reading the setting also brings its observable value in step with the stored one.
  s_.state.settings.getPurchaseAddToInventory();
  refreshBalance();
  refreshControls();
}

PageTitleBar* PurchaseSheetPage::buildTitleBar() {
  titleBar_ = new PageTitleBar(PurchaseTexts::kAddPurchase, {.back = true}, this);
  addToInventory_ = new QCheckBox(PurchaseTexts::kAddToInv, titleBar_);
  addToInventory_->setObjectName(QStringLiteral("addToInventorySwitch"));
  addToInventory_->setProperty("role", QStringLiteral("switch"));
  addToInventory_->setIcon(Icons::icon(QStringLiteral("inventory_2"), theme_colors::kBodyText, 18));
  titleBar_->addActionWidget(addToInventory_);
  return titleBar_;
}

QLayout* PurchaseSheetPage::buildActionRow() {
  addPayment_ = FormPageParts::actionButton(QStringLiteral("account_balance_wallet"), PurchaseTexts::kAddPayment,
                                            ButtonRole::addPayment, QStringLiteral("addPaymentButton"), this);
  addRow_ = FormPageParts::actionButton(QStringLiteral("add"), PurchaseTexts::kAddRow, ButtonRole::addPurchaseRow,
                                        QStringLiteral("addRowButton"), this);
  return FormPageParts::actionRow({addPayment_, addRow_});
}

QWidget* PurchaseSheetPage::buildFooter() {
  const FormPageParts::TotalBar footer = FormPageParts::totalBar(
      PurchaseTexts::kTotalAmount, QStringLiteral("purchaseSheetFooter"), QStringLiteral("purchaseSheetTotal"), this);
  total_ = footer.amount;
  return footer.bar;
}

void PurchaseSheetPage::connectControls() {
  // Leaving may wait for an answer or a save, so the page is held by a QPointer and tested again
  // after the wait. It is handed over as a parameter because parameters are copied into the
  // coroutine's frame, while a capture would die with the temporary lambda.
  connect(titleBar_, &PageTitleBar::backClicked, this, [this] {
    QPointer<PurchaseSheetPage> self(this);
    spawn([](QPointer<PurchaseSheetPage> page) -> Task<> {
      if (page && co_await page->maybeLeave() && page) emit page->closeRequested();
    }(self));
  });
  connect(addRow_, &QPushButton::clicked, this, &PurchaseSheetPage::addRow);
  connect(addPayment_, &QPushButton::clicked, this, &PurchaseSheetPage::tryAddPaymentRow);
  connect(addToInventory_, &QCheckBox::toggled, this, &PurchaseSheetPage::setAddToInventoryDefault);
}

FormHeader* PurchaseSheetPage::buildHeader(const Purchase& seed) {
  auto* header = new FormHeader(QStringLiteral("purchaseSheetHeader"), QStringLiteral("storefront"), 20, this);
  auto* partyCaption = new QLabel(PurchaseTexts::kPartyName, header);
  partyCaption->setObjectName(QStringLiteral("partyCaption"));
  party_ = new QLabel(purchase().partyName, header);
  party_->setObjectName(QStringLiteral("sheetPartyName"));
  // A party name is typed text; without this QLabel would guess the format and could render a name
  // containing tags as rich text.
  party_->setTextFormat(Qt::PlainText);
  receipt_ = new QLabel(PurchaseTexts::kReceiptPrefix + QString::number(seed.receiptNo), header);
  receipt_->setObjectName(QStringLiteral("sheetReceipt"));
  auto* balanceCaption = new QLabel(PurchaseTexts::kPendingBalance, header);
  balanceCaption->setObjectName(QStringLiteral("balanceCaption"));
  balance_ = new QLabel(header);
  balance_->setObjectName(QStringLiteral("sheetBalance"));
  header->addNameLine(partyCaption);
  header->addNameLine(party_);
  header->addEndLine(receipt_);
  header->addFigureLine(balanceCaption, balance_);
  return header;
}

// The selectors are the object names set in buildHeader, so renaming a label there silently drops
// its style here.
QString PurchaseSheetPage::sheetRules() {
  using namespace ThemeStyle::Rules;
  const QString header = QStringLiteral("QWidget#purchaseSheetHeader");
  return surface(header, theme_colors::kSurface, theme_colors::kDivider, kRadiusCard) +
         scoped(header,
                text(QStringLiteral("QLabel#partyCaption"), kTextSmall, kWeightNormal, theme_colors::kMutedText) +
                    text(QStringLiteral("QLabel#sheetPartyName"), kTextSubtitle, kWeightSemiBold, theme_colors::kHeadingText) +
                    chip(QStringLiteral("QLabel#sheetReceipt"), {.text = theme_colors::kBlue800, .fill = theme_colors::kBlue50}) +
                    text(QStringLiteral("QLabel#balanceCaption"), kTextBody, kWeightMedium, theme_colors::kBodyText));
}

EditorCardList* PurchaseSheetPage::buildList() {
  // The model pulls its content through rows() when it refreshes, so entryIds_ has to be filled
  // before model_->refresh() is called.
  model_ = new RecordListModel(RecordListModel::RowsBuilder([this] { return rows(); }), this);
  list_ = new EditorCardList(
      [this](QWidget* parent, int kind) -> EditorCard* {
        // Kind 1 is a payment card and kind 0 a purchase row card, matching the numbers the next
        // callback returns.
        if (kind == 1) return new PurchasePaymentCard(*this, parent);
        return new PurchaseRowCard(*this, parent);
      },
      [](const QModelIndex& index) {
        // The kind is read from the id alone, so payment ids have to begin with "pay:" and row ids
        // must not.
        return index.data(RecordListModel::IdRole).toString().startsWith(QStringLiteral("pay:")) ? 1 : 0;
      },
      this);
  list_->setObjectName(QStringLiteral("purchaseSheetList"));
  // Widgets only for the rows being typed into; folded rows are painted.
  painter_ = std::make_unique<PurchaseRowPainter>(*this, list_->font());
  // The list gets a bare pointer while the page owns the painter, so the list must be gone before
  // the painter is; the destructor deletes it explicitly.
  list_->setRowPainter(painter_.get());
  connect(list_, &EditorCardList::actionTriggered, this, &PurchaseSheetPage::actOnRow);
  // Supplies a first guess for entries whose real height is not known yet.
  list_->setHeightOf([this](const QModelIndex& index) { return estimatedHeight(index); });
  return list_;
}

void PurchaseSheetPage::followState() {
  AppState& state = s_.state;
  state.purchasesVersion.addListener(this, [this] { followPurchases(); });
  state.partiesVersion.addListener(this, [this] { refreshBalance(); });
  state.purchaseAddToInventoryNotifier.addListener(this, [this] {
    const bool on = s_.state.purchaseAddToInventoryNotifier.value();
    // When the switch on this page made the change, the member already holds the new value and
    // nothing more is done. Otherwise the new default reaches blank drafts only, and rows with
    // something typed keep their own choice.
    if (on == addToInventoryDefault_) return;
    addToInventoryDefault_ = on;
    for (const SheetRowPtr& row : sheet_.rows())
      if (PurchaseSheetRules::isBlankDraft(*row)) row->addToInventory = on;
    refreshControls();
    list_->rebindAll();
  });
  // Permissions decide which buttons show and which rows can be edited, so both the controls and
  // the bound cards are brought up to date.
  s_.permissions.stateChanges().addListener(this, [this] {
    refreshControls();
    list_->rebindAll();
  });
}

// Deleted lines are skipped, so the block may hold fewer rows than the purchase has lines. The
// number memo is shared across the loop, so it can reuse text for numbers that come up again.
void PurchaseSheetPage::loadRows() {
  // Read without detaching: the sheet's copy still shares its lines with the stored purchase.
  // The rows of the stored lines are made in one block that each row's pointer shares: thousands
  // of rows cost one allocation, and the block goes with the last of them.
  NumberTextMemo numbers;
  auto block = std::make_shared<std::vector<SheetRow>>();
  block->reserve(purchase().lines.size());
  for (const PurchaseLine& line : std::as_const(purchase().lines))
    if (!line.deleted) block->push_back(PurchaseSheetRules::rowFromLine(line, false, numbers));
  // One place more than the stored rows, for the blank row that addRow puts in front.
  sheet_.rows().reserve(qsizetype(block->size()) + 1);
  // The aliasing constructor makes each pointer refer to its own row while counting as an owner of
  // the whole block. These are addresses inside the vector, so the block must not grow after this
  // point: a reallocation would leave them all dangling.
  for (SheetRow& row : *block) sheet_.rows().append(SheetRowPtr(block, &row));
  list_->setModel(model_);
  addRow();
}

PurchaseSheetPage::~PurchaseSheetPage() {
  // The list and its cards go while the rows they read are still here.
  delete list_;
}

bool PurchaseSheetPage::mayCreate() const { return s_.permissions.hasPermission(kPurchasesCreate); }

// Looks the purchase up by its current id and gives null when nothing is stored under it. Callers
// ask again when they need it instead of keeping the pointer across a wait.
const Purchase* PurchaseSheetPage::heldPurchase() const {
  return s_.state.purchasesView.purchaseById(purchase().purchaseId);
}

// To be called after a write of the page's own has finished. A purchase that the write left
// deleted is not taken over; followPurchases deals with that case.
void PurchaseSheetPage::takeStoredVersion() {
  // The sheet's own write is the version it has seen: the change it raised is no news.
  if (const Purchase* stored = heldPurchase(); stored && !stored->deleted) {
    sheet_.seen(*stored);
  }
}

// Does nothing without the right to create. The new row carries the current time, which normally
// sorts it to the top.
void PurchaseSheetPage::addRow() {
  if (!mayCreate()) return;
  sheet_.prepend(std::make_shared<SheetRow>(PurchaseSheetRules::blankRow(DateTime::now(), addToInventoryDefault_)));
  rebuild();
  // Has to come after rebuild, since the model doesn't know the new entry before that.
  list_->scrollToRecord(rowEntryId(sheet_.rows().first()->lineId));
  // Add Row pressed on a shown sheet: the new row is where typing goes.
  if (isVisible()) focusNear(sheet_.rows().first()->lineId);
}

// ---- Following the business state ----

void PurchaseSheetPage::followPurchases() {
  if (leaving_) return;
  const Purchase* latest = heldPurchase();
  if (!latest) return;
  // Tested before isNews, so a deletion is reported even if the sheet has already seen that
  // version.
  if (latest->deleted) {
    emit purchaseGone();
    return;
  }
  if (!sheet_.isNews(latest)) return;
  adopt(*latest);
}

// Merges a newer stored version with what is on the sheet. The rules work on plain copies of the
// rows, and the result is then matched back to the live objects by line id. With A saved and B an
// unsaved draft that the rules keep, A gets a new object with the stored values while B keeps its
// old object and takes only its new place in the list.
void PurchaseSheetPage::adopt(const Purchase& latest) {
  QList<SheetRow> typed;
  typed.reserve(sheet_.rows().size());
  QHash<QString, SheetRowPtr> unsaved;
  for (const SheetRowPtr& row : sheet_.rows()) {
    typed.append(*row);
    // Only unsaved rows are remembered; saved ones are replaced by fresh objects from the adopted
    // values.
    if (!row->isSaved) unsaved.insert(row->lineId, row);
  }
  const QList<SheetRow> adopted =
      PurchaseSheetRules::adoptedRows(typed, latest, mayCreate(), DateTime::now(), addToInventoryDefault_);
  QList<SheetRowPtr> next;
  next.reserve(adopted.size());
  for (const SheetRow& row : adopted) {
    // An unsaved row kept as typed stays the same object, so its card keeps its cursor and focus.
    const SheetRowPtr kept = row.isSaved ? nullptr : unsaved.value(row.lineId);
    next.append(kept ? kept : std::make_shared<SheetRow>(row));
  }
  sheet_.rows() = std::move(next);
  // Marks the version as seen, so the next notice about the same purchase is not adopted again.
  sheet_.seen(latest);
  rebuild();
}

// ---- The list ----

void PurchaseSheetPage::rebuild() {
  // While the model moves from the old order to the new one, its row numbers don't match the
  // entries. Clearing the flag makes entryRowAt compare ids instead of trusting the position, and
  // it is set again only after the refresh.
  modelInStep_ = false;
  QList<SheetEntry> entries;
  entries.reserve(sheet_.rows().size() + payments_.size());
  // Rows by id are looked up only off the model's order (an action on a row, the model moving
  // rows): worked out then.
  rowsById_.reset();
  paymentsById_.clear();
  paymentsById_.reserve(payments_.size());
  // Rows go in first as one run and payments after them as a second, which is what the two-run
  // sort expects. With rows at 10:00 and 12:00 and a payment at 12:00, the result is the 12:00
  // row, the payment, then the 10:00 row.
  for (const SheetRowPtr& row : sheet_.rows()) entries.append({rowEntryId(row->lineId), row->dateTime, row});
  for (const SheetPaymentPtr& payment : payments_) {
    const QString id = paymentEntryId(*payment);
    paymentsById_.insert(id, payment);
    entries.append({id, payment->row.date});
  }
  // Newest first; at the same instant rows before payments, each in their own order.
  stableSortTwoRuns(entries.begin(), entries.begin() + sheet_.rows().size(), entries.end(),
                    [](const SheetEntry& a, const SheetEntry& b) { return a.date > b.date; });
  // The two lists run in parallel: position i in both is the same entry, with a null row for a
  // payment. They must be filled together.
  entryIds_.clear();
  entryIds_.reserve(entries.size());
  entryRows_.clear();
  entryRows_.reserve(entries.size());
  for (const SheetEntry& entry : entries) {
    entryIds_.append(entry.id);
    entryRows_.append(entry.row);
  }
  // Rows that came, went or moved were laid out by the list as the model signalled them.
  const bool rowsLaidOut = model_->refresh();
  modelInStep_ = true;
  list_->rebindAll(rowsLaidOut);
  refreshTotal();
}

RecordListModel::Rows PurchaseSheetPage::rows() const {
  // The card callback captures its own copy of the ids, so it stays valid when a later rebuild
  // replaces entryIds_. QStringList shares its data, so the copy is cheap.
  const QStringList ids = entryIds_;
  return {.ids = ids, .card = [ids](int row) { return RecordCard{.id = ids[row], .title = ids[row]}; }};
}

// Built on the first lookup after a rebuild and dropped by the next one. Payments are not in it,
// so a payment id finds nothing.
const QHash<QString, SheetRowPtr>& PurchaseSheetPage::rowsById() const {
  if (!rowsById_) {
    rowsById_.emplace();
    rowsById_->reserve(sheet_.rows().size());
    for (const SheetRowPtr& row : sheet_.rows()) rowsById_->insert(rowEntryId(row->lineId), row);
  }
  return *rowsById_;
}

// Gives 96 for a payment, 64 for a folded or unknown entry, and 240 or 480 for an unfolded row on
// a wide or narrow sheet. The payment table is searched only when there is no purchase row, which
// spares the usual case a hash lookup.
int PurchaseSheetPage::estimatedHeight(const QModelIndex& index) const {
  const SheetRow* row = sheetRowAt(index);
  if (!row && paymentsById_.contains(index.data(RecordListModel::IdRole).toString())) return 96;
  if (!row || !row->isExpanded) return 64;
  return wideSheet() ? 240 : 480;
}

void PurchaseSheetPage::showEvent(QShowEvent* event) {
  Page::showEvent(event);
  // Focus is placed on the first show only, so hiding and showing the page again leaves the cursor
  // where it was.
  if (startFocused_) return;
  startFocused_ = true;
  // Once the navigator has placed and focused the page, the cards are laid out in it.
  QTimer::singleShot(0, this, [this] { focusNear(QString()); });
}

// A row can hold the focus in two ways: painted, as the list's current record, or unfolded,
// through a widget inside its card. deleteRow asks this before it removes the row, as neither can
// be told afterwards.
bool PurchaseSheetPage::holdsFocus(const QString& lineId) const {
  if (list_->hasFocus() && list_->currentRecord() == rowEntryId(lineId)) return true;
  const QWidget* focus = QApplication::focusWidget();
  const PurchaseRowCard* card = cardOf(lineId);
  return focus && card && card->isAncestorOf(focus);
}

// Tries four places in turn: the product box of the named row, the product box of the first blank
// draft that can be typed into, the named row as a list record, and the Add Row button if it
// shows. An id that matches no row, such as the empty one used on first show, skips the first and
// third.
void PurchaseSheetPage::focusNear(const QString& lineId) {
  const auto typingInto = [this](const SheetRowPtr& row) {
    // A folded or locked row has no box to type into, and a missing row ends the test before
    // anything is read from it.
    PurchaseRowCard* card = row && row->isExpanded && rowEditable(*row) ? cardOf(row->lineId) : nullptr;
    if (!card || !card->productField()) return false;
    card->productField()->lineEdit()->setFocus(Qt::OtherFocusReason);
    return true;
  };
  if (typingInto(rowOf(lineId))) return;
  for (const SheetRowPtr& row : std::as_const(sheet_.rows()))
    if (PurchaseSheetRules::isBlankDraft(*row) && typingInto(row)) return;
  if (rowOf(lineId)) list_->focusRecord(rowEntryId(lineId));
  else if (addRow_->isVisible()) addRow_->setFocus(Qt::OtherFocusReason);
}

void PurchaseSheetPage::resizeEvent(QResizeEvent* event) {
  Page::resizeEvent(event);
  const int wide = int(wideSheet());
  // Cards are arranged anew only when the sheet crosses between wide and narrow, not at every
  // pixel of a drag.
  if (wide == arrangedWide_) return;
  arrangedWide_ = wide;
  list_->rebindAll();
}

SheetRowPtr PurchaseSheetPage::rowOf(const QString& lineId) const { return sheet_.row(lineId); }

PurchaseRowCard* PurchaseSheetPage::cardOf(const QString& lineId) const {
  // Null when the row has no card at the moment, as when it is folded and painted, so callers have
  // to test the result.
  return qobject_cast<PurchaseRowCard*>(list_->cardOf(rowEntryId(lineId)));
}

PurchasePaymentCard* PurchaseSheetPage::paymentCardOf(const SheetPaymentPtr& row) const {
  return row ? qobject_cast<PurchasePaymentCard*>(list_->cardOf(paymentEntryId(*row))) : nullptr;
}

// Counts every row on the sheet, unsaved drafts included, so the footer follows typing before
// anything is stored.
double PurchaseSheetPage::totalAmount() const {
  double total = 0;
  for (const SheetRowPtr& row : sheet_.rows()) total += row->total();
  return total;
}

// ---- Header, footer and controls ----

void PurchaseSheetPage::refreshBalance() {
  const double balance = s_.state.partyBalanceBook.partyBalance(purchase().partyId);
  // Zero is replaced by a text, and only a balance above zero is styled as owed. A balance of -50
  // is thus shown as a figure in the settled style.
  balance_->setText(balance == 0 ? PurchaseTexts::kNoPendingBalance : numberTextFixed2(balance));
  setTextRole(balance_, balance > 0 ? TextRole::owedBalance : TextRole::settledBalance);
}

void PurchaseSheetPage::refreshTotal() { total_->setText(numberTextFixed2(totalAmount())); }

void PurchaseSheetPage::refreshControls() {
  const bool changeable = rowsChangeable();
  addToInventory_->setEnabled(changeable);
  {
    // Without the blocker, setChecked would emit toggled and run setAddToInventoryDefault, writing
    // the setting again just because the controls were refreshed.
    const QSignalBlocker quiet(addToInventory_);
    addToInventory_->setChecked(addToInventoryDefault_);
  }
  addRow_->setVisible(mayCreate());
  addPayment_->setVisible(paymentsChangeable());
}

void PurchaseSheetPage::setAddToInventoryDefault(bool on) {
  if (!rowsChangeable()) return;
  // Set before the setting is written, so the notice that the write raises finds nothing changed.
  // If the write is refused, a message is shown and the sheet keeps the new choice.
  addToInventoryDefault_ = on;
  for (const SheetRowPtr& row : sheet_.rows())
    if (PurchaseSheetRules::isBlankDraft(*row)) row->addToInventory = on;
  list_->rebindAll();
  try {
    s_.state.settings.setPurchaseAddToInventory(on);
  } catch (const std::exception& error) {
    showMessage(refusalText(error, RefusalForm::argumentMessage));
  }
}

void PurchaseSheetPage::showMessage(const QString& text) { s_.snackBars.showMessage(text); }

// ---- PurchaseRowHost ----

SheetRowPtr PurchaseSheetPage::sheetRowOf(const QString& entryId) const { return rowsById().value(entryId); }

// There are two kinds of nothing here: a null result means no such entry, while a pointer to a
// null row means a payment. Both callers fold them into one null. The pointer leads into a
// container that rebuild refills, so it must not be kept.
const SheetRowPtr* PurchaseSheetPage::entryRowAt(const QModelIndex& index) const {
  // The list asks row after row as it measures and paints thousands of them: the entry at the
  // same place answers, without reading or hashing the id, unless the model is still moving rows
  // into the entries' order.
  const qsizetype at = index.row();
  if (modelInStep_ && index.model() == model_ && at >= 0 && at < entryRows_.size()) return &entryRows_.at(at);
  const QString id = index.data(RecordListModel::IdRole).toString();
  // While the model is out of step, a position is trusted only if the id there agrees; otherwise
  // the row is looked up by id.
  if (at >= 0 && at < entryIds_.size() && entryIds_.at(at) == id) return &entryRows_.at(at);
  const QHash<QString, SheetRowPtr>& byId = rowsById();
  const auto found = byId.constFind(id);
  return found == byId.cend() ? nullptr : &*found;
}

SheetRowPtr PurchaseSheetPage::sheetRowOf(const QModelIndex& index) const {
  const SheetRowPtr* row = entryRowAt(index);
  return row ? *row : nullptr;
}

const SheetRow* PurchaseSheetPage::sheetRowAt(const QModelIndex& index) const {
  const SheetRowPtr* row = entryRowAt(index);
  return row ? row->get() : nullptr;
}

// Counts from 1 in the sheet's own order, not the sorted order of the list. A row no longer on the
// sheet gives 0, since indexOf returns -1.
int PurchaseSheetPage::rowNumberOf(const SheetRowPtr& row) const { return int(sheet_.rows().indexOf(row)) + 1; }

// A saved row is locked even for a user who may change purchases; it has to become unsaved before
// it can be edited.
bool PurchaseSheetPage::rowEditable(const SheetRow& row) const { return !row.isSaved && rowsChangeable(); }

bool PurchaseSheetPage::rowsChangeable() const {
  return s_.permissions.hasPermission(kPurchasesCreate) || s_.permissions.hasPermission(kPurchasesUpdate);
}

bool PurchaseSheetPage::rowsDeletable() const { return s_.permissions.hasPermission(kPurchasesDelete); }

// Measures the whole window and not this page, so cards, painter and height estimates all switch
// at the same moment.
bool PurchaseSheetPage::wideSheet() const { return PurchaseSheetRules::isWideSheet(window()->width()); }

QStringList PurchaseSheetPage::categoryOptionsFor(const SheetRow& row) const {
  return PurchaseSheetRules::categoryOptionsFor(categories_.value(), row.category);
}

SuggestionRanking PurchaseSheetPage::productRanking() const {
  return s_.state.suggestionMemos.purchaseProductRanking();
}

void PurchaseSheetPage::rowEdited(const SheetRowPtr& row) {
  Q_UNUSED(row);
  refreshTotal();
}

void PurchaseSheetPage::quantityRefused(const QString& message) { showMessage(message); }

void PurchaseSheetPage::toggleRowSaved(const SheetRowPtr& row) { spawn(toggleRowSaved(row->lineId)); }

// Passes the id and not the row: the coroutine looks the row up itself and does nothing if it is
// gone, if deleting is not permitted or if another row operation is running.
void PurchaseSheetPage::deleteRow(const SheetRowPtr& row) { spawn(deleteRow(row->lineId)); }

void PurchaseSheetPage::shareRow(const SheetRowPtr& row) {
  // The line is made from the row as it stands on the sheet, so the receipt can include edits that
  // are not stored yet.
  spawn(offerPurchaseReceipt(this, s_, purchase(),
                             PurchaseSheetRules::lineOf(*row, PurchaseSheetRules::liveLineOf(purchase(), row->lineId))));
}

void PurchaseSheetPage::rowFoldChanged(const SheetRowPtr& row) {
  Q_UNUSED(row);
  // The row turns painted or gets its card, and its height changes with it.
  list_->rebindAll();
}

// Carries out the actions of painted rows by the names the painter gave them. The row is looked up
// by id first, so an action on an entry that has gone or is a payment does nothing.
void PurchaseSheetPage::actOnRow(const QString& entryId, const QString& action) {
  const SheetRowPtr row = sheetRowOf(entryId);
  if (!row) return;
  if (action == PurchaseRowActions::kExpand) {
    row->isExpanded = true;
    rowFoldChanged(row);
  } else if (action == PurchaseRowActions::kFillPay && rowEditable(*row)) {
    // The right to edit was tested again just above, so the pay can't change on a locked row even
    // if the action arrives for a disabled pill.
    row->payText = PurchaseSheetRules::payFromTotal(*row);
    rowEdited(row);
    // A folded row has no card to update itself and rowEdited refreshes only the footer, so the
    // painted pay figure would stay old without this repaint.
    list_->viewport()->update();
  } else if (action == PurchaseRowActions::kReceipt) {
    shareRow(row);
  } else if (action == PurchaseRowActions::kDelete) {
    deleteRow(row);
  }
}
