/*
 * Carries user edits of the expense rows to the stored sheet and brings store changes back to the
 * rows. Edits change a row and emit a signal, while the flows that must persist call the save of
 * `sheet_`, which runs saveBody(): it first merges a newer stored copy, then builds the lines and
 * writes them. The coroutines touch members after an await only once a QPointer has shown that the
 * object still exists. The `writing_` flag and the copy last seen keep the sheet's own writes from
 * being merged back as foreign ones.
 */
#include "ui/expenses/expense_sheet.h"

#include "async/spawn.h"
#include "state/app_state.h"
#include "ui/expenses/expense_sheet_rules.h"
#include "ui/expenses/expense_texts.h"

#include <QPointer>
#include <QUuid>

ExpenseSheet::ExpenseSheet(AppState& state, Rights rights, QString staffUserId, QObject* parent)
    : QObject(parent),
      state_(state),
      rights_(rights),
      sheet_([this] { return saveBody(); }) {
  // The opened sheet is copied into `sheet_`, so later edits never touch the state's list.
  const QList<FactoryExpense>& sheets = state_.expensesView.sheets();
  // A staff user who may write works on a sheet of their own; one who may only read sees the first.
  const QString writer = rights_.create ? staffUserId : QString();
  if (const std::optional<qsizetype> at = ExpenseSheetRules::openingSheet(sheets, writer)) {
    sheet_.seen(sheets[*at]);
    stored_ = true;
    for (const ExpenseLine& line : sheet_.record().lines)
      if (!line.deleted) sheet_.rows().append(ExpenseSheetRules::rowFromLine(line));
  } else {
    startNewSheet();
  }
  markBrokenLinks();
  // The blank row comes after the stored ones are loaded, because addRow() starts a new sheet when
  // it finds no rows and would otherwise drop the one just opened.
  if (rights_.create) addRow();
  state_.purchasesVersion.addListener(this, [this] {
    markBrokenLinks();
    emit rowsChanged();
  });
  // Both guards matter: a removal of the last row writes without going through the save of
  // `sheet_`, so only `writing_` marks that change as the sheet's own.
  state_.expensesVersion.addListener(this, [this] {
    if (!writing_ && !sheet_.isSaving() && takeInNewer()) emit rowsChanged();
  });
}

// Clearing `stored_` together with the record makes saveBody() hold back the new sheet until it
// has a line to write.
void ExpenseSheet::startNewSheet() {
  sheet_.startAfresh(FactoryExpense::create(DateTime::now(), {}));
  stored_ = false;
}

const FactoryExpense* ExpenseSheet::heldSheet() const {
  for (const FactoryExpense& sheet : state_.expensesView.sheets())
    if (sheet.factoryExpenseId == sheet_.record().factoryExpenseId) return &sheet;
  return nullptr;
}

double ExpenseSheet::total() const { return ExpenseSheetRules::total(rows()); }

// ---- Rows ----

void ExpenseSheet::addRow() {
  if (!rights_.create) return;
  // With the last row gone the record may be a deleted sheet, so the new row must not join it.
  if (rows().isEmpty()) startNewSheet();
  auto row = std::make_shared<ExpenseRow>();
  row->key = QUuid::createUuid().toString(QUuid::WithoutBraces);
  row->dateTime = DateTime::now();
  row->expanded = true;
  sheet_.prepend(std::move(row));
  emit rowsChanged();
}

void ExpenseSheet::setExpanded(const QString& key, bool expanded) {
  const ExpenseRowPtr target = row(key);
  if (!target) return;
  // Opening a row folds the others first, so at most this one is open; folding a row leaves the
  // others as they are.
  if (expanded)
    for (const ExpenseRowPtr& other : rows()) other->expanded = false;
  target->expanded = expanded;
  emit rowsChanged();
}

// Works only on an unsaved row, and asks for no save: typed text reaches the store when the row is
// saved through toggleSaved().
void ExpenseSheet::editName(const QString& key, const QString& text) {
  const ExpenseRowPtr target = row(key);
  if (!target || target->isSaved || !rights_.create) return;
  target->nameText = text;
  emit rowEdited(key);
}

void ExpenseSheet::editValue(const QString& key, const QString& text) {
  const ExpenseRowPtr target = row(key);
  if (!target || target->isSaved || !rights_.create) return;
  target->valueText = ExpenseSheetRules::clampedValueText(text);
  emit rowEdited(key);
}

void ExpenseSheet::setDateTime(const QString& key, const DateTime& value) {
  const ExpenseRowPtr target = row(key);
  if (!target || target->isSaved || !rights_.create) return;
  target->dateTime = value;
  emit rowsChanged();
}

