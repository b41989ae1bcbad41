/*
 * Drives the QR claim over HTTP against the test backend. Tests sign up fresh owners, have one
 * store a role and a single-use credential for it, and then claim that credential with only the
 * anonymous key. issueCredential has to come before claim, because the claim presents the stored
 * text. The session token in the claim's answer is then tried in pullSettings or against
 * realtime_principal. Ids are generated on every run and nothing is kept between tests, so they do
 * not depend on each other.
 */
#include "base/ids.h"
#include "gateway_test_client.h"

#include <QUuid>
#include <gtest/gtest.h>

// Staff sign-in through the gateway as a staff device and as a hostile caller would use it: the
// claim answers a fresh session token, the printed credential text is worth nothing afterwards,
// a staff user id cannot take an account's identity, and nobody calls realtime_principal.
namespace {


QByteArray json(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

// Issues a QR credential of the owner's for a new role and answers its text.
QString issueCredential(const Owner& owner) {
  const QString roleId = newId();
  const HttpAnswer role = call("POST", "/rest/v1/roles", owner.accessToken,
                               json({{"id", roleId}, {"owner_uid", owner.uid}, {"name", "Cashier"}}));
  // EXPECT is used because the ASSERT macros return void and would not compile in a function that
  // returns a value; a failure is recorded and the helper goes on.
  EXPECT_EQ(role.status, 201) << role.body.toStdString();
  const QString credential = "QZ-" + newId().toUpper();
  const HttpAnswer issued = call("POST", "/rest/v1/qr_login_tokens", owner.accessToken,
                                 json({{"token_id", newId()},
                                       {"owner_uid", owner.uid},
                                       {"token", credential},
                                       {"role_id", roleId},
                                       {"max_uses", 1},
                                       {"credential_type", "qr"}}));
  EXPECT_EQ(issued.status, 201) << issued.body.toStdString();
  return credential;
}

// Sends the anonymous key, as the claiming device has no account. The HTTP status is dropped, so
// callers tell success from refusal by the ok and reason fields.
QJsonObject claim(const QString& credential, const QString& userId) {
  return call("POST", "/rest/v1/rpc/claim_qr_token", gatewayBackend().anonKey,
              json({{"p_token", credential}, {"p_user_id", userId}}))
      .object();
}

QJsonObject pullSettings(const Owner& owner, const QString& sessionToken, const QString& userId) {
  return call("POST", "/rest/v1/rpc/pull_owner_settings", gatewayBackend().anonKey,
              json({{"p_owner_uid", owner.uid}, {"p_token", sessionToken}, {"p_token_user_id", userId}}))
      .object();
}

TEST(GatewaySqlStaffSession, TheClaimAnswersASessionTokenAndTheCredentialTextOpensNothing) {
  const Owner owner = signUpOwner();
  const QString credential = issueCredential(owner);
  const QString userId = "qr_" + newId();
  const QJsonObject claimed = claim(credential, userId);
  ASSERT_TRUE(claimed.value("ok").toBool()) << QJsonDocument(claimed).toJson().toStdString();
  const QString session = claimed.value("session_token").toString();
  ASSERT_GE(session.size(), 64);
  // Both sides are put in upper case, so a session token that was merely the credential in other
  // letter case would fail too.
  EXPECT_NE(session.toUpper(), credential.toUpper());

  EXPECT_TRUE(pullSettings(owner, session, userId).value("ok").toBool());
  EXPECT_EQ(pullSettings(owner, credential, userId).value("reason").toString(), "invalid_token");
}

TEST(GatewaySqlStaffSession, AStaffUserIdCannotTakeAnAccountsIdentity) {
  const Owner victim = signUpOwner();
  const Owner attacker = signUpOwner();
  const QString credential = issueCredential(attacker);
  // Both claims present the same single-use credential, and the second still expects a reason
  // about the user id, not about the credential.
  EXPECT_EQ(claim(credential, victim.uid).value("reason").toString(), "user_id_conflict");
  EXPECT_EQ(claim(credential, "staff-" + newId()).value("reason").toString(), "invalid_user_id");

  // The victim's own user row is still its to write.
  const HttpAnswer own = call("POST", "/rest/v1/app_users", victim.accessToken,
                              json({{"user_id", victim.uid}, {"owner_uid", victim.uid}, {"name", "Admin"}}));
  EXPECT_EQ(own.status, 201) << own.body.toStdString();
}

TEST(GatewaySqlStaffSession, NoCallerTurnsASessionTokenIntoItsUser) {
  const Owner owner = signUpOwner();
  const QString userId = "qr_" + newId();
  const QJsonObject claimed = claim(issueCredential(owner), userId);
  ASSERT_TRUE(claimed.value("ok").toBool());
  const QByteArray body = json({{"p_access_token", claimed.value("session_token").toString()}});
  // The second key belongs to the very owner whose session it is, so even that account is refused.
  // The body is searched as well, since an error answer could still carry the uid.
  for (const QByteArray& key : {gatewayBackend().anonKey, owner.accessToken}) {
    const HttpAnswer answer = call("POST", "/rest/v1/rpc/realtime_principal", key, body);
    EXPECT_NE(answer.status, 200) << answer.body.toStdString();
    EXPECT_FALSE(answer.body.contains(owner.uid.toUtf8())) << answer.body.toStdString();
  }
}

}  // namespace
