/*
 * Shows one expense row and sends the user's input back under the row's key. The constructor
 * builds the widgets once; bind() then points the card at a row and showRow() sets them from it,
 * so one card can serve different rows in turn. The click and edit handlers read key_ when they
 * fire, not when they are connected, and so act on the row bound at that moment. Typing, folding
 * and linking go straight to the sheet, while saving, dating, sharing and deleting go through the
 * host. A field's index in the row's field table ties together its box, its text and its grid
 * cell.
 */
#include "ui/expenses/expense_row_card.h"

#include "base/formatting.h"
#include "base/number_text.h"
#include "state/app_state.h"
#include "ui/expenses/expense_link_picker.h"
#include "ui/expenses/expense_row_fields.h"
#include "ui/expenses/expense_row_host.h"
#include "ui/expenses/expense_sheet.h"
#include "ui/expenses/expense_sheet_rules.h"
#include "ui/expenses/expense_texts.h"
#include "ui/kit/button_roles.h"
#include "ui/kit/field_keys.h"
#include "ui/kit/field_roles.h"
#include "ui/kit/icons.h"
#include "ui/kit/keyboard_rules.h"
#include "ui/kit/memory_text_field.h"
#include "ui/kit/number_field.h"
#include "ui/kit/record_list_model.h"
#include "ui/kit/text_roles.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"
#include "ui/kit/theme_styles.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using namespace theme_metrics;
constexpr int kRowIconSize = 22;

// The tip doubles as the accessible name, since the button carries only an icon. The fold button
// starts with an empty one and gets its words in showRow().
QToolButton* rowToolButton(const QString& name, const QString& tip, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setToolTip(tip);
  button->setAccessibleName(tip);
  button->setIconSize(QSize(kRowIconSize, kRowIconSize));
  setButtonRole(button, ButtonRole::rowIcon);
  return button;
}

}  // namespace

ExpenseRowCard::ExpenseRowCard(ExpenseRowHost& host, QWidget* parent) : EditorCard(parent), host_(host) {
  setObjectName(QStringLiteral("expenseRowCard"));
  grid_ = new QGridLayout(this);
  grid_->setContentsMargins(kSpaceLarge, kSpaceMedium, kSpaceLarge, kSpaceMedium);
  grid_->setHorizontalSpacing(kSpaceMedium);
  grid_->setVerticalSpacing(kSpaceSmall);

  fold_ = rowToolButton(QStringLiteral("foldButton"), QString(), this);
  title_ = new QLabel(this);
  title_->setObjectName(QStringLiteral("rowTitle"));
  setTextRole(title_, TextRole::bodyStrong);
  subtitle_ = new QLabel(this);
  subtitle_->setObjectName(QStringLiteral("rowSubtitle"));
  setTextRole(subtitle_, TextRole::caption);
  date_ = new QPushButton(this);
  date_->setObjectName(QStringLiteral("rowDateTime"));
  date_->setFlat(true);
  receipt_ = rowToolButton(QStringLiteral("receiptButton"), ExpenseTexts::kGenerateReceipt, this);
  link_ = rowToolButton(QStringLiteral("linkButton"), ExpenseTexts::kLinkToPurchase, this);
  delete_ = rowToolButton(QStringLiteral("deleteButton"), ExpenseTexts::kDelete, this);
  delete_->setIcon(Icons::icon(QStringLiteral("delete"), QColor(theme_colors::kRed700), kRowIconSize));
  const auto& fields = expenseRowFields().fields;
  // Kept as long as the table, so that one index serves both. Name and value come first and have
  // boxes; the other entries stay null, and loops over boxes_ have to skip them. The name box must
  // come out of this loop, as bind() uses name_ unchecked.
  boxes_.resize(fields.size());
  for (std::size_t at = 0; at < fields.size(); ++at)
    if (fields[at].hasEditor()) boxes_[at] = makeEditor(at);
  save_ = new QPushButton(this);
  save_->setObjectName(QStringLiteral("saveRowButton"));
  pressOnEnter(save_);
  linkLine_ = new QLabel(this);
  linkLine_->setObjectName(QStringLiteral("linkLine"));
  picker_ = new ExpenseLinkPicker(this);

  // The handlers below keep a reference to this sheet object for the card's whole life, so the
  // host must go on returning the same sheet and keep it alive as long as its cards can fire.
  ExpenseSheet& sheet = host_.sheet();
  connect(fold_, &QToolButton::clicked, this, [this, &sheet] {
    if (const ExpenseRowPtr row = sheet.row(key_)) sheet.setExpanded(key_, !row->expanded);
  });
  connect(save_, &QPushButton::clicked, this, [this] { host_.toggleSaved(key_); });
  connect(date_, &QPushButton::clicked, this, [this] { host_.pickDateTime(key_); });
  connect(receipt_, &QToolButton::clicked, this, [this] { host_.shareRow(key_); });
  connect(link_, &QToolButton::clicked, this, [this, &sheet] { sheet.togglePicker(key_); });
  connect(delete_, &QToolButton::clicked, this, [this] { host_.deleteRow(key_); });
  connect(picker_, &ExpenseLinkPicker::partyChosen, this,
          [this, &sheet](const QString& party) { sheet.choosePickerParty(key_, party); });
  connect(picker_, &ExpenseLinkPicker::partyCleared, this, [this, &sheet] { sheet.choosePickerParty(key_, QString()); });
  connect(picker_, &ExpenseLinkPicker::purchaseRowChosen, this,
          [this, &sheet](const QString& purchaseId, const QString& product, const QString& lineId) {
            sheet.link(key_, purchaseId, product, lineId);
          });
  connect(picker_, &ExpenseLinkPicker::unlinkRequested, this, [this, &sheet] { sheet.unlink(key_); });
}

