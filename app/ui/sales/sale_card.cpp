#include "ui/sales/sale_card.h"

#include "access/auth_service.h"
#include "async/spawn.h"
#include "base/formatting.h"
#include "base/number_text.h"
#include "domain/customer_keys.h"
#include "records/review_status.h"
#include "state/app_state.h"
#include "ui/kit/choice_chips.h"
#include "ui/kit/chip_roles.h"
#include "ui/kit/date_time_fields.h"
#include "ui/kit/elided_label.h"
#include "ui/kit/icons.h"
#include "ui/kit/keyboard_rules.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"
#include "ui/kit/theme_styles.h"
#include "ui/sales/sale_card_look.h"
#include "ui/sales/sale_receipt_flow.h"
#include "ui/sales/sale_receipt_texts.h"
#include "ui/sales/sale_row_editor.h"
#include "ui/sales/sale_texts.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using namespace theme_metrics;

// The card's tool buttons carry the first property, which the sheets of the card's parts style
// them by; the parts in the sale's colour carry the second (SaleCardLooks::accentName; the save
// button "idle" while the card is not being edited); the chosen one of cash and credit carries
// the chips' own (ChoiceChips::kChosen).
constexpr char kCardButton[] = "cardButton";
constexpr char kAccent[] = "accent";

// `selector` in the cash colour and in the credit colour, by its accent property.
QString accentText(const QString& selector, int size, int weight) {
  QString rules;
  for (const bool loan : {false, true})
    rules += ThemeStyle::Rules::text(
        selector + QStringLiteral("[%1=\"%2\"]").arg(QLatin1String(kAccent), SaleCardLooks::accentName(loan)), size,
        weight, SaleCardLooks::accentOf(loan).rgb());
  return rules;
}

// The looks of the card's parts: rules for the header, the cash and credit toggle, the footer and
// the summary, which SaleCard::sheetRules puts under each part in the application's sheet. A sheet
// set on each card's parts would be read again for every card made, and a date or time field under
// any sheet of a parent measures a pixel shorter than under the application's alone.
QString toolButtonRules() {
  return ThemeStyle::Rules::bareToolButton(QStringLiteral("QToolButton[%1=\"true\"]").arg(QLatin1String(kCardButton)),
                                           theme_colors::kHoverShade, kRadiusSmall, 4);
}

QString headerSheet() {
  using namespace ThemeStyle::Rules;
  using namespace theme_colors;
  return toolButtonRules() + text(QStringLiteral("QLabel#saleTitle"), kTextBodyLarge, kWeightBold, kHeadingText) +
         text(QStringLiteral("#saleProducts"), kTextLabel, kWeightNormal, kBodyText) +
         text(QStringLiteral("QLabel#saleSavedMark"), kTextSmall, kWeightNormal, kHintText) +
         accentText(QStringLiteral("QLabel#saleDate"), kTextSmall, kWeightMedium) +
         accentText(QStringLiteral("QLabel#saleKind"), kTextLabel, kWeightBold) +
         accentText(QStringLiteral("QLabel#saleTotal"), kTextLabel, kWeightBold);
}

QString summarySheet() {
  using namespace ThemeStyle::Rules;
  using namespace theme_colors;
  return text(QStringLiteral("QLabel#saleSummaryLines"), kTextLabel, kWeightNormal, kBodyText) +
         text(QStringLiteral("QLabel#saleSummaryMore"), kTextSmall, kWeightNormal, kHintText) +
         text(QStringLiteral("QLabel#saleSummaryCaption"), kTextLabel, kWeightMedium, kBodyText) +
         accentText(QStringLiteral("QLabel#saleSummaryKind"), kTextLabel, kWeightBold) +
         accentText(QStringLiteral("QLabel#saleSummaryTotal"), kTextLabel, kWeightBold);
}

// The chosen one of cash and credit is filled in its colour; the other keeps the theme's button
// with the body's text.
QString toggleSheet() {
  using namespace ThemeStyle::Rules;
  QString sheet = text(QStringLiteral("QPushButton[%1=\"false\"]").arg(QLatin1String(ChoiceChips::kChosen)), kTextLabel,
                       kWeightMedium, theme_colors::kBodyText);
  for (const bool loan : {false, true})
    sheet += filledButton(QStringLiteral("QPushButton#%1[%2=\"true\"]")
                              .arg(loan ? QStringLiteral("creditButton") : QStringLiteral("cashButton"),
                                   QLatin1String(ChoiceChips::kChosen)),
                          kRadiusSmall, SaleCardLooks::accentOf(loan).rgb(), theme_colors::kBlueGreyDisabled,
                          QStringLiteral("6px 12px"));
  return sheet;
}

