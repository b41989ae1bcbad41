#pragma once

// "Delete Item?": the item's name, a light-red box naming the sale lines that go with it (when
// there are any), and the warning that this cannot be undone. "Delete" accepts, "Cancel" rejects.

#include <QDialog>

class DeleteItemDialog : public QDialog {
  Q_OBJECT

public:
  DeleteItemDialog(const QString& itemName, int linkedSaleLines, QWidget* parent = nullptr);
};
