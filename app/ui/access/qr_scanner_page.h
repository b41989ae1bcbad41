#pragma once

// The staff sign-in: a staff device joins the owner's data with the access code the owner issued,
// a QR credential ("QZ-...") or a one-time code ("XXXX-XXXX"), typed or pasted (no camera).
//
// A sign-in claims the credential, clears the previous session's permissions and business data,
// binds the staff session under the session token the backend answered, binds the business state,
// synchronises the owner's data in full, starts the permission session and its listener, merges
// guest data kept on this device and then reports signedIn(): the shell replaces every open page
// with a fresh home page, so Back cannot return here. A sync that does not complete signs the
// staff session out again. One sign-in runs at a time; the typed text stays after every failure.

#include <QString>
#include <QWidget>

class AppState;
class CredentialClaim;
class PermissionRealtimeService;
class PermissionService;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedLayout;
class SignInService;
class SyncService;

class QRScannerPage : public QWidget {
  Q_OBJECT
public:
  // Every service must outlive the page (a sign-in that outlives the page goes on without it).
  struct Services {
    CredentialClaim& claim;
    PermissionService& permissions;
    AppState& state;
    SignInService& signIn;
    SyncService& sync;
    PermissionRealtimeService& permissionRealtime;
  };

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
