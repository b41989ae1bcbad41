#pragma once

// The item page: items made by hand are created, edited and deleted here; items that purchases
// made are listed too but change only through purchases. Every change is an operation of the
// business state, which checks the permissions again; the page follows the items' change counter
// and the permission state and refreshes in place, so typed text and the focus stay. The list is
// a record list of the kit: a model of item cards kept by item id (each change elsewhere repaints
// only the cards it changed), the search as a filter over it, and the cards' actions answered
// here by item id.
//
// One change at a time (runBusy): while a save, an edit or a delete runs (its dialog included),, "Add Item", "Edit item" and "Delete item" take no press. A refused operation is
// shown as a snack bar.

#include "records/item.h"
#include "ui/items/item_cards.h"
#include "ui/kit/page.h"
#include "ui/kit/page_services.h"
#include "ui/kit/record_list_model.h"


class AppState;
class AuthService;
class DialogPresenter;
class ItemTotalFooter;
class NewItemForm;
class PageTitleBar;
class PermissionService;
class ReviewDecisions;
class RecordListPanel;
class SnackBarHost;

class AddItemPage : public Page {
  Q_OBJECT

public:
  using Services = PageServices;

  explicit AddItemPage(Services services, QWidget* parent = nullptr);

  // Leaving by the system's Back: a synchronisation follows shortly, as after the back button.
  Task<bool> maybeLeave() override;

  // The page's operations, as its buttons run them.
  Task<> save();
  Task<> editItem(QString itemId);
  Task<> deleteItem(QString itemId);

  PageTitleBar* titleBar() const { return titleBar_; }
  NewItemForm* form() const { return form_; }
  RecordListPanel* list() const { return list_; }
  RecordListModel* model() const { return model_; }
  ItemTotalFooter* footer() const { return footer_; }

signals:
  // The back button: the page's route should close.
  void closeRequested();

private:
  void refresh();
  RecordListModel::Rows rows() const;
  // The session's rights with those of `item` filled in.
  ItemCardRights rightsOf(const Item& item, ItemCardRights session) const;
  void act(const QString& itemId, const QString& action);
  const Item* liveItem(const QString& itemId) const;
  void followBusy(bool busy);
  // The dialogs and the operations they lead to, run busy.
  Task<> editFlow(Item before);
  Task<> deleteFlow(QString itemId, QString name);
  // The owner's decision on an item under review; a refusal is shown in full.
  Task<> decide(QString itemId, QString action);
  Task<> confirmReview(QString itemId);

  Services s_;
  const ItemCardIcons icons_;
  RecordListModel* model_;
  PageTitleBar* titleBar_;
  NewItemForm* form_;
  RecordListPanel* list_;
  ItemTotalFooter* footer_;
  ReviewDecisions* decisions_;
};
