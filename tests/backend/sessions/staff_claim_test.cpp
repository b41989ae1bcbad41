// Staff credentials from issue to claim: the owner issues QR credentials and one-time codes, a
// staff device claims them and works under the session token the backend answers, keeps that
// session sealed across restarts, and loses it when the owner revokes the credential.

#include "access/credential_formats.h"
#include "base/ids.h"
#include "remote/backend_exception.h"
#include "backend/sessions/sessions_fixture.h"

#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

// Adds the staff side to a fixture that already has an owner signed in and a role published. Tests
// issue on `owner`, claim on a device built over `staffFolder`, then ask the backend through
// `staffCall` whether the session still counts.
class StaffClaimTest : public SessionsTest {
protected:
  // Claims on a staff device and binds the staff session as the sign-in page does.
  QRLoginResult claimAndBind(SessionDevice& staff, const QString& credential, bool otp) {
    // The caller says which kind of credential it holds, since the two kinds have separate claim
    // calls. Both answer the same result type, so the rest of the helper serves both.
    QRLoginResult result =
        runTask(otp ? staff.claim.claimOtpDetailed(credential) : staff.claim.validateAndUseTokenDetailed(credential));
    // EXPECT rather than ASSERT, because an ASSERT can only stand in a function returning void. A
    // failed claim therefore still returns, and a caller must check `result.user` before it reads
    // through it.
    EXPECT_FALSE(result.error) << result.error.value_or(QString()).toStdString();
    // The session is bound to the token the backend answered, not to the credential that was
    // scanned or typed. The claimed user id serves both as the uid and as the token user id.
    if (result.user)
      staff.signIn.setUserForQRLogin({.uid = result.user->userId, .email = result.user->email}, result.user->ownerUid,
                                     result.sessionToken, result.user->userId);
    return result;
  }

  // A backend call of the staff session: the owner's reset marker, which any of its sessions may read.
  static QJsonValue staffCall(SessionDevice& staff, const QString& token) {
    // The ids come from the device's bound session, so `claimAndBind` has to run first; unset ids
    // go out as empty strings. The token is a parameter of its own so that a test can offer
    // another text, such as the scanned one, under the same ids.
    return runTask(staff.client.rpc(QStringLiteral("get_owner_reset_marker"),
                                    {{QStringLiteral("p_owner_uid"), staff.auth.syncOwnerUid().value_or(QString())},
                                     {QStringLiteral("p_actor_user_id"), staff.auth.tokenUserId().value_or(QString())},
                                     {QStringLiteral("p_token"), token}}));
  }
  // An answer that is no object, or has no "ok", counts as refused: `toObject()` then gives an
  // empty object and its missing value does not equal true.
  static bool accepted(const QJsonValue& answer) { return answer.toObject().value("ok") == QJsonValue(true); }

  // Looks for the UTF-8 bytes of `text` in the first 1 << 24 (16,777,216) bytes of the files it
  // can open, subfolders included. An empty text would match the first file opened, so the text
  // searched for must not be empty.
  static bool anyFileHolds(const QString& folder, const QString& text) {
    QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
      QFile file(files.next());
      if (file.open(QIODevice::ReadOnly) && file.read(1 << 24).contains(text.toUtf8())) return true;
    }
    return false;
  }

  // A member, so it is removed only after the test body has destroyed the devices it holds as
  // locals.
  QTemporaryDir staffFolder;
};

