/*
 * Drives the running gateway over HTTP and checks what its sign-up, sign-in, refresh, logout and
 * token rules answer. Most requests go through call(), while the tests of limits use callFrom(),
 * which binds the socket to a chosen loopback address so that the gateway sees a separate source.
 * The tests share the one backend behind gatewayBackend(), so they make random addresses for new
 * accounts, and each limit test spends the allowance of source addresses no other test here uses.
 * An account usually comes from signUpOwner() or signUpWith(), and its tokens then feed the
 * requests under test.
 */
#include "gateway_test_client.h"

#include "jwt.h"

#include <QDateTime>
#include <QJsonArray>
#include <QEventLoop>
#include <QTimer>
#include <QUuid>
#include <QWebSocket>
#include <gtest/gtest.h>
#include <libpq-fe.h>

namespace {

// The random UUID makes an address no earlier test has signed up or failed at, so neither a
// duplicate nor an old failure count can change the answer.
QString freshEmail() { return "guess-" + QUuid::createUuid().toString(QUuid::WithoutBraces) + "@example.test"; }

// Serves sign-up and the password grant alike, as both take the same two fields. Building it
// through QJsonDocument keeps odd addresses, such as one with a zero-width space, valid JSON.
QByteArray passwordBody(const QString& email, const QString& password) {
  return QJsonDocument(QJsonObject{{"email", email}, {"password", password}}).toJson();
}

// Tokens are kept as bytes, while a JSON string is built from a QString, hence the conversion.
QByteArray refreshBody(const QByteArray& token) {
  return QJsonDocument(QJsonObject{{"refresh_token", QString::fromUtf8(token)}}).toJson();
}

// Checks a good sign-in down to the claims of its token, then that three kinds of bad credentials
// cannot be told apart by their answers.
TEST(GatewayAuth, PasswordGrantAnswersASessionOr400) {
  const Owner owner = signUpOwner();
  // signUpOwner() registers a lower-case address with the password "correct horse". Sending the
  // address in capitals shows that sign-in ignores case, and the email check below that the stored
  // spelling comes back.
  HttpAnswer answer = call("POST", "/auth/v1/token?grant_type=password", gatewayBackend().anonKey,
                           passwordBody(owner.email.toUpper(), "correct horse"));
  // Stops the test here, with the body in the message, because every check that follows reads
  // fields of this answer.
  ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
  const QJsonObject session = answer.object();
  EXPECT_EQ(session.value("token_type").toString(), "bearer");
  EXPECT_GT(session.value("expires_in").toDouble(), 0);
  // expires_in is a span and expires_at a point in time, in seconds since the epoch, so the latter
  // is compared with the clock.
  EXPECT_GT(session.value("expires_at").toDouble(), double(QDateTime::currentSecsSinceEpoch()));
  EXPECT_FALSE(session.value("refresh_token").toString().isEmpty());
  EXPECT_EQ(session.value("user").toObject().value("id").toString(), owner.uid);
  EXPECT_EQ(session.value("user").toObject().value("email").toString(), owner.email);

  // The token is verified with the backend's own secret, not just decoded, so a wrongly signed one
  // leaves no claims and ends the test at the assertion.
  const auto claims = jwt::verify(session.value("access_token").toString().toUtf8(), gatewayBackend().jwtSecret).claims;
  ASSERT_TRUE(claims);
  EXPECT_EQ(claims->value("sub").toString(), owner.uid);
  EXPECT_EQ(claims->value("role").toString(), "authenticated");

  // A wrong password, an unknown address and an empty password must give the same status, error
  // and description; a difference would tell a caller which addresses have accounts.
  for (const auto& [email, password] :
       {std::pair{owner.email, QString("wrong password")},
        std::pair{QString("nobody@example.test"), QString("correct horse")}, std::pair{owner.email, QString()}}) {
    answer =
        call("POST", "/auth/v1/token?grant_type=password", gatewayBackend().anonKey, passwordBody(email, password));
    EXPECT_EQ(answer.status, 400) << email.toStdString();
    EXPECT_EQ(answer.object().value("error").toString(), "invalid_grant");
    EXPECT_EQ(answer.object().value("error_description").toString(), "Invalid login credentials");
  }
}

TEST(GatewayAuth, RefreshTokensRotateAndDieAtLogout) {
  const Owner owner = signUpOwner();
  // The first use of the refresh token that came with the sign-up: it must succeed and hand out a
  // replacement.
  HttpAnswer answer = call("POST", "/auth/v1/token?grant_type=refresh_token", gatewayBackend().anonKey,
                           refreshBody(owner.refreshToken));
  ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
  const QByteArray rotated = answer.object().value("refresh_token").toString().toUtf8();
  const QByteArray access = answer.object().value("access_token").toString().toUtf8();
  EXPECT_NE(rotated, owner.refreshToken);

  // Sends the first token a second time. It was spent by the renewal above, so it counts as an
  // invalid grant although it was once genuine.
  answer = call("POST", "/auth/v1/token?grant_type=refresh_token", gatewayBackend().anonKey,
                refreshBody(owner.refreshToken));
  EXPECT_EQ(answer.status, 400) << "a used refresh token must not work again";
  EXPECT_EQ(answer.object().value("error").toString(), "invalid_grant");

  // The access token from the renewal still names the owner after the refused replay, so it can be
  // used for the logout below.
  answer = call("GET", "/auth/v1/user", access);
  ASSERT_EQ(answer.status, 200);
  EXPECT_EQ(answer.object().value("id").toString(), owner.uid);

  // A logout answers 204, success without a body, so only the status is checked.
  EXPECT_EQ(call("POST", "/auth/v1/logout", access).status, 204);
  answer = call("POST", "/auth/v1/token?grant_type=refresh_token", gatewayBackend().anonKey, refreshBody(rotated));
  EXPECT_EQ(answer.status, 400) << "logout revokes the session's refresh tokens";
}

// A taken address, a string that is no address and a five-character password must each be refused
// with a message the client can show.
TEST(GatewayAuth, SignUpRefusesDuplicatesAndWeakInput) {
  const Owner owner = signUpOwner();
  struct Case {
    QString email;
    QString password;
  };
  // Each case has one flaw only: the taken address comes with an acceptable password, and the
  // short password with a well-formed address.
  for (const Case& c : {Case{owner.email, "another password"}, Case{"not-an-address", "long enough"},
                        Case{"short@example.test", "12345"}}) {
    const HttpAnswer answer =
        call("POST", "/auth/v1/signup", gatewayBackend().anonKey, passwordBody(c.email, c.password));
    // Any 4xx status passes. The two bounds together rule out an accepted sign-up as well as a
    // 5xx, which would mean the input had upset the server.
    EXPECT_GE(answer.status, 400) << c.email.toStdString();
    EXPECT_LT(answer.status, 500) << c.email.toStdString();
    EXPECT_FALSE(answer.object().value("msg").toString().isEmpty()) << answer.body.toStdString();
  }
}

// A sign-up refused for a taken address tells that the account exists. One address is refused
// 10 times in 15 minutes and one source 30 times; beyond, sign-ups answer 429 whatever the
// address, while other sources still sign up.
TEST(GatewayAuth, TakenAddressesCannotBeTriedInBulk) {
  // Returns the status alone. The empty token means that no Authorization header is sent;
  // callFrom() still adds the project's key.
  const auto signUpFrom = [](const QHostAddress& source, const QString& email) {
    return callFrom(source, "POST", "/auth/v1/signup", {}, passwordBody(email, "another password")).status;
  };
  const QHostAddress source("127.0.0.66");
  // signUpOwner() sends through call(), not from the source under test, so making the account uses
  // none of that source's allowance.
  const Owner first = signUpOwner();
  // 422 is the ordinary refusal of a taken address. An assertion is used because the counts below
  // hold only if all ten refusals were given.
  for (int i = 0; i < 10; ++i) ASSERT_EQ(signUpFrom(source, first.email), 422) << "refusal " << i;
  EXPECT_EQ(signUpFrom(source, first.email), 429) << "an address is refused 10 times at most";
  // The source has 10 of its 30 refusals behind it, so only the first address is blocked and a new
  // one still signs up.
  EXPECT_EQ(signUpFrom(source, freshEmail()), 200) << "other addresses are not held back yet";

  // Two more accounts with ten refusals each bring the source to 10 + 2 * 10 = 30. The 429 above
  // must not count as a refusal, or the last of these would already be the 31st and answer 429
  // instead of 422.
  for (int owner = 0; owner < 2; ++owner) {
    const Owner taken = signUpOwner();
    for (int i = 0; i < 10; ++i) ASSERT_EQ(signUpFrom(source, taken.email), 422) << "refusal " << i;
  }
  // The address is new and would be accepted on its own merits, so the 429 can only come from the
  // source's count.
  EXPECT_EQ(signUpFrom(source, freshEmail()), 429) << "a source is refused 30 times at most";
  EXPECT_EQ(signUpFrom(QHostAddress("127.0.0.67"), freshEmail()), 200) << "another source still signs up";
}

// New accounts are bounded per source: one source cannot make them in bulk, while other sources
// still sign up.
TEST(GatewayAuth, SignUpsAreLimitedPerSource) {
  // Each call signs up a new address with a good password, so nothing but the limit on the source
  // should refuse it.
  const auto signUpFrom = [](const QHostAddress& source) {
    return callFrom(source, "POST", "/auth/v1/signup", {}, passwordBody(freshEmail(), "long enough")).status;
  };
  const QHostAddress source("127.0.0.10");
  // made counts the accepted sign-ups and status keeps the answer that ended the loop. The bound
  // of 100 ends the test even when no limit exists; status is then still 200 and the next check
  // fails.
  int made = 0;
  int status = 200;
  while (made < 100 && (status = signUpFrom(source)) == 200) ++made;
  EXPECT_EQ(status, 429) << "a source made " << made << " accounts without a pause";
  // Together with the loop's bound this accepts a limit anywhere from 10 to 99 accounts, so the
  // exact setting can change without breaking the test.
  EXPECT_GE(made, 10) << "a few sign-ups from one address must pass";
  EXPECT_EQ(signUpFrom(QHostAddress("127.0.0.11")), 200) << "another source still signs up";
}

// A signed-out access token reads and calls nothing more, though it has not expired.
TEST(GatewayAuth, ASignedOutAccessTokenIsRefused) {
  // The sign-up already opened one session. The password grant below opens a second, and only that
  // one is signed out.
  const Owner owner = signUpOwner();
  const HttpAnswer signedIn = call("POST", "/auth/v1/token?grant_type=password", gatewayBackend().anonKey,
                                   passwordBody(owner.email, "correct horse"));
  ASSERT_EQ(signedIn.status, 200) << signedIn.body.toStdString();
  const QByteArray access = signedIn.object().value("access_token").toString().toUtf8();
  // The filter asks for the owner's own rows, which the token may read while its session lives.
  const QString rows = "/rest/v1/roles?owner_uid=eq." + owner.uid;
  const QByteArray settingsCall = QJsonDocument(QJsonObject{{"p_owner_uid", owner.uid}}).toJson();
  // Both requests must succeed before the logout; otherwise a 401 afterwards would not show that
  // the logout caused it.
  ASSERT_EQ(call("GET", rows, access).status, 200);
  ASSERT_EQ(call("POST", "/rest/v1/rpc/pull_owner_settings", access, settingsCall).status, 200);

  // The local scope ends just the session this token belongs to, which the last check relies on.
  ASSERT_EQ(call("POST", "/auth/v1/logout?scope=local", access).status, 204);
  EXPECT_EQ(call("GET", rows, access).status, 401) << "a table read";
  EXPECT_EQ(call("POST", "/rest/v1/rpc/pull_owner_settings", access, settingsCall).status, 401) << "a function call";
  // Uses the token from the sign-up, whose session was not signed out: refusal goes by session,
  // not by account.
  EXPECT_EQ(call("GET", rows, owner.accessToken).status, 200) << "the owner's other session is not touched";
}

// Starts from claims the gateway accepts and spoils one thing at a time, then sends each token to
// a table route and to an auth route. The unspoiled claims are sent at the end, to show that the
// refusals come from the flaws.
TEST(GatewayAuth, BadBearerTokensAnswer401) {
  const QByteArray secret = gatewayBackend().jwtSecret;
  const double future = double(QDateTime::currentSecsSinceEpoch() + 3600);
  // The complete set of claims for a signed-in user, valid for an hour. The subject need not be an
  // existing account: the read at the end passes with it.
  const QJsonObject ownerClaims{{"role", "authenticated"},
                                {"sub", "00000000-0000-0000-0000-000000000001"},
                                {"aud", jwt::kUserAudience},
                                {"iss", jwt::kIssuer},
                                {"exp", future}};
  // A token the gateway would accept but for the one claim changed.
  const auto with = [&](const QString& claim, const QJsonValue& value) {
    QJsonObject claims = ownerClaims;
    // Undefined stands for leaving the claim out, which is a different case from sending it with a
    // wrong value.
    if (value.isUndefined()) claims.remove(claim);
    else claims[claim] = value;
    return jwt::sign(claims, secret);
  };
  QJsonObject expired = ownerClaims;
  // Ten seconds in the past, so a verifier that allowed for that much clock difference would fail
  // this case.
  expired["exp"] = double(QDateTime::currentSecsSinceEpoch() - 10);
  QJsonObject noExpiry = ownerClaims;
  noExpiry.remove("exp");
  // Signed first only to get an encoded payload; the header and the signature are replaced below.
  QByteArray unsignedToken = jwt::sign(ownerClaims, secret);
  // Puts a header naming no algorithm before the old payload and drops the signature. For
  // "aaa.bbbb.cc" the dots are at 3 and 8, so mid(3, 6) gives ".bbbb." and the token ends in an
  // empty third part. JWT parts use unpadded base64url, hence the two flags.
  unsignedToken =
      QByteArray(R"({"alg":"none","typ":"JWT"})")
          .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals) +
      unsignedToken.mid(unsignedToken.indexOf('.'), unsignedToken.lastIndexOf('.') - unsignedToken.indexOf('.') + 1);
  // Each token is paired with a description for the failure message. Several are correctly signed,
  // so a check of the signature alone would let them through: role, subject, issuer, audience and
  // expiry must be checked too.
  const QList<std::pair<const char*, QByteArray>> tokens = {
      {"garbage", "garbage"},
      {"three empty parts", ".."},
      {"signed with another secret", jwt::sign(ownerClaims, "another secret that is long enough to be used")},
      {"expired", jwt::sign(expired, secret)},
      {"without expiry", jwt::sign(noExpiry, secret)},
      {"alg none", unsignedToken},
      {"superuser role", with("role", "postgres")},
      {"user role without sub", with("sub", QJsonValue::Undefined)},
      {"another issuer", with("iss", "https://elsewhere.example/auth/v1")},
      {"no issuer", with("iss", QJsonValue::Undefined)},
      {"another audience", with("aud", "other-service")},
      {"no audience", with("aud", QJsonValue::Undefined)},
      {"an audience list without ours", with("aud", QJsonArray{"a", "b"})},
      {"a key of another issuer", jwt::sign(QJsonObject{{"role", "anon"}, {"exp", future}}, secret)},
  };
  for (const auto& [what, token] : tokens) {
    // A table read and an auth route are both tried, so that neither can accept a token the other
    // refuses.
    for (const QString& path : {QString("/rest/v1/parties"), QString("/auth/v1/user")}) {
      const HttpAnswer answer = call("GET", path, token);
      EXPECT_EQ(answer.status, 401) << what << " on " << path.toStdString() << ": " << answer.body.toStdString();
    }
  }
  // call() applies the extra headers after its own, so the empty value replaces the project's key.
  // With no bearer token either, the request carries no credentials at all.
  const HttpAnswer noKey = call("GET", "/rest/v1/parties", {}, {}, {{"apikey", ""}});
  EXPECT_EQ(noKey.status, 401);
  // The same claims as issued by the gateway are accepted, an audience list naming ours too.
  EXPECT_EQ(call("GET", "/rest/v1/parties", jwt::sign(ownerClaims, secret)).status, 200);
  // An audience may be a list, and one matching entry is enough. The list without a match is among
  // the refused tokens above.
  EXPECT_EQ(call("GET", "/rest/v1/parties", with("aud", QJsonArray{"other", "authenticated"})).status, 200);
}

