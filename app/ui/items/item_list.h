#pragma once

// The list of live items under the search: one row per item, kept and updated in place by item
// id, or a grey message when there is nothing to list ("No items added yet." without any live
// item, "No items found." when the search leaves none).

#include "ui/items/item_row.h"

#include <QHash>
#include <QScrollArea>
#include <functional>

class QLabel;
class QVBoxLayout;

class ItemList : public QScrollArea {
  Q_OBJECT

public:
  // `permissions`, `snackBars` and `actions` must outlive the list.
  ItemList(PermissionService& permissions, SnackBarHost& snackBars, const ItemRowActions& actions,
           QWidget* parent = nullptr);

  // Lists the live ones of `items` that match `query` (a searchQuery), in their order.
  void showItems(const QList<Item>& items, const QString& query,
                 const std::function<ItemRowRights(const Item&)>& rightsOf);
  void setBusy(bool busy);

  // The rows shown, top to bottom.
  QList<ItemRow*> shownRows() const;
  ItemRow* rowOf(const QString& itemId) const { return rows_.value(itemId); }
  QString message() const;

private:
  PermissionService& permissions_;
  SnackBarHost& snackBars_;
  const ItemRowActions& actions_;
  QVBoxLayout* layout_;
  QLabel* message_;
  QHash<QString, ItemRow*> rows_;
  bool busy_ = false;
};