// Besides returning the box it sets name_ or value_. There is one member for each kind, so a
// second text or amount field in the table would overwrite the pointer to the first. The amount
// case leaves the switch and is built below it.
QWidget* ExpenseRowCard::makeEditor(std::size_t at) {
  const RowEditor<ExpenseRow>& editor = expenseRowFields().fields[at].editor;
  ExpenseSheet& sheet = host_.sheet();
  switch (editor.kind) {
    case RowEditorKind::text:
      name_ = new MemoryTextField(this);
      name_->setObjectName(QStringLiteral("expenseName"));
      name_->setLabelText(editor.caption);
      name_->setMaxLength(100);
      connect(name_, &MemoryTextField::edited, this,
              [this, &sheet](const QString& text) { sheet.editName(key_, text); });
      connect(name_, &MemoryTextField::submitted, this, [this, at] { enterPressedIn(at); });
      return name_;
    case RowEditorKind::choice:
    case RowEditorKind::quantity:
      // The expense row has neither.
      return nullptr;
    case RowEditorKind::amount:
      break;
  }
  value_ = new NumberField(NumberField::Kind::amount, this);
  value_->setObjectName(QStringLiteral("expenseValue"));
  value_->setPlaceholderText(editor.caption);
  value_->setAccessibleName(editor.caption);
  setFieldRole(value_, FieldRole::dense);
  selectTextOnEntry(value_);
  // The sheet keeps a value within bounds: the field shows what the row took.
  connect(value_, &QLineEdit::textEdited, this, [this, &sheet, text = editor.text](const QString& typed) {
    sheet.editValue(key_, typed);
    // The row is looked up again after the edit to see what it kept. Programmatic setText() does
    // not emit textEdited, so the correction does not call this handler again; equal text is left
    // alone because setting it would move the cursor to the end.
    if (const ExpenseRowPtr row = sheet.row(key_); row && (*row).*text != value_->text()) value_->setText((*row).*text);
  });
  connect(value_, &QLineEdit::returnPressed, this, [this, at] { enterPressedIn(at); });
  return value_;
}

// With the present table, Enter in the name (0) moves to the value (1). Enter in the value finds
// only null boxes after it and falls through to the save.
void ExpenseRowCard::enterPressedIn(std::size_t at) {
  for (std::size_t next = at + 1; next < boxes_.size(); ++next)
    if (boxes_[next]) {
      boxes_[next]->setFocus(Qt::TabFocusReason);
      return;
    }
  host_.toggleSaved(key_);
}

void ExpenseRowCard::bind(const QModelIndex& index) {
  const QString key = index.data(RecordListModel::IdRole).toString();
  const ExpenseRowPtr row = host_.sheet().row(key);
  // A key the sheet does not know leaves the card showing its former row.
  if (!row) return;
  // The page binds the same row again after each reported edit, so the suggestions are loaded only
  // when the card changes rows. The comparison has to come before key_ is overwritten.
  if (key != key_) name_->setSuggestions(host_.state().suggestionMemos.expenseNameMemorySuggestions());
  key_ = key;
  // Counts from 1 for the title: the row at index 1 is called "Row 2" while it has no name.
  position_ = index.row() + 1;
  showRow(*row);
}

