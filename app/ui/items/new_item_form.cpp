/*
 * Builds the entry card for a new item and hands out what was typed as raw text; it parses and
 * saves nothing itself. The button and Enter in the price field both end in saveRequested, after
 * which the receiver reads the values through the getters. The chosen category lives in
 * selectedCategory_, apart from what the selector can show at the moment. Read-only and busy are
 * kept as two flags that together decide whether the button is enabled.
 */
#include "ui/items/new_item_form.h"

#include "access/permission_keys.h"
#include "base/number_text.h"
#include "ui/access/permission_gate.h"
#include "ui/items/item_page_rules.h"
#include "ui/items/item_texts.h"
#include "ui/kit/button_roles.h"
#include "ui/kit/field_keys.h"
#include "ui/kit/memory_text_field.h"
#include "ui/kit/surface_roles.h"
#include "ui/kit/text_roles.h"
#include "ui/kit/theme_metrics.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

MemoryTextField* numberField(const QString& label, const QString& objectName, QWidget* parent) {
  auto* field = new MemoryTextField(parent);
  field->setObjectName(objectName);
  field->setLabelText(label);
  // The same start value that clearAfterSave puts back.
  field->setText(QStringLiteral("0"));
  field->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  selectTextOnEntry(field->lineEdit());
  return field;
}

}  // namespace

NewItemForm::NewItemForm(PermissionService& permissions, QWidget* parent)
    : QFrame(parent), selectedCategory_(ItemTexts::kDefaultCategory) {
  setObjectName(QStringLiteral("newItemCard"));
  setSurfaceRole(this, SurfaceRole::card);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 12, 16, 16);
  layout->setSpacing(10);

  auto* heading = new QLabel(ItemTexts::kNewItem, this);
  setTextRole(heading, TextRole::sectionTitle);
  layout->addWidget(heading);

  name_ = new MemoryTextField(this);
  name_->setObjectName(QStringLiteral("itemNameField"));
  name_->setLabelText(ItemTexts::kItemName);
  name_->setMaxLength(100);

  auto* categoryBox = new QWidget(this);
  auto* categoryLayout = new QVBoxLayout(categoryBox);
  categoryLayout->setContentsMargins(0, 0, 0, 0);
  categoryLayout->setSpacing(4);
  auto* categoryLabel = new QLabel(ItemTexts::kCategory, categoryBox);
  QFont small = categoryLabel->font();
  small.setPixelSize(theme_metrics::kTextSmall);
  categoryLabel->setFont(small);
  category_ = new QComboBox(categoryBox);
  category_->setObjectName(QStringLiteral("categorySelector"));
  categoryLayout->addWidget(categoryLabel);
  categoryLayout->addWidget(category_);
  // Takes up spare height, so the label and selector stay at the top when the name field beside
  // them is taller.
  categoryLayout->addStretch();

  // The name takes most of the width, the category beside it.
  auto* nameRow = new QHBoxLayout;
  nameRow->setSpacing(12);
  // Stretch 3 to 2: of 512 pixels, 12 go to the spacing and the rest splits into about 300 and
  // 200.
  nameRow->addWidget(name_, 3);
  nameRow->addWidget(categoryBox, 2);
  layout->addLayout(nameRow);

  quantity_ = numberField(ItemTexts::kQuantity, QStringLiteral("quantityField"), this);
  price_ = numberField(ItemTexts::kPrice, QStringLiteral("priceField"), this);
  auto* numbers = new QHBoxLayout;
  numbers->setSpacing(12);
  numbers->addWidget(quantity_);
  numbers->addWidget(price_);
  layout->addLayout(numbers);

  add_ = new QPushButton(ItemTexts::kAddItem);
  add_->setObjectName(QStringLiteral("addItemButton"));
  add_->setCursor(Qt::PointingHandCursor);
  setButtonRole(add_, ButtonRole::itemAdd);
  layout->addWidget(new PermissionGate(permissions, PermissionKeys::kInventoryUpdate, add_, nullptr, this));

  connect(add_, &QPushButton::clicked, this, &NewItemForm::saveRequested);
  connect(name_, &MemoryTextField::suggestionSelected, this, &NewItemForm::fillFrom);
  connect(name_, &MemoryTextField::submitted, this, [this] { quantity_->setFocus(); });
  connect(quantity_, &MemoryTextField::submitted, this, [this] { price_->setFocus(); });
  // Enter does not pass through the button, so its disabled state would not stop a read-only
  // session here; the flag has to be checked.
  connect(price_, &MemoryTextField::submitted, this, [this] {
    if (!readOnly_) emit saveRequested();
  });
  // activated comes only from a choice by the user, so a fallback shown by showSelectedCategory
  // does not overwrite selectedCategory_. The text is kept and not the index, because a new option
  // list can move the entries.
  connect(category_, &QComboBox::activated, this, [this](int index) {
    selectedCategory_ = index >= 0 ? category_->itemText(index) : ItemTexts::kDefaultCategory;
  });
}

void NewItemForm::setSuggestions(const QList<FormMemorySuggestion>& suggestions) { name_->setSuggestions(suggestions); }

void NewItemForm::setCategoryOptions(const QStringList& options) {
  // An unchanged list is left alone, so repeated calls do not rebuild the selector.
  if (options == options_) return;
  options_ = options;
  // Keeps clearing and refilling from sending out passing selections. showSelectedCategory sets a
  // second blocker inside this one; on leaving, that one restores the blocked state it found, so
  // signals stay off until this method ends.
  const QSignalBlocker blocker(category_);
  category_->clear();
  category_->addItems(options_);
  showSelectedCategory();
}

void NewItemForm::showSelectedCategory() {
  const QSignalBlocker blocker(category_);
  // Falls back on the selector only. If "Paint" is chosen and the options lack it, "General" is
  // shown while selectedCategory_ and category() stay "Paint", and "Paint" is shown again once the
  // options hold it.
  category_->setCurrentText(ItemPageRules::shownCategory(options_, selectedCategory_));
}

void NewItemForm::setReadOnly(bool readOnly) {
  readOnly_ = readOnly;
  for (MemoryTextField* field : {name_, quantity_, price_}) field->setReadOnly(readOnly);
  category_->setEnabled(!readOnly);
  // Both setters store their own flag and work out the button from the two, so their order does
  // not matter: setBusy(false) on a read-only form leaves the button disabled.
  add_->setEnabled(!readOnly && !busy_);
}

void NewItemForm::setBusy(bool busy) {
  busy_ = busy;
  add_->setEnabled(!readOnly_ && !busy_);
}

QString NewItemForm::name() const { return name_->text(); }
QString NewItemForm::quantityText() const { return quantity_->text(); }
QString NewItemForm::priceText() const { return price_->text(); }

void NewItemForm::clearAfterSave() {
  name_->setText(QString());
  quantity_->setText(QStringLiteral("0"));
  price_->setText(QStringLiteral("0"));
}

void NewItemForm::fillFrom(const FormMemorySuggestion& suggestion) {
  name_->lineEdit()->setText(suggestion.value);
  name_->lineEdit()->setCursorPosition(int(suggestion.value.size()));
  // A suggestion with no category or a blank one leaves the current choice as it is.
  const QString category = suggestion.category.value_or(QString()).trimmed();
  if (!category.isEmpty()) {
    selectedCategory_ = category;
    showSelectedCategory();
  }
  // Only a rate above 0 replaces the price: 12.5 fills in "12.50", while a missing rate or 0 keeps
  // what the field holds.
  if (suggestion.rate && *suggestion.rate > 0) price_->setText(numberTextFixed2(*suggestion.rate));
  quantity_->setFocus();
}
