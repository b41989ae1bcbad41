/*
 * Shows one expense sheet as a list of row cards and carries out what the cards ask for. The sheet
 * object holds the rows and its signals drive the page: a change to the set of rows refreshes the
 * model and rebinds the cards, while an edit inside a row rebinds that row's card and updates the
 * total. Cards call back through the host interface with a row key, and saving, sharing, dating
 * and deleting each run as a spawned coroutine. Those flows take the key by value, and the ones
 * that still need the page after an await first check through a QPointer that it exists.
 */
#include "ui/expenses/expense_page.h"

#include "access/permission_keys.h"
#include "access/permission_service.h"
#include "async/spawn.h"
#include "base/number_text.h"
#include "state/app_state.h"
#include "ui/expenses/expense_date_time_dialog.h"
#include "ui/expenses/expense_receipt_flow.h"
#include "ui/expenses/expense_row_card.h"
#include "ui/expenses/expense_sheet.h"
#include "ui/expenses/expense_sheet_rules.h"
#include "ui/expenses/expense_texts.h"
#include "ui/kit/dialog_presenter.h"
#include "ui/kit/editor_card_list.h"
#include "ui/kit/form_page_parts.h"
#include "ui/kit/keyboard_rules.h"
#include "ui/kit/memory_text_field.h"
#include "ui/kit/page_title_bar.h"
#include "ui/kit/record_list_model.h"
#include "ui/kit/snack_bar_host.h"
#include "ui/kit/text_roles.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"
#include "ui/kit/theme_styles.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <chrono>

namespace {

using namespace theme_metrics;
constexpr std::chrono::milliseconds kExpenseLeaveMessage{2000};
constexpr std::chrono::milliseconds kExpenseUndoTime{4000};

// The constructor hands this result to the sheet once, so the sheet gets the permissions as they
// stood when the page was opened. mayDelete() asks the service anew on each call.
ExpenseSheet::Rights expenseRights(const PermissionService& permissions) {
  return {.create = permissions.hasPermission(PermissionKeys::kExpensesCreate),
          .remove = permissions.hasPermission(PermissionKeys::kExpensesDelete)};
}

}  // namespace