// A blank row does not count as input, nor does a saved one. A row opened with Edit counts as soon
// as it holds something, even if nothing was changed.
bool ExpenseRowCard::hasUnsavedInput() const {
  const ExpenseRowPtr row = host_.sheet().row(key_);
  return row && !row->isSaved && !ExpenseSheetRules::isBlank(*row);
}

void ExpenseRowCard::showRow(const ExpenseRow& row) {
  const bool wide = host_.isWide();
  // Places the widgets for the current width before any of them is filled or shown, so the height
  // reported at the end belongs to the right layout.
  arrange(wide);
  const ExpenseSheet::Rights rights = host_.sheet().rights();
  // Without the right to create, an unsaved row is locked as well: its date and fields can be read
  // but not changed.
  const bool locked = row.isSaved || !rights.create;
  saved_ = row.isSaved;

  // A narrow card has no fold button, so it ignores `expanded` and is always open.
  const bool open = !wide || row.expanded;
  fold_->setVisible(wide);
  fold_->setIcon(Icons::icon(row.expanded ? QStringLiteral("expand_less") : QStringLiteral("expand_more"),
                             QColor(theme_colors::kMutedText), kRowIconSize));
  const QString fold = row.expanded ? QStringLiteral("Collapse") : QStringLiteral("Expand");
  fold_->setToolTip(fold);
  fold_->setAccessibleName(fold);
  title_->setVisible(wide);
  subtitle_->setVisible(wide);
  title_->setText(row.nameText.isEmpty() ? ExpenseTexts::kRow + QString::number(position_) : row.nameText);
  subtitle_->setText(ExpenseTexts::kValuePrefix + numberTextFixed2(ExpenseSheetRules::valueOf(row.valueText)));
  date_->setText((wide ? QString() : ExpenseTexts::kDateTimePrefix) + formatDateTime(row.dateTime));
  date_->setEnabled(!locked);
  setButtonRole(date_, row.isSaved ? ButtonRole::expenseDateSaved : ButtonRole::expenseDateUnsaved);
  receipt_->setIcon(Icons::icon(wide ? QStringLiteral("receipt") : QStringLiteral("share"),
                                QColor(theme_colors::kOrange900), kRowIconSize));
  link_->setIcon(Icons::icon(row.isLinked() ? QStringLiteral("link") : QStringLiteral("link_off"),
                             QColor(row.brokenLink  ? theme_colors::kRed700
                                    : row.isLinked() ? theme_colors::kBlue800
                                                     : theme_colors::kGrey700),
                             kRowIconSize));
  const QString linkTip =
      row.isLinked() ? ExpenseTexts::kLinkedTip + row.linkedPurchaseProduct : ExpenseTexts::kLinkToPurchase;
  link_->setToolTip(linkTip);
  link_->setAccessibleName(linkTip);
  // The reverse of the fields: linking works on a saved row, editing on an unsaved one. Both need
  // the right to create.
  link_->setEnabled(row.isSaved && rights.create);
  // Asks the host each time the row is shown, so a changed permission takes effect at the next
  // rebind.
  delete_->setVisible(host_.mayDelete());

  const auto& fields = expenseRowFields().fields;
  for (std::size_t at = 0; at < boxes_.size(); ++at) {
    // This test must stay ahead of the next line: a field without a box names no text member in
    // the table, and reading through that null member pointer would be undefined.
    if (!boxes_[at]) continue;
    const QString& text = row.*fields[at].editor.text;
    boxes_[at]->setVisible(open);
    if (boxes_[at] == name_) {
      // Also runs while the user types, through the page's rebind after an edit. Writing back the
      // same text could disturb the cursor, so only a different text is set.
      if (name_->text() != text) name_->setText(text);
      name_->setReadOnly(locked);
    } else {
      // The cast is unchecked. It holds because makeEditor() creates just two sorts of box, and
      // the name was handled above; a new kind of editor needs its own branch here.
      auto* number = static_cast<NumberField*>(boxes_[at]);
      if (number->text() != text) number->setText(text);
      number->setReadOnly(locked);
    }
  }
  save_->setVisible(open && rights.create);
  save_->setText(row.isSaved ? ExpenseTexts::kEdit : ExpenseTexts::kSaveRow);
  save_->setIcon(Icons::icon(row.isSaved ? QStringLiteral("edit") : QStringLiteral("save"),
                             row.isSaved ? QColor(theme_colors::kGrey700) : QColor(Qt::white), 18));
  setButtonRole(save_, row.isSaved ? ButtonRole::expenseSaved : ButtonRole::expenseSave);
  showLink(row);
  picker_->setVisible(row.pickerOpen);
  // The picker is filled only while it is open, so a closed one may hold entries of an earlier
  // row.
  if (row.pickerOpen) picker_->present(row, host_.state().expensesView.purchases(), rights.create);
  update();
  // The picker's list may have taken new entries: its layout first, then the card's.
  picker_->layout()->activate();
  emitHeightIfChanged();
}

