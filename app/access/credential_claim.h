#pragma once

#include "async/task.h"
#include "records/app_user.h"

#include <QString>
#include <optional>

class BackendClient;
class LocalStorageService;
struct ClaimedCredential;

// The answer to a staff device's claim: the staff user and the session token the staff session
// sends with its backend calls, or the message to show.
struct QRLoginResult {
  std::optional<AppUser> user;
  std::optional<QString> error;
  QString sessionToken;

  static QRLoginResult success(AppUser user, QString sessionToken);
  static QRLoginResult failure(QString message);
};

// Claims a staff credential typed on a staff device, through the backend's functions
// "claim_qr_token" and "claim_otp_code", and records the staff identity locally under the owner's
// uid: the staff AppUser and the claimed credential (its text redacted). The session token is
// always the one the backend answered, never the credential text: a used credential is no
// bearer token. Never throws; every failure ends in a message.
//
// The device proposes the staff user id "qr_" + a new UUID; the backend's answer has the last word.
class CredentialClaim {
public:
  // Both must outlive the claim.
  CredentialClaim(BackendClient& backend, LocalStorageService& store) : backend_(backend), store_(store) {}

  // The QR credential as typed, trimmed, letter case kept.
  Task<QRLoginResult> validateAndUseTokenDetailed(QString token);
  // A one-time code in any accepted form; anything else is refused without a backend call.
  Task<QRLoginResult> claimOtpDetailed(QString input);

private:
  Task<QRLoginResult> claim(QString function, QString parameter, QString value, QString failedAfterClaim);
  Task<ClaimedCredential> call(QString function, QString parameter, QString value);
  QRLoginResult completeClaimedLogin(const ClaimedCredential& claimed);

  BackendClient& backend_;
  LocalStorageService& store_;
};
