#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <optional>

// HS256 JSON Web Tokens: the only algorithm the gateway signs or accepts.
namespace jwt {

QByteArray sign(const QJsonObject& claims, const QByteArray& secret);

enum class Failure { Malformed, BadSignature, Expired };

struct Verified {
  std::optional<QJsonObject> claims;
  Failure failure = Failure::Malformed;
};

// Checks the header ("alg" must be HS256), the signature and "exp" (required, in the future).
Verified verify(const QByteArray& token, const QByteArray& secret);

// True when the text has the three dot-separated parts of a JWT (whatever its validity).
bool looksLikeJwt(const QByteArray& token);

QString failureText(Failure failure);

}  // namespace jwt