void ExpenseRowCard::showLink(const ExpenseRow& row) {
  linkLine_->setVisible(row.isLinked() && !row.pickerOpen);
  // An unlinked row only hides the label; its former text stays until a linked row is shown.
  if (!row.isLinked()) return;
  const QString text = (row.brokenLink ? ExpenseTexts::kBrokenLink : ExpenseTexts::kLinkedTo) + row.linkedPurchaseProduct;
  linkLine_->setText(text);
  linkLine_->setToolTip(row.brokenLink ? ExpenseTexts::kBrokenLinkTip : text);
  setTextRole(linkLine_, row.brokenLink ? TextRole::brokenLinkDetail : TextRole::linkDetail);
}

void ExpenseRowCard::arrange(bool wide) {
  // arranged_ starts at -1, which equals neither 0 nor 1, so the first call always lays the card
  // out. Later calls do work only when the form changes. Emptying the grid deletes its layout
  // items, not the widgets, which are then added again.
  if (arranged_ == int(wide)) return;
  arranged_ = int(wide);
  while (QLayoutItem* item = grid_->takeAt(0)) delete item;
  // Stretch belongs to the grid and outlives the items taken out, so it is cleared by hand. Eight
  // columns cover the six, 0 to 5, that the wide form uses.
  for (int column = 0; column < 8; ++column) grid_->setColumnStretch(column, 0);
  const auto& fields = expenseRowFields().fields;
  for (std::size_t at = 0; at < boxes_.size(); ++at) {
    if (!boxes_[at]) continue;
    // The table's cells and the fixed rows below share one grid. Wide, the fields take rows 2 and
    // 3, between the head line in rows 0 and 1 and the save button in row 4. Narrow, they take
    // rows 0 and 1 of column 1, above the date in row 2. A further field in the table means moving
    // the rows below down.
    const RowGridCell& cell = wide ? fields[at].editor.wide : fields[at].editor.narrow;
    grid_->addWidget(boxes_[at], cell.row, cell.column, 1, cell.columnSpan, cell.alignment);
  }
  if (wide) {
    grid_->addWidget(fold_, 0, 0, 2, 1, Qt::AlignVCenter);
    grid_->addWidget(title_, 0, 1);
    grid_->addWidget(subtitle_, 1, 1);
    grid_->addWidget(date_, 0, 2, 2, 1, Qt::AlignVCenter);
    grid_->addWidget(receipt_, 0, 3, 2, 1, Qt::AlignVCenter);
    grid_->addWidget(link_, 0, 4, 2, 1, Qt::AlignVCenter);
    grid_->addWidget(delete_, 0, 5, 2, 1, Qt::AlignVCenter);
    grid_->addWidget(save_, 4, 0, 1, 6);
    grid_->addWidget(linkLine_, 5, 0, 1, 6);
    grid_->addWidget(picker_, 6, 0, 1, 6);
    grid_->setColumnStretch(1, 1);
  } else {
    grid_->addWidget(receipt_, 0, 0);
    grid_->addWidget(link_, 1, 0);
    grid_->addWidget(delete_, 2, 0, Qt::AlignTop);
    grid_->addWidget(date_, 2, 1, Qt::AlignLeft);
    grid_->addWidget(save_, 3, 1);
    grid_->addWidget(linkLine_, 4, 0, 1, 2);
    grid_->addWidget(picker_, 5, 0, 1, 2);
    grid_->setColumnStretch(1, 1);
  }
}

bool ExpenseRowCard::event(QEvent* event) {
  // The base class handles the event first, so the height is compared after its own response to
  // the layout request.
  const bool handled = EditorCard::event(event);
  if (event->type() == QEvent::LayoutRequest) emitHeightIfChanged();
  return handled;
}

void ExpenseRowCard::paintEvent(QPaintEvent* event) {
  EditorCard::paintEvent(event);
  // Uses the flag kept by showRow(), so painting needs no lookup of the row. An unsaved row gets
  // the orange tint; a saved one passes an invalid colour, that is, none of its own.
  paintSurface(saved_ ? QColor() : QColor(theme_colors::kOrange50));
}