// Sends broken requests over a raw socket and then checks that ordinary ones still get proper
// answers.
TEST(GatewayRobustness, GarbageOnTheWireLeavesTheGatewayServing) {
  // The first entry needs its explicit length: it starts with a NUL byte, at which a plain string
  // conversion would stop and leave nothing to send. The Content-Length of twenty nines does not
  // fit in 64 bits, and the last entry asks for a WebSocket without sending a handshake key.
  const QList<QByteArray> garbage = {
      QByteArray("\x00\x01\x02\xff\xfe", 5),
      "GET\r\n\r\n",
      "POST /rest/v1/parties HTTP/1.1\r\nContent-Length: 99999999999999999999\r\n\r\nabc",
      "GET /rest/v1/" + QByteArray(20000, 'a') + " HTTP/1.1\r\nHost: x\r\n\r\n",
      "GET /realtime/v1/websocket HTTP/1.1\r\nHost: x\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n\r\n",
  };
  // The replies are ignored, since the gateway may answer or just close the connection. What
  // counts is that it serves the requests that follow.
  for (const QByteArray& bytes : garbage) rawExchange(bytes);
  // Valid JSON of the wrong shape: the email is a number and the password is absent. This must be
  // a 400, not a server error.
  const HttpAnswer answer =
      call("POST", "/auth/v1/token?grant_type=password", gatewayBackend().anonKey, "{\"email\":1}");
  EXPECT_EQ(answer.status, 400);
  EXPECT_EQ(call("GET", "/nowhere", gatewayBackend().anonKey).status, 404);
}

