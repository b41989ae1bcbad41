#pragma once

// A customer's separate payment as one line of the sale form's list, between the sale cards by
// date: "Payment", its date, method and amount.

#include "records/customer_payment.h"
#include "ui/kit/editor_card.h"

#include <functional>
#include <optional>

class QLabel;

class PaymentEntryCard : public EditorCard {
  Q_OBJECT

public:
  // The payment behind a list row's id, if the row is one.
  using PaymentOf = std::function<std::optional<CustomerPayment>(const QString& entryId)>;

  explicit PaymentEntryCard(PaymentOf paymentOf, QWidget* parent = nullptr);
  void bind(const QModelIndex& index) override;

  QLabel* amountLabel() const { return amount_; }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  PaymentOf paymentOf_;
  QLabel* date_;
  QLabel* amount_;
};