QString footerSheet() {
  using namespace ThemeStyle::Rules;
  using namespace theme_colors;
  const QString save = QStringLiteral("QPushButton#saveEditSale[%1=\"%2\"]").arg(QLatin1String(kAccent));
  QString sheet =
      toolButtonRules() + accentText(QStringLiteral("QLabel#saleGrandTotal"), kTextTitleSmall, kWeightBold) +
      outlinedButton(QStringLiteral("QPushButton#saleReceipt"), kRadiusMedium, kBlueGrey, kBlueGrey, kHintText) +
      filledButton(save.arg(QStringLiteral("idle")), kRadiusMedium, kGrey700, kBlueGreyDisabled,
                   QStringLiteral("8px 16px"));
  for (const bool loan : {false, true})
    sheet += filledButton(save.arg(SaleCardLooks::accentName(loan)), kRadiusMedium, SaleCardLooks::accentOf(loan).rgb(),
                          kBlueGreyDisabled, QStringLiteral("8px 16px"));
  return sheet;
}

QToolButton* iconButton(const QString& tip, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setToolTip(tip);
  button->setAccessibleName(tip);
  button->setProperty(kCardButton, true);
  pressOnEnter(button);
  return button;
}

// A label the card's sheet styles by its name.
QLabel* namedLabel(const QString& name, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  return label;
}

QFrame* divider(QWidget* parent) {
  auto* line = new QFrame(parent);
  line->setObjectName(QStringLiteral("saleCardDivider"));
  return line;
}

bool isSavedSale(const Sale& sale) { return !SaleCardRules::liveLines(sale).isEmpty(); }

}  // namespace

QString SaleCard::sheetRules() {
  using ThemeStyle::Rules::scoped;
  return scoped(QStringLiteral("QWidget#saleCardHeader"), headerSheet()) +
         scoped(QStringLiteral("QWidget#saleKindToggle"), toggleSheet()) +
         scoped(QStringLiteral("QWidget#saleCardFooter"), footerSheet()) +
         scoped(QStringLiteral("QWidget#saleCardSummary"), summarySheet()) +
         scoped(QStringLiteral("QWidget#saleCard"), ThemeStyle::Rules::rule(QStringLiteral("QFrame#saleCardDivider"),
                                                                           theme_colors::kDivider));
}

SaleCard::SaleCard(SaleCardHost& host, QWidget* parent) : EditorCard(parent), host_(host) {
  setObjectName(QStringLiteral("saleCard"));
  root_ = new QVBoxLayout(this);
  root_->setContentsMargins(kSpaceLarge, kSpaceMedium, kSpaceLarge, kSpaceMedium);
  root_->setSpacing(kSpaceMedium);
  buildHeader();
}