// The password grant sent from a chosen source address, for tests where the gateway counts
// failures by source.
HttpAnswer signInFrom(const QHostAddress& source, const QString& email, const QString& password) {
  return callFrom(source, "POST", "/auth/v1/token?grant_type=password", gatewayBackend().anonKey,
                  passwordBody(email, password));
}

// Like signUpOwner(), but with a given address and password. The returned Owner keeps the address
// as typed, not as the gateway normalised it. A refused sign-up fails the test but still returns,
// with empty id and tokens.
Owner signUpWith(const QString& email, const QString& password) {
  const HttpAnswer answer = call("POST", "/auth/v1/signup", gatewayBackend().anonKey, passwordBody(email, password));
  EXPECT_EQ(answer.status, 200) << answer.body.toStdString();
  return Owner{answer.object().value("user").toObject().value("id").toString(), email,
               answer.object().value("access_token").toString().toUtf8(),
               answer.object().value("refresh_token").toString().toUtf8()};
}

// Password guesses are bounded per account and per source (whatever the account); a refused
// guess is not even checked, so the right password is refused as well. Once an account has had its
// ten failures, a source that failed at it is refused, and any other source has one try: others'
// guesses do not lock the account holder out.
TEST(GatewayAuth, PasswordGuessesAreLimitedPerAccountAndPerSource) {
  const QString victim = freshEmail();
  signUpWith(victim, "correct horse");
  const QHostAddress guesser("127.0.0.4"), otherGuesser("127.0.0.5"), bystander("127.0.0.6");
  int refused = 0;
  // Guesses alternate between two sources, so each has only five failures when the account reaches
  // ten. The guesses with i = 10 and 11, one from each source, are the two refused, which shows
  // that the account's count spans sources.
  for (int i = 0; i < 12; ++i) {
    const HttpAnswer answer = signInFrom(i % 2 ? guesser : otherGuesser, victim, "guess " + QString::number(i));
    // A guess must be either held back with 429 or checked and found wrong with 400; other answers
    // fail the test.
    if (answer.status == 429) ++refused;
    else EXPECT_EQ(answer.status, 400) << answer.body.toStdString();
  }
  EXPECT_EQ(refused, 2) << "ten failures per account, from any sources";
  // The password is right, so a 429 shows that the limit is applied before the password is looked
  // at.
  EXPECT_EQ(signInFrom(guesser, victim, "correct horse").status, 429) << "a guessing source takes no more guesses";
  // This source has never failed at the account, so the ten failures of others leave it one try,
  // and it uses that for the right password.
  EXPECT_EQ(signInFrom(bystander, victim, "correct horse").status, 200)
      << "the account holder signs in from a source of its own";
  const QHostAddress latecomer("127.0.0.9");
  // The same single try, this time spent on a wrong password: the right one that follows comes too
  // late.
  EXPECT_EQ(signInFrom(latecomer, victim, "late guess").status, 400) << "a new source has one try";
  EXPECT_EQ(signInFrom(latecomer, victim, "correct horse").status, 429) << "and no more";
  // A second account, free of failures, separates limits on the account from limits on the source.
  const QString neighbour = freshEmail();
  signUpWith(neighbour, "correct horse");
  EXPECT_EQ(signInFrom(bystander, neighbour, "correct horse").status, 200) << "other accounts are unaffected";

  // One source spreading guesses over many addresses, known or not, runs out too.
  const QHostAddress sprayer("127.0.0.7");
  // Every guess names a new address, so no account gets near ten failures and only the source's
  // own count of 30 grows.
  for (int i = 0; i < 30; ++i) EXPECT_EQ(signInFrom(sprayer, freshEmail(), "guess").status, 400);
  // The neighbour's account has no failures and the password is right, so the refusal comes from
  // the sprayer's count alone. The next line signs in to the same account from another source.
  EXPECT_EQ(signInFrom(sprayer, neighbour, "correct horse").status, 429);
  EXPECT_EQ(signInFrom(bystander, neighbour, "correct horse").status, 200);
}

