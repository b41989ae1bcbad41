#pragma once

#include "async/task.h"
#include "records/qr_login_token.h"

#include <QString>

// Where issued staff credentials are published and revoked: the backend's "qr_login_tokens"
// table and its functions "issue_otp_code" and "revoke_qr_token", under the owner's own session.
// The composition root connects the backend's implementation.
class CredentialPublisher {
public:
  virtual ~CredentialPublisher() = default;

  // Upserts the QR credential's row; failures propagate.
  virtual Task<> publishQrToken(QRLoginToken token) = 0;
  // Issues a one-time code for the record: the backend draws the code, publishes the record's
  // row (keeping only the code's digest) and answers the code in its display form, "XXXX-XXXX".
  // Owners never choose codes, so that no answer tells an owner whether a code is somebody
  // else's. Failures and refusals propagate.
  virtual Task<QString> issueOtpCode(QRLoginToken token) = 0;
  // Whether the backend confirmed the revocation; never throws.
  virtual Task<bool> revoke(QString ownerUid, QString tokenId) = 0;
};