TEST_F(StaffClaimTest, AQrClaimWorksUnderTheAnsweredSessionTokenKeptSealedAcrossARestart) {
  const QRLoginToken qr = runTask(owner->credentials.generateToken(request()));
  // "QZ" and eight groups of a hyphen with four upper-case hex digits: 2 + 8 * 5 = 42 characters,
  // 32 of them hex digits.
  EXPECT_TRUE(QRegularExpression("^QZ(-[0-9A-F]{4}){8}$").match(qr.token).hasMatch()) << qr.token.toStdString();

  std::unique_ptr<SessionDevice> staff = newDevice(staffFolder);
  const QRLoginResult result = claimAndBind(*staff, qr.token, false);
  ASSERT_TRUE(result.user);
  EXPECT_TRUE(result.user->userId.startsWith("qr_"));
  EXPECT_EQ(result.user->ownerUid, ownerUid);
  EXPECT_EQ(result.user->roleId, roleId);
  EXPECT_EQ(result.user->name, "Counter staff");
  EXPECT_FALSE(result.sessionToken.isEmpty());
  EXPECT_NE(result.sessionToken, qr.token);

  // The staff device's own copy of the credential is found by its id, because its text has been
  // replaced by the redacted form derived from that id.
  const std::optional<QRLoginToken> kept = staff->store.getQRLoginTokenById(qr.tokenId);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->token, QRLoginToken::redactedTokenFor(qr.tokenId));
  EXPECT_EQ(kept->usedBy, result.user->userId);

  // The backend knows the answered token as the session; the scanned text opens nothing.
  EXPECT_TRUE(accepted(staffCall(*staff, result.sessionToken)));
  EXPECT_FALSE(accepted(staffCall(*staff, qr.token)));

  EXPECT_FALSE(staff->store.loadAppSetting(StoredStaffSession::kName)->contains(result.sessionToken));
  // The device is destroyed before the search, so the folder is examined as it lies between two
  // runs, and the next device does not share it with a live one.
  staff.reset();
  EXPECT_FALSE(anyFileHolds(staffFolder.path(), result.sessionToken));

  // The new device starts with a fresh `AuthService`, so the identity checked below can only have
  // come back through `restoreQrSession`. The closing call shows that the backend still honours
  // the restored token.
  staff = newDevice(staffFolder);
  ASSERT_TRUE(staff->signIn.restoreQrSession());
  EXPECT_TRUE(staff->auth.isQRUser());
  EXPECT_EQ(staff->auth.qrToken(), result.sessionToken);
  EXPECT_EQ(staff->auth.tokenUserId(), result.user->userId);
  EXPECT_EQ(staff->auth.syncOwnerUid(), ownerUid);
  EXPECT_EQ(staff->auth.currentUser()->email, result.user->email);
  EXPECT_EQ(staff->store.currentOwnerUid(), ownerUid);
  EXPECT_TRUE(accepted(staffCall(*staff, *staff->auth.qrToken())));
}

TEST_F(StaffClaimTest, AOneTimeCodeTypedLooselyIsClaimedAndShownAgainOnlyWhileUnclaimed) {
  const GeneratedOtpCredential otp = runTask(owner->credentials.generateOtp(request(std::chrono::minutes(15))));
  // The code alphabet is the ten digits and the capitals without I, L, O and U, 32 symbols in all.
  EXPECT_TRUE(QRegularExpression("^[0-9A-HJKMNP-TV-Z]{4}-[0-9A-HJKMNP-TV-Z]{4}$").match(otp.code).hasMatch());
  EXPECT_EQ(otp.token.token, QRLoginToken::redactedTokenFor(otp.token.tokenId));
  const std::optional<GeneratedOtpCredential> shown = owner->credentials.loadCachedGeneratedOtp();
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->code, otp.code);
  EXPECT_FALSE(owner->store.loadAppSetting("otp_plaintext_" + ownerUid + "_" + otp.token.tokenId));

  std::unique_ptr<SessionDevice> staff = newDevice(staffFolder);
  // A code such as "AB12-CD34" is claimed as " ab12 cd34 ": lower case, a space for the hyphen and
  // blanks at both ends.
  QString typed = otp.code.toLower();
  typed.replace('-', ' ');
  const QRLoginResult result = claimAndBind(*staff, " " + typed + " ", true);
  ASSERT_TRUE(result.user);
  EXPECT_TRUE(accepted(staffCall(*staff, result.sessionToken)));
  EXPECT_EQ(staff->store.getQRLoginTokenById(otp.token.tokenId)->credentialType, "otp");

  // Once the owner's copy learns of the claim, the code is no longer shown.
  QList<QRLoginToken> pulled = runTask(owner->tables.pullQRTokens(DateTime::epoch()));
  owner->store.saveQRTokens(pulled);
  EXPECT_FALSE(owner->credentials.loadCachedGeneratedOtp());
}

