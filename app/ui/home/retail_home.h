#pragma once

// The home body of a user bound to one retail row: "Retail: " and the row's name, its sales total
// and pending balance, the "Add Sale" entry into its sale form, and its latest receipts. It
// follows the parties and customers counters and updates its widgets in place.

#include "records/sale.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class AppState;
class QLabel;
class RetailRecentActivity;
class RetailSaleBox;
class StatCard;

class RetailHome : public QWidget {
  Q_OBJECT

public:
  using OpenSaleForm = std::function<void(Sale seed)>;

  // `state` must outlive the widget; `openSaleForm` opens the sale form on a seed sale.
  RetailHome(AppState& state, OpenSaleForm openSaleForm, QWidget* parent = nullptr);

  // The bound row's customer id.
  void setCustomerId(const QString& customerId);
  const QString& customerId() const { return customerId_; }
  void refresh();
  // Opens the sale form on the row's latest sale, or on a new one with the next receipt number.
  void openRetailSale();

  QLabel* heading() const { return heading_; }
  QLabel* recentHeading() const { return recentHeading_; }
  StatCard* totalCard() const { return total_; }
  StatCard* pendingCard() const { return pending_; }
  RetailSaleBox* saleBox() const { return saleBox_; }
  RetailRecentActivity* recentActivity() const { return recent_; }

private:
  AppState& state_;
  OpenSaleForm openSaleForm_;
  QString customerId_;
  QLabel* heading_;
  StatCard* total_;
  StatCard* pending_;
  RetailSaleBox* saleBox_;
  QLabel* recentHeading_;
  RetailRecentActivity* recent_;
};
