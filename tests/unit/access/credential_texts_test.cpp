// The texts of staff credentials: their formats, how typed input is recognised, how a claim's
// answer is read and which message each refusal shows.

#include "access/claim_reply.h"
#include "access/credential_formats.h"
#include "records/qr_login_token.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

using namespace CredentialFormats;

TEST(CredentialFormats, IssuedTextsHaveTheirFormAndDoNotRepeat) {
  QSet<QString> seen;
  for (int i = 0; i < 200; ++i) {
    const QString qr = newQrTokenText();
    const QString code = newOtpCode();
    EXPECT_TRUE(QRegularExpression("^QZ(-[0-9A-F]{4}){8}$").match(qr).hasMatch()) << qr.toStdString();
    // The class leaves out I, L, O and U, the letters for which typed input is refused further
    // down.
    EXPECT_TRUE(QRegularExpression("^[0-9A-HJKMNP-TV-Z]{4}-[0-9A-HJKMNP-TV-Z]{4}$").match(code).hasMatch())
        << code.toStdString();
    EXPECT_TRUE(isOtpCodeInput(code));
    EXPECT_FALSE(isQrTokenInput(code));
    seen << qr << code;
  }
  // 200 tokens and 200 codes share one set, so a single repeat brings the size below 400.
  EXPECT_EQ(seen.size(), 400);
}

TEST(CredentialFormats, TypedInputIsRecognised) {
  struct Case {
    const char* typed;
    bool qr;
    bool code;
    const char* normalised;
  } cases[] = {
      {" qz-0a1b-2c3d ", true, false, "QZ0A1B2C3D"}, {"abcd efgh", false, true, "ABCDEFGH"},
      {"ABCD-EFGH", false, true, "ABCDEFGH"},        {"abcd-efg", false, false, "ABCDEFG"},
      {"ABCD-EFGHJ", false, false, "ABCDEFGHJ"},     {"ABCD-EFGO", false, false, "ABCDEFGO"},
      {"ILOU-1234", false, false, "ILOU1234"},
  };
  // Normalising trims, drops spaces and hyphens and raises the case, but does not judge:
  // "abcd-efg" becomes the seven characters ABCDEFG and is still no code. "ABCD-EFGO" has the
  // right length and fails on its O.
  for (const Case& c : cases) {
    EXPECT_EQ(isQrTokenInput(c.typed), c.qr) << c.typed;
    EXPECT_EQ(isOtpCodeInput(c.typed), c.code) << c.typed;
    EXPECT_EQ(normalizeOtpCode(c.typed), c.normalised) << c.typed;
  }
}

// Text that does not parse gives an empty object, so a typing error in a literal would act like a
// reply without members.
QJsonObject json(const char* text) { return QJsonDocument::fromJson(text).object(); }

TEST(ClaimReply, MissingMembersTakeTheirDefaults) {
  // A blank user_id counts as missing, so the second argument takes its place and the e-mail is
  // built from it too.
  const ClaimedCredential c = ClaimedCredential::fromReply(json(R"({"ok":true,"user_id":" ","token_id":"t"})"), "qr_p");
  EXPECT_EQ(c.userId, "qr_p");
  EXPECT_EQ(c.email, "qr_p@staff.merovane.invalid");
  EXPECT_EQ(c.name, "Staff Member");
  EXPECT_EQ(c.useCount, 1);
  EXPECT_EQ(c.credentialType, "qr");
  EXPECT_FALSE(c.expiresAt);
  EXPECT_FALSE(c.maxUses);
  EXPECT_TRUE(c.sessionToken.isEmpty());

  // Members that are present win over the fallback id. The limit 1.9 is cut to 1, and the session
  // token loses its surrounding spaces.
  const ClaimedCredential full = ClaimedCredential::fromReply(
      json(R"({"user_id":"qr_s","email":"s@x.y","max_uses":1.9,"use_count":1,"expires_at":"2030-01-02T03:04:05Z",
               "credential_type":"otp","session_token":" S "})"),
      "qr_p");
  EXPECT_EQ(full.userId, "qr_s");
  EXPECT_EQ(full.maxUses, 1);
  EXPECT_EQ(full.expiresAt, DateTime::utc(2030, 1, 2, 3, 4, 5));
  EXPECT_EQ(full.sessionToken, "S");
}

TEST(ClaimReply, AValueOfTheWrongKindIsNoAnswer) {
  // Unlike a missing member, one of the wrong type gets no default: the text "1" is not read as
  // the number 1.
  for (const char* reply : {R"({"use_count":"1"})", R"({"user_id":5})", R"({"max_uses":true})"})
    EXPECT_THROW(ClaimedCredential::fromReply(json(reply), "qr_p"), std::exception) << reply;
}

TEST(ClaimReply, RefusalsShowTheirMessages) {
  EXPECT_EQ(claimFailureMessage("expired"), "This access code has expired. Generate a new one.");
  EXPECT_EQ(claimFailureMessage("rate_limited"), "Too many attempts. Wait a few minutes and try again.");
  EXPECT_EQ(claimFailureMessage("user_id_conflict"),
            "Could not create a secure login session. Ask your admin for a new code.");
  // Any code without a message of its own is quoted in the general one. Codes are matched by exact
  // case, so "Expired" lands here while "expired" does not.
  EXPECT_EQ(claimFailureMessage("rejected"), "Invalid access code (rejected). Generate a new one and try again.");
  EXPECT_EQ(claimFailureMessage("Expired"), "Invalid access code (Expired). Generate a new one and try again.");
}

TEST(QRLoginTokenValidity, ACredentialWithoutExpiryOrLimitIsSingleUseForAnHour) {
  QRLoginToken token = QRLoginToken::create(std::nullopt, std::nullopt, std::nullopt, std::nullopt, "o", std::nullopt,
                                            std::nullopt, "QZ-X");
  // 59 and 61 minutes lie a minute either side of the hour, so the time the test itself takes does
  // not matter.
  token.createdAt = DateTime::now().addSeconds(-59 * 60);
  EXPECT_TRUE(token.isValid());
  token.createdAt = DateTime::now().addSeconds(-61 * 60);
  EXPECT_FALSE(token.isValid());
  // Back to a fresh creation time, so that only the one use already made can end the validity.
  token.createdAt = DateTime::now();
  token.useCount = 1;
  EXPECT_FALSE(token.isValid());
}

}  // namespace
