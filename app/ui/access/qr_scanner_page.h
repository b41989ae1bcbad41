#pragma once

// The staff sign-in: a staff device joins the owner's data with the access code the owner issued,
// a QR credential ("QZ-...") or a one-time code ("XXXX-XXXX"), typed or pasted (no camera).
//
// The page runs the staff sign-in flow (flows/staff_sign_in.h) and, when it succeeds, reports
// signedIn(): the shell replaces every open page with a fresh home page, so Back cannot return
// here. One sign-in runs at a time; the typed text stays after every failure.

#include <QString>
#include <QWidget>

#ifndef Q_MOC_RUN
#include "flows/staff_sign_in.h"
#endif

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedLayout;

class QRScannerPage : public QWidget {
  Q_OBJECT
public:
  // Every service must outlive the page (a sign-in that outlives the page goes on without it).
  using Services = staff_sign_in::Services;

  explicit QRScannerPage(Services services, QWidget* parent = nullptr);

  bool isProcessing() const { return isProcessing_; }
  // The error banner's text; empty when none is shown.
  QString errorMessage() const { return errorMessage_; }

  // Submits the field's text, trimmed; blank text does nothing.
  void submitManualCode();

signals:
  // The staff session is ready: replace every open page with the home page.
  void signedIn();
  // The back arrow: close this page.
  void closeRequested();

private:
  void processCredential(const QString& input);
  void finishWithError(const QString& message);
  void setErrorMessage(const QString& message);
  void setProcessing(bool processing);

  Services services_;
  bool isProcessing_ = false;
  QString errorMessage_;
  QLineEdit* code_ = nullptr;
  QPushButton* login_ = nullptr;
  QWidget* errorBanner_ = nullptr;
  QLabel* errorText_ = nullptr;
  QStackedLayout* body_ = nullptr;
  QWidget* form_ = nullptr;
  QWidget* progress_ = nullptr;
};
