/*
 * Splits a staff session into two stored parts and joins them again: a JSON setting with the ids
 * and e-mail, and the token in a protected entry of the same name. Saving seals the token before
 * the setting is written, and clears both parts when there is no token or sealing fails. Loading
 * starts from the setting, reads its members as text and then adds the token. A setting that still
 * carries a token goes back through save(), which rewrites it without one.
 */
#include "access/stored_staff_session.h"

#include "access/auth_service.h"
#include "platform/protected_secrets.h"
#include "store/settings_store.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QStringList>

namespace {

// The value is serialised as a one-element array and the brackets are cut off, so Qt does the
// escaping: a"b becomes ["a\"b"], then "a\"b".
QString jsonText(const QString& value) {
  const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
  return QString::fromUtf8(wrapped.mid(1, wrapped.size() - 2));
}

// The setting's text with its members in their fixed order (a QJsonObject would sort them).
QString settingText(const StaffSessionRecord& record) {
  const std::pair<const char*, QString> members[] = {{"user_id", record.userId},
                                                     {"email", record.email},
                                                     {"owner_uid", record.ownerUid},
                                                     {"token_user_id", record.tokenUserId}};
  QStringList parts;
  for (const auto& [key, value] : members)
    parts << jsonText(QString::fromLatin1(key)) + QLatin1Char(':') + jsonText(value);
  return QLatin1Char('{') + parts.join(QLatin1Char(',')) + QLatin1Char('}');
}

// A text member, trimmed; absent and null read as empty. Another kind of value is no session.
std::optional<QString> textMember(const QJsonObject& object, const char* key) {
  const QJsonValue value = object.value(QLatin1String(key));
  if (value.isUndefined() || value.isNull()) return QString();
  if (!value.isString()) return std::nullopt;
  return value.toString().trimmed();
}

}  // namespace

void StoredStaffSession::save(const StaffSessionRecord& record) const {
  const QString token = record.token.trimmed();
  // Sealing comes first, so no setting is written for a token that could not be kept; a failure
  // also drops the session saved earlier.
  if (token.isEmpty() || !secrets_.write(kName, token)) {
    remove();
    return;
  }
  StaffSessionRecord kept = record;
  kept.tokenUserId = record.tokenUserId.trimmed().isEmpty() ? record.userId : record.tokenUserId.trimmed();
  settings_.saveAppSetting(kName, settingText(kept));
}

void StoredStaffSession::remove() const {
  // load() looks at the setting before anything else, so once it is gone a leftover sealed token
  // yields no session.
  settings_.removeAppSetting(kName);
  secrets_.remove(kName);
}

std::optional<StaffSessionRecord> StoredStaffSession::load() const {
  const std::optional<QString> text = settings_.loadAppSetting(kName);
  if (!text || text->trimmed().isEmpty()) return std::nullopt;

  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8(), &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) {
    remove();
    return std::nullopt;
  }
  const QJsonObject object = document.object();
  const std::optional<QString> userId = textMember(object, "user_id");
  const std::optional<QString> ownerUid = textMember(object, "owner_uid");
  const std::optional<QString> email = textMember(object, "email");
  const std::optional<QString> tokenUserId = textMember(object, "token_user_id");
  const std::optional<QString> legacyToken = textMember(object, "token");
  if (!userId || !ownerUid || !email || !tokenUserId || !legacyToken) return std::nullopt;

  const std::optional<QString> sealedToken = secrets_.read(kName);
  // The sealed token wins over one in the setting. A sealed entry that is blank does not fall back
  // to the older token: it counts as no token, and the session is removed below.
  const QString token = sealedToken ? sealedToken->trimmed() : *legacyToken;
  if (userId->isEmpty() || ownerUid->isEmpty() || token.isEmpty()) {
    remove();
    return std::nullopt;
  }

  StaffSessionRecord record{.userId = *userId,
                            .email = email->isEmpty() ? AuthService::syntheticStaffEmail(*userId) : *email,
                            .ownerUid = *ownerUid,
                            .tokenUserId = tokenUserId->isEmpty() ? *userId : *tokenUserId,
                            .token = token};
  // The older form kept the token in clear inside the setting: move it to the protected entry.
  if (object.contains(QStringLiteral("token")))
    save({.userId = *userId, .email = *email, .ownerUid = *ownerUid, .tokenUserId = *tokenUserId, .token = token});
  // The defaulted e-mail is only in this result; the move above stores the e-mail as it was read.
  return record;
}