// Covers the length of passwords, the addresses that may not sign up, the normalising of those
// that may, and the size of user metadata.
TEST(GatewayAuth, PasswordsAndAddressesAreCheckedWhole) {
  // bcrypt reads 72 bytes: a longer password would be checked by its head alone.
  const QString longest(72, 'p');
  const QString email = freshEmail();
  signUpWith(email, longest);
  // Exactly 72 bytes, one per letter, is the longest password allowed and must work at sign-up and
  // sign-in.
  EXPECT_EQ(
      call("POST", "/auth/v1/token?grant_type=password", gatewayBackend().anonKey, passwordBody(email, longest)).status,
      200);
  // The first 72 bytes are the right password. If the tail were dropped before hashing, this
  // sign-in would answer 200.
  EXPECT_EQ(call("POST", "/auth/v1/token?grant_type=password", gatewayBackend().anonKey,
                 passwordBody(email, longest + "any tail"))
                .status,
            400);
  // At 73 bytes a new password is refused outright instead of being shortened without notice.
  EXPECT_EQ(call("POST", "/auth/v1/signup", gatewayBackend().anonKey, passwordBody(freshEmail(), longest + "p")).status,
            422);

  struct Case {
    const char* what;
    QString email;
  };
  // Eight random characters, with a different letter before them in most cases, keep the addresses
  // new, so that a refusal is not merely for a taken one.
  const QString unique = QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
  // The first six write the staff domain, or a domain below it, in ways a plain string comparison
  // would miss: capitals, a trailing dot and invisible characters must be normalised away before
  // comparing. The rest are malformed addresses.
  const QList<Case> refused = {
      {"the staff domain", "a" + unique + "@staff.merovane.invalid"},
      {"the staff domain in capitals", "b" + unique + "@STAFF.Merovane.INVALID"},
      {"the staff domain with a trailing dot", "c" + unique + "@staff.merovane.invalid."},
      {"the staff domain with a zero-width space", "d" + unique + QString::fromUtf8("@staff.merovane\u200B.invalid")},
      {"the staff domain with a soft hyphen", "e" + unique + QString::fromUtf8("@staff\u00AD.merovane.invalid")},
      {"a sub-domain of the staff domain", "f" + unique + "@x.staff.merovane.invalid"},
      {"a lone @", "@"},
      {"two @", "a@b@c.test"},
      {"no domain", "g" + unique + "@"},
      {"no local part", "@example.test"},
      {"a blank inside", "h " + unique + "@example.test"},
      {"a domain without a dot", "i" + unique + "@localhost"},
  };
  for (const Case& c : refused) {
    const HttpAnswer answer =
        call("POST", "/auth/v1/signup", gatewayBackend().anonKey, passwordBody(c.email, "long enough"));
    // As the password is long enough, the address alone must cause the refusal. Any 4xx status
    // will do, but not a server error.
    EXPECT_GE(answer.status, 400) << c.what << ": " << answer.body.toStdString();
    EXPECT_LT(answer.status, 500) << c.what;
  }

  // The normalised address is the account's key: it signs in however it was typed.
  const QString typed = QString::fromUtf8("Mixed\u200B") + unique + "@Example.TEST.";
  // The typed form has capitals, a zero-width space and a trailing dot. Normalised, it is "mixed",
  // the unique part and "@example.test", which is what the sign-in below sends.
  const Owner owner = signUpWith(typed, "correct horse");
  const HttpAnswer answer = call("POST", "/auth/v1/token?grant_type=password", gatewayBackend().anonKey,
                                 passwordBody("mixed" + unique + "@example.test", "correct horse"));
  EXPECT_EQ(answer.status, 200) << answer.body.toStdString();
  // The same id shows that both spellings lead to one account.
  EXPECT_EQ(answer.object().value("user").toObject().value("id").toString(), owner.uid);

  // Address and password are acceptable here, so only the 20000-character note in the metadata can
  // cause the refusal.
  const QByteArray bulky = QJsonDocument(QJsonObject{{"email", freshEmail()},
                                                     {"password", "long enough"},
                                                     {"data", QJsonObject{{"note", QString(20000, 'x')}}}})
                               .toJson();
  EXPECT_EQ(call("POST", "/auth/v1/signup", gatewayBackend().anonKey, bulky).status, 422) << "user metadata is capped";
}

