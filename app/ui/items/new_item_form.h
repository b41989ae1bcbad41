#pragma once

// The card "New Item": the item name with the remembered names, the category selector, quantity
// and price side by side, and "Add Item" for sessions that may change the inventory.
//
// Keys: Enter in the name goes on to Quantity, in Quantity to Price, in Price asks to save;
// entering Quantity or Price selects its value, so typing replaces the "0".
// Picking a remembered name fills the form from it (its category, its rate as the price) and goes
// on to Quantity.

#include "domain/form_memory_suggestion.h"

#include <QFrame>
#include <QStringList>

class MemoryTextField;
class PermissionService;
class QComboBox;
class QPushButton;

class NewItemForm : public QFrame {
  Q_OBJECT

public:
  // `permissions` must outlive the form.
  explicit NewItemForm(PermissionService& permissions, QWidget* parent = nullptr);

  void setSuggestions(const QList<FormMemorySuggestion>& suggestions);
  // The categories offered; the selector keeps the chosen one while it is an option.
  void setCategoryOptions(const QStringList& options);
  // Read-only fields and no category choice for a session that may not change the inventory.
  void setReadOnly(bool readOnly);
  // While a save runs "Add Item" takes no second press.
  void setBusy(bool busy);

  QString name() const;
  QString category() const { return selectedCategory_; }
  QString quantityText() const;
  QString priceText() const;
  // After a save: empty name, quantity and price "0"; the category stays.
  void clearAfterSave();

  MemoryTextField* nameField() const { return name_; }
  MemoryTextField* quantityField() const { return quantity_; }
  MemoryTextField* priceField() const { return price_; }
  QComboBox* categorySelector() const { return category_; }
  QPushButton* addButton() const { return add_; }

signals:
  void saveRequested();

private:
  void fillFrom(const FormMemorySuggestion& suggestion);
  void showSelectedCategory();

  MemoryTextField* name_;
  QComboBox* category_;
  MemoryTextField* quantity_;
  MemoryTextField* price_;
  QPushButton* add_;
  QStringList options_;
  QString selectedCategory_;
  bool readOnly_ = false;
  bool busy_ = false;
};
