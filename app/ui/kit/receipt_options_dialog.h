#pragma once

// "Select Option": a receipt or an out pass, each a choice with its icon and a line saying what
// it makes, and Cancel. A choice closes the dialog as accepted with chosen() set; Cancel, Esc or
// the close button reject it. Show it through DialogPresenter.

#include <QDialog>

class QPushButton;

class ReceiptOptionsDialog : public QDialog {
  Q_OBJECT

public:
  enum class Choice { None, Receipt, OutPass };

  // `receiptLine` says what the plain receipt is ("View standard sale receipt").
  explicit ReceiptOptionsDialog(const QString& receiptLine, QWidget* parent = nullptr);

  Choice chosen() const { return chosen_; }
  QPushButton* receiptChoice() const { return receipt_; }
  QPushButton* outPassChoice() const { return outPass_; }

private:
  QPushButton* addChoice(const QString& title, const QString& line, const QString& iconName, QRgb iconColour,
                         Choice choice);

  QPushButton* receipt_ = nullptr;
  QPushButton* outPass_ = nullptr;
  Choice chosen_ = Choice::None;
};
