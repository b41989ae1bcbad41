#pragma once

// The editor of one customer payment on the sale form: a new payment, or a stored one opened
// with Edit. Its date and time, "Payment #n", the amount, the method (cash, bank or cheque), the
// bank (a chip that opens the bank list) and the cheque number, with Save and delete, in the
// look every payment card shares (PaymentCardParts). The card writes what is typed into the
// page's row holder at once, so the row survives every refresh and the list keeps the card while
// the row is open; the page stores it (PaymentRowHost).

#include "ui/kit/editor_card.h"
#include "ui/kit/payment_card_parts.h"
#include "ui/sales/customer_payment_rules.h"

class DateField;
class NumberField;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TimeField;

// What a payment card asks of the page.
class PaymentRowHost {
public:
  virtual ~PaymentRowHost() = default;
  // The open row behind a list row's id, and its number among the page's payments.
  virtual CustomerPaymentRowPtr paymentRowOf(const QString& entryId) const = 0;
  virtual int paymentNumberOf(const QString& entryId) const = 0;
  // The session may change the customer's payments now.
  virtual bool paymentsChangeable() const = 0;
  virtual void savePaymentRow(const CustomerPaymentRowPtr& row) = 0;
  virtual void deletePaymentRow(const CustomerPaymentRowPtr& row) = 0;
  virtual void pickPaymentBank(const CustomerPaymentRowPtr& row) = 0;
};

class PaymentRowCard : public EditorCard {
  Q_OBJECT

public:
  explicit PaymentRowCard(PaymentRowHost& host, QWidget* parent = nullptr);

  void bind(const QModelIndex& index) override;
  // An open row is typed input until it is saved or deleted.
  bool hasUnsavedInput() const override;

  const CustomerPaymentRowPtr& row() const { return row_; }
  QLabel* titleLabel() const { return parts_.title(); }
  DateField* dateField() const { return dateField_; }
  TimeField* timeField() const { return timeField_; }
  NumberField* amountField() const { return parts_.amount(); }
  QComboBox* methodBox() const { return parts_.method(); }
  QPushButton* bankChip() const { return parts_.bank(); }
  QLineEdit* chequeField() const { return parts_.cheque(); }
  QPushButton* saveButton() const { return save_; }
  QToolButton* deleteButton() const { return parts_.remove(); }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  // Shows the row's method line, bank and rights; typed text is left as it is.
  void refresh();
  void chooseMethod(int index);
  void dateEdited();

  PaymentRowHost& host_;
  CustomerPaymentRowPtr row_;
  QString entryId_;
  // The date and time fields, side by side in the card's date line.
  QWidget* dateBox_;
  DateField* dateField_;
  TimeField* timeField_;
  QPushButton* save_;
  PaymentCardParts parts_;
};