// A rotated refresh token used again means a copy is abroad: the whole family dies, so the
// holder of the newest token cannot renew either.
TEST(GatewayAuth, ReusingARotatedRefreshTokenRevokesItsFamily) {
  const Owner owner = signUpOwner();
  HttpAnswer answer = call("POST", "/auth/v1/token?grant_type=refresh_token", gatewayBackend().anonKey,
                           refreshBody(owner.refreshToken));
  ASSERT_EQ(answer.status, 200);
  // The successor token, held by whoever renewed first. It is not used until after the replay
  // below.
  const QByteArray rotated = answer.object().value("refresh_token").toString().toUtf8();
  // Replaying the spent token is refused, and it also revokes the tokens descended from the same
  // sign-in.
  EXPECT_EQ(
      call("POST", "/auth/v1/token?grant_type=refresh_token", gatewayBackend().anonKey, refreshBody(owner.refreshToken))
          .status,
      400);
  // This token has never been used, so it would have worked before the replay; the 400 shows that
  // the family was revoked.
  EXPECT_EQ(
      call("POST", "/auth/v1/token?grant_type=refresh_token", gatewayBackend().anonKey, refreshBody(rotated)).status,
      400);

  // Another sign-in of the same account is a family of its own.
  answer = call("POST", "/auth/v1/token?grant_type=password", gatewayBackend().anonKey,
                passwordBody(owner.email, "correct horse"));
  ASSERT_EQ(answer.status, 200);
  // The new sign-in can still renew, so the revocation stopped at the old family and did not reach
  // the whole account.
  EXPECT_EQ(call("POST", "/auth/v1/token?grant_type=refresh_token", gatewayBackend().anonKey,
                 refreshBody(answer.object().value("refresh_token").toString().toUtf8()))
                .status,
            200);
  EXPECT_LE(answer.object().value("expires_in").toDouble(), 3600) << "access tokens stay short-lived";
}