TEST_F(StaffClaimTest, EachRefusalShowsItsMessage) {
  // These helpers issue a credential, spend or revoke it, and return its text, so the claim in the
  // loop meets it already in that state.
  const auto used = [&] {
    const QRLoginToken qr = runTask(owner->credentials.generateToken(request()));
    QTemporaryDir other;
    // The temporary device lives until this statement ends, long enough for the claim to finish
    // and still before `other` removes its folder.
    EXPECT_FALSE(runTask(newDevice(other)->claim.validateAndUseTokenDetailed(qr.token)).error);
    return qr.token;
  };
  const auto revokedQr = [&] {
    const QRLoginToken qr = runTask(owner->credentials.generateToken(request()));
    EXPECT_TRUE(runTask(owner->credentials.revokeToken(qr.tokenId)));
    return qr.token;
  };
  const auto revokedOtp = [&] {
    const GeneratedOtpCredential otp = runTask(owner->credentials.generateOtp(request(std::chrono::minutes(15))));
    EXPECT_TRUE(runTask(owner->credentials.revokeToken(otp.token.tokenId)));
    return otp.code;
  };
  const QString expired = QStringLiteral("This access code has expired. Generate a new one.");
  const QString notFound = QStringLiteral(
      "This QR code was not found in cloud. Generate a new QR code and make sure both devices use the same app "
      "environment.");
  // `credential` is a function, so each credential is made when its turn comes. A validity of 0
  // seconds has run out by the time it is claimed. In "ABCD-EFGO" the last letter, O, is outside
  // the code alphabet, which gives the invalid-code message instead of the not-found one.
  struct Case {
    const char* name;
    std::function<QString()> credential;
    bool otp;
    QString message;
  } cases[] = {
      {"expired QR", [&] { return runTask(owner->credentials.generateToken(request(std::chrono::seconds(0)))).token; },
       false, expired},
      {"used QR", used, false,
       QStringLiteral("This access code was already used. Generate a new one for this employee.")},
      {"revoked QR", revokedQr, false, expired},
      {"revoked code", revokedOtp, true, expired},
      {"unknown QR", [] { return CredentialFormats::newQrTokenText(); }, false, notFound},
      {"unknown code", [] { return CredentialFormats::newOtpCode(); }, true, notFound},
      {"not a code", [] { return QStringLiteral("ABCD-EFGO"); }, true,
       QStringLiteral("That code is invalid. Ask your admin for a new one.")},
  };
  std::unique_ptr<SessionDevice> staff = newDevice(staffFolder);
  for (const Case& c : cases) {
    const QString credential = c.credential();
    const QRLoginResult result = runTask(c.otp ? staff->claim.claimOtpDetailed(credential)
                                               : staff->claim.validateAndUseTokenDetailed(credential));
    // A claim without an error becomes an empty string, which equals none of the messages, so a
    // credential that is wrongly accepted fails here too.
    EXPECT_EQ(result.error.value_or(QString()), c.message) << c.name;
    EXPECT_FALSE(result.user) << c.name;
  }

  // Ten failures from one source in the window: its next claim is refused, valid or not.
  const QString source = sql("SELECT source FROM app_private.claim_attempts WHERE NOT succeeded LIMIT 1");
  // `SetUp` emptied the table, so this needs the refusals of the loop above to have recorded a
  // source. Without one, the rows added next would not count against this device.
  ASSERT_FALSE(source.isEmpty());
  sql(QStringLiteral("INSERT INTO app_private.claim_attempts (source, owner_uid, succeeded) "
                     "SELECT '%1', NULL, false FROM generate_series(1, 10)")
          .arg(source)
          .toUtf8()
          .constData());
  // Issued only now and never used, so nothing but the count of failures can refuse it.
  const QRLoginToken valid = runTask(owner->credentials.generateToken(request()));
  EXPECT_EQ(runTask(staff->claim.validateAndUseTokenDetailed(valid.token)).error,
            "Too many attempts. Wait a few minutes and try again.");
}

TEST_F(StaffClaimTest, CodesAreDrawnByTheBackendAndAnOwnerCannotPublishACodeOfItsOwn) {
  const GeneratedOtpCredential first = runTask(owner->credentials.generateOtp(request(std::chrono::minutes(15))));
  const GeneratedOtpCredential second = runTask(owner->credentials.generateOtp(request(std::chrono::minutes(15))));
  EXPECT_NE(first.code, second.code);

  // The row the owner could once publish with a code of its choosing: refused alike whether the
  // code is already issued or not, so the answer tells nothing about other owners' codes.
  const auto publishOwnCode = [&](const QString& code) {
    // Written straight to the table under the owner's session, past the credentials service that
    // normally asks for a code.
    QJsonObject row{
        {"token_id", newId()}, {"owner_uid", ownerUid}, {"role_id", roleId}, {"otp", code}, {"credential_type", "otp"}};
    try {
      (void)runTask(
          owner->client.from(QStringLiteral("qr_login_tokens")).upsert(QJsonArray{row}, QStringLiteral("token_id")));
    } catch (const BackendException& error) {
      // Both returns must deduce the same pair type. Status and code travel together so that two
      // refusals can be compared whole; a row that was accepted shows as 200 with an empty code.
      return std::pair(error.status(), error.code());
    }
    return std::pair(200, QString());
  };
  const auto issued = publishOwnCode(first.code);
  EXPECT_NE(issued.first, 200);
  EXPECT_EQ(publishOwnCode(CredentialFormats::newOtpCode()), issued);

  // Issuing is limited per owner; a refused issue keeps nothing.
  int issuedCodes = 2;
  // Starts at 2 for the codes drawn above. 28 more succeed and bring it to 30; the next issue
  // throws before the increment, so it stays there. The bound of 40 only ends the loop if no limit
  // applies.
  try {
    for (; issuedCodes <= 40; ++issuedCodes)
      (void)runTask(owner->credentials.generateOtp(request(std::chrono::minutes(15))));
    ADD_FAILURE() << "an owner issued codes without limit";
  } catch (const QRTokenGenerationException& error) {
    EXPECT_EQ(error.message(), "Unable to publish one-time code to cloud. Check internet and try again.");
  }
  EXPECT_EQ(issuedCodes, 30);
  EXPECT_EQ(owner->store.loadQRLoginTokens().size(), 30);

  // A code issued before the limit was reached can still be claimed after it.
  std::unique_ptr<SessionDevice> staff = newDevice(staffFolder);
  EXPECT_TRUE(claimAndBind(*staff, second.code, true).user);
}

