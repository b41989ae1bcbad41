#pragma once

// The sales module's page: a Wholesale and a Retail tab chosen in a bar at the bottom (the choice
// remembered for a user who may sell). The Wholesale tab lists the wholesale customers, newest
// first, as painted cards (CustomerCards) with the search in the title bar; a customer is added,
// edited and deleted here, a staff user's pending change is decided by the owner on its card,
// and opening a customer asks for its sale form with the sale it opens on (the latest, or a new
// one for a user who may create sales).
//
// Every change is an operation of the business state, run one at a time (runBusy) with its
// refusal shown as a snack bar; the list follows the customers', sales' and permissions' changes
// in place, so the search, the current card and the scroll position stay.

#include "records/customer.h"
#include "records/sale.h"
#include "ui/kit/navigation_bar.h"
#include "ui/kit/record_list_page.h"
#include "ui/kit/page_services.h"
#include "ui/kit/record_list_model.h"
#include "ui/sales/customer_cards.h"
#include "ui/sales/retail_cards.h"

#include <QSet>

class AppState;
class AuthService;
class CustomerDialog;
class DialogPresenter;
class PageTitleBar;
class PermissionService;
class QCheckBox;
class QPushButton;
class QStackedWidget;
class RecordListPanel;
class ReviewDecisions;
class SaleFormPage;
class SnackBarHost;

class SalePage : public RecordListPage {
  Q_OBJECT

public:
  using Services = PageServices;
  enum Tab { wholesaleTab = 0, retailTab = 1 };

  explicit SalePage(Services services, QWidget* parent = nullptr);

  // The page's operations, as its controls run them.
  void chooseTab(int tab);
  Task<> addCustomer();
  Task<> editCustomer(QString customerId);
  Task<> deleteCustomer(QString customerId);
  void openCustomer(const QString& customerId);
  // The Retail tab: a row's own sale form, the "Add Retail Row" dialog, the multi-row switch.
  void openRetailRow(const QString& customerId, const QString& name, const QString& phone);
  Task<> addRetailRow();
  void setMultiRow(bool multiRow);
  // The walk-in form holds unsaved rows: leaving is refused, as on the form itself.
  Task<bool> maybeLeave() override;

  int currentTab() const;
  RecordListPanel* customerList() const { return recordList(); }
  NavigationBar* tabBar() const { return tabs_; }
  QPushButton* addRetailButton() const { return addRetail_; }
  // The Retail tab's switch, list and model: none until the tab is first shown.
  QCheckBox* multiRowSwitch() const { return multiRow_; }
  RecordListPanel* retailList() const { return retailList_; }
  RecordListModel* retailModel() const { return retailModel_; }
  // The walk-in sale form of the single-row Retail tab (none in multi-row mode).
  SaleFormPage* walkInForm() const { return walkIn_; }
  const Sale& walkInSeed() const { return retailSeed_; }

  // A sale form this page opened was left: its lists are built again, with the balances the
  // form's sales and payments changed.
  void saleFormLeft();

signals:
  // Open the sale form of a customer on `seed`: its latest sale, or a new unsaved one.
  void saleFormRequested(const Sale& seed);
  // Open a retail row's sale form (with quick sell) on `seed`.
  void retailFormRequested(const Sale& seed);

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  RecordListModel::Rows rows() const override;
  void act(const QString& customerId, const QString& action) override;
  Task<> addRecord() override { return addCustomer(); }
  // Each tab searches its own list.
  void search(const QString& text) override;
  void refreshControls() override;
  void refreshRights() override;
  Task<> addFlow();
  Task<> saveNewCustomer(CustomerDialog* dialog);
  Task<> editFlow(Customer customer);
  Task<> deleteFlow(Customer customer);
  Task<> decide(QString customerId, QString action);
  // ---- The Retail tab (sale_page_retail.cpp) ----
  QWidget* buildRetailPlace();
  void buildRetailBody();
  void buildMultiRowSwitch();
  void showRetailMode();
  void chooseWalkInSeed();
  RecordListModel::Rows retailRows() const;
  void actOnRetail(const QString& rowId, const QString& action);
  Task<> addRetailFlow();
  Task<> saveRetailRow(CustomerDialog* dialog);

  const CustomerCardIcons icons_;
  ReviewDecisions* decisions_;
  NavigationBar* tabs_ = nullptr;
  // The Retail tab: its seed sale, taken once; the walk-in form or the multi-row list.
  const RetailCardIcons retailIcons_;
  Sale retailSeed_;
  bool seedChosen_ = false;
  QSet<QString> expandedAgents_;
  // What each tab's search holds while the other tab shows.
  QString otherTabSearch_;
  QStackedWidget* retailBodies_ = nullptr;
  QWidget* walkInHolder_ = nullptr;
  SaleFormPage* walkIn_ = nullptr;
  RecordListModel* retailModel_ = nullptr;
  RecordListPanel* retailList_ = nullptr;
  QCheckBox* multiRow_ = nullptr;
  QPushButton* addRetail_ = nullptr;
};
