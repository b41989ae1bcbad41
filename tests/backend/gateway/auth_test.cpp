#include "gateway_test_client.h"

#include "jwt.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

QByteArray passwordBody(const QString& email, const QString& password) {
  return QJsonDocument(QJsonObject{{"email", email}, {"password", password}}).toJson();
}

QByteArray refreshBody(const QByteArray& token) {
  return QJsonDocument(QJsonObject{{"refresh_token", QString::fromUtf8(token)}}).toJson();
}

TEST(GatewayAuth, PasswordGrantAnswersASessionOr400) {
  const Owner owner = signUpOwner();
  HttpAnswer answer = call("POST", "/auth/v1/token?grant_type=password", gatewayBackend().anonKey,
                           passwordBody(owner.email.toUpper(), "correct horse"));
  ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
  const QJsonObject session = answer.object();
  EXPECT_EQ(session.value("token_type").toString(), "bearer");
  EXPECT_GT(session.value("expires_in").toDouble(), 0);
  EXPECT_GT(session.value("expires_at").toDouble(), double(QDateTime::currentSecsSinceEpoch()));
  EXPECT_FALSE(session.value("refresh_token").toString().isEmpty());
  EXPECT_EQ(session.value("user").toObject().value("id").toString(), owner.uid);
  EXPECT_EQ(session.value("user").toObject().value("email").toString(), owner.email);

  const auto claims = jwt::verify(session.value("access_token").toString().toUtf8(), gatewayBackend().jwtSecret).claims;
  ASSERT_TRUE(claims);
  EXPECT_EQ(claims->value("sub").toString(), owner.uid);
  EXPECT_EQ(claims->value("role").toString(), "authenticated");

  for (const auto& [email, password] : {std::pair{owner.email, QString("wrong password")},
                                        std::pair{QString("nobody@example.test"), QString("correct horse")},
                                        std::pair{owner.email, QString()}}) {
    answer = call("POST", "/auth/v1/token?grant_type=password", gatewayBackend().anonKey, passwordBody(email, password));
    EXPECT_EQ(answer.status, 400) << email.toStdString();
    EXPECT_EQ(answer.object().value("error").toString(), "invalid_grant");
    EXPECT_EQ(answer.object().value("error_description").toString(), "Invalid login credentials");
  }
}

TEST(GatewayAuth, RefreshTokensRotateAndDieAtLogout) {
  const Owner owner = signUpOwner();
  HttpAnswer answer = call("POST", "/auth/v1/token?grant_type=refresh_token", gatewayBackend().anonKey, refreshBody(owner.refreshToken));
  ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
  const QByteArray rotated = answer.object().value("refresh_token").toString().toUtf8();
  const QByteArray access = answer.object().value("access_token").toString().toUtf8();
  EXPECT_NE(rotated, owner.refreshToken);

  answer = call("POST", "/auth/v1/token?grant_type=refresh_token", gatewayBackend().anonKey, refreshBody(owner.refreshToken));
  EXPECT_EQ(answer.status, 400) << "a used refresh token must not work again";
  EXPECT_EQ(answer.object().value("error").toString(), "invalid_grant");

  answer = call("GET", "/auth/v1/user", access);
  ASSERT_EQ(answer.status, 200);
  EXPECT_EQ(answer.object().value("id").toString(), owner.uid);

  EXPECT_EQ(call("POST", "/auth/v1/logout", access).status, 204);
  answer = call("POST", "/auth/v1/token?grant_type=refresh_token", gatewayBackend().anonKey, refreshBody(rotated));
  EXPECT_EQ(answer.status, 400) << "logout revokes the session's refresh tokens";
}

TEST(GatewayAuth, SignUpRefusesDuplicatesAndWeakInput) {
  const Owner owner = signUpOwner();
  struct Case {
    QString email;
    QString password;
  };
  for (const Case& c : {Case{owner.email, "another password"}, Case{"not-an-address", "long enough"},
                        Case{"short@example.test", "12345"}}) {
    const HttpAnswer answer = call("POST", "/auth/v1/signup", gatewayBackend().anonKey, passwordBody(c.email, c.password));
    EXPECT_GE(answer.status, 400) << c.email.toStdString();
    EXPECT_LT(answer.status, 500) << c.email.toStdString();
    EXPECT_FALSE(answer.object().value("msg").toString().isEmpty()) << answer.body.toStdString();
  }
}

TEST(GatewayAuth, BadBearerTokensAnswer401) {
  const QByteArray secret = gatewayBackend().jwtSecret;
  const double future = double(QDateTime::currentSecsSinceEpoch() + 3600);
  const QJsonObject ownerClaims{{"role", "authenticated"}, {"sub", "00000000-0000-0000-0000-000000000001"}, {"exp", future}};
  QJsonObject expired = ownerClaims;
  expired["exp"] = double(QDateTime::currentSecsSinceEpoch() - 10);
  QJsonObject noExpiry = ownerClaims;
  noExpiry.remove("exp");
  QByteArray unsignedToken = jwt::sign(ownerClaims, secret);
  unsignedToken = QByteArray(R"({"alg":"none","typ":"JWT"})").toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals) +
                  unsignedToken.mid(unsignedToken.indexOf('.'), unsignedToken.lastIndexOf('.') - unsignedToken.indexOf('.') + 1);
  const QList<std::pair<const char*, QByteArray>> tokens = {
      {"garbage", "garbage"},
      {"three empty parts", ".."},
      {"signed with another secret", jwt::sign(ownerClaims, "another secret that is long enough to be used")},
      {"expired", jwt::sign(expired, secret)},
      {"without expiry", jwt::sign(noExpiry, secret)},
      {"alg none", unsignedToken},
      {"superuser role", jwt::sign(QJsonObject{{"role", "postgres"}, {"exp", future}}, secret)},
      {"user role without sub", jwt::sign(QJsonObject{{"role", "authenticated"}, {"exp", future}}, secret)},
  };
  for (const auto& [what, token] : tokens) {
    for (const QString& path : {QString("/rest/v1/parties"), QString("/auth/v1/user")}) {
      const HttpAnswer answer = call("GET", path, token);
      EXPECT_EQ(answer.status, 401) << what << " on " << path.toStdString() << ": " << answer.body.toStdString();
    }
  }
  const HttpAnswer noKey = call("GET", "/rest/v1/parties", {}, {}, {{"apikey", ""}});
  EXPECT_EQ(noKey.status, 401);
}

TEST(GatewayRobustness, GarbageOnTheWireLeavesTheGatewayServing) {
  const QList<QByteArray> garbage = {
      QByteArray("\x00\x01\x02\xff\xfe", 5),
      "GET\r\n\r\n",
      "POST /rest/v1/parties HTTP/1.1\r\nContent-Length: 99999999999999999999\r\n\r\nabc",
      "GET /rest/v1/" + QByteArray(20000, 'a') + " HTTP/1.1\r\nHost: x\r\n\r\n",
      "GET /realtime/v1/websocket HTTP/1.1\r\nHost: x\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n\r\n",
  };
  for (const QByteArray& bytes : garbage) rawExchange(bytes);
  const HttpAnswer answer = call("POST", "/auth/v1/token?grant_type=password", gatewayBackend().anonKey, "{\"email\":1}");
  EXPECT_EQ(answer.status, 400);
  EXPECT_EQ(call("GET", "/nowhere", gatewayBackend().anonKey).status, 404);
}

}  // namespace
