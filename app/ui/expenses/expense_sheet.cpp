#include "ui/expenses/expense_sheet.h"

#include "async/spawn.h"
#include "state/app_state.h"
#include "ui/expenses/expense_sheet_rules.h"
#include "ui/expenses/expense_texts.h"
#include "flows/error_texts.h"

#include <QPointer>
#include <QUuid>

namespace {

// A save asked for by a sheet that may be gone by the time the queue runs it.
Task<> saveSheetIfAlive(QPointer<ExpenseSheet> sheet, std::function<Task<>(ExpenseSheet&)> body) {
  if (!sheet) co_return;
  co_await body(*sheet);
}

}  // namespace

ExpenseSheet::ExpenseSheet(AppState& state, Rights rights, QString staffUserId, QObject* parent)
    : QObject(parent),
      state_(state),
      rights_(rights),
      saves_([self = QPointer<ExpenseSheet>(this)] {
        return saveSheetIfAlive(self, [](ExpenseSheet& sheet) { return sheet.saveBody(); });
      }) {
  const QList<FactoryExpense>& sheets = state_.expensesView.sheets();
  // A staff user who may write works on a sheet of their own; one who may only read sees the first.
  const QString writer = rights_.create ? staffUserId : QString();
  if (const std::optional<qsizetype> at = ExpenseSheetRules::openingSheet(sheets, writer)) {
    sheet_ = sheets[*at];
    stored_ = true;
    lastSeen_ = sheet_.updatedAt;
    for (const ExpenseLine& line : sheet_.lines)
      if (!line.deleted) rows_.append(ExpenseSheetRules::rowFromLine(line));
  } else {
    startNewSheet();
  }
  markBrokenLinks();
  if (rights_.create) addRow();
  state_.purchasesVersion.addListener(this, [this] {
    markBrokenLinks();
    emit rowsChanged();
  });
  state_.expensesVersion.addListener(this, [this] {
    if (!writing_ && !saves_.isSaving() && takeInNewer()) emit rowsChanged();
  });
}

ExpenseRowPtr ExpenseSheet::row(const QString& key) const {
  const qsizetype at = indexOf(key);
  return at >= 0 ? rows_[at] : nullptr;
}

qsizetype ExpenseSheet::indexOf(const QString& key) const {
  for (qsizetype i = 0; i < rows_.size(); ++i)
    if (rows_[i]->key == key) return i;
  return -1;
}

void ExpenseSheet::startNewSheet() {
  sheet_ = FactoryExpense::create(DateTime::now(), {});
  stored_ = false;
  lastSeen_.reset();
}

const FactoryExpense* ExpenseSheet::heldSheet() const {
  for (const FactoryExpense& sheet : state_.expensesView.sheets())
    if (sheet.factoryExpenseId == sheet_.factoryExpenseId) return &sheet;
  return nullptr;
}

double ExpenseSheet::total() const { return ExpenseSheetRules::total(rows_); }

// ---- Rows ----

void ExpenseSheet::addRow() {
  if (!rights_.create) return;
  if (rows_.isEmpty()) startNewSheet();
  for (const ExpenseRowPtr& row : rows_) row->expanded = false;
  auto row = std::make_shared<ExpenseRow>();
  row->key = QUuid::createUuid().toString(QUuid::WithoutBraces);
  row->dateTime = DateTime::now();
  row->expanded = true;
  rows_.prepend(row);
  emit rowsChanged();
}

void ExpenseSheet::setExpanded(const QString& key, bool expanded) {
  const ExpenseRowPtr target = row(key);
  if (!target) return;
  if (expanded)
    for (const ExpenseRowPtr& other : rows_) other->expanded = false;
  target->expanded = expanded;
  emit rowsChanged();
}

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
  if (!ExpenseSheetRules::holdsUnsavedInput(rows_)) return true;
  emit refused(ExpenseTexts::kSaveOrDelete);
  return false;
}

// ---- Links ----

