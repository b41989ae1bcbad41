#include "records/qr_login_token.h"

#include "base/errors.h"
#include "base/ids.h"
#include "platform/data_protection.h"

namespace {

// A credential text is stored sealed by the platform's data protection, as a byte string; the
// redacted form (no secret) is stored as plain text. A plain text read back is taken as it
// stands. A sealed value this user cannot open (another account's key, a damaged value)
// reads as the redacted form, so the next pull can bring the real text back.
QCborValue encodeToken(const QRLoginToken& t) {
  if (t.token.isEmpty() || t.hasRedactedToken()) return QCborValue(t.token);
  const QByteArray sealed = DataProtection::protect(t.token.toUtf8());
  if (sealed.isEmpty()) throw StateError(QStringLiteral("The credential could not be protected for storage"));
  return QCborValue(sealed);
}

void decodeToken(QRLoginToken& t, const QCborValue* stored) {
  if (!stored) {
    t.token = QString("");
  } else if (stored->isByteArray()) {
    const std::optional<QByteArray> plain = DataProtection::unprotect(stored->toByteArray());
    t.token = plain ? QString::fromUtf8(*plain) : QRLoginToken::redactedTokenFor(t.tokenId);
  } else {
    t.token = stored->isString() ? stored->toString() : QString("");
  }
}

}  // namespace

QRLoginToken QRLoginToken::create(const std::optional<QString>& email, const std::optional<DateTime>& expiresAt,
                                  const std::optional<std::int64_t>& maxUses, const std::optional<QString>& name,
                                  const QString& ownerUid, const std::optional<QString>& retailCustomerId,
                                  const std::optional<QString>& roleId, const QString& token,
                                  const QString& credentialType, const std::optional<QString>& tokenIdValue) {
  QRLoginToken t;
  t.tokenId = tokenIdValue ? *tokenIdValue : newId();
  t.token = token;
  t.ownerUid = ownerUid;
  t.roleId = roleId;
  t.expiresAt = expiresAt;
  t.maxUses = maxUses;
  t.email = email;
  t.name = name;
  t.retailCustomerId = retailCustomerId;
  t.credentialType = credentialType;
  t.createdAt = DateTime::now();
  t.updatedAt = DateTime::now();
  return t;
}

bool QRLoginToken::isValid() const {
  if (expiresAt && DateTime::now().isAfter(*expiresAt)) return false;
  if (maxUses && useCount >= *maxUses) return false;
  return true;
}

const RecordSchema<QRLoginToken>& QRLoginToken::schema() {
  using T = QRLoginToken;
  // The key is declared first: reading the token may need it for the redacted form.
  static const auto s = RecordSchema<T>("QRLoginToken", CollectionKind::access)
                            .id(&T::id)
                            .key("tokenId", &T::tokenId)
                            .custom("token", encodeToken, decodeToken)
                            .owner("ownerUid", &T::ownerUid)
                            .field("roleId", &T::roleId)
                            .field("expiresAt", &T::expiresAt)
                            .field("maxUses", &T::maxUses)
                            .field("useCount", &T::useCount)
                            .field("email", &T::email)
                            .field("name", &T::name)
                            .field("retailCustomerId", &T::retailCustomerId)
                            .field("credentialType", &T::credentialType, {.readDefault = QStringLiteral("qr")})
                            .createdAt("createdAt", &T::createdAt)
                            .field("usedAt", &T::usedAt)
                            .field("usedBy", &T::usedBy)
                            .updatedAt("updatedAt", &T::updatedAt)
                            .computed("hasRedactedToken", [](const T& t) { return t.hasRedactedToken(); })
                            .computed("isValid", [](const T& t) { return t.isValid(); });
  return s;
}

