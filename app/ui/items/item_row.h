#pragma once

// One item of the list: a card tinted by the item's review status, with the name, the category
// and stock line (red and bold without stock), the price, the review controls of an item under
// review and the "Edit item" and "Delete item" buttons. It is updated in place as the item
// changes.

// moc of Qt 6.4 cannot parse the standard <concepts> header that the coroutine code pulls in;
// it needs nothing from it.
#ifndef Q_MOC_RUN
#include "async/task.h"
#endif
#include "records/item.h"

#include <QFrame>
#include <functional>
#include <optional>

class PermissionService;
class QLabel;
class QToolButton;
class ReviewControls;
class SnackBarHost;

// What the rows do, by item id.
struct ItemRowActions {
  std::function<void(const QString& itemId)> edit{};
  std::function<void(const QString& itemId)> remove{};
  // The review decisions, awaited by the review controls.
  std::function<Task<>(QString itemId)> confirm{};
  std::function<Task<>(QString itemId)> reject{};
  std::function<Task<>(QString itemId)> revert{};
};

// How the row may treat its item in this session.
struct ItemRowRights {
  // Not purchase-managed, the session may change it, and not under review.
  bool changeable = false;
  bool underReview = false;
  bool staffSession = false;
};

class ItemRow : public QFrame {
  Q_OBJECT

public:
  // `permissions`, `snackBars` and the actions must outlive the row.
  ItemRow(const QString& itemId, PermissionService& permissions, SnackBarHost& snackBars, const ItemRowActions& actions,
          QWidget* parent = nullptr);

  void showItem(const Item& item, const ItemRowRights& rights);
  // While another change runs, Edit and Delete take no press.
  void setBusy(bool busy);
  const QString& itemId() const { return itemId_; }

private:
  struct Look {
    int reviewStatus = 0;
    bool noStock = false;
  };

  QString itemId_;
  std::optional<Look> look_;
  QLabel* name_;
  QLabel* details_;
  QLabel* price_;
  ReviewControls* review_;
  QWidget* editSlot_;
  QWidget* deleteSlot_;
  QToolButton* edit_;
  QToolButton* delete_;
};
