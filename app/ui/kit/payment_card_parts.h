#pragma once

// The parts of a payment card, one look wherever a payment is typed or shown: a customer's payment
// on the sale form and a payment to a party on the purchase sheet.
//
// An open card (a payment being typed) has three lines: a calendar icon with the card's date
// editor, or its date as text; "Payment #n", the amount field, the method drop-down (Cash, Bank,
// Cheque), the card's own action (the sale form's Save, the sheet's check mark) and the delete
// button; and, for a bank or cheque payment, the bank chip with the cheque number.
// A stored card is one line, as a stored payment is painted in a list: a wallet icon, "Payment #n"
// over its date and method, the amount, the action and the delete button.
//
// The parts only show; the card that holds them reads and writes its row.

#include <QStringList>
#include <optional>

class NumberField;
class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;

namespace PaymentCardTexts {
inline const QString kAmount = QStringLiteral("Amount");
inline const QString kMethod = QStringLiteral("Method");
inline const QString kSelectBank = QStringLiteral("Select Bank");
inline const QString kChequeNo = QStringLiteral("Cheque No. (optional)");
inline const QString kDeleteTip = QStringLiteral("Delete payment");
}  // namespace PaymentCardTexts

class PaymentCardParts {
public:
  // The method kinds in the drop-down's order, and their names as shown.
  static const QStringList kMethodKinds;
  static const QStringList kMethodNames;
  // The size of the stored card's wallet icon: a painted stored payment uses it too.
  static constexpr int kStoredIconSize = 24;

  // Builds the parts into `card` (which has no layout yet) and lays them out. `dateEditor` (may
  // be null: the date shows as text) and `action` are the card's own; the card keeps them.
  PaymentCardParts(QWidget* card, QWidget* dateEditor, QAbstractButton* action);

  // Shows the open card's editors, or the stored card's line.
  void showStored(bool stored);
  void showTitle(const QString& title);
  // The date as text (the open card without an editor, and the stored card's second line with
  // the method label after it).
  void showDate(const QString& date, const QString& methodLabel);
  void showAmount(const QString& amountText);
  // The drop-down on `kind` ("cash", "bank" or "cheque"), without signalling a choice.
  void showMethod(const QString& kind);
  // The bank line of an open card: shown for a bank or cheque payment, the chip naming the bank
  // (or asking for one), the cheque number for a cheque.
  void showBank(bool shown, const std::optional<QString>& bank, bool cheque);
  // Whether the open card takes typing (the session may change payments, nothing is running).
  void setOpen(bool open);

  QLabel* title() const { return title_; }
  NumberField* amount() const { return amount_; }
  QLabel* amountText() const { return amountText_; }
  QComboBox* method() const { return method_; }
  QPushButton* bank() const { return bank_; }
  QLineEdit* cheque() const { return cheque_; }
  QToolButton* remove() const { return remove_; }

private:
  QWidget* card_;
  QWidget* dateEditor_;
  QWidget* dateLine_;
  QLabel* calendar_;
  QLabel* date_;
  QLabel* wallet_;
  QLabel* title_;
  QLabel* subtitle_;
  NumberField* amount_;
  QLabel* amountText_;
  QComboBox* method_;
  QToolButton* remove_;
  QWidget* bankLine_;
  QPushButton* bank_;
  QLineEdit* cheque_;
  bool stored_ = false;
};
