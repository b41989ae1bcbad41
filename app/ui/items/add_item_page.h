#pragma once

// The item page: items made by hand are created, edited and deleted here; items that purchases
// made are listed too but change only through purchases. Every change is an operation of the
// business state, which checks the permissions again; the page follows the items' change counter
// and the permission state and refreshes in place, so typed text and the focus stay.
//
// One change at a time: while a save, an edit or a delete runs (its dialog included), "Add Item",
// "Edit item" and "Delete item" take no press. A refused operation is shown as a snack bar.

#include "records/item.h"
#include "ui/items/item_row.h"
#include "ui/kit/page.h"

class AppState;
class AuthService;
class DialogPresenter;
class ItemList;
class ItemTitleBar;
class ItemTotalFooter;
class NewItemForm;
class PermissionService;
class SnackBarHost;

class AddItemPage : public Page {
  Q_OBJECT

public:
  // Every member must outlive the page.
  struct Services {
    AppState& state;
    PermissionService& permissions;
    const AuthService& auth;
    DialogPresenter& dialogs;
    SnackBarHost& snackBars;
  };

  explicit AddItemPage(Services services, QWidget* parent = nullptr);

  // Leaving by the system's Back: a synchronisation follows shortly, as after the back button.
  Task<bool> maybeLeave() override;

  // The page's operations, as its buttons run them.
  Task<> save();
  Task<> editItem(QString itemId);
  Task<> deleteItem(QString itemId);

  bool isBusy() const { return busy_; }
  ItemTitleBar* titleBar() const { return titleBar_; }
  NewItemForm* form() const { return form_; }
  ItemList* list() const { return list_; }
  ItemTotalFooter* footer() const { return footer_; }

signals:
  // The back button: the page's route should close.
  void closeRequested();

private:
  void refresh();
  ItemRowRights rightsOf(const Item& item) const;
  const Item* liveItem(const QString& itemId) const;
  void setBusy(bool busy);
  Task<> confirmReview(QString itemId);

  // How a refusal reads: an invalid argument by its message alone, or every refusal in full.
  enum class Refusal { argumentByMessage, fullText };
  // Awaits a change the page started busy: then the page is free again and a refusal is shown.
  // True when the change went through and the page is still there.
  Task<bool> perform(Task<> change, Refusal refusal);

  Services s_;
  ItemRowActions actions_;
  ItemTitleBar* titleBar_;
  NewItemForm* form_;
  ItemList* list_;
  ItemTotalFooter* footer_;
  QString query_;
  bool busy_ = false;
};
