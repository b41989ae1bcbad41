/*
 * Builds a small form prefilled from an item and hands the entered values back as text. The item
 * is read only in the constructor and is neither kept nor changed. After the dialog closes, the
 * caller checks the result, reads the three text getters and turns them into an edited item, so no
 * number is parsed or checked here.
 */
#include "ui/items/edit_item_dialog.h"

#include "base/number_text.h"
#include "ui/items/item_texts.h"
#include "ui/kit/field_keys.h"
#include "ui/kit/form_button.h"
#include "ui/kit/text_roles.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"
#include "ui/kit/theme_styles.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The parent owns the field; the object name gives it a fixed handle for lookups and style sheets.
QLineEdit* field(const QString& objectName, const QString& text, QWidget* parent) {
  auto* edit = new QLineEdit(text, parent);
  edit->setObjectName(objectName);
  edit->setMinimumWidth(280);
  return edit;
}


}  // namespace

EditItemDialog::EditItemDialog(const Item& item, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("editItemDialog"));
  setWindowTitle(ItemTexts::kEditItem);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, 20, 24, 16);
  layout->setSpacing(12);
  auto* title = new QLabel(ItemTexts::kEditItem, this);
  setTextRole(title, TextRole::dialogTitle);
  layout->addWidget(title);

  name_ = field(QStringLiteral("editName"), item.name, this);
  // Read-only and not disabled, so the name can still be selected and copied.
  name_->setReadOnly(true);
  auto* helper = new QLabel(ItemTexts::kRenamingNotSupported, this);
  helper->setObjectName(QStringLiteral("editNameHelper"));
  setTextRole(helper, TextRole::hint);
  category_ = field(QStringLiteral("editCategory"), item.category, this);
  quantity_ = field(QStringLiteral("editQuantity"), numberText(item.quantity), this);
  price_ = field(QStringLiteral("editPrice"), numberText(item.price), this);
  // The input hint only chooses the layout of an on-screen keyboard. It does not stop other
  // characters typed on a real one, so the getters may return text that is not a number.
  for (QLineEdit* number : {quantity_, price_}) {
    number->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    selectTextOnEntry(number);
  }

  auto* form = new QFormLayout;
  form->setLabelAlignment(Qt::AlignLeft);
  form->addRow(ItemTexts::kItemName, name_);
  // The empty label puts the helper text in the field column, directly under the name it explains.
  form->addRow(QString(), helper);
  form->addRow(ItemTexts::kCategory, category_);
  form->addRow(ItemTexts::kQuantity, quantity_);
  form->addRow(ItemTexts::kPrice, price_);
  layout->addLayout(form);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* cancel = formButton(ItemTexts::kCancel, QStringLiteral("cancelButton"), this);
  auto* save = formButton(ItemTexts::kSave, QStringLiteral("saveButton"), this);
  buttons->addWidget(cancel);
  buttons->addWidget(save);
  layout->addLayout(buttons);

  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(save, &QPushButton::clicked, this, &QDialog::accept);
  // Enter moves on with the next value selected, also before the dialog's window is active.
  connect(category_, &QLineEdit::returnPressed, quantity_, [this] {
    quantity_->setFocus();
    quantity_->selectAll();
  });
  connect(quantity_, &QLineEdit::returnPressed, price_, [this] {
    price_->setFocus();
    price_->selectAll();
  });
  connect(price_, &QLineEdit::returnPressed, this, &QDialog::accept);
  // The name comes first but cannot be edited, so typing starts in the category.
  category_->setFocus();
}

// The getters return the text exactly as typed, neither trimmed nor parsed. They stay usable after
// the dialog has closed, for as long as the object exists, and AddItemPage::editFlow relies on
// that.
QString EditItemDialog::categoryText() const { return category_->text(); }
QString EditItemDialog::quantityText() const { return quantity_->text(); }
QString EditItemDialog::priceText() const { return price_->text(); }
