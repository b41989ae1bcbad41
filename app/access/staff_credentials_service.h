#pragma once

#include "async/task.h"
#include "access/otp_code_cache.h"
#include "base/errors.h"
#include "records/qr_login_token.h"

#include <QList>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

class CredentialPublisher;
class LocalStorageService;
class ProtectedSecrets;

// A credential that could not be published; its message is what the screen shows.
class QRTokenGenerationException : public AppError {
public:
  using AppError::AppError;
};

// What an owner issues a credential with. Each may be absent but the validity.
struct CredentialRequest {
  std::optional<QString> email;
  std::chrono::seconds validity{0};
  std::optional<QString> name;
  std::optional<QString> retailCustomerId;
  // Absent: the owner's "viewer" role (made when there is none).
  std::optional<QString> roleId;
};

// A one-time code as issued: the published record (its text redacted) and the code as shown.
struct GeneratedOtpCredential {
  QRLoginToken token;
  QString code;
};

// Issues, lists and revokes the staff credentials of the owner the local store is bound to:
// a QR credential or a one-time code, single-use, published to the backend first and then kept
// locally. The last code issued here is kept sealed so it can be shown again while it is valid.
// UI thread only; every service passed in must outlive this one.
class StaffCredentialsService {
public:
  // `otpCodes` draws a new one-time code in its display form (the secure generator unless given).
  StaffCredentialsService(LocalStorageService& store, ProtectedSecrets& secrets, CredentialPublisher& publisher,
                          std::function<QString()> otpCodes = {});

  // Binds the local store to the session's owner.
  void setOwnerUid(const QString& uid);

  // Fail with QRTokenGenerationException when the credential cannot be published; nothing is
  // kept then. A code the backend already holds is replaced once by a fresh one.
  Task<QRLoginToken> generateToken(CredentialRequest request);
  Task<GeneratedOtpCredential> generateOtp(CredentialRequest request);

  // The last code issued on this device for the bound owner, while it can still be claimed.
  std::optional<GeneratedOtpCredential> loadCachedGeneratedOtp();
  // The bound owner's credentials that have not expired, in stored order.
  QList<QRLoginToken> getActiveTokens();
  // Revokes the credential here at once and then on the backend; answers whether the backend
  // confirmed it (false: it still works there until a revocation gets through). An unknown id
  // changes nothing and answers false.
  Task<bool> revokeToken(QString tokenId);

  // Whether a failed publication was the backend's refusal of a code it already holds.
  static bool isOtpUniqueConflict(const std::exception& error);

private:
  QRLoginToken newRecord(const CredentialRequest& request, const QString& token, const QString& credentialType,
                         const QString& tokenId);
  QString defaultRoleId();
  Task<> publishOtp(QRLoginToken record, QString code);

  LocalStorageService& store_;
  CredentialPublisher& publisher_;
  OtpCodeCache otpCache_;
  std::function<QString()> otpCodes_;
};
