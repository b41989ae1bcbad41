#pragma once

// A payment to the party on the purchase sheet, as a card of the sheet's list: the date, the
// amount, the method (cash, bank or cheque, with the bank and an optional cheque number), the
// check mark that stores the payment (or unlocks a stored one for editing) and the delete button,
// in the look every payment card shares (PaymentCardParts). A stored row is one line: its number
// over its date and method, and its amount. What is typed goes into the sheet's row at once; the
// sheet stores it (PurchasePaymentHost).

#include "ui/kit/editor_card.h"
#include "ui/kit/payment_card_parts.h"
#include "ui/purchases/party_payment_rules.h"

#include <functional>
#include <memory>

class NumberField;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// One payment row of the sheet.
struct SheetPayment {
  PaymentRow row{};
  // The row's number on this sheet, which keys its card.
  int localIndex = 0;
  // Its store or delete is running: the check mark and delete take no press meanwhile.
  bool busy = false;
  // Its store is running: the check mark already shows it stored (and turns back if refused).
  bool storing = false;
};
using SheetPaymentPtr = std::shared_ptr<SheetPayment>;

class PurchasePaymentHost {
public:
  virtual ~PurchasePaymentHost() = default;
  virtual SheetPaymentPtr paymentRowOf(const QString& entryId) const = 0;
  // The session may store ("payments.create") and delete payments.
  virtual bool paymentsChangeable() const = 0;
  virtual bool paymentsDeletable() const = 0;
  virtual void paymentEdited(const SheetPaymentPtr& row) = 0;
  virtual void togglePaymentSaved(const SheetPaymentPtr& row) = 0;
  virtual void deletePaymentRow(const SheetPaymentPtr& row) = 0;
  virtual void pickPaymentBank(const SheetPaymentPtr& row) = 0;
};

class PurchasePaymentCard : public EditorCard {
  Q_OBJECT

public:
  explicit PurchasePaymentCard(PurchasePaymentHost& host, QWidget* parent = nullptr);

  void bind(const QModelIndex& index) override;
  bool hasUnsavedInput() const override;

  const SheetPaymentPtr& row() const { return row_; }
  QLabel* titleLabel() const { return parts_.title(); }
  QLabel* amountLabel() const { return parts_.amountText(); }
  NumberField* amountField() const { return parts_.amount(); }
  QComboBox* methodBox() const { return parts_.method(); }
  QPushButton* bankChip() const { return parts_.bank(); }
  QLineEdit* chequeField() const { return parts_.cheque(); }
  QToolButton* checkButton() const { return check_; }
  QToolButton* deleteButton() const { return parts_.remove(); }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  void showRow();
  void edit(const std::function<void(PaymentRow&)>& change);

  PurchasePaymentHost& host_;
  SheetPaymentPtr row_;
  bool binding_ = false;
  int shape_ = -1;
  QToolButton* check_;
  PaymentCardParts parts_;
};