void ExpenseSheet::togglePicker(const QString& key) {
  const ExpenseRowPtr target = row(key);
  if (!target || !rights_.create || !target->isSaved) return;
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

void ExpenseSheet::markBrokenLinks() {
  const QList<Purchase>& purchases = state_.expensesView.purchases();
  for (const ExpenseRowPtr& row : rows_) row->brokenLink = ExpenseSheetRules::isLinkBroken(*row, purchases);
}

// ---- Saving ----

void ExpenseSheet::spawnSave() { spawn(save()); }

Task<> ExpenseSheet::save() {
  QPointer<ExpenseSheet> self(this);
  try {
    co_await saves_.request();
  } catch (const std::exception& error) {
    if (self) report(error);
  }
}

void ExpenseSheet::report(const std::exception& error) { emit refused(userErrorText(error, ErrorForm::messageOnly)); }

bool ExpenseSheet::takeInNewer() {
  const FactoryExpense* held = heldSheet();
  if (!held || !lastSeen_ || !(held->updatedAt > *lastSeen_)) return false;
  if (held->deleted) {
    // Deleted elsewhere: the rows on screen go into a new sheet when they are next saved.
    startNewSheet();
    for (const ExpenseRowPtr& row : rows_) row->stored.reset();
    return true;
  }
  rows_ = ExpenseSheetRules::mergedWithNewer(rows_, *held);
  sheet_ = *held;
  lastSeen_ = held->updatedAt;
  markBrokenLinks();
  return true;
}

Task<> ExpenseSheet::saveBody() {
  if (!rights_.create) co_return;
  if (takeInNewer()) emit rowsChanged();
  QList<ExpenseLine> lines = ExpenseSheetRules::linesToStore(rows_);
  // A sheet without a saved row is not stored: opening the screen leaves nothing behind.
  if (!stored_ && lines.isEmpty()) co_return;
  QList<std::pair<ExpenseRowPtr, ExpenseLine>> savedRows;
  for (const ExpenseRowPtr& row : rows_)
    if (row->isSaved) savedRows.append({row, ExpenseSheetRules::lineFromRow(*row)});
  FactoryExpense expense = sheet_;
  expense.lines = std::move(lines);
  QPointer<ExpenseSheet> self(this);
  writing_ = true;
  try {
    // Named before the await: GCC 12 destroys a temporary made inside a co_await expression twice.
    Task<> writing = state_.expenseOperations.addFactoryExpense(std::move(expense));
    co_await std::move(writing);
  } catch (...) {
    if (self) writing_ = false;
    throw;
  }
  if (!self) co_return;
  writing_ = false;
  stored_ = true;
  if (const FactoryExpense* held = heldSheet()) {
    sheet_ = *held;
    lastSeen_ = held->updatedAt;
  }
  for (auto& [row, line] : savedRows) row->stored = line;
}

Task<bool> ExpenseSheet::toggleSaved(QString key) {
  const ExpenseRowPtr target = row(key);
  if (!target || !rights_.create) co_return false;
  if (!target->isSaved) {
    if (const std::optional<QString> refusal = ExpenseSheetRules::saveRefusal(*target)) {
      emit refused(*refusal);
      co_return false;
    }
  }
  const bool wasSaved = target->isSaved;
  target->isSaved = !wasSaved;
  target->expanded = wasSaved;
  if (wasSaved) target->pickerOpen = false;
  emit rowsChanged();
  QPointer<ExpenseSheet> self(this);
  try {
    co_await saves_.request();
  } catch (const std::exception& error) {
    if (!self) co_return false;
    // A row that did not reach the store is not shown as saved: it stays open for another try.
    if (!wasSaved) {
      target->isSaved = false;
      target->expanded = true;
      emit rowsChanged();
    }
    report(error);
    co_return false;
  }
  co_return self != nullptr;
}

// ---- Removal and Undo ----

Task<bool> ExpenseSheet::removeRow(QString key) {
  const qsizetype at = indexOf(key);
  if (at < 0 || !rights_.create) co_return false;
  held_ = rows_.takeAt(at);
  heldIndex_ = at;
  const ExpenseRowPtr removed = held_;
  emit rowsChanged();
  QPointer<ExpenseSheet> self(this);
  try {
    if (!rows_.isEmpty()) {
      co_await saves_.request();
    } else if (stored_) {
      writing_ = true;
      Task<> deletion = state_.expenseOperations.deleteFactoryExpense(sheet_.factoryExpenseId);
      co_await std::move(deletion);
      if (self) writing_ = false;
      if (self)
        if (const FactoryExpense* held = heldSheet()) {
          sheet_ = *held;
          lastSeen_ = held->updatedAt;
        }
    } else {
      sheet_.deleted = true;
    }
  } catch (const std::exception& error) {
    if (!self) co_return false;
    writing_ = false;
    // Nothing is lost: the row goes back where it was.
    if (held_ == removed) {
      rows_.insert(std::min(heldIndex_, rows_.size()), removed);
      held_.reset();
      heldIndex_ = -1;
    }
    emit rowsChanged();
    report(error);
    co_return false;
  }
  if (!self) co_return false;
  emit rowRemoved();
  co_return true;
}

Task<> ExpenseSheet::undo() {
  if (!held_ || heldIndex_ < 0) co_return;
  // Rows may have gone meanwhile: the row goes back at its place, or last.
  rows_.insert(std::min(heldIndex_, rows_.size()), std::exchange(held_, nullptr));
  heldIndex_ = -1;
  if (sheet_.deleted) {
    sheet_.deleted = false;
    sheet_.deletedAt.reset();
  }
  markBrokenLinks();
  emit rowsChanged();
  co_await save();
}
