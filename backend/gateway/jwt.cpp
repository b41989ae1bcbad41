/*
 * Builds and checks compact HS256 tokens: three base64url parts joined by dots. Signing and
 * checking share one helper that signs the encoded text of header and payload, so a check never
 * has to write the JSON again. A check goes from form to signature to claims, and the first step
 * that fails decides the Failure that is later turned into a message.
 */
#include "jwt.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMessageAuthenticationCode>

namespace jwt {
namespace {

constexpr auto kBase64Url = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

QByteArray signature(const QByteArray& signingInput, const QByteArray& secret) {
  return QMessageAuthenticationCode::hash(signingInput, secret, QCryptographicHash::Sha256).toBase64(kBase64Url);
}

// Any character outside the base64url alphabet fails the part instead of being skipped, and JSON
// that is not an object is refused like broken JSON.
std::optional<QJsonObject> decodeObject(const QByteArray& part) {
  auto decoded =
      QByteArray::fromBase64Encoding(part, QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) return std::nullopt;
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(*decoded, &error);
  if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
  return doc.object();
}

// Compares in time independent of where the texts differ.
bool sameBytes(const QByteArray& a, const QByteArray& b) {
  // Leaving early on length tells nothing: an HS256 signature is 32 bytes, so 43 characters here.
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (qsizetype i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

}  // namespace

QByteArray sign(const QJsonObject& claims, const QByteArray& secret) {
  const QByteArray header = QByteArray(R"({"alg":"HS256","typ":"JWT"})").toBase64(kBase64Url);
  const QByteArray payload = QJsonDocument(claims).toJson(QJsonDocument::Compact).toBase64(kBase64Url);
  const QByteArray input = header + '.' + payload;
  return input + '.' + signature(input, secret);
}

bool looksLikeJwt(const QByteArray& token) { return token.count('.') == 2; }

Verified verify(const QByteArray& token, const QByteArray& secret) {
  const QList<QByteArray> parts = token.split('.');
  if (parts.size() != 3 || secret.isEmpty()) return {std::nullopt, Failure::Malformed};
  const auto header = decodeObject(parts[0]);
  const auto claims = decodeObject(parts[1]);
  if (!header || !claims || header->value("alg").toString() != "HS256") return {std::nullopt, Failure::Malformed};
  // Signed over the parts as received, since writing the claims again could change key order or
  // spacing.
  if (!sameBytes(signature(parts[0] + '.' + parts[1], secret), parts[2])) return {std::nullopt, Failure::BadSignature};
  const QJsonValue exp = claims->value("exp");
  // A missing or non-numeric "exp" counts as expired, and so does the present second: at time
  // 1000, 1000 is refused and 1001 passes.
  if (!exp.isDouble() || exp.toDouble() <= double(QDateTime::currentSecsSinceEpoch()))
    return {std::nullopt, Failure::Expired};
  if (claims->value("iss").toString() != QLatin1String(kIssuer)) return {std::nullopt, Failure::WrongIssuer};
  if (claims->value("role").toString() == QLatin1String("authenticated")) {
    const QJsonValue aud = claims->value("aud");
    const bool named = aud.isArray() ? aud.toArray().contains(QJsonValue(QLatin1String(kUserAudience)))
                                     : aud.toString() == QLatin1String(kUserAudience);
    if (!named) return {std::nullopt, Failure::WrongAudience};
  }
  // Success is told by claims being set; the Failure beside them only fills the field.
  return {claims, Failure::Malformed};
}

QString failureText(Failure failure) {
  switch (failure) {
    case Failure::Expired:
      return "JWT expired";
    case Failure::BadSignature:
      return "JWSError JWSInvalidSignature";
    case Failure::WrongIssuer:
      return "JWT issuer is not accepted";
    case Failure::WrongAudience:
      return "JWT not in audience";
    case Failure::Malformed:
      break;
  }
  return "JWSError JWSInvalidToken (not a valid HS256 token)";
}

}  // namespace jwt