// Every route wants the project's key, except public object reads (the update manifest, the
// installer, fonts and stamps are fetched with plain GETs).
TEST(GatewayAuth, EveryRouteButPublicReadsNeedsTheApiKey) {
  const Owner owner = signUpOwner();
  struct Case {
    QByteArray method;
    QString path;
    QByteArray body;
  };
  // The credentials and bodies fit their routes where that matters: the password is right and the
  // sign-up address is new, so neither can be the reason for a refusal.
  const QList<Case> cases = {
      {"GET", "/rest/v1/parties", {}},
      {"POST", "/rest/v1/rpc/claim_otp_code", R"({"p_code":"Z9Z9Z9Z9","p_user_id":"x"})"},
      {"GET", "/auth/v1/user", {}},
      {"POST", "/auth/v1/token?grant_type=password", passwordBody(owner.email, "correct horse")},
      {"POST", "/auth/v1/signup", passwordBody(freshEmail(), "correct horse")},
      {"POST", "/storage/v1/object/list/stamps", R"({"prefix":""})"},
      {"POST", "/storage/v1/object/stamps/" + owner.uid + "/stamps/x.png", "x"},
  };
  // An owner's access token is no API key, nor is a token signed with another secret.
  const QList<QByteArray> badKeys = {
      "", owner.accessToken,
      jwt::sign(QJsonObject{{"role", "anon"}, {"exp", 4102444800.0}}, "a secret that is long enough to sign with")};
  // Three keys and seven routes make 21 requests, and each must answer 401.
  for (const QByteArray& key : badKeys)
    for (const Case& c : cases) {
      // A valid access token goes along as the bearer, so only the apikey header is at fault. The
      // content type is set for the stamp upload and sent on the other routes as well.
      const HttpAnswer answer =
          call(c.method, c.path, owner.accessToken, c.body, {{"apikey", key}, {"Content-Type", "image/png"}});
      // Only the first twelve characters of the key go into the message, enough to tell which key
      // failed.
      EXPECT_EQ(answer.status, 401) << c.method.constData() << " " << c.path.toStdString() << " with key '"
                                    << key.left(12).constData() << "': " << answer.body.toStdString();
    }
  // gatewayBackend() writes version.json into the releases folder, so the file exists, and reading
  // it takes neither key nor token.
  EXPECT_EQ(call("GET", "/storage/v1/object/public/releases/version.json", {}, {}, {{"apikey", ""}}).status, 200);

  QWebSocket socket;
  QUrl url(gatewayBackend().url);
  // The backend gives an http address. The scheme is changed for QWebSocket, and the query carries
  // the protocol version but no key.
  url.setScheme("ws");
  url.setPath("/realtime/v1/websocket");
  url.setQuery("vsn=1.0.0");
  QEventLoop loop;
  // The loop ends when the socket connects, when it disconnects or after ten seconds, whichever is
  // first, so the test cannot hang.
  QObject::connect(&socket, &QWebSocket::connected, &loop, &QEventLoop::quit);
  QObject::connect(&socket, &QWebSocket::disconnected, &loop, &QEventLoop::quit);
  QTimer::singleShot(10000, &loop, &QEventLoop::quit);
  socket.open(url);
  loop.exec();
  EXPECT_NE(socket.state(), QAbstractSocket::ConnectedState) << "the realtime socket needs the key too";
}