bool ExpenseSheet::mayLeave() {
  if (!ExpenseSheetRules::holdsUnsavedInput(rows())) return true;
  emit refused(ExpenseTexts::kSaveOrDelete);
  return false;
}

// ---- Links ----

void ExpenseSheet::togglePicker(const QString& key) {
  const ExpenseRowPtr target = row(key);
  if (!target || !rights_.create || !target->isSaved) return;
  // The chosen party is cleared both on opening and on closing, so the picker starts at the party
  // choice each time.
  target->pickerOpen = !target->pickerOpen;
  target->pickerParty.clear();
  emit rowsChanged();
}

void ExpenseSheet::choosePickerParty(const QString& key, const QString& partyName) {
  const ExpenseRowPtr target = row(key);
  if (!target || !rights_.create) return;
  target->pickerParty = partyName;
  emit rowsChanged();
}

// Saves at once, without a "Save Row". While a row is open for editing, that save still writes its
// old stored line, so the new link is stored only when the row itself is saved.
void ExpenseSheet::link(const QString& key, const QString& purchaseId, const QString& product, const QString& lineId) {
  const ExpenseRowPtr target = row(key);
  if (!target || !rights_.create) return;
  target->linkedPurchaseId = purchaseId;
  target->linkedPurchaseProduct = product;
  target->linkedPurchaseLineId = lineId;
  target->pickerOpen = false;
  target->pickerParty.clear();
  target->brokenLink = ExpenseSheetRules::isLinkBroken(*target, state_.expensesView.purchases());
  emit rowsChanged();
  spawnSave();
}

void ExpenseSheet::unlink(const QString& key) {
  const ExpenseRowPtr target = row(key);
  if (!target || !rights_.create) return;
  target->linkedPurchaseId.clear();
  target->linkedPurchaseProduct.clear();
  target->linkedPurchaseLineId.clear();
  target->brokenLink = false;
  target->pickerOpen = false;
  target->pickerParty.clear();
  emit rowsChanged();
  spawnSave();
}

// Recomputes the flag for the rows on screen from the current purchases, so a link can also turn
// whole again when its purchase row returns.
void ExpenseSheet::markBrokenLinks() {
  const QList<Purchase>& purchases = state_.expensesView.purchases();
  for (const ExpenseRowPtr& row : rows()) row->brokenLink = ExpenseSheetRules::isLinkBroken(*row, purchases);
}

// ---- Saving ----

void ExpenseSheet::spawnSave() { spawn(save()); }

Task<> ExpenseSheet::save() {
  QPointer<ExpenseSheet> self(this);
  // Named before the await: GCC 12 destroys a temporary made inside a co_await expression twice.
  Task<std::optional<QString>> saving = sheet_.save();
  const std::optional<QString> failure = co_await std::move(saving);
  if (self && failure) emit refused(*failure);
}

// Relies on isNews() answering false for a null copy, since `held` is dereferenced right after.
bool ExpenseSheet::takeInNewer() {
  const FactoryExpense* held = heldSheet();
  if (!sheet_.isNews(held)) return false;
  if (held->deleted) {
    // Deleted elsewhere: the rows on screen go into a new sheet when they are next saved.
    startNewSheet();
    // The stored lines belonged to the deleted sheet. Saved rows are written again from their
    // fields, while a row open for editing now counts as new and is left out until saved.
    for (const ExpenseRowPtr& row : rows()) row->stored.reset();
    return true;
  }
  sheet_.rows() = ExpenseSheetRules::mergedWithNewer(rows(), *held);
  sheet_.seen(*held);
  markBrokenLinks();
  return true;
}

