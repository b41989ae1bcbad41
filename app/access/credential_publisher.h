#pragma once

#include "async/task.h"
#include "records/qr_login_token.h"

#include <QString>

// Where issued staff credentials are published and revoked: the backend's "qr_login_tokens"
// table and its function "revoke_qr_token", under the owner's own session. The composition root
// connects the backend's implementation.
class CredentialPublisher {
public:
  virtual ~CredentialPublisher() = default;

  // Upserts the QR credential's row; failures propagate.
  virtual Task<> publishQrToken(QRLoginToken token) = 0;
  // Upserts a one-time code's row: no token text, the code under "otp". A code already issued
  // is refused by the backend's unique key "qr_login_tokens_otp_hash_key"; failures propagate.
  virtual Task<> publishOtpToken(QRLoginToken token, QString code) = 0;
  // Whether the backend confirmed the revocation; never throws.
  virtual Task<bool> revoke(QString ownerUid, QString tokenId) = 0;
};
