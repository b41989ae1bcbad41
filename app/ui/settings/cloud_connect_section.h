#pragma once

// The guest offline mode's way to the cloud: the account's e-mail and password, and a button
// that signs in. The sign-in alone does the rest: home binds the business state to the account,
// which takes the guest data along when the account holds none in the cloud yet. A refused or
// failed sign-in shows under the fields and keeps what was typed.

#include "ui/kit/settings_card.h"

#ifndef Q_MOC_RUN
#include "async/task.h"
#endif

class QLabel;
class QLineEdit;
class QPushButton;
class SignInService;

class CloudConnectSection : public SettingsCard {
  Q_OBJECT

public:
  // `signIn` must outlive the card.
  explicit CloudConnectSection(SignInService& signIn, QWidget* parent = nullptr);

  Task<> connectToCloud();

  bool isConnecting() const { return connecting_; }
  QLineEdit* emailField() const { return email_; }
  QLineEdit* passwordField() const { return password_; }
  QPushButton* connectButton() const { return button_; }
  QString error() const;

signals:
  // Signed in: the page should close.
  void connected();

private:
  void setConnecting(bool connecting);
  void showError(const QString& message);

  SignInService& signIn_;
  bool connecting_ = false;
  QLineEdit* email_;
  QLineEdit* password_;
  QLabel* error_;
  QPushButton* button_;
};