TEST_F(StaffClaimTest, RevokingTheCredentialEndsItsStaffSession) {
  const QRLoginToken qr = runTask(owner->credentials.generateToken(request()));
  std::unique_ptr<SessionDevice> staff = newDevice(staffFolder);
  const QRLoginResult result = claimAndBind(*staff, qr.token, false);
  ASSERT_TRUE(result.user);
  // The staff device learns of its state from a backend answer: an accepted one must leave the
  // user signed in, while the refused one taken after the revoke signs it out.
  const QJsonValue before = staffCall(*staff, *staff->auth.qrToken());
  EXPECT_FALSE(runTask(staff->signIn.signOutIfStaffSessionEnded(before)));
  EXPECT_NE(staff->auth.currentUser(), nullptr);

  EXPECT_TRUE(runTask(owner->credentials.revokeToken(qr.tokenId)));
  EXPECT_TRUE(owner->credentials.getActiveTokens().isEmpty());

  const QJsonValue after = staffCall(*staff, *staff->auth.qrToken());
  EXPECT_FALSE(accepted(after));
  EXPECT_TRUE(runTask(staff->signIn.signOutIfStaffSessionEnded(after)));
  EXPECT_EQ(staff->auth.currentUser(), nullptr);
  EXPECT_FALSE(staff->auth.qrToken());
  // The stored session has to go as well, or the restart below would bring the ended session back.
  EXPECT_FALSE(staff->store.loadAppSetting(StoredStaffSession::kName));

  // Reset first, since assigning directly would build the new device while the old one still has
  // the folder open.
  staff.reset();
  staff = newDevice(staffFolder);
  EXPECT_FALSE(staff->signIn.restoreQrSession());
}

// A revoke whose call never reached the backend leaves the credential ended on the owner's copy;
// the owner's next push of that copy ends the staff session, and a later push of an older copy
// does not bring it back. A credential that simply runs out ends its session too.
TEST_F(StaffClaimTest, ACredentialEndedByTheOwnersPushOrByItsExpiryEndsItsStaffSession) {
  // Hands the device back through `staff` and returns the credential, leaving a session that the
  // backend has just accepted.
  const auto claimed = [&](std::unique_ptr<SessionDevice>& staff, QTemporaryDir& folder) {
    const QRLoginToken qr = runTask(owner->credentials.generateToken(request()));
    staff = newDevice(folder);
    EXPECT_TRUE(claimAndBind(*staff, qr.token, false).user);
    EXPECT_TRUE(accepted(staffCall(*staff, *staff->auth.qrToken())));
    return qr;
  };
  const auto reason = [](const QJsonValue& answer) { return answer.toObject().value("reason").toString(); };

  std::unique_ptr<SessionDevice> pushedStaff;
  const QRLoginToken pushed = claimed(pushedStaff, staffFolder);
  // Taken before the credential is ended, so it keeps the original expiry and the earlier
  // `updatedAt`, as a copy that missed the change would.
  const QRLoginToken older = *owner->store.getQRLoginTokenById(pushed.tokenId);
  QRLoginToken ended = older;
  ended.expiresAt = DateTime::now();
  ended.updatedAt = DateTime::now();
  runTask(owner->tables.pushQRTokens({ended}));
  EXPECT_EQ(reason(staffCall(*pushedStaff, *pushedStaff->auth.qrToken())), "token_revoked");
  runTask(owner->tables.pushQRTokens({older}));
  EXPECT_EQ(reason(staffCall(*pushedStaff, *pushedStaff->auth.qrToken())), "token_revoked")
      << "an older copy of the credential revived its session";

  QTemporaryDir otherFolder;
  std::unique_ptr<SessionDevice> expiredStaff;
  const QRLoginToken expiring = claimed(expiredStaff, otherFolder);
  // The expiry passes without any write of the credential (no trigger runs).
  sql(QStringLiteral("set session_replication_role = replica; "
                     "update public.qr_login_tokens set expires_at = now() - interval '1 second' "
                     "where token_id = '%1'")
          .arg(expiring.tokenId)
          .toUtf8()
          .constData());
  // The replica setting holds for one database session, and `sql` closes its connection after the
  // call, so later writes run their triggers again. The reason differs from the pushed case: here
  // only the expiry has passed.
  EXPECT_EQ(reason(staffCall(*expiredStaff, *expiredStaff->auth.qrToken())), "token_expired");
}

}  // namespace
