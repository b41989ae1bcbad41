#pragma once

#include "access/credential_publisher.h"

class BackendClient;
class TableGateway;

// Publishes staff credentials to the backend under the owner's own session: the rows of
// "qr_login_tokens" (through the row codec) and the functions "issue_otp_code" and
// "revoke_qr_token".
class BackendCredentialPublisher final : public CredentialPublisher {
public:
  // Both must outlive the publisher.
  BackendCredentialPublisher(BackendClient& backend, TableGateway& tables) : backend_(backend), tables_(tables) {}

  Task<> publishQrToken(QRLoginToken token) override;
  Task<QString> issueOtpCode(QRLoginToken token) override;
  Task<bool> revoke(QString ownerUid, QString tokenId) override;

private:
  BackendClient& backend_;
  TableGateway& tables_;
};
