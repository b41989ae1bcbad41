#pragma once

#include "async/task.h"
#include "access/otp_code_cache.h"
#include "base/errors.h"
#include "records/qr_login_token.h"

#include <QList>
#include <QString>
#include <chrono>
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
  StaffCredentialsService(LocalStorageService& store, ProtectedSecrets& secrets, CredentialPublisher& publisher);

  // Binds the local store to the session's owner.
  void setOwnerUid(const QString& uid);

  // Fail with QRTokenGenerationException when the credential cannot be published; nothing is
  // kept then. A one-time code is drawn by the backend as it publishes the record.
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

private:
  QRLoginToken newRecord(const CredentialRequest& request, const QString& token, const QString& credentialType,
                         const QString& tokenId);
  QString defaultRoleId();

  LocalStorageService& store_;
  CredentialPublisher& publisher_;
  OtpCodeCache otpCache_;
};
