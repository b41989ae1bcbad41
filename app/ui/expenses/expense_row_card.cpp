#include "ui/expenses/expense_row_card.h"

#include "base/formatting.h"
#include "base/number_text.h"
#include "state/app_state.h"
#include "ui/expenses/expense_link_picker.h"
#include "ui/expenses/expense_row_host.h"
#include "ui/expenses/expense_sheet.h"
#include "ui/expenses/expense_sheet_rules.h"
#include "ui/expenses/expense_texts.h"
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

QToolButton* rowToolButton(const QString& name, const QString& tip, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setToolTip(tip);
  button->setAccessibleName(tip);
  button->setIconSize(QSize(kRowIconSize, kRowIconSize));
  ThemeStyle::bareToolButton(button, theme_colors::kDividerLight, kRadiusSmall, kSpaceSmall);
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
  name_ = new MemoryTextField(this);
  name_->setObjectName(QStringLiteral("expenseName"));
  name_->setLabelText(ExpenseTexts::kName);
  name_->setMaxLength(100);
  value_ = new NumberField(NumberField::Kind::amount, this);
  value_->setObjectName(QStringLiteral("expenseValue"));
  value_->setPlaceholderText(ExpenseTexts::kValue);
  value_->setAccessibleName(ExpenseTexts::kValue);
  setFieldRole(value_, FieldRole::dense);
  selectTextOnEntry(value_);
  save_ = new QPushButton(this);
  save_->setObjectName(QStringLiteral("saveRowButton"));
  pressOnEnter(save_);
  linkLine_ = new QLabel(this);
  linkLine_->setObjectName(QStringLiteral("linkLine"));
  picker_ = new ExpenseLinkPicker(this);

  ExpenseSheet& sheet = host_.sheet();
  connect(fold_, &QToolButton::clicked, this, [this, &sheet] {
    if (const ExpenseRowPtr row = sheet.row(key_)) sheet.setExpanded(key_, !row->expanded);
  });
  connect(name_, &MemoryTextField::edited, this, [this, &sheet](const QString& text) { sheet.editName(key_, text); });
  connect(name_, &MemoryTextField::submitted, this, [this] { value_->setFocus(Qt::TabFocusReason); });
  connect(value_, &QLineEdit::textEdited, this, [this, &sheet](const QString& text) {
    sheet.editValue(key_, text);
    if (const ExpenseRowPtr row = sheet.row(key_); row && row->valueText != value_->text()) value_->setText(row->valueText);
  });
  connect(value_, &QLineEdit::returnPressed, this, [this] { host_.toggleSaved(key_); });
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

void ExpenseRowCard::bind(const QModelIndex& index) {
  const QString key = index.data(RecordListModel::IdRole).toString();
  const ExpenseRowPtr row = host_.sheet().row(key);
  if (!row) return;
  if (key != key_) name_->setSuggestions(host_.state().suggestionMemos.expenseNameMemorySuggestions());
  key_ = key;
  position_ = index.row() + 1;
  showRow(*row);
}

bool ExpenseRowCard::hasUnsavedInput() const {
  const ExpenseRowPtr row = host_.sheet().row(key_);
  return row && !row->isSaved && (!row->nameText.trimmed().isEmpty() || !row->valueText.trimmed().isEmpty());
}

void ExpenseRowCard::showRow(const ExpenseRow& row) {
  const bool wide = host_.isWide();
  arrange(wide);
  const ExpenseSheet::Rights rights = host_.sheet().rights();
  const bool locked = row.isSaved || !rights.create;
  saved_ = row.isSaved;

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
  ThemeStyle::textButton(date_, row.isSaved ? theme_colors::kMutedText : theme_colors::kOrange900, kWeightMedium,
                         kSpaceSmall, row.isSaved ? theme_colors::kMutedText : theme_colors::kOrange900);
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
  link_->setEnabled(row.isSaved && rights.create);
  delete_->setVisible(host_.mayDelete());

  name_->setVisible(open);
  value_->setVisible(open);
  save_->setVisible(open && rights.create);
  if (name_->text() != row.nameText) name_->setText(row.nameText);
  if (value_->text() != row.valueText) value_->setText(row.valueText);
  name_->setReadOnly(locked);
  value_->setReadOnly(locked);
  save_->setText(row.isSaved ? ExpenseTexts::kEdit : ExpenseTexts::kSaveRow);
  save_->setIcon(Icons::icon(row.isSaved ? QStringLiteral("edit") : QStringLiteral("save"),
                             row.isSaved ? QColor(theme_colors::kGrey700) : QColor(Qt::white), 18));
  if (row.isSaved)
    ThemeStyle::outlinedButton(save_, kRadiusMedium, theme_colors::kGrey700, theme_colors::kDivider,
                               theme_colors::kDisabledText);
  else
    ThemeStyle::filledButton(save_, kRadiusMedium, theme_colors::kDeepOrange, theme_colors::kBlueGreyDisabled,
                             QStringLiteral("8px 16px"));
  showLink(row);
  picker_->setVisible(row.pickerOpen);
  if (row.pickerOpen) picker_->present(row, std::as_const(host_.state()).purchases, rights.create);
  update();
  // The picker's list may have taken new entries: its layout first, then the card's.
  picker_->layout()->activate();
  emitHeightIfChanged();
}

void ExpenseRowCard::showLink(const ExpenseRow& row) {
  linkLine_->setVisible(row.isLinked() && !row.pickerOpen);
  if (!row.isLinked()) return;
  const QString text = (row.brokenLink ? ExpenseTexts::kBrokenLink : ExpenseTexts::kLinkedTo) + row.linkedPurchaseProduct;
  linkLine_->setText(text);
  linkLine_->setToolTip(row.brokenLink ? ExpenseTexts::kBrokenLinkTip : text);
  setTextRole(linkLine_, row.brokenLink ? TextRole::brokenLinkDetail : TextRole::linkDetail);
}

void ExpenseRowCard::arrange(bool wide) {
  if (arranged_ == int(wide)) return;
  arranged_ = int(wide);
  for (QWidget* widget : {static_cast<QWidget*>(fold_), static_cast<QWidget*>(title_), static_cast<QWidget*>(subtitle_),
                          static_cast<QWidget*>(date_), static_cast<QWidget*>(receipt_), static_cast<QWidget*>(link_),
                          static_cast<QWidget*>(delete_), static_cast<QWidget*>(name_), static_cast<QWidget*>(value_),
                          static_cast<QWidget*>(save_), static_cast<QWidget*>(linkLine_), static_cast<QWidget*>(picker_)})
    grid_->removeWidget(widget);
  for (int column = 0; column < 8; ++column) grid_->setColumnStretch(column, 0);
  if (wide) {
    grid_->addWidget(fold_, 0, 0, 2, 1, Qt::AlignVCenter);
    grid_->addWidget(title_, 0, 1);
    grid_->addWidget(subtitle_, 1, 1);
    grid_->addWidget(date_, 0, 2, 2, 1, Qt::AlignVCenter);
    grid_->addWidget(receipt_, 0, 3, 2, 1, Qt::AlignVCenter);
    grid_->addWidget(link_, 0, 4, 2, 1, Qt::AlignVCenter);
    grid_->addWidget(delete_, 0, 5, 2, 1, Qt::AlignVCenter);
    grid_->addWidget(name_, 2, 0, 1, 6);
    grid_->addWidget(value_, 3, 0, 1, 6);
    grid_->addWidget(save_, 4, 0, 1, 6);
    grid_->addWidget(linkLine_, 5, 0, 1, 6);
    grid_->addWidget(picker_, 6, 0, 1, 6);
    grid_->setColumnStretch(1, 1);
  } else {
    grid_->addWidget(receipt_, 0, 0);
    grid_->addWidget(link_, 1, 0);
    grid_->addWidget(delete_, 2, 0, Qt::AlignTop);
    grid_->addWidget(name_, 0, 1);
    grid_->addWidget(value_, 1, 1);
    grid_->addWidget(date_, 2, 1, Qt::AlignLeft);
    grid_->addWidget(save_, 3, 1);
    grid_->addWidget(linkLine_, 4, 0, 1, 2);
    grid_->addWidget(picker_, 5, 0, 1, 2);
    grid_->setColumnStretch(1, 1);
  }
}

bool ExpenseRowCard::event(QEvent* event) {
  const bool handled = EditorCard::event(event);
  if (event->type() == QEvent::LayoutRequest) emitHeightIfChanged();
  return handled;
}

void ExpenseRowCard::paintEvent(QPaintEvent* event) {
  EditorCard::paintEvent(event);
  paintSurface(saved_ ? QColor() : QColor(theme_colors::kOrange50));
}
