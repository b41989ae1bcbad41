/*
 * Creates QR login tokens, decides whether one can still be used and declares its stored form. The
 * token text is either a credential or a redacted form built from the token id, and the schema's
 * sealing condition holds only for text that is neither empty nor redacted. Validity depends on
 * the clock and the use count, so the computed `isValid` is true only for the moment it was
 * evaluated. Checking validity does not count as a use; whoever accepts a token must update the
 * count.
 */
#include "records/qr_login_token.h"

#include "base/ids.h"

QRLoginToken QRLoginToken::create(const std::optional<QString>& email, const std::optional<DateTime>& expiresAt,
                                  const std::optional<std::int64_t>& maxUses, const std::optional<QString>& name,
                                  const QString& ownerUid, const std::optional<QString>& retailCustomerId,
                                  const std::optional<QString>& roleId, const QString& token,
                                  const QString& credentialType, const std::optional<QString>& tokenIdValue) {
  // Email, name, customer id and role id share one optional text type, so arguments passed in the
  // wrong order still compile.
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
  // The expiry moment itself is still valid, since only a later time fails. The use limit is
  // exclusive: with an effective maximum of 1, a count of 0 passes and a count of 1 fails.
  return !DateTime::now().isAfter(effectiveExpiresAt()) && useCount < effectiveMaxUses();
}

DateTime QRLoginToken::effectiveExpiresAt() const {
  // Without an expiry the lifetime runs from `createdAt`, so changing that time also moves the
  // moment the token stops being valid.
  return expiresAt ? *expiresAt : createdAt.addSeconds(kUnboundedLifetimeSeconds);
}

const RecordSchema<QRLoginToken>& QRLoginToken::schema() {
  using T = QRLoginToken;
  // The key is declared first: reading the token may need it for the redacted form.
  static const auto s =
      RecordSchema<T>("QRLoginToken", CollectionKind::access)
          .backend({.table = "qr_login_tokens", .conflictTarget = "token_id", .dates = RowDates::decodeTime})
          .id(&T::id)
          .key("tokenId", &T::tokenId, {.row = RowSide::localOnly})
          .sealedSecret(
              "token", &T::token, [](const T& t) { return !t.token.isEmpty() && !t.hasRedactedToken(); },
              [](const T& t) { return redactedTokenFor(t.tokenId); }, {.row = RowSide::localOnly})
          .owner("ownerUid", &T::ownerUid)
          .field("roleId", &T::roleId)
          .field("expiresAt", &T::expiresAt)
          .field("maxUses", &T::maxUses, {.rowDefault = std::optional<std::int64_t>(1)})
          .field("useCount", &T::useCount)
          .field("email", &T::email)
          .field("name", &T::name)
          .field("retailCustomerId", &T::retailCustomerId)
          .field("credentialType", &T::credentialType, {.readDefault = QStringLiteral("qr")})
          .createdAt("createdAt", &T::createdAt)
          .field("usedAt", &T::usedAt)
          .field("usedBy", &T::usedBy)
          .updatedAt("updatedAt", &T::updatedAt, {.row = RowSide::localOnly})
          .computed("hasRedactedToken", [](const T& t) { return t.hasRedactedToken(); })
          .computed("isValid", [](const T& t) { return t.isValid(); })
          // "token" carries the plain credential text (such a row is never printed); "updated_at"
          // is the time of encoding, not the record's.
          .rowColumns(
              [](const T& t, RowSink& row) {
                row.text(QStringLiteral("token_id"), t.tokenId);
                row.text(QStringLiteral("token"), t.token);
                // Encoding an unchanged token twice can give different rows, so this column does
                // not show whether the record changed.
                row.instant(QStringLiteral("updated_at"), DateTime::now());
              },
              [](T& t, const RowSource& row, RowDates dates) {
                // A row without credential text gives the redacted form of its "token_id" text.
                const QString tokenIdText = row.text(QStringLiteral("token_id")).value_or(QString(""));
                // An absent and an empty id are treated alike, and each such read makes another
                // id, so reading the same row twice gives two different keys.
                t.tokenId = tokenIdText.isEmpty() ? newId() : tokenIdText;
                const QString credential = row.text(QStringLiteral("token")).value_or(QString("")).trimmed();
                // Text made only of spaces is empty after trimming and counts as no credential.
                // Otherwise the trimmed text is kept, so outer spaces do not survive a read.
                t.token = credential.isEmpty() ? redactedTokenFor(tokenIdText) : credential;
                // Takes over the encoding time written above, so a record read back from its row
                // does not keep its earlier `updatedAt`.
                t.updatedAt = row_value::read<DateTime>(row, {.column = QStringLiteral("updated_at")}, dates);
              });
  return s;
}
