/*
 * Checks the path of a sign-in session from the server's JSON answer, through its expiry rules, to
 * a sealed file on disk and back. The current time is passed in as an argument, so expiry is
 * tested without waiting or a global clock. The store tests write into a temporary folder and
 * treat a missing, damaged or unsealed file alike: as no session.
 */
#include "remote/auth_session.h"
#include "remote/session_store.h"

#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QDateTime kNow = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);

// Builds a new object on each call, so a test can remove or replace keys without affecting the
// others.
QJsonObject tokenAnswer() {
  return QJsonObject{{"access_token", "access-secret"},
                     {"refresh_token", "refresh-secret"},
                     {"token_type", "bearer"},
                     {"expires_in", 3600},
                     {"user", QJsonObject{{"id", "u-1"}, {"email", "owner@example.com"}}}};
}

TEST(AuthSession, ReadsTokenAnswers) {
  const std::optional<AuthSession> session = AuthSession::fromTokenAnswer(tokenAnswer(), kNow);
  ASSERT_TRUE(session);
  EXPECT_EQ(session->accessToken, "access-secret");
  EXPECT_EQ(session->refreshToken, "refresh-secret");
  EXPECT_EQ(session->user.id, "u-1");
  EXPECT_EQ(session->user.email, std::optional<QString>("owner@example.com"));
  EXPECT_EQ(session->expiresAt, kNow.addSecs(3600));

  QJsonObject withExpiresAt = tokenAnswer();
  // The absolute time wins over expires_in: it lies 900 seconds after kNow, although the answer
  // still says 3600.
  withExpiresAt.insert("expires_at", 1700000900);
  EXPECT_EQ(AuthSession::fromTokenAnswer(withExpiresAt, kNow)->expiresAt, kNow.addSecs(900));

  QJsonObject withoutEmail = tokenAnswer();
  withoutEmail.insert("user", QJsonObject{{"id", "u-2"}});
  EXPECT_EQ(AuthSession::fromTokenAnswer(withoutEmail, kNow)->user.email, std::nullopt);
}

TEST(AuthSession, RefusesAnswersWithoutTokensOrUser) {
  for (const char* key : {"access_token", "refresh_token", "user"}) {
    QJsonObject answer = tokenAnswer();
    answer.remove(key);
    EXPECT_FALSE(AuthSession::fromTokenAnswer(answer, kNow)) << key;
  }
  QJsonObject numericUser = tokenAnswer();
  // A number is not converted to text; an id of the wrong JSON type is refused like a missing one.
  numericUser.insert("user", QJsonObject{{"id", 7}});
  EXPECT_FALSE(AuthSession::fromTokenAnswer(numericUser, kNow));
}

TEST(AuthSession, TellsWhenItExpiresSoon) {
  AuthSession session = *AuthSession::fromTokenAnswer(tokenAnswer(), kNow);
  // The session ends at 3600 seconds. At 3550 a margin of 60 reaches 3610, past the end, and a
  // session that has already expired counts as expiring too.
  EXPECT_FALSE(session.expiresWithin(60, kNow));
  EXPECT_TRUE(session.expiresWithin(60, kNow.addSecs(3550)));
  EXPECT_TRUE(session.expiresWithin(60, kNow.addSecs(7200)));
}

class SessionStoreTest : public ::testing::Test {
protected:
  // A fatal failure here keeps the test body from running without a usable folder.
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

  QTemporaryDir dir_;
};

TEST_F(SessionStoreTest, KeepsTheSessionSealedBetweenRuns) {
  const AuthSession session = *AuthSession::fromTokenAnswer(tokenAnswer(), kNow);
  SessionStore store(dir_.filePath("session"));
  EXPECT_FALSE(store.load());
  ASSERT_TRUE(store.save(session));

  QFile file(store.path());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray atRest = file.readAll();
  EXPECT_FALSE(atRest.contains("access-secret"));
  EXPECT_FALSE(atRest.contains("refresh-secret"));
  EXPECT_EQ(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
  file.close();

  // A second store on the same path stands for the next run, so nothing needed to open the file
  // may live only in the first object.
  const std::optional<AuthSession> loaded = SessionStore(dir_.filePath("session")).load();
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->accessToken, session.accessToken);
  EXPECT_EQ(loaded->refreshToken, session.refreshToken);
  EXPECT_EQ(loaded->expiresAt, session.expiresAt);
  EXPECT_EQ(loaded->user.id, session.user.id);
  EXPECT_EQ(loaded->user.email, session.user.email);

  store.clear();
  EXPECT_FALSE(store.load());
}

TEST_F(SessionStoreTest, UnreadableFilesCountAsNoSession) {
  SessionStore store(dir_.filePath("session"));
  ASSERT_TRUE(store.save(*AuthSession::fromTokenAnswer(tokenAnswer(), kNow)));
  QFile file(store.path());
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  QByteArray sealed = file.readAll();
  // XOR with a non-zero mask is certain to change the byte, and the length stays the same. Reading
  // left the position at the end, hence the seek before writing back.
  sealed[sealed.size() / 2] = char(sealed[sealed.size() / 2] ^ 0x5a);
  file.seek(0);
  file.write(sealed);
  file.close();
  EXPECT_FALSE(store.load());

  QFile plain(dir_.filePath("plain"));
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  // The content is a valid stored form that merely lacks the seal, so the refusal cannot be due to
  // garbled data.
  plain.write(AuthSession::fromTokenAnswer(tokenAnswer(), kNow)->toStoredForm());
  plain.close();
  EXPECT_FALSE(SessionStore(dir_.filePath("plain")).load());  // a clear file is never trusted
}

}  // namespace
