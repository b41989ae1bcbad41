#pragma once

// The sale form's customer header: the name (or "Customer"), the sales agent when agents are on,
// and the customer's balance ("No pending" at 0; red while the customer owes, green otherwise).

#include "ui/kit/form_header.h"

class ElidedLabel;
class QLabel;

class SaleFormHeader : public FormHeader {
  Q_OBJECT

public:
  explicit SaleFormHeader(QWidget* parent = nullptr);

  // The header's looks, as rules of the application's sheet (ScreenRules).
  static QString sheetRules();

  void setCustomer(const QString& name, const QString& agentName);
  void setBalance(double balance);

  QLabel* balanceLabel() const { return balance_; }
  QLabel* agentLabel() const { return agent_; }

  // The balance as the header shows it: "No pending", or two decimals.
  static QString balanceText(double balance);

private:
  ElidedLabel* name_;
  QLabel* agent_;
  QLabel* balance_;
};
