#pragma once

// "Edit Item": the item's name (read-only: items are not renamed), its category, quantity and
// price, prefilled from the item. Enter in Category goes on to Quantity, in Quantity to Price, and
// in Price saves like "Save". Entering Quantity or Price selects its value, so what is typed
// replaces it. "Cancel" closes with no change.

#include "records/item.h"

#include <QDialog>

class QLineEdit;

class EditItemDialog : public QDialog {
  Q_OBJECT

public:
  explicit EditItemDialog(const Item& item, QWidget* parent = nullptr);

  QString categoryText() const;
  QString quantityText() const;
  QString priceText() const;

  QLineEdit* nameField() const { return name_; }
  QLineEdit* categoryField() const { return category_; }
  QLineEdit* quantityField() const { return quantity_; }
  QLineEdit* priceField() const { return price_; }

private:
  QLineEdit* name_;
  QLineEdit* category_;
  QLineEdit* quantity_;
  QLineEdit* price_;
};
