#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <optional>

// HS256 JSON Web Tokens: the only algorithm the gateway signs or accepts.
namespace jwt {

QByteArray sign(const QJsonObject& claims, const QByteArray& secret);

// The issuer of every token the gateway signs, and the audience of a user's access token.
inline constexpr char kIssuer[] = "merovane-local";
inline constexpr char kUserAudience[] = "authenticated";

enum class Failure { Malformed, BadSignature, Expired, WrongIssuer, WrongAudience };

struct Verified {
  std::optional<QJsonObject> claims;
  Failure failure = Failure::Malformed;
};

// Checks the header ("alg" must be HS256), the signature, "exp" (required, in the future), the
// issuer ("iss" must be kIssuer) and, for a user's token (role "authenticated"), the audience
// ("aud", a text or a list of texts, must name kUserAudience), as the hosted service does: a
// token signed with the same secret for another purpose is not an access token here.
Verified verify(const QByteArray& token, const QByteArray& secret);

// True when the text has the three dot-separated parts of a JWT (whatever its validity).
bool looksLikeJwt(const QByteArray& token);

QString failureText(Failure failure);

}  // namespace jwt
