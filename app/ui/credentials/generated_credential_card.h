#pragma once

// The credential on show on the generator page: a QR credential as its QR code (280 px, the token
// text only) with its role, expiry date and single-use note; or a one-time code in large
// selectable type with COPY CODE, its role and the time it has left, counting down every second.
// A shown code goes away by itself once it expires (`expired`).

#include "records/qr_login_token.h"

#include <QFrame>
#include <QImage>

class QLabel;
class QPushButton;
class QTimer;
class SnackBarHost;

class GeneratedCredentialCard : public QFrame {
  Q_OBJECT

public:
  static constexpr int kQrSize = 280;

  // `snackBars` must outlive the card.
  explicit GeneratedCredentialCard(SnackBarHost& snackBars, QWidget* parent = nullptr);

  // `code`: the one-time code as shown (empty for a QR credential).
  void showCredential(const QRLoginToken& token, const QString& code, const QString& roleLabel);
  // Hides the card and stops its countdown.
  void clear();
  bool isShowing() const { return token_.has_value(); }

  // What the card shows, for tests.
  QImage qrImage() const { return qrImage_; }
  QString code() const { return code_; }
  QString remainingText() const;
  QPushButton* copyButton() const { return copy_; }
  // One step of the countdown, as the timer runs it every second.
  void tick();

signals:
  void expired();

private:
  SnackBarHost& snackBars_;
  std::optional<QRLoginToken> token_;
  QString code_;
  QImage qrImage_;
  QLabel* heading_;
  QLabel* qr_;
  QLabel* codeLabel_;
  QPushButton* copy_;
  QLabel* role_;
  QLabel* expiry_;
  QLabel* singleUse_;
  QTimer* countdown_;
};