Task<> ExpenseSheet::saveBody() {
  if (!rights_.create) co_return;
  // Must run before the lines are built: the merge replaces rows, and lines made earlier would
  // overwrite the newer copy with old content.
  if (takeInNewer()) emit rowsChanged();
  QList<ExpenseLine> lines = ExpenseSheetRules::linesToStore(rows());
  // A sheet without a saved row is not stored: opening the screen leaves nothing behind.
  if (!stored_ && lines.isEmpty()) co_return;
  // Rows can change during the await, so the lines are fixed here, and afterwards each row
  // remembers the line built for this write, not its later state.
  QList<std::pair<ExpenseRowPtr, ExpenseLine>> savedRows;
  for (const ExpenseRowPtr& row : rows())
    if (row->isSaved) savedRows.append({row, ExpenseSheetRules::lineFromRow(*row)});
  // A copy is written, so a failed write leaves the sheet's own record untouched.
  FactoryExpense expense = sheet_.record();
  expense.lines = std::move(lines);
  QPointer<ExpenseSheet> self(this);
  writing_ = true;
  try {
    // Named before the await: GCC 12 destroys a temporary made inside a co_await expression twice.
    Task<> writing = state_.expenseOperations.addFactoryExpense(std::move(expense));
    co_await std::move(writing);
  } catch (...) {
    // The flag must fall on failure too, or the expenses listener would ignore later changes from
    // elsewhere.
    if (self) writing_ = false;
    throw;
  }
  if (!self) co_return;
  writing_ = false;
  stored_ = true;
  if (const FactoryExpense* held = heldSheet()) sheet_.seen(*held);
  for (auto& [row, line] : savedRows) row->stored = line;
}

// The key is taken by value because a reference could dangle once the coroutine suspends.
Task<bool> ExpenseSheet::toggleSaved(QString key) {
  const ExpenseRowPtr target = row(key);
  if (!target || !rights_.create) co_return false;
  if (!target->isSaved) {
    if (const std::optional<QString> refusal = ExpenseSheetRules::saveRefusal(*target)) {
      emit refused(*refusal);
      co_return false;
    }
  }
  // The old state decides both flags: saving a row (false) gives saved and folded, "Edit" (true)
  // gives unsaved and open. The flip comes before the save because linesToStore() reads `isSaved`.
  const bool wasSaved = target->isSaved;
  target->isSaved = !wasSaved;
  target->expanded = wasSaved;
  if (wasSaved) target->pickerOpen = false;
  emit rowsChanged();
  QPointer<ExpenseSheet> self(this);
  Task<std::optional<QString>> saving = sheet_.save();
  const std::optional<QString> failure = co_await std::move(saving);
  if (!self) co_return false;
  if (failure) {
    // A row that did not reach the store is not shown as saved: it stays open for another try.
    if (!wasSaved) {
      target->isSaved = false;
      target->expanded = true;
      emit rowsChanged();
    }
    emit refused(*failure);
    co_return false;
  }
  co_return true;
}

// ---- Removal and Undo ----

Task<bool> ExpenseSheet::removeRow(QString key) {
  const qsizetype at = indexOf(key);
  if (at < 0 || !rights_.create) co_return false;
  const ExpenseRowPtr removed = sheet_.rows().takeAt(at);
  // Held before the first await, so the row can be put back whether the user undoes the removal or
  // the store refuses it.
  sheet_.hold({.row = removed, .index = at});
  emit rowsChanged();
  QPointer<ExpenseSheet> self(this);
  std::optional<QString> failure;
  // Unsaved rows count as well: if only a blank row remains, the stored sheet is saved with no
  // lines rather than deleted.
  if (!rows().isEmpty()) {
    Task<std::optional<QString>> saving = sheet_.save();
    failure = co_await std::move(saving);
  } else if (stored_) {
    writing_ = true;
    Task<std::optional<QString>> deletion =
        failureTextOf(state_.expenseOperations.deleteFactoryExpense(sheet_.record().factoryExpenseId));
    failure = co_await std::move(deletion);
    if (self && !failure) {
      writing_ = false;
      if (const FactoryExpense* held = heldSheet()) sheet_.seen(*held);
    }
  } else {
    // A sheet that never reached the store is only marked here, with nothing to delete there;
    // undo() clears the mark.
    sheet_.record().deleted = true;
  }
  if (!self) co_return false;
  if (failure) {
    writing_ = false;
    // Nothing is lost: the row goes back where it was.
    if (sheet_.held() && sheet_.held()->row == removed) sheet_.putBack(sheet_.takeHeld()->row, at);
    emit rowsChanged();
    emit refused(*failure);
    co_return false;
  }
  emit rowRemoved();
  co_return true;
}

// Taking the held row out first makes a second call find nothing and return. Links are checked
// again because purchases may have changed while the row was off the list.
Task<> ExpenseSheet::undo() {
  std::optional<AutosavingSheet<ExpenseSheetShape>::Held> held = sheet_.takeHeld();
  if (!held) co_return;
  // Rows may have gone meanwhile: the row goes back at its place, or last.
  sheet_.putBack(std::move(held->row), held->index);
  FactoryExpense& sheet = sheet_.record();
  if (sheet.deleted) {
    sheet.deleted = false;
    sheet.deletedAt.reset();
  }
  markBrokenLinks();
  emit rowsChanged();
  co_await save();
}