// Reads the first column of the first row as a number, so the query must return a row. A failed
// query gives -1, which no expected count can equal. The value is converted before PQclear(),
// because its text belongs to the result.
qint64 countOf(PGconn* db, const char* sql) {
  PGresult* r = PQexec(db, sql);
  const qint64 n = PQresultStatus(r) == PGRES_TUPLES_OK ? QByteArray(PQgetvalue(r, 0, 0)).toLongLong() : -1;
  PQclear(r);
  return n;
}

// An unknown address must cost what a wrong password costs: one bcrypt hash each. The hashes
// are counted (work, not time) by a counting crypt() that the gateway's search path finds
// before pgcrypto's for as long as this test runs.
TEST(GatewayAuth, AnUnknownAddressCostsOneHashLikeAWrongPassword) {
  // Signed up before the counting crypt() exists, so the hash made for the new password is not
  // counted.
  const Owner owner = signUpOwner();
  PGconn* db = PQconnectdb(databaseConninfo().constData());
  ASSERT_EQ(PQstatus(db), CONNECTION_OK) << PQerrorMessage(db);
  // The function adds a row for each call and passes the work on to extensions.crypt(), so its
  // result stays genuine. Both statements go in one PQexec(), which runs them as a single
  // transaction: if one fails, neither takes effect.
  PGresult* made =
      PQexec(db,
             "CREATE TABLE public.hashes_counted (n int);"
             "CREATE FUNCTION public.crypt(text, text) RETURNS text LANGUAGE plpgsql AS $$"
             " BEGIN INSERT INTO public.hashes_counted VALUES (1); RETURN extensions.crypt($1, $2); END $$;");
  ASSERT_EQ(PQresultStatus(made), PGRES_COMMAND_OK) << PQerrorMessage(db);
  PQclear(made);

  const QHostAddress source("127.0.0.8");
  // Each sign-in is followed by a count of all rows so far, so the expected totals are 1 after the
  // wrong password and 2 after the unknown address.
  EXPECT_EQ(signInFrom(source, owner.email, "wrong password").status, 400);
  EXPECT_EQ(countOf(db, "SELECT count(*) FROM public.hashes_counted"), 1) << "a wrong password is hashed once";
  EXPECT_EQ(signInFrom(source, freshEmail(), "any password").status, 400);
  EXPECT_EQ(countOf(db, "SELECT count(*) FROM public.hashes_counted"), 2)
      << "an unknown address must be hashed once too";
  // The right password must still match, which proves that the counter passes on the real hash and
  // that the 400s above were earned.
  EXPECT_EQ(signInFrom(source, owner.email, "correct horse").status, 200) << "the counting crypt() is the real one";

  // Removing the function makes later sign-ins find pgcrypto's crypt() again. The sign-in checks
  // above use EXPECT, not ASSERT, so a failed one still reaches this cleanup.
  PQclear(PQexec(db, "DROP FUNCTION public.crypt(text, text); DROP TABLE public.hashes_counted;"));
  PQfinish(db);
}

}  // namespace