ExpensePage::ExpensePage(PageServices services, QWidget* parent) : Page(parent), s_(services) {
  setObjectName(QStringLiteral("expensePage"));
  sheet_ = new ExpenseSheet(s_.state, expenseRights(s_.permissions), s_.state.writes().staffUserIdOrEmpty(), this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  titleBar_ = new PageTitleBar(ExpenseTexts::kTitle, {.back = true}, this);
  layout->addWidget(titleBar_);

  model_ = new RecordListModel(RecordListModel::RowsBuilder([this] {
                                 RecordListModel::Rows rows;
                                 for (const ExpenseRowPtr& row : sheet_->rows()) rows.ids.append(row->key);
                                 // The card function outlives this builder call, so it holds its
                                 // own copy of the keys. For a row number outside the list,
                                 // value() gives an empty id instead of failing.
                                 const QStringList ids = rows.ids;
                                 rows.card = [ids](int row) { return RecordCard{.id = ids.value(row)}; };
                                 return rows;
                               }),
                               this);
  list_ = new EditorCardList([this](QWidget* parent) -> EditorCard* { return new ExpenseRowCard(*this, parent); }, this);
  list_->setObjectName(QStringLiteral("expenseRows"));
  list_->setModel(model_);
  list_->setHeightOf([this](const QModelIndex& index) { return estimatedHeight(index.row()); });
  empty_ = new QLabel(ExpenseTexts::kNoRows, this);
  empty_->setObjectName(QStringLiteral("noExpenseRows"));
  empty_->setAlignment(Qt::AlignCenter);
  empty_->setWordWrap(true);
  setTextRole(empty_, TextRole::emptyHint);
  bodies_ = new QStackedLayout;
  bodies_->addWidget(list_);
  bodies_->addWidget(empty_);
  auto* content = new QVBoxLayout;
  content->setContentsMargins(kSpaceLarge, kSpaceMedium, kSpaceLarge, 0);
  content->addLayout(bodies_, 1);
  layout->addLayout(content, 1);

  const FormPageParts::FootBar footer = FormPageParts::footBar(QStringLiteral("expenseFooter"), this);
  total_ = new QLabel(footer.bar);
  total_->setObjectName(QStringLiteral("expenseTotal"));
  setTextRole(total_, TextRole::cardHeading);
  addRow_ = FormPageParts::actionButton(QStringLiteral("add"), ExpenseTexts::kAddRow, ButtonRole::addExpenseRow,
                                        QStringLiteral("addRowButton"), footer.bar);
  // Set once from the sheet's rights. focusAfterToggle() relies on it: a hidden button is not
  // given the keyboard.
  addRow_->setVisible(sheet_->rights().create);
  footer.row->addWidget(total_);
  footer.row->addStretch(1);
  footer.row->addWidget(addRow_);
  layout->addWidget(footer.bar);

  connect(titleBar_, &PageTitleBar::backClicked, this, [this] {
    // When the sheet refuses, neither the sync is scheduled nor the close signal sent.
    // maybeLeave() asks the same question but schedules no sync.
    if (!sheet_->mayLeave()) return;
    s_.state.scheduleSyncAfterSave();
    emit closeRequested();
  });
  connect(addRow_, &QPushButton::clicked, this, [this] {
    sheet_->addRow();
    // Scrolls to the top row. value(0) yields a null pointer on an empty list, so first() is
    // called only when there is a row; otherwise an empty key is passed.
    list_->scrollToRecord(sheet_->rows().value(0) ? sheet_->rows().first()->key : QString());
  });
  connect(sheet_, &ExpenseSheet::rowsChanged, this, &ExpensePage::refreshRows);
  connect(sheet_, &ExpenseSheet::rowEdited, this, [this](const QString& key) {
    // A row out of view has no card, and the cast then gives null and the rebind is skipped. The
    // total is refreshed either way, since it counts rows without cards too.
    if (auto* card = qobject_cast<ExpenseRowCard*>(list_->cardOf(key))) card->bind(model_->index(model_->rowOf(key), 0));
    refreshTotal();
  });
  connect(sheet_, &ExpenseSheet::refused, this, [this](const QString& text) {
    // The text itself selects the duration: only the refusal to leave gets 2 seconds, so the sheet
    // has to send exactly that constant.
    s_.snackBars.showMessage(text, text == ExpenseTexts::kSaveOrDelete ? kExpenseLeaveMessage
                                                                       : SnackBarMessage::kDefaultDuration);
  });
  // Rows already in the sheet were there before the signals were connected, so the first filling
  // is done by hand. It has to come before the starting focus, which needs a card to exist.
  refreshRows();
  if (!sheet_->rows().isEmpty())
    if (auto* card = qobject_cast<ExpenseRowCard*>(list_->cardOf(sheet_->rows().first()->key)))
      setStartingFocus(this, card);
}

bool ExpensePage::mayDelete() const { return s_.permissions.hasPermission(PermissionKeys::kExpensesDelete); }

// Gives null both for an index outside the sheet and for a row that has no card at the moment.
ExpenseRowCard* ExpensePage::cardAt(int index) const {
  const ExpenseRowPtr row = sheet_->rows().value(index);
  return row ? qobject_cast<ExpenseRowCard*>(list_->cardOf(row->key)) : nullptr;
}

void ExpensePage::refreshRows() {
  // The model goes first: bind() reads its key from the model, so cards rebound before the refresh
  // would be matched against the old order of rows.
  model_->refresh();
  list_->rebindAll();
  bodies_->setCurrentWidget(sheet_->rows().isEmpty() ? static_cast<QWidget*>(empty_) : list_);
  refreshTotal();
}

void ExpensePage::refreshTotal() {
  total_->setText(ExpenseTexts::kTotal + numberTextFixed2(sheet_->total()));
}

// A rough height worked out from the row alone, without a card. A folded, linked row on a wide
// page gives 72 + 24 = 96; with its picker open, 336. A narrow page ignores the fold and starts
// from 200. A row number outside the sheet gives 72.
int ExpensePage::estimatedHeight(int row) const {
  const ExpenseRowPtr expense = sheet_->rows().value(row);
  if (!expense) return 72;
  int height = wide_ && !expense->expanded ? 72 : 200;
  if (expense->isLinked()) height += 24;
  if (expense->pickerOpen) height += 240;
  return height;
}

void ExpensePage::resizeEvent(QResizeEvent* event) {
  Page::resizeEvent(event);
  const bool wide = ExpenseSheetRules::isWide(event->size().width());
  // Cards depend only on which side of the width limit the page is, so they are rebound when that
  // changes and not on every resize step. wide_ starts as true, so a page that opens narrow
  // rebinds once.
  if (wide == wide_) return;
  wide_ = wide;
  list_->rebindAll();
}

Task<bool> ExpensePage::maybeLeave() {
  // Closed before the sheet is asked, so that a refusal it reports through its signal is not
  // closed along with the old message.
  s_.snackBars.closeMessage();
  co_return sheet_->mayLeave();
}

// ---- Row flows ----

void ExpensePage::toggleSaved(const QString& key) { spawn(toggleSavedFlow(key)); }

Task<> ExpensePage::toggleSavedFlow(QString key) {
  // Noted before the await, because the toggle can rebind or rearrange the cards and the focus
  // afterwards no longer tells where the user was.
  const bool keyboardOnRow = rowHoldsFocus(key);
  QPointer<ExpensePage> self(this);
  const bool toggled = co_await sheet_->toggleSaved(key);
  if (self && toggled && keyboardOnRow) self->focusAfterToggle(key);
}

bool ExpensePage::rowHoldsFocus(const QString& key) const {
  const QWidget* focus = QApplication::focusWidget();
  const QWidget* card = list_->cardOf(key);
  // isAncestorOf() is false for the widget itself, so a card that holds the focus directly needs
  // its own test.
  return focus && card && (card == focus || card->isAncestorOf(focus));
}

void ExpensePage::focusAfterToggle(const QString& key) {
  // Tries to put the cursor in a row's name and tells whether it did. A saved row is turned down,
  // which is how the two cases part: after Edit row `key` is unsaved and takes the focus, after a
  // save it is refused and the search goes on to the first blank row from the top.
  const auto typingInto = [this](const ExpenseRowPtr& row) {
    if (!row || row->isSaved) return false;
    // Only one row is open at a time on a wide sheet: the row waiting to be typed into opens.
    if (!row->expanded) sheet_->setExpanded(row->key, true);
    // Scrolling comes before the lookup, since a row outside the view has no card to find.
    list_->scrollToRecord(row->key);
    auto* card = qobject_cast<ExpenseRowCard*>(list_->cardOf(row->key));
    if (!card || !card->nameField()->isVisibleTo(card)) return false;
    card->nameField()->lineEdit()->setFocus(Qt::OtherFocusReason);
    return true;
  };
  if (typingInto(sheet_->row(key))) return;
  for (const ExpenseRowPtr& row : sheet_->rows())
    if (ExpenseSheetRules::isBlank(*row) && typingInto(row)) return;
  if (addRow_->isVisible()) addRow_->setFocus(Qt::OtherFocusReason);
}

void ExpensePage::shareRow(const QString& key) { spawn(shareFlow(key)); }

Task<> ExpensePage::shareFlow(QString key) {
  const ExpenseRowPtr row = sheet_->row(key);
  // The row can be gone by the time the request runs; then there is nothing to print.
  if (!row) co_return;
  ExpenseLine line = ExpenseSheetRules::lineFromRow(*row);
  // The receipt prints the row as it stands, saved or not, its name trimmed but not cut.
  line.name = row->nameText.trimmed();
  // The number goes in as read from the text. The row's field table would store no value at all
  // unless it is above 0.
  line.expenseValue = ExpenseSheetRules::valueOf(row->valueText);
  line.isSaved = row->isSaved;
  // Named before the await: GCC 12 destroys a temporary made inside a co_await expression twice.
  Task<> offering = offerExpenseReceipt(this, s_, std::move(line), sheet_->sheet().factoryExpenseId);
  co_await std::move(offering);
}

void ExpensePage::pickDateTime(const QString& key) { spawn(dateTimeFlow(key)); }

Task<> ExpensePage::dateTimeFlow(QString key) {
  const ExpenseRowPtr row = sheet_->row(key);
  // Checked here as well as on the card's button: a saved row keeps its date until it is opened
  // with Edit.
  if (!row || row->isSaved || !sheet_->rights().create) co_return;
  QPointer<ExpensePage> self(this);
  // The dialog is a child of the page, so it dies with it. The await can therefore end with either
  // pointer null, and both are tested before use.
  QPointer<ExpenseDateTimeDialog> dialog = new ExpenseDateTimeDialog(row->dateTime, this);
  const int answer = co_await s_.dialogs.show(dialog.data());
  if (!self || !dialog) co_return;
  const DateTime chosen = dialog->chosen();
  dialog->deleteLater();
  // The row is addressed by key again, because the sheet may have changed while the dialog was
  // open. Any answer but Accepted leaves the date alone.
  if (answer == QDialog::Accepted) sheet_->setDateTime(key, chosen);
}

void ExpensePage::deleteRow(const QString& key) { spawn(deleteFlow(key)); }

Task<> ExpensePage::deleteFlow(QString key) {
  QPointer<ExpensePage> self(this);
  Task<bool> removing = sheet_->removeRow(key);
  const bool removed = co_await std::move(removing);
  // Undo is offered only for a row that was really removed.
  if (!self || !removed) co_return;
  SnackBarMessage message{.text = ExpenseTexts::kRowDeleted,
                          .action = SnackBarAction{ExpenseTexts::kUndo, [self] {
                                                     // The action holds a guarded pointer, so pressing
                                                     // Undo after the page is gone does nothing.
                                                     if (self) self->undo();
                                                   }},
                          .duration = kExpenseUndoTime};
  s_.snackBars.showMessage(message);
}

void ExpensePage::undo() { spawn(sheet_->undo()); }