void SaleCard::buildHeader() {
  header_ = new QWidget(this);
  header_->setObjectName(QStringLiteral("saleCardHeader"));
  header_->setCursor(Qt::PointingHandCursor);
  header_->installEventFilter(this);
  auto* row = new QHBoxLayout(header_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(kSpaceMedium);
  expand_ = iconButton(QString(), header_);
  expand_->setObjectName(QStringLiteral("expandSale"));
  row->addWidget(expand_);
  auto* titles = new QVBoxLayout;
  titles->setSpacing(0);
  title_ = namedLabel(QStringLiteral("saleTitle"), header_);
  date_ = namedLabel(QStringLiteral("saleDate"), header_);
  titles->addWidget(title_);
  titles->addWidget(date_);
  row->addLayout(titles);
  // The products, total and kind (ensureInlineParts) come here, and the review's controls
  // (ensureReviewParts) before the delete button.
  deleteSale_ = iconButton(SaleTexts::kDeleteSaleTip, header_);
  deleteSale_->setIcon(Icons::icon(QStringLiteral("delete"), QColor(theme_colors::kRed700), 20));
  row->addWidget(deleteSale_);
  root_->addWidget(header_);

  connect(expand_, &QToolButton::clicked, this, &SaleCard::toggleExpanded);
  connect(deleteSale_, &QToolButton::clicked, this, [this] { spawn(deleteSale()); });
}

void SaleCard::ensureInlineParts() {
  if (headerProducts_) return;
  auto* row = static_cast<QHBoxLayout*>(header_->layout());
  // After the expand button and the title with its date.
  constexpr int kInlineAt = 2;
  headerProducts_ = new ElidedLabel(header_);
  headerProducts_->setObjectName(QStringLiteral("saleProducts"));
  row->insertWidget(kInlineAt, headerProducts_, 1);
  headerTotal_ = namedLabel(QStringLiteral("saleTotal"), header_);
  headerKind_ = namedLabel(QStringLiteral("saleKind"), header_);
  headerSaved_ = namedLabel(QStringLiteral("saleSavedMark"), header_);
  headerSaved_->setText(SaleTexts::kSavedMark);
  int at = kInlineAt + 1;
  for (QLabel* label : {headerTotal_, headerKind_, headerSaved_}) row->insertWidget(at++, label);
  // In the header's colour, as paintHeaderLook gives it once the parts exist.
  for (QLabel* label : {headerTotal_, headerKind_}) label->setProperty(kAccent, SaleCardLooks::accentName(loan_));
}

void SaleCard::ensureReviewParts() {
  if (confirm_) return;
  auto* row = static_cast<QHBoxLayout*>(header_->layout());
  confirm_ = iconButton(QString(), header_);
  restore_ = iconButton(QString(), header_);
  chip_ = new QLabel(header_);
  for (QWidget* part : {static_cast<QWidget*>(confirm_), static_cast<QWidget*>(restore_), static_cast<QWidget*>(chip_)})
    row->insertWidget(row->indexOf(deleteSale_), part);
  // Tab reaches them between the expand button and delete, where they sit, not after the card's
  // body that was made before them.
  setTabOrder(expand_, confirm_);
  setTabOrder(confirm_, restore_);
  connect(confirm_, &QToolButton::clicked, this, [this] { spawn(confirmReview()); });
  connect(restore_, &QToolButton::clicked, this, [this] { spawn(restoreOrRevertReview()); });
}

void SaleCard::buildBody() {
  body_ = new QWidget(this);
  auto* column = new QVBoxLayout(body_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(kSpaceMedium);

  dateLine_ = new QWidget(body_);
  auto* dateRow = new QHBoxLayout(dateLine_);
  dateRow->setContentsMargins(0, 0, 0, 0);
  auto* calendar = new QLabel(dateLine_);
  calendar->setPixmap(Icons::icon(QStringLiteral("calendar_today"), QColor(theme_colors::kSecondaryText), 18).pixmap(18));
  dateField_ = new DateField(dateLine_);
  dateField_->setAccessibleName(SaleTexts::kSaleDate);
  timeField_ = new TimeField(dateLine_);
  timeField_->setAccessibleName(SaleTexts::kSaleTime);
  dateRow->addWidget(calendar);
  dateRow->addWidget(dateField_);
  dateRow->addWidget(timeField_);
  dateRow->addStretch(1);
  column->addWidget(dateLine_);

  // Made in the date line, where a wide card shows it, rather than moved there (and restyled) at once.
  toggle_ = new ChoiceChips({SaleTexts::kCash, SaleTexts::kCredit}, ChoiceChips::Look::segments, dateLine_);
  toggle_->setObjectName(QStringLiteral("saleKindToggle"));
  toggle_->chip(0)->setObjectName(QStringLiteral("cashButton"));
  toggle_->chip(1)->setObjectName(QStringLiteral("creditButton"));
  for (const int kind : {0, 1}) toggle_->chip(kind)->setMinimumSize(56, 40);
  dateRow->addWidget(toggle_);

  rowsBox_ = new QVBoxLayout;
  rowsBox_->setSpacing(kSpaceMedium);
  column->addLayout(rowsBox_);
  column->addWidget(divider(body_));

  footer_ = new QWidget(body_);
  footer_->setObjectName(QStringLiteral("saleCardFooter"));
  auto* grid = new QGridLayout(footer_);
  grid->setContentsMargins(0, 0, 0, 0);
  // A line of its own under the grid's first row, so that on a narrow card the width the receipt
  // and save buttons take does not add to the width of the add button and the cash and credit
  // toggle above them. Empty (and taking no room) while the card is wide.
  footerLower_ = new QHBoxLayout;
  footerLower_->addStretch(1);
  grid->addLayout(footerLower_, 1, 0, 1, 5);
  grandTotal_ = new QLabel(footer_);
  grandTotal_->setObjectName(QStringLiteral("saleGrandTotal"));
  add_ = iconButton(SaleTexts::kAddProduct, footer_);
  add_->setIconSize(QSize(30, 30));
  saveEdit_ = new QPushButton(footer_);
  saveEdit_->setObjectName(QStringLiteral("saveEditSale"));
  pressOnEnter(saveEdit_);
  receipt_ = new QPushButton(Icons::icon(QStringLiteral("receipt"), QColor(theme_colors::kBlueGrey), 18),
                             SaleReceiptTexts::kReceiptButton, footer_);
  receipt_->setObjectName(QStringLiteral("saleReceipt"));
  pressOnEnter(receipt_);
  column->addWidget(footer_);
  root_->insertWidget(1, body_);

  connect(dateField_, &QDateEdit::dateChanged, this, [this] { rowEdited(); });
  connect(timeField_, &QTimeEdit::timeChanged, this, [this] { rowEdited(); });
  connect(toggle_, &ChoiceChips::chosen, this, [this] { setLoan(toggle_->currentIndex() == 1); });
  connect(add_, &QToolButton::clicked, this, &SaleCard::addProduct);
  connect(receipt_, &QPushButton::clicked, this, &SaleCard::offerReceipt);
  connect(saveEdit_, &QPushButton::clicked, this, [this] {
    if (editing_) spawn(save());
    else enterEditMode();
  });
}

void SaleCard::ensureSummary() {
  if (summary_) return;
  summary_ = new QWidget(this);
  summary_->setObjectName(QStringLiteral("saleCardSummary"));
  auto* column = new QVBoxLayout(summary_);
  column->setContentsMargins(kSpaceXXLarge, 0, 0, 0);
  column->setSpacing(kSpaceSmall);
  summaryLines_ = namedLabel(QStringLiteral("saleSummaryLines"), summary_);
  summaryMore_ = namedLabel(QStringLiteral("saleSummaryMore"), summary_);
  column->addWidget(summaryLines_);
  column->addWidget(summaryMore_);
  column->addWidget(divider(summary_));
  auto* totalRow = new QHBoxLayout;
  auto* caption = namedLabel(QStringLiteral("saleSummaryCaption"), summary_);
  caption->setText(SaleTexts::kTotal);
  summaryTotal_ = namedLabel(QStringLiteral("saleSummaryTotal"), summary_);
  totalRow->addWidget(caption);
  totalRow->addStretch(1);
  totalRow->addWidget(summaryTotal_);
  column->addLayout(totalRow);
  summaryKind_ = namedLabel(QStringLiteral("saleSummaryKind"), summary_);
  column->addWidget(summaryKind_);
  // In the header's colour, as paintHeaderLook gives it once the summary exists.
  for (QLabel* label : {summaryKind_, summaryTotal_}) label->setProperty(kAccent, SaleCardLooks::accentName(loan_));
  root_->addWidget(summary_);
}

// ---- Binding and rows ----

void SaleCard::bind(const QModelIndex& index) {
  SaleCardHolderPtr holder = host_.holderAt(index);
  if (!holder) return;
  settings_ = host_.cardSettings();
  if (holder != holder_) {
    // Another sale: this widget starts afresh, as a new card would.
    holder_ = std::move(holder);
    loadedFingerprint_.clear();
    editing_ = !isSavedSale(holder_->sale());
    loadRows(false);
  } else if (!holder_->hasUnsaved && !editing_) {
    loadRows(true);
  }
  refresh();
}

bool SaleCard::hasUnsavedInput() const { return holder_ && holder_->hasUnsaved; }

void SaleCard::loadRows(bool onlyWhenChanged) {
  const Sale& sale = holder_->sale();
  const QString fingerprint = SaleCardRules::fingerprint(sale);
  if (onlyWhenChanged && fingerprint == loadedFingerprint_) return;
  saleDate_ = sale.date;
  loan_ = SaleCardRules::isLoanOf(sale);
  if (body_) loadEditors();
  loadedFingerprint_ = fingerprint;
  holder_->hasUnsaved = false;
}

void SaleCard::loadEditors() {
  const Sale& sale = holder_->sale();
  {
    const QSignalBlocker quietDate(dateField_);
    const QSignalBlocker quietTime(timeField_);
    const QDate today = QDate::currentDate();
    // The bounds widen to hold an older sale's own date.
    dateField_->setBounds(QDate(today.year() - 1, 1, 1), QDate(today.year() + 1, 1, 1));
    const QDateTime local = saleDate_.toLocal().toQDateTime();
    dateField_->setValue(local.date());
    timeField_->setValue(local.time());
  }
  const QList<SaleRow> rows = SaleCardRules::rowsOf(sale, blankRow());
  while (rowEditors_.size() > rows.size()) removeRowAt(int(rowEditors_.size()) - 1);
  for (int i = 0; i < int(rows.size()); ++i) {
    if (i < rowEditors_.size()) rowEditors_[i]->setRow(rows[i]);
    else appendRow(rows[i]);
  }
}

void SaleCard::ensureBody() {
  if (body_) return;
  buildBody();
  loadEditors();
}

SaleRow SaleCard::blankRow() const {
  const QStringList& options = host_.categoryOptions();
  return {.category = options.isEmpty() ? QString() : options.first(), .taxPercentage = settings_.taxPercentage};
}

SaleRowEditor* SaleCard::appendRow(const SaleRow& row) {
  SaleRowEditor* editor = spareRows_.isEmpty() ? makeRowEditor() : spareRows_.takeLast();
  // The row first, then the options: a spare row lets go of the category it showed last.
  editor->setRow(row);
  editor->setCategories(host_.categoryOptions());
  editor->setWide(wide_);
  editor->setLoan(loan_);
  rowsBox_->addWidget(editor);
  // Shown now, not at the next turn of the event loop, so the card measures it at once. A row
  // made in a card not shown yet is not hidden: it shows with the card, laid out once at its size.
  if (editor->isHidden()) editor->show();
  rowEditors_.append(editor);
  return editor;
}

SaleRowEditor* SaleCard::makeRowEditor() {
  auto* editor = new SaleRowEditor(body_);
  editor->setRankingSource([this] { return itemRanking(); });
  connect(editor, &SaleRowEditor::edited, this, &SaleCard::rowEdited);
  connect(editor, &SaleRowEditor::suggestionPicked, this,
          [this, editor](const FormMemorySuggestion& suggestion) { pickSuggestion(editor, suggestion); });
  connect(editor, &SaleRowEditor::deleteRequested, this, [this, editor] {
    const int at = int(rowEditors_.indexOf(editor));
    if (at >= 0) spawn(deleteRow(at));
  });
  connect(editor, &SaleRowEditor::lastFieldSubmitted, this, [this, editor] {
    const int at = int(rowEditors_.indexOf(editor));
    if (at + 1 < rowEditors_.size()) rowEditors_[at + 1]->focusItem();
    else saveEdit_->setFocus(Qt::TabFocusReason);
  });
  return editor;
}

void SaleCard::removeRowAt(int index) {
  // Kept for the next row added: a card cleared after a save has its rows typed again at once,
  // and a row editor is a dozen widgets to make and delete. A spare row is out of the layout and
  // out of `rowEditors_`, so its signals (which look their row up there) do nothing.
  SaleRowEditor* editor = rowEditors_.takeAt(index);
  editor->hide();
  rowsBox_->removeWidget(editor);
  spareRows_.append(editor);
}

QList<SaleRow> SaleCard::rows() const {
  // A card never expanded has no editors: its rows are the stored lines.
  if (!body_) return holder_ ? SaleCardRules::rowsOf(holder_->sale(), SaleRow{}) : QList<SaleRow>();
  QList<SaleRow> rows;
  rows.reserve(rowEditors_.size());
  for (const SaleRowEditor* editor : rowEditors_) rows.append(editor->row());
  return rows;
}

void SaleCard::rowEdited() {
  if (!holder_ || !body_) return;
  const QDateTime chosen(dateField_->value(), QTime(timeField_->value().hour(), timeField_->value().minute()));
  const QDateTime shown = saleDate_.toLocal().toQDateTime();
  // The fields show minutes: the sale keeps its exact time until the user picks another.
  if (chosen != QDateTime(shown.date(), QTime(shown.time().hour(), shown.time().minute())))
    saleDate_ = DateTime::fromQDateTime(chosen);
  syncUnsavedFlag();
  refreshTotals();
}

void SaleCard::pickSuggestion(SaleRowEditor* editor, const FormMemorySuggestion& suggestion) {
  AppState& state = host_.services().state;
  const Item* item = SaleCardRules::inventoryItem(state.itemsView.items(), suggestion.value);
  const QString category = item && !item->category.trimmed().isEmpty() ? item->category
                                                                         : suggestion.category.value_or(QString());
  std::optional<QString> quantity;
  std::optional<QString> rate;
  if (!item) {
    if (suggestion.rate.value_or(0) > 0) rate = numberTextFixed2(*suggestion.rate);
  } else {
    quantity = SaleCardRules::quantityText(item->quantity);
    const std::optional<double> remembered =
        state.priceMemory.customerItemPrice(customerKeyFor(holder_->sale().customerId), item->itemId);
    rate = numberTextFixed2(remembered.value_or(item->price));
  }
  editor->applyPick(suggestion.value, category, quantity, rate);
  editor->focusQuantity();
}

void SaleCard::syncUnsavedFlag() {
  if (!holder_) return;
  const bool was = holder_->hasUnsaved;
  holder_->hasUnsaved = SaleCardRules::hasUnsaved(holder_->sale(), rows(), loan_);
  if (was && !holder_->hasUnsaved) host_.cardUnsavedCleared();
}

// ---- Operations without a write ----

void SaleCard::toggleExpanded() {
  if (!holder_) return;
  holder_->isExpanded = !holder_->isExpanded;
  refresh();
  // Folded with nothing typed, the page paints the card instead.
  host_.cardFoldChanged();
}

void SaleCard::enterEditMode() {
  if (!holder_ || settings_.readOnly() || !settings_.canUpdate) return;
  editing_ = true;
  refresh();
  if (body_ && !rowEditors_.isEmpty()) rowEditors_.first()->focusItem();
}

void SaleCard::addProduct() {
  if (!holder_ || settings_.readOnly() || isLocked()) return;
  ensureBody();
  SaleRowEditor* editor = appendRow(blankRow());
  syncUnsavedFlag();
  refresh();
  editor->focusItem();
}

void SaleCard::setLoan(bool loan) {
  if (!holder_ || isLocked()) return;
  loan_ = loan;
  syncUnsavedFlag();
  refresh();
}

bool SaleCard::isLocked() const {
  if (!holder_ || !editing_) return true;
  return isSavedSale(holder_->sale()) ? !settings_.canUpdate : !settings_.canCreate;
}

QColor SaleCard::accent() const { return SaleCardLooks::accentOf(loan_); }

QPushButton* SaleCard::creditButton() const { return toggle_ ? toggle_->chip(1) : nullptr; }

SuggestionRanking SaleCard::itemRanking() const {
  return host_.services().state.suggestionMemos.saleItemRankingFor(holder_->sale().customerId);
}

// ---- What the card shows ----

void SaleCard::refresh() {
  if (!holder_) return;
  if (holder_->isExpanded) ensureBody();
  if (body_) {
    refreshBody();
    // Only a change: a body never hidden is shown with the card, and showing it again here would
    // polish it and lay it out at once, at a size the card does not have yet.
    if (body_->isHidden() == holder_->isExpanded) body_->setVisible(holder_->isExpanded);
  }
  refreshHeader();
  refreshSummary();
  refreshTotals();
  arrange();
  update();
  emitHeightIfChanged();
}

void SaleCard::refreshBody() {
  const bool locked = isLocked();
  for (SaleRowEditor* editor : rowEditors_) {
    editor->setLocked(locked);
    editor->setDeletable(settings_.canDelete);
    editor->setLoan(loan_);
  }
  dateField_->setEnabled(!locked);
  timeField_->setEnabled(!locked);
  for (const int kind : {0, 1}) toggle_->chip(kind)->setEnabled(!locked);
  {
    // Showing the sale's own choice is no choice of the user's.
    const QSignalBlocker quiet(toggle_);
    toggle_->setCurrentIndex(loan_ ? 1 : 0);
  }
  // The sheets of the card's parts give each look; a part is polished again only when its look changed.
  ThemeStyle::setLookProperty(saveEdit_, kAccent, editing_ ? SaleCardLooks::accentName(loan_) : QStringLiteral("idle"));
  ThemeStyle::setLookProperty(grandTotal_, kAccent, SaleCardLooks::accentName(loan_));
  if (saveShowsEditing_ != editing_) {
    saveShowsEditing_ = editing_;
    saveEdit_->setText(editing_ ? SaleTexts::kSaveSale : SaleTexts::kEdit);
    saveEdit_->setIcon(Icons::icon(editing_ ? QStringLiteral("save") : QStringLiteral("edit"), Qt::white, 18));
  }
  add_->setVisible(!settings_.readOnly());
  add_->setEnabled(!locked);
  const QColor addColour = locked ? QColor(theme_colors::kGrey) : accent();
  if (addColour != addIconColour_) {
    addIconColour_ = addColour;
    add_->setIcon(Icons::icon(QStringLiteral("add_circle"), addColour, 30));
  }
  saveEdit_->setVisible(!settings_.readOnly() && (editing_ || settings_.canUpdate));
}

void SaleCard::refreshHeader() {
  const Sale& sale = holder_->sale();
  const QColor colour = accent();
  const bool expanded = holder_->isExpanded;
  const bool pending = WriteFrame::isPendingReviewRecord(sale);
  const bool pendingDelete = WriteFrame::isPendingDeleteRecord(sale);
  const bool staff = host_.services().auth.isQRUser();
  // Icons and styles are made only when the look changes: each costs a render or a restyle.
  const QString look =
      QStringLiteral("%1|%2|%3|%4|%5").arg(colour.name()).arg(expanded).arg(pending).arg(pendingDelete).arg(staff);
  if (look != headerLook_) {
    headerLook_ = look;
    paintHeaderLook(colour, expanded, pending, pendingDelete);
  }
  title_->setText(SaleTexts::kSalePrefix + QString::number(sale.receiptNo));
  date_->setText(formatDateTime(saleDate_));
  const bool inline_ = !expanded && wide_;
  if (inline_) ensureInlineParts();
  if (headerProducts_) {
    headerProducts_->setVisible(inline_);
    headerTotal_->setVisible(inline_);
    headerKind_->setVisible(inline_);
    headerSaved_->setVisible(inline_ && isSavedSale(sale));
    headerKind_->setText(loan_ ? SaleTexts::kCredit : SaleTexts::kCash);
  }
  if (inline_) {
    SaleCardLook look;
    SaleCardLooks::describeProducts(rows(), look);
    headerProducts_->setText(look.productsLine);
  }

  if (confirm_) {
    confirm_->setVisible(pending && !staff);
    restore_->setVisible(pending && !staff);
    chip_->setVisible(pending && staff);
  }
  deleteSale_->setVisible(!pending && settings_.canDelete && host_.services().state.writes().canEmployeeModify(sale));
}

void SaleCard::paintHeaderLook(const QColor& colour, bool expanded, bool pending, bool pendingDelete) {
  expand_->setIcon(Icons::icon(expanded ? QStringLiteral("expand_less") : QStringLiteral("expand_more"), colour, 24));
  expand_->setToolTip(expanded ? SaleTexts::kCollapse : SaleTexts::kExpand);
  expand_->setAccessibleName(expand_->toolTip());
  for (QLabel* label : {date_, headerKind_, headerTotal_, summaryKind_, summaryTotal_})
    if (label) ThemeStyle::setLookProperty(label, kAccent, SaleCardLooks::accentName(loan_));
  if (!pending) return;
  ensureReviewParts();
  confirm_->setIcon(Icons::icon(QStringLiteral("check_circle"), QColor(theme_colors::kGreen700), 20));
  confirm_->setToolTip(pendingDelete ? SaleTexts::kConfirmDeletion : SaleTexts::kConfirmEdit);
  confirm_->setAccessibleName(confirm_->toolTip());
  restore_->setIcon(Icons::icon(pendingDelete ? QStringLiteral("restore") : QStringLiteral("undo"),
                                QColor(theme_colors::kBlue700), 20));
  restore_->setToolTip(pendingDelete ? SaleTexts::kRestoreSale : SaleTexts::kRevertEdit);
  restore_->setAccessibleName(restore_->toolTip());
  chip_->setText(pendingDelete ? SaleTexts::kPendingDelete : SaleTexts::kPendingEdit);
  setChipRole(chip_, pendingDelete ? ChipRole::pendingDeletionRow : ChipRole::pendingRow);
}

void SaleCard::refreshSummary() {
  const bool shown = !holder_->isExpanded && !wide_;
  if (!shown) {
    if (summary_) summary_->hide();
    return;
  }
  ensureSummary();
  summary_->show();
  SaleCardLook look{.kind = loan_ ? SaleTexts::kCredit : SaleTexts::kCash, .saved = isSavedSale(holder_->sale())};
  SaleCardLooks::describeProducts(rows(), look);
  QStringList lines;
  const QFontMetrics metrics(summaryLines_->font());
  const int nameWidth = std::max(80, width() - 140);
  for (const SaleCardLook::Product& product : std::as_const(look.listed))
    lines << QStringLiteral("<tr><td>%1</td><td align=\"right\">%2</td></tr>")
                 .arg(metrics.elidedText(product.name, Qt::ElideRight, nameWidth).toHtmlEscaped(), product.quantity);
  summaryLines_->setText(QStringLiteral("<table width=\"100%\">") + lines.join(QString()) + QStringLiteral("</table>"));
  summaryLines_->setVisible(!lines.isEmpty());
  summaryMore_->setVisible(look.more > 0);
  summaryMore_->setText(QStringLiteral("+") + QString::number(look.more) + SaleTexts::kMoreSuffix);
  summaryKind_->setText(look.kindLine());
}

void SaleCard::refreshTotals() {
  if (!holder_) return;
  const QString total = numberTextFixed2(SaleCardRules::grandTotal(rows()));
  if (body_) grandTotal_->setText(SaleTexts::kTotal + QLatin1Char('\n') + total);
  if (headerTotal_) headerTotal_->setText(SaleTexts::kTotalPrefix + total);
  if (summary_) summaryTotal_->setText(total);
}

void SaleCard::arrange() {
  if (!body_) return;
  for (SaleRowEditor* editor : rowEditors_) editor->setWide(wide_);
  // Placing the footer again costs a layout of the card: only when the width class changed.
  if (footerWide_ == wide_) return;
  footerWide_ = wide_;
  auto* grid = static_cast<QGridLayout*>(footer_->layout());
  for (QWidget* part :
       {static_cast<QWidget*>(grandTotal_), static_cast<QWidget*>(add_), static_cast<QWidget*>(saveEdit_),
        static_cast<QWidget*>(receipt_), static_cast<QWidget*>(toggle_)}) {
    grid->removeWidget(part);
    footerLower_->removeWidget(part);
  }
  auto* dateRow = static_cast<QHBoxLayout*>(dateLine_->layout());
  dateRow->removeWidget(toggle_);
  for (int column = 0; column < grid->columnCount(); ++column) grid->setColumnStretch(column, 0);
  if (wide_) {
    dateRow->addWidget(toggle_);
    grid->addWidget(grandTotal_, 0, 0);
    grid->setColumnStretch(1, 1);
    grid->addWidget(receipt_, 0, 2);
    grid->addWidget(add_, 0, 3);
    grid->addWidget(saveEdit_, 0, 4);
  } else {
    grid->addWidget(grandTotal_, 0, 0);
    grid->setColumnStretch(1, 1);
    grid->addWidget(add_, 0, 3);
    grid->addWidget(toggle_, 0, 4);
    footerLower_->insertWidget(0, receipt_);
    footerLower_->addWidget(saveEdit_);
  }
}

void SaleCard::offerReceipt() {
  if (!holder_) return;
  const Sale& sale = holder_->sale();
  const QList<SaleLine> lines = isSavedSale(sale) ? SaleCardRules::liveLines(sale)
                                                               : SaleCardRules::previewLines(rows(), loan_, saleDate_);
  spawn(offerSaleReceipt(this, host_.services(),
                         {.sale = sale, .lines = lines, .customerName = host_.cardSettings().customerName,
                          .date = saleDate_}));
}

void SaleCard::resizeEvent(QResizeEvent* event) {
  EditorCard::resizeEvent(event);
  const bool wide = width() >= kWideFrom;
  if (wide == wide_ || !holder_) {
    wide_ = wide;
    return;
  }
  wide_ = wide;
  refreshHeader();
  refreshSummary();
  refreshTotals();
  arrange();
  emitHeightIfChanged();
}

bool SaleCard::eventFilter(QObject* watched, QEvent* event) {
  if (watched == header_ && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    toggleExpanded();
    return true;
  }
  return EditorCard::eventFilter(watched, event);
}

void SaleCard::paintEvent(QPaintEvent*) {
  const int status = holder_ ? holder_->sale().reviewStatus : 0;
  QColor tint;
  if (isPendingDelete(status)) {
    tint = QColor(theme_colors::kRed);
    tint.setAlphaF(0.06);
  } else if (isPendingEdit(status)) {
    tint = QColor(theme_colors::kOrange);
    tint.setAlphaF(0.07);
  }
  paintSurface(tint);
}
