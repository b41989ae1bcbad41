/*
 * Exchanges a typed credential for a staff identity. Both public methods run claim, which awaits
 * call for the backend's answer and then has completeClaimedLogin write the local records.
 * Refusals travel up to claim as ClaimRefused, and their reason selects the message through
 * claimFailureMessage. Nothing is written locally until the answer has been parsed and found to
 * hold a session token.
 */
#include "access/credential_claim.h"

#include "access/claim_reply.h"
#include "access/credential_formats.h"
#include "async/task.h"
#include "records/qr_login_token.h"
#include "remote/backend_client.h"
#include "store/local_storage_service.h"

#include <QJsonObject>
#include <QUuid>

namespace {

// A refused claim, with the refusal's reason.
struct ClaimRefused {
  QString reason;
};

QString proposedStaffUserId() {
  return QStringLiteral("qr_") + QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
}

}  // namespace

QRLoginResult QRLoginResult::success(AppUser user, QString sessionToken) {
  return {.user = std::move(user), .error = std::nullopt, .sessionToken = std::move(sessionToken)};
}

QRLoginResult QRLoginResult::failure(QString message) {
  return {.user = std::nullopt, .error = std::move(message), .sessionToken = {}};
}

Task<QRLoginResult> CredentialClaim::validateAndUseTokenDetailed(QString token) {
  return claim(QStringLiteral("claim_qr_token"), QStringLiteral("p_token"), std::move(token),
               QStringLiteral("QR login failed after validation. Generate a new QR code and try again."));
}

Task<QRLoginResult> CredentialClaim::claimOtpDetailed(QString input) {
  if (!CredentialFormats::isOtpCodeInput(input))
    co_return QRLoginResult::failure(claimFailureMessage(QStringLiteral("invalid_code")));
  co_return co_await claim(QStringLiteral("claim_otp_code"), QStringLiteral("p_code"),
                           CredentialFormats::normalizeOtpCode(input),
                           QStringLiteral("Code login failed after validation. Ask your admin for a new code."));
}

Task<QRLoginResult> CredentialClaim::claim(QString function, QString parameter, QString value,
                                           QString failedAfterClaim) {
  QString reason;
  try {
    const ClaimedCredential claimed = co_await call(function, parameter, value);
    // Checked before any local write: without a token the staff session would have nothing to send
    // with its backend calls.
    if (claimed.sessionToken.isEmpty())
      co_return QRLoginResult::failure(claimFailureMessage(QStringLiteral("bad_response")));
    // A separate try keeps a failure of the local records away from the outer handler, which would
    // answer "server_error" and advise trying again, although the credential is already spent.
    try {
      co_return completeClaimedLogin(claimed);
    } catch (const std::exception&) {
      // The backend has used the credential up; the person needs a new one.
      co_return QRLoginResult::failure(failedAfterClaim);
    }
  } catch (const ClaimRefused& refusal) {
    reason = refusal.reason;
  } catch (const std::exception&) {
    reason = QStringLiteral("server_error");
  }
  co_return QRLoginResult::failure(claimFailureMessage(reason));
}

Task<ClaimedCredential> CredentialClaim::call(QString function, QString parameter, QString value) {
  // Drawn once and used twice: sent as "p_user_id" and, when the answer names no user, taken by
  // fromReply as the id. Both places must see the same value, or the local user would differ from
  // the proposed one.
  const QString userId = proposedStaffUserId();
  QJsonValue reply;
  try {
    QJsonObject params{{parameter, value}, {QStringLiteral("p_user_id"), userId}};
    reply = co_await backend_.rpc(function, std::move(params));
  } catch (const std::exception&) {
    throw ClaimRefused{QStringLiteral("server_error")};
  }
  if (!reply.isObject()) throw ClaimRefused{QStringLiteral("bad_response")};
  const QJsonObject answer = reply.toObject();
  // Compared as a JSON value, so only a true boolean passes; a missing "ok", the number 1 or the
  // text "true" counts as a refusal.
  if (answer.value(QStringLiteral("ok")) != QJsonValue(true)) {
    const QJsonValue reason = answer.value(QStringLiteral("reason"));
    // A refusal without a reason is told apart from one whose reason is not text, which is treated
    // as a server fault.
    if (reason.isUndefined() || reason.isNull()) throw ClaimRefused{QStringLiteral("rejected")};
    if (!reason.isString()) throw ClaimRefused{QStringLiteral("server_error")};
    throw ClaimRefused{reason.toString()};
  }
  try {
    co_return ClaimedCredential::fromReply(answer, userId);
  } catch (const std::exception&) {
    throw ClaimRefused{QStringLiteral("server_error")};
  }
}

QRLoginResult CredentialClaim::completeClaimedLogin(const ClaimedCredential& claimed) {
  // Comes before both upserts, so that the records go under the owner's uid.
  store_.setScope(claimed.ownerUid);

  AppUser user = AppUser::create(claimed.userId, claimed.email, claimed.name, claimed.roleId, true, claimed.ownerUid);
  user.retailCustomerId = claimed.retailCustomerId;
  store_.upsertAppUser(user);

  const DateTime now = DateTime::now();
  QRLoginToken record = QRLoginToken::create(
      claimed.email, claimed.expiresAt, claimed.maxUses, claimed.name, claimed.ownerUid, claimed.retailCustomerId,
      claimed.roleId, QRLoginToken::redactedTokenFor(claimed.tokenId), claimed.credentialType, claimed.tokenId);
  // The backend's creation time is kept when it sent one; the other times come from this device's
  // clock, read once so that they are equal.
  record.createdAt = claimed.createdAt.value_or(now);
  record.updatedAt = now;
  record.useCount = claimed.useCount;
  record.usedBy = claimed.userId;
  record.usedAt = now;
  store_.upsertQRLoginToken(record);

  return QRLoginResult::success(std::move(user), claimed.sessionToken);
}
