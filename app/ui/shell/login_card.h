#pragma once

// The card of the login overlay: the cloud account's e-mail and password, and the two other ways
// in (the offline app, a staff code). It only shows and reports; HomeSession does the work.

#include <QFrame>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class LoginCard : public QFrame {
  Q_OBJECT

public:
  explicit LoginCard(QWidget* parent = nullptr);

  // The state the card shows: a sign-in running (buttons disabled, a spinner for "Log In"), the
  // message under the password, and whether the staff code entry exists.
  void showState(bool loggingIn, const std::optional<QString>& error, bool staffEntryAvailable);
  void clearFields();
  // The starting focus of the card: the e-mail field.
  QWidget* firstField() const;
  QString email() const;
  QString password() const;

signals:
  void loginRequested();
  void useOfflineRequested();
  void staffCodeRequested();
  void signUpRequested();

private:
  QLineEdit* email_;
  QLineEdit* password_;
  QToolButton* reveal_;
  QLabel* error_;
  QPushButton* logIn_;
  QPushButton* useOffline_;
  QPushButton* scanQr_;
};
