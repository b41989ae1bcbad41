#pragma once

// The dialog a running reset of all data shows: a spinner and "Resetting all data...". Neither
// Escape nor its window's close button ends it; its owner closes it when the reset is over.

#include <QDialog>

class ResetProgressDialog : public QDialog {
  Q_OBJECT

public:
  explicit ResetProgressDialog(QWidget* parent = nullptr);

  // Ends the dialog (the one way it closes).
  void finish();
  void reject() override;

private:
  bool finishing_ = false;
};
